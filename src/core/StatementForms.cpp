#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/SourceChecks.h"
#include "platform/NearestName.h"

namespace vx::core::check {

namespace {

using namespace table;

bool isComparison(std::string_view t) {
  return t == "=" || t == "<>" || t == "<" || t == ">" || t == "<=" || t == ">=";
}

bool hasTypeCharacter(std::string_view t) {
  return !t.empty() && (t.back() == '%' || t.back() == '#' || t.back() == '$');
}

// What a habit of BASIC writes, which does something else here: ":" between two statements
// (an array's element is the tokenizer's to see); and for the checker, which evaluates
// nothing, "mod" as the remainder.
void basicHabits(const BodyLine& line, Form& form, platform::Diagnostics& out) {
  // Where the line's text is known, one without a ':' holds no such token.
  if (!form.checking() && !line.text.empty() && line.text.find(':') == std::string_view::npos) return;
  bool colon = false;
  for (int k = 1; k <= line.count(); ++k) {
    const std::string_view t = line.token(k);
    if (t == ":" && !colon) {
      colon = true;
      out.colonSeparates(t);
    }
    if (form.checking() && k >= 2 && t == "mod") out.modDivides(t);
  }
}

bool holds(When when, int n, int count, bool checking) {
  switch (when) {
    case When::Always: return true;
    case When::CountIs: return count == n;
    case When::CountIsNot: return count != n;
    case When::CountAtLeast: return count >= n;
    case When::CountAbove: return count > n;
    case When::CountIn3Or4: return count == 3 || count == 4;
    // The running interpreter looks once for each line, whatever the mode of a later run: at
    // the text mode's operands; the checker at the desktop's.
    case When::TextMode: return !checking;
    case When::Desktop: return checking;
  }
  return true;
}

// The most rows of one keyword.
constexpr size_t kMostRows = [] {
  size_t most = 0;
  for (size_t k = 0; k < kStatements;) {
    size_t n = 1;
    while (k + n < kStatements && kRows[k + n].keyword == kRows[k].keyword) ++n;
    most = std::max(most, n);
    k += n;
  }
  return most;
}();

// Rows of one keyword, without an allocation.
class Rows {
 public:
  void push_back(size_t k) { rows_[size_++] = uint8_t(k); }
  bool empty() const { return size_ == 0; }
  const uint8_t* begin() const { return rows_.data(); }
  const uint8_t* end() const { return rows_.data() + size_; }

 private:
  std::array<uint8_t, kMostRows> rows_{};
  size_t size_ = 0;
};
static_assert(kStatements <= 256);

// The row the table's words choose, as the reader chooses it; a word that stands where none
// of the rows takes it is a finding, with what the first row that has a word there says it
// takes.
Statement chosenRow(const BodyLine& line, Form& form, platform::Diagnostics& out) {
  const std::string_view spelling = spellingOf(line.keyword);
  Rows candidates;
  for (size_t k = firstRow(line.keyword); k < kStatements && kRows[k].keyword == spelling; ++k)
    if (holds(kRows[k].when, kRows[k].n, line.count(), false)) candidates.push_back(k);
  for (int depth = 0;; ++depth) {
    // The rows that take the word at this depth, up to the first that needs no further word
    // (it fits, and the rows after it are never reached).
    Rows matching;
    const Word* word = nullptr;
    size_t done = kStatements;
    for (size_t k : candidates) {
      if (depth >= kRows[k].wordCount) {
        done = k;
        break;
      }
      const Word& w = kRows[k].words[size_t(depth)];
      if (word == nullptr) word = &w;
      if (line.token(w.position) == w.text) matching.push_back(k);
    }
    const Statement fallback = done == kStatements ? Statement::Nothing : Statement(done);
    if (word == nullptr) return fallback;
    form.read(word->position);
    if (matching.empty()) {
      const std::string_view t = line.token(word->position);
      if (!word->expected.empty() && word->position <= line.count() && !t.empty()) {
        std::vector<std::string_view> taken;
        for (size_t k : candidates)
          if (depth < kRows[k].wordCount && kRows[k].words[size_t(depth)].position == word->position)
            taken.push_back(kRows[k].words[size_t(depth)].text);
        out.unknownWord(spelling, word->position, t, word->expected, platform::nearestName(t, taken));
      }
      return fallback;
    }
    if (done != kStatements) matching.push_back(done);
    candidates = matching;
  }
}

// The reads of the row's operands, in order.
void operandReads(const BodyLine& line, Form& form, const Row& row) {
  bool typed = false;
  for (int k = 0; k < row.operandCount; ++k) {
    const Operand& o = row.operands[size_t(k)];
    typed = typed || (o.read == Read::Typed && holds(o.when, o.n, line.count(), form.checking()));
  }
  if (typed && row.typing != Typing::None) form.read(row.typeToken);
  int afterColour = 0;
  for (int k = 0; k < row.operandCount; ++k) {
    const Operand& o = row.operands[size_t(k)];
    if (!holds(o.when, o.n, line.count(), form.checking())) continue;
    const int first = o.first == kAfterColour ? afterColour : o.first;
    switch (o.read) {
      case Read::Colour: afterColour = form.colour(first); break;
      case Read::Word:
        if (o.expected.empty())
          form.read(first);
        else
          form.word(first, {o.words[0], o.words[1]}, row.keyword, o.expected);
        break;
      default:
        if (o.last == 0) form.read(first);  // a range's reads are its evaluation's
        if (!o.file.empty()) form.file(o.file, first, o.last == kLast ? line.count() : o.last == 0 ? first : o.last);
    }
  }
}

}  // namespace

void Form::read(int k) {
  if (k <= line_.count() || reported_) return;
  reported_ = true;
  out_.readBeyondLine(line_.token(1), k, line_.count());
}

bool Form::word(int k, std::initializer_list<std::string_view> words, std::string_view statement,
                std::string_view expected) {
  read(k);
  for (std::string_view w : words)
    if (line_.token(k) == w) return true;
  if (k <= line_.count() && !line_.token(k).empty()) {
    const std::vector<std::string_view> taken(words.begin(), words.end());
    out_.unknownWord(statement, k, line_.token(k), expected, platform::nearestName(line_.token(k), taken));
  }
  return false;
}

int Form::colour(int at) {
  read(at);
  if (line_.token(at) != "rgb") return at + 1;
  reads({at + 1, at + 2, at + 3});
  return at + 4;
}

void Form::file(std::string_view what, int first, int last) {
  if (places_ == nullptr) return;
  std::string name;
  for (int k = first; k <= last; ++k) {
    std::string_view t = line_.token(k);
    if (t.empty()) continue;
    if (t.back() == '$') return;  // a string name or function: known only when it runs
    if (t.back() == '"' && t.size() >= 2) name += t.substr(1, t.size() - 2);
  }
  if (!name.empty() && !places_->hold(name))
    out_.report({what, " ", platform::quoted(name), " is not found beside this script or in the current directory"});
}

// A "case" line as the search for the matching case reads it: "else", or items, each a
// value or "is" with an operator and a value.
void caseForm(const BodyLine& line, Form& form, platform::Diagnostics&) {
  form.reads({2});
  if (line.token(2) == "else") return;
  for (int i = 2; i <= line.count(); ++i) {
    if (line.token(i) != "is") continue;
    form.reads({i + 1, i + 2});
    i += 2;
  }
}

void defForm(const BodyLine& line, Form& form, platform::Diagnostics& out) {
  if (form.chosen == Statement::DefSeg && line.count() == 3) out.segmentWithoutEquals(line.token(3));
}

void endForm(const BodyLine& line, Form&, platform::Diagnostics& out) {
  if (line.count() > 1 && line.token(2) != "if" && line.token(2) != "select") out.endWithMoreWords();
}

void forForm(const BodyLine& line, Form&, platform::Diagnostics& out) {
  if (line.count() != 8 && line.count() > 6 && line.token(7) == "step") out.stepNotRead(line.count());
  const std::string_view counter = line.token(2);
  if (!counter.empty() && counter.back() != '%') out.counterNotInteger(counter);
}

void ifForm(const BodyLine& line, Form& form, platform::Diagnostics& out) {
  form.reads({2, 3});
  const std::string_view a = line.token(2), op = line.token(3);
  if (a.empty() || !isComparison(op)) {
    if (line.count() >= 3) out.ifComparesNothing(isComparison(op) ? 2 : 3, isComparison(op) ? a : op);
    return;
  }
  const char type = a.back();
  if (type != '"' && type != '$' && type != '%' && type != '#' && !(type >= '0' && type <= '9')) {
    out.ifComparesNothing(2, a);
    return;
  }
  form.reads({4});
}

void letForm(const BodyLine& line, Form&, platform::Diagnostics& out) {
  const std::string_view target = line.token(2);
  if (!target.empty() && !hasTypeCharacter(target)) out.assignmentWithoutType(target);
}

// The operator of a running "loop" line is the statement's own finding: the position it is
// taken from may come from an earlier line.
void loopForm(const BodyLine& line, Form& form, platform::Diagnostics& out) {
  if (!form.checking()) {
    if (line.count() > 1 && line.token(2) == "while") out.loopWhile();
    return;
  }
  if (line.count() == 1) return;
  if (!line.hasComparison) {
    out.loopWithoutComparison();
    return;
  }
  form.reads({3});
  if (line.token(2) == "while") out.loopWhile();
}

void randomizeForm(const BodyLine& line, Form&, platform::Diagnostics& out) {
  if (line.count() == 2 && line.token(2) != "timer") out.randomizeSeedsZero(line.token(2));
}

void waitForm(const BodyLine& line, Form&, platform::Diagnostics& out) {
  if (line.count() != 3 && line.count() != 4) out.waitWithoutMask();
}

// A line whose first token is no keyword: an assignment, or a first token that is no
// statement. A line of one token is no assignment to the eye, whatever an earlier line left
// as token 2.
void bareLineForm(const BodyLine& line, Form&, platform::Diagnostics& out) {
  if (line.count() >= 2 && line.token(2) == "=") {
    const std::string_view target = line.token(1);
    if (!target.empty() && !hasTypeCharacter(target)) out.assignmentWithoutType(target);
    return;
  }
  const std::string_view first = line.token(1);
  if (first.empty()) {
    if (line.count() > 1)
      out.report({"the line begins with an empty token (after '{ ' or a delimiter): its statement does not run"});
    return;
  }
  if (first == "}" || first[0] == '\'') return;  // the end of a section; a comment
  if (first == "dim") {
    out.report({"'dim' after the 'begin' line declares nothing"}, first);
    return;
  }
  out.unknownStatement(first, keywordMeant(first));
}

bool Places::hold(std::string_view dosName) const {
  for (const platform::DosNames& root : roots)
    if (root.anyMatch(dosName)) return true;
  return false;
}

void statementForm(const BodyLine& line, platform::Diagnostics& out, const Places* places) {
  Form form(line, out, places);
  const Row& first = kRows[firstRow(line.keyword)];
  if (!first.checkOnly) {
    form.chosen = chosenRow(line, form, out);
    if (form.chosen != Statement::Nothing) operandReads(line, form, rowOf(form.chosen));
  }
  if (first.check != nullptr) first.check(line, form, out);
  basicHabits(line, form, out);
}

}  // namespace vx::core::check
