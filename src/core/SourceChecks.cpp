#include "core/SourceChecks.h"

#include <algorithm>
#include <cctype>

#include "core/StatementTable.h"
#include "core/Normalise.h"

namespace vx::core::check {

namespace {

bool isTypeCharacter(char c) {
  return c == '%' || c == '#' || c == '$';
}

// A file's name: no blank, and an extension of one to three letters or digits. Files are found
// without regard to letter case, so a name in capitals loses nothing by being lower-cased.
bool looksLikeFileName(std::string_view text) {
  const size_t dot = text.rfind('.');
  if (text.find(' ') != std::string_view::npos || dot == std::string_view::npos) return false;
  const std::string_view extension = text.substr(dot + 1);
  if (extension.empty() || extension.size() > 3) return false;
  for (char c : extension)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

// The first quoted text of the line that holds a capital letter and is no file's name (the
// text after an apostrophe is a comment, unless the apostrophe is quoted).
std::string_view quotedWithCapitals(std::string_view raw) {
  size_t at = 0;
  while (at < raw.size()) {
    const size_t opening = raw.find_first_of("\"'", at);
    if (opening == std::string_view::npos || raw[opening] == '\'') return {};
    const size_t closing = raw.find('"', opening + 1);
    const std::string_view text = raw.substr(
        opening + 1, closing == std::string_view::npos ? closing : closing - opening - 1);
    const bool capitals =
        std::any_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    if (capitals && !looksLikeFileName(text))
      return raw.substr(opening,
                        closing == std::string_view::npos ? closing : closing - opening + 1);
    if (closing == std::string_view::npos) return {};
    at = closing + 1;
  }
  return {};
}

// "remaining% = 3" is a comment, as every line that begins with "rem" is. A line that goes on
// with a name with a type character, or whose second word is "=", was meant as a statement.
bool statementAfterRem(std::string_view line) {
  if (line.size() <= 3 || line.compare(0, 3, "rem") != 0 || line[3] == ' ') return false;
  const size_t blank = line.find(' ');
  const std::string_view first = line.substr(0, blank);
  const std::string_view rest =
      blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
  return isTypeCharacter(first.back()) || rest.substr(0, 2) == "= " || rest == "=";
}

}  // namespace

void sourceLine(std::string_view raw, std::string_view normalised, platform::Diagnostics& out) {
  if (statementAfterRem(normalised)) {
    out.report({platform::quoted(normalised), " begins with 'rem': the whole line is a comment"});
    return;
  }
  if (std::string_view literal = quotedWithCapitals(raw); !literal.empty())
    out.report({"quoted text is lower-cased: ", literal, " runs as ", normaliseLine(literal)}, literal);
}

void sourceLine(std::string_view raw, platform::Diagnostics& out) {
  // Normalising leaves out the leading blanks and lower-cases the letters.
  const size_t first = raw.find_first_not_of(' ');
  const bool rem = first != std::string_view::npos && raw.size() - first > 3 &&
                   (raw[first] | 0x20) == 'r' && (raw[first + 1] | 0x20) == 'e' && (raw[first + 2] | 0x20) == 'm';
  // A line that does not begin with "rem" is never one: its normalised form is not needed.
  if (rem) {
    sourceLine(raw, normaliseLine(raw), out);
  } else if (raw.find('"') != std::string_view::npos &&
             std::any_of(raw.begin(), raw.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
    sourceLine(raw, {}, out);  // quoted text with capitals needs both
  }
}

std::optional<std::string> declarationLine(const expr::TokenBuffer& words,
                                           platform::Diagnostics& out) {
  const std::string_view first = words.get(1);
  if (first != "dim") {
    if (first != "begin" &&
        (keywordOf(first) != keywordNamed("") || (words.count() >= 2 && words.get(2) == "=")))
      out.report({platform::quoted(first), " before the 'begin' line never runs"}, first);
    return std::nullopt;
  }
  const std::string_view name = words.read(2), type = words.read(4);
  const char suffix = type == "integer" ? '%' : type == "double" ? '#' : type == "string" ? '$' : 0;
  if (suffix == 0) {
    if (words.count() >= 4)
      out.report({"'dim' declares nothing: word 4 is ", platform::quoted(type),
                  ", not integer, double or string (the words are split at every blank)"},
                 type);
    return std::nullopt;
  }
  if (name.find('(') != std::string_view::npos) out.noArrays(name);
  std::string declared(name);
  if (declared.empty() || declared.back() != suffix) {
    if (!declared.empty() && isTypeCharacter(declared.back()))
      out.report({"'dim' declares ", platform::quoted(declared + suffix),
                  ": the name keeps its own type character and gets the type's after it"},
                 name);
    declared += suffix;
  }
  if (declared.size() > kLongestName) out.longName(declared, kLongestName, true, name);
  return declared;
}

}  // namespace vx::core::check
