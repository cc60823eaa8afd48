#include "core/Checker.h"

#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <system_error>

#include "core/CheckParts.h"
#include "core/LineCache.h"
#include "core/Normalise.h"
#include "core/Tokenizer.h"
#include "expr/FunctionNames.h"
#include "platform/Errors.h"
#include "platform/FileService.h"

namespace vx::core {

namespace {

using check::BodyLine;

constexpr size_t kLongestName = 10;  // the variable tables keep this many characters of a name

bool isLetter(char c) { return c >= 'a' && c <= 'z'; }
bool isTypeCharacter(char c) { return c == '%' || c == '#' || c == '$'; }

// Each finding once, at the line being read.
class Collector final : public platform::Diagnostics {
 public:
  void at(int line) { line_ = line; }
  void finding(std::string_view message) override {
    if (seen_.insert({line_, std::string(message)}).second) findings_.push_back({line_, std::string(message)});
  }
  std::vector<CheckFinding> take() { return std::move(findings_); }

 private:
  int line_ = 0;
  std::set<std::pair<int, std::string>> seen_;
  std::vector<CheckFinding> findings_;
};

// The declaration pass's split: every single space ends a word.
std::vector<std::string_view> wordsAtSpaces(std::string_view line) {
  std::vector<std::string_view> words;
  size_t start = 0;
  for (size_t i = 0; i <= line.size(); ++i) {
    if (i < line.size() && line[i] != ' ') continue;
    words.push_back(line.substr(start, i - start));
    start = i + 1;
  }
  return words;
}

// Reads one script file line by line, as the loader and the scheduler would.
class ScriptReader {
 public:
  explicit ScriptReader(const std::vector<platform::DosNames>& places) : places_{places} {}

  std::vector<CheckFinding> read(std::string_view text) {
    size_t offset = 0;
    int number = 0;
    while (offset < text.size()) {
      std::string_view raw = platform::nextLine(text, offset);
      out_.at(++number);
      const std::string line = normaliseLine(raw);
      lowerCasedQuotes(raw);
      if (isCommentLine(line)) {
        remPrefix(line);
      } else if (inBody_) {
        bodyLine(number, line);
      } else {
        declarationLine(number, line);
      }
    }
    finish();
    return out_.take();
  }

 private:
  struct Declared {
    std::string name;  // as the tables keep it
    int line;
  };

  void declarationLine(int number, std::string_view line) {
    const std::vector<std::string_view> words = wordsAtSpaces(line);
    if (words[0] == "begin") {
      inBody_ = true;
      return;
    }
    if (words[0] == "dim") {
      declaration(number, words);
      return;
    }
    if (keywordOf(words[0]) != Keyword::None || (words.size() > 1 && words[1] == "="))
      out_.report({platform::quoted(words[0]), " before the 'begin' line never runs"});
  }

  void declaration(int number, const std::vector<std::string_view>& words) {
    if (words.size() < 4) {
      out_.report({"'dim' declares nothing: the form is dim NAME as TYPE, one blank between the words"});
      return;
    }
    const std::string_view type = words[3];
    const char suffix = type == "integer" ? '%' : type == "double" ? '#' : type == "string" ? '$' : 0;
    if (suffix == 0) {
      out_.report({"'dim' declares nothing: word 4 is ", platform::quoted(type),
                   ", not integer, double or string (one blank between the words)"});
      return;
    }
    std::string name(words[1]);
    if (name.empty() || name.back() != suffix) {
      if (!name.empty() && isTypeCharacter(name.back()))
        out_.report({"'dim' declares ", platform::quoted(name + suffix), ": the name's own type character is kept "
                     "and the type's added"});
      name += suffix;
    }
    if (name.size() > kLongestName) {
      out_.report({"'dim' declares ", platform::quoted(name.substr(0, kLongestName)), ": a name keeps ",
                   std::to_string(kLongestName), " characters, its type character included, so ",
                   platform::quoted(name), " is never found"});
      return;
    }
    declared_.emplace(name.substr(0, name.size() - 1), Declared{name, number});
  }

  void bodyLine(int number, const std::string& line) {
    const int16_t sectionBefore = state_.exclusiveScript;
    state_.comparisonIndex = -1;
    tokens_.count = 1;
    TokenizeLine(line, tokens_, state_, 1);
    if (state_.exclusiveScript != 0 && sectionBefore == 0) sectionOpenedAt_ = number;
    const BodyLine body{number, line, tokens_, keywordOf(tokens_.get(1)), state_.comparisonIndex != -1};
    if (body.keyword == Keyword::None) statementWord(body);
    check::CheckStatementForm(body, check::Places{places_}, out_);
    blocks_.line(body, out_);
    names(body);
  }

  // A first token that is no keyword, on a line that is no assignment.
  void statementWord(const BodyLine& line) {
    const std::string_view first = line.token(1);
    if (line.count() >= 2 && line.token(2) == "=") return;
    if (first.empty()) {
      if (line.count() > 1)
        out_.report({"the line begins with an empty token (after a '{ ' or a delimiter): its statement does not run"});
      return;
    }
    if (first == "}" || first[0] == '\'') return;  // a section's end, a comment
    if (first == "dim") {
      out_.report({"'dim' after the 'begin' line declares nothing"});
      return;
    }
    out_.unknownStatement(first);
  }

  // Names that the variable tables cannot keep, and names whose type character differs from
  // the one their declaration gave them.
  void names(const BodyLine& line) {
    for (int k = 1; k <= line.count(); ++k) {
      const std::string_view t = line.token(k);
      if (t.size() < 2 || !isLetter(t[0]) || !isTypeCharacter(t.back())) continue;
      if (t.back() == '$' && expr::StringFunctionNamed(t) != expr::StringFunction::None) continue;
      if (t.size() > kLongestName)
        out_.report({"the name ", platform::quoted(t), " is longer than ", std::to_string(kLongestName),
                     " characters (its type character included): what is stored under it is never found again"});
      auto it = declared_.find(std::string(t.substr(0, t.size() - 1)));
      if (it == declared_.end() || it->second.name == t) continue;
      if (declared_.count(std::string(t.substr(0, t.size() - 1))) > 1) continue;
      out_.report({platform::quoted(t), " is not the ", platform::quoted(it->second.name), " declared at line ",
                   std::to_string(it->second.line), ": the type of a name is its last character"});
    }
  }

  // "remaining% = 3" is a comment: every line that begins with "rem" is one.
  void remPrefix(std::string_view line) {
    if (line.size() <= 3 || line[3] == ' ') return;
    const std::vector<std::string_view> words = wordsAtSpaces(line);
    if (isTypeCharacter(words[0].back()) || (words.size() > 1 && words[1] == "="))
      out_.report({platform::quoted(line), " begins with 'rem': the whole line is a comment"});
  }

  // The loader lower-cases the whole line, quoted text included.
  void lowerCasedQuotes(std::string_view raw) {
    bool inQuote = false;
    size_t opening = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
      const char c = raw[i];
      if (c == '"') {
        inQuote = !inQuote;
        opening = i;
      } else if (!inQuote && c == '\'') {
        return;
      } else if (inQuote && c >= 'A' && c <= 'Z') {
        const size_t closing = raw.find('"', opening + 1);
        const std::string_view literal = raw.substr(opening, closing == std::string_view::npos ? closing : closing - opening + 1);
        out_.report({"quoted text is lower-cased: ", literal, " runs as ", normaliseLine(literal)});
        return;
      }
    }
  }

  void finish() {
    if (!inBody_) {
      out_.at(1);
      out_.report({"no 'begin' line: every line is a declaration, and nothing runs"});
      return;
    }
    blocks_.finish([this](int line, check::BlockCheck::Kind kind) {
      out_.at(line);
      out_.report({"no '", check::BlockCheck::closingText(kind), "' closes this '",
                   check::BlockCheck::openingText(kind), "'"});
    });
    if (state_.exclusiveScript != 0) {
      out_.at(sectionOpenedAt_);
      out_.report({"no '}' closes the exclusive section opened here: the other scripts wait until this one ends"});
    }
  }

  const std::vector<platform::DosNames>& places_;
  Collector out_;
  bool inBody_ = false;
  std::multimap<std::string, Declared> declared_;  // by name without its type character
  expr::TokenBuffer tokens_;
  LineState state_;
  int sectionOpenedAt_ = 0;
  check::BlockCheck blocks_;
};

std::optional<std::string> readScriptFile(const std::filesystem::path& file, std::string& why) {
  std::error_code error;
  const auto status = std::filesystem::status(file, error);
  if (!std::filesystem::exists(status)) {
    why = "no such file";
    return std::nullopt;
  }
  if (std::filesystem::is_directory(status)) {
    why = "it is a directory";
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in.is_open()) {
    why = "it cannot be read";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::vector<CheckFinding> CheckScript(std::string_view text, const std::vector<platform::DosNames>& places) {
  return ScriptReader(places).read(text);
}

int CheckScripts(const std::vector<std::string>& files, const std::filesystem::path& currentDirectory,
                 std::ostream& out) {
  bool found = false;
  for (const std::string& file : files) {
    std::string why;
    const std::optional<std::string> text = readScriptFile(file, why);
    if (!text) {
      out << file << ": warning: cannot read the script: " << why << "\n";
      found = true;
      continue;
    }
    const std::filesystem::path beside = std::filesystem::absolute(file).parent_path();
    const std::vector<platform::DosNames> places = {platform::DosNames(beside), platform::DosNames(currentDirectory)};
    for (const CheckFinding& f : CheckScript(*text, places)) {
      out << file << ":" << f.line << ": warning: " << f.message << "\n";
      found = true;
    }
  }
  return found ? platform::exit_status::kCheckFound : platform::exit_status::kSystem;
}

}  // namespace vx::core
