/*
 * Computes the string-valued built-in functions and puts the value into the caller's result
 * string. stringFunctionValue picks a case by function code and takes its operands from the
 * Arguments slots, where the slot number is the operand's position. Cases that extend the result
 * go through append, which enforces the length limit, while the three substring cases overwrite
 * it. Operands out of range leave by a thrown RuntimeError, before that case has touched the
 * result.
 */
#include "expr/Evaluator.h"
#include "expr/FunctionNames.h"
#include "expr/KeyValueFile.h"
#include "expr/NumberText.h"
#include "platform/Errors.h"
#include "platform/Platform.h"

namespace vx::expr {
namespace {

constexpr std::string_view kVersionText = "0.8i:0.4c";
constexpr const char* kOutOfStringSpace = "Out of string space";

[[noreturn]] void illegalFunctionCall() { throw platform::RuntimeError{platform::kIllegalFunctionCall}; }

// The characters of `s` from `from` on, A-Z turned into a-z or a-z into A-Z.
void changeCase(std::string& s, size_t from, bool toLower) {
  for (size_t k = from; k < s.size(); ++k) {
    char& c = s[k];
    if (toLower && c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (!toLower && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
}

// Strips blanks only, not tabs. A text of nothing but blanks is handled apart, because
// substr(npos) would throw std::out_of_range.
std::string_view withoutLeadingSpaces(std::string_view s) {
  size_t start = s.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string_view() : s.substr(start);
}

std::string_view withoutTrailingSpaces(std::string_view s) {
  size_t end = s.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1);
}

}  // namespace

// The length is tested before anything is added, so on the error the result still holds what it
// had.
void Evaluator::append(std::string& result, std::string_view piece) {
  if (piece.size() > kLongestString - result.size()) throw platform::RuntimeError{kOutOfStringSpace};
  result += piece;
}

// "left$", "right$" and "mid$" discard what the result held so far; the others append.
void Evaluator::stringFunctionValue(StringFunction function, const Arguments& a, std::string& result) {
  platform::Console& console = platform_.console();
  switch (function) {
    case StringFunction::Chr: {
      const int16_t code = a.integer[0];
      if (code < 0 || code > 255) illegalFunctionCall();
      const char c = char(code);
      append(result, std::string_view(&c, 1));
      return;
    }
    case StringFunction::Inkey:
      // With no key waiting nothing is appended, which makes the value the empty string.
      if (auto key = console.takeKey()) append(result, platform::Console::keyText(*key));
      return;
    case StringFunction::Time: append(result, console.timeText()); return;
    case StringFunction::Date: append(result, console.dateText()); return;
    case StringFunction::LCase:
    case StringFunction::UCase: {
      // The result may already hold earlier text; only the part appended here, from this position
      // on, changes case.
      const size_t from = result.size();
      append(result, a.text[0]);
      changeCase(result, from, function == StringFunction::LCase);
      return;
    }
    case StringFunction::Str: append(result, NumberText(a.real[0])); return;
    case StringFunction::Ver: append(result, kVersionText); return;
    case StringFunction::String: {
      const int16_t count = a.integer[0];
      // An empty text has no first character to repeat. A count of 0 is allowed and adds nothing.
      if (a.text[1].empty() || count < 0) illegalFunctionCall();
      append(result, std::string(size_t(count), a.text[1][0]));
      return;
    }
    case StringFunction::ReadInf:
      // The file is looked up only while warnings are on; the report does not stop the read below.
      if (platform::Diagnostics* warnings = platform_.warnings(); warnings && !platform_.files().exists(a.text[0]))
        warnings->report({"the key file ", platform::quoted(a.text[0]), " is not found: readinf$ gives the empty string"});
      append(result, ReadInfValue(platform_.files(), a.text[0], a.text[1]));
      return;
    case StringFunction::Hex: append(result, RadixText(a.integer[0], 16)); return;
    case StringFunction::Oct: append(result, RadixText(a.integer[0], 8)); return;
    case StringFunction::LTrim: append(result, withoutLeadingSpaces(a.text[0])); return;
    case StringFunction::RTrim: append(result, withoutTrailingSpaces(a.text[0])); return;
    case StringFunction::Left: {
      const int16_t n = a.integer[1];
      if (n < 0) illegalFunctionCall();
      // substr cuts an n beyond the end down to the text's length.
      result.assign(a.text[0].substr(0, size_t(n)));
      return;
    }
    case StringFunction::Right: {
      const int16_t n = a.integer[1];
      if (n < 0) illegalFunctionCall();
      const std::string_view s = a.text[0];
      // For "hello" and n = 2 this is substr(3), "lo"; an n of at least the length takes the whole
      // text.
      result.assign(size_t(n) < s.size() ? s.substr(s.size() - size_t(n)) : s);
      return;
    }
    case StringFunction::Mid: {
      const int16_t start = a.integer[1], count = a.integer[2];
      if (start < 1 || count < 0) illegalFunctionCall();
      const std::string_view s = a.text[0];
      // Positions count from 1: "hello", 2, 3 gives substr(1, 3), "ell". A start past the end must
      // be caught first, since substr may throw there.
      result.assign(size_t(start) > s.size() ? std::string_view() : s.substr(size_t(start) - 1, size_t(count)));
      return;
    }
    case StringFunction::None: return;
  }
}

}  // namespace vx::expr
