/*
 * Checks scripts without running them. For each file a reader takes the lines in order and
 * normalises them; those before "begin" count as declarations, those after it are tokenized and
 * handed to the statement, block and name checks. Tokenizer state, open blocks and declared names
 * carry over from line to line, so a file needs its own reader and its lines must come in order.
 * The checks report to one collector, which has to be told the current line first and places a
 * finding by where its token lies in memory. Blocks and sections still open are reported last.
 */
#include "core/Checker.h"

#include <deque>
#include <map>
#include <ostream>
#include <set>

#include "core/CheckBlocks.h"
#include "core/LineCache.h"
#include "core/Normalise.h"
#include "core/SourceChecks.h"
#include "core/Tokenizer.h"
#include "expr/FunctionNames.h"
#include "platform/Errors.h"
#include "platform/FileService.h"
#include "platform/RegularFile.h"

namespace vx::core {

namespace {

using check::BodyLine;

using check::kLongestName;

bool isLetter(char c) {
  return c >= 'a' && c <= 'z';
}
bool isTypeCharacter(char c) {
  return c == '%' || c == '#' || c == '$';
}

// Each finding once, at the line being read.
class Collector final : public platform::Diagnostics {
 public:
  void at(int line, std::string_view raw = {}, std::string_view normalised = {}) {
    line_ = line;
    raw_ = raw;
    normalised_ = normalised;
  }
  void finding(std::string_view message, const platform::Subject& subject) override {
    // The key is line and message, so a message that comes up twice on one line keeps only the
    // column of the first.
    if (!seen_.insert({line_, std::string(message)}).second) return;
    const int column = columnOf(subject.token, raw_, normalised_);
    findings_.push_back({line_, std::string(message), column, column > 0 ? int(subject.token.size()) : 0,
                         std::string(subject.meant)});
  }
  std::vector<CheckFinding> take() { return std::move(findings_); }

 private:
  int line_ = 0;
  std::string_view raw_, normalised_;
  std::set<std::pair<int, std::string>> seen_;
  std::vector<CheckFinding> findings_;
};

// Reads one script file line by line, as the loader and the scheduler would.
class ScriptReader {
 public:
  // The reader holds a reference to `places`, and its word buffer a pointer to its own collector,
  // so it must not outlive the former, nor be copied or moved.
  explicit ScriptReader(const std::vector<platform::DosNames>& places) : places_{places} {
    words_.warnings = &out_;  // "dim x" reads its type from token 4 all the same
  }

  std::vector<CheckFinding> read(std::string_view text) {
    size_t offset = 0;
    int number = 0;
    while (offset < text.size()) {
      std::string_view raw = platform::nextLine(text, offset);
      // Kept to the end: the buffers' elements refer to the lines they were split from.
      const std::string& line = lines_.emplace_back(normaliseLine(raw));
      // Set before any check of the line runs, since findings take their line and column from
      // here.
      out_.at(++number, raw, line);
      check::sourceLine(raw, line, out_);
      if (isCommentLine(line)) continue;
      if (inBody_) {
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

  void declarationLine(int number, const std::string& line) {
    splitAtSpaces(line, words_);
    if (words_.get(1) == "begin") {
      inBody_ = true;
      return;
    }
    // The key drops the type character: "n%" is kept under "n", so a later "n#" finds that
    // declaration.
    if (std::optional<std::string> name = check::declarationLine(words_, out_))
      declared_.emplace(name->substr(0, name->size() - 1), Declared{*name, number});
  }

  void bodyLine(int number, const std::string& line) {
    const int16_t sectionBefore = state_.exclusiveScript;
    // Cleared before tokenizing, so that any value but -1 afterwards was set by this very line.
    state_.comparisonIndex = -1;
    tokens_.startLine();
    TokenizeLine(line, tokens_, state_, 1, &out_);
    // Only the step from no section to an open one is noted; a section that spans lines keeps the
    // line it began on.
    if (state_.exclusiveScript != 0 && sectionBefore == 0) sectionOpenedAt_ = number;
    const BodyLine body{tokens_, keywordOf(tokens_.get(1)), number, line,
                        state_.comparisonIndex != -1};
    const check::Places places{places_};
    check::statementForm(body, out_, &places);
    blocks_.line(body, out_);
    names(body);
  }

  // Names that the variable tables cannot keep, and names whose type character differs from
  // the one their declaration gave them.
  void names(const BodyLine& line) {
    for (int k = 1; k <= line.count(); ++k) {
      const std::string_view t = line.token(k);
      if (t.size() < 2 || !isLetter(t[0]) || !isTypeCharacter(t.back())) continue;
      // Names of string functions end in "$" too, but they are not variables.
      if (t.back() == '$' && expr::stringFunctionNamed(t) != expr::StringFunction::None) continue;
      if (t.size() > kLongestName) out_.longName(t, kLongestName, false);
      auto it = declared_.find(std::string(t.substr(0, t.size() - 1)));
      if (it == declared_.end() || it->second.name == t) continue;
      // Declared more than once, a name has no single type to be held to, so its type goes
      // unchecked.
      if (declared_.count(std::string(t.substr(0, t.size() - 1))) > 1) continue;
      out_.report({platform::quoted(t), " is not the ", platform::quoted(it->second.name),
                   " declared at line ", std::to_string(it->second.line),
                   ": the type of a name is its last character"},
                  t);
    }
  }

  void finish() {
    // Without "begin" every line was taken for a declaration, so no block or section can be open.
    // An empty file ends here too.
    if (!inBody_) {
      out_.at(1);
      out_.noBeginLine();
      return;
    }
    blocks_.finish([this](int line, check::BlockCheck::Kind kind) {
      // No text goes with the line number, so the finding is about the line as a whole, at column
      // 0.
      out_.at(line);
      out_.report({"no '", check::BlockCheck::closingText(kind), "' closes this '",
                   check::BlockCheck::openingText(kind), "'"});
    });
    if (state_.exclusiveScript != 0) {
      out_.at(sectionOpenedAt_);
      out_.report(
          {"no '}' closes the exclusive section opened here: the other scripts wait until this one "
           "ends"});
    }
  }

  const std::vector<platform::DosNames>& places_;
  // A deque, because growth at its end leaves the strings already held in place; a vector could
  // move them and leave the tokens' views dangling.
  std::deque<std::string> lines_;  // the lines read, normalised
  Collector out_;
  bool inBody_ = false;
  std::multimap<std::string, Declared> declared_;  // by name without its type character
  expr::TokenBuffer words_;                        // a declaration line split at its spaces
  expr::TokenBuffer tokens_;
  LineState state_;
  int sectionOpenedAt_ = 0;
  check::BlockCheck blocks_;
};

}  // namespace

int columnOf(std::string_view token, std::string_view raw, std::string_view normalised) {
  auto within = [&](std::string_view line) {
    // Addresses are compared, not characters: an equal word stored elsewhere is not within the
    // line.
    return !token.empty() && !line.empty() && token.data() >= line.data() &&
           token.data() + token.size() <= line.data() + line.size();
  };
  if (within(raw)) return int(token.data() - raw.data()) + 1;
  if (!within(normalised)) return 0;
  // The blanks removed from the front are added back: for raw "  goto x", the "x" at offset 5
  // gives 5 + 2 + 1 = column 8.
  const size_t blanks = std::min(raw.find_first_not_of(' '), raw.size());
  return int(token.data() - normalised.data() + blanks) + 1;
}

std::vector<CheckFinding> CheckScript(std::string_view text,
                                      const std::vector<platform::DosNames>& places) {
  return ScriptReader(places).read(text);
}

int CheckScripts(const std::vector<std::string>& files,
                 const std::filesystem::path& currentDirectory, std::ostream& out) {
  bool found = false;
  for (const std::string& file : files) {
    const auto text = platform::readRegularFile(file);
    if (!text) {
      out << file << ": warning: cannot read the script: " << text.message() << "\n";
      found = true;
      continue;
    }
    std::filesystem::path beside = std::filesystem::path(file).parent_path();
    // A bare file name has an empty parent path; "." stands for the directory it is read from.
    if (beside.empty()) beside = ".";
    const std::vector<platform::DosNames> places = {platform::DosNames(beside),
                                                    platform::DosNames(currentDirectory)};
    for (const CheckFinding& f : CheckScript(*text, places)) {
      out << file << ":" << f.line;
      if (f.column > 0) out << ":" << f.column;
      out << ": warning: " << f.message << "\n";
      found = true;
    }
  }
  return found ? platform::exit_status::kCheckFound : platform::exit_status::kSystem;
}

}  // namespace vx::core
