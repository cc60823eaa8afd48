#pragma once
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace vx::platform {

// What a finding is about, when it is about one token of its line: a view of the token in the
// line's text (the sink gives its column), and the word that a misspelt one most likely stands
// for (empty: none).
struct Subject {
  Subject(std::string_view about = {}, std::string_view misspeltFor = {}) : token(about), meant(misspeltFor) {}
  std::string_view token;
  std::string_view meant;
};

// Where the parts of the system report what a script does that runs but is probably not what
// its author meant: a statement nobody knows, a word in a statement's fixed place that it does
// not take, an operand read past the end of its line, a comma that swallows a character. The
// language itself stays silent; this is the opt-in voice (--warn, --check).
//
// The parts only say what they found. The one that receives the findings knows where they are
// (the interpreter: the script and line that runs; the checker: the line it reads), writes
// each once, and is absent while warnings are off, so that a part pays a test of a pointer for
// looking.
class Diagnostics {
 public:
  virtual ~Diagnostics() = default;

  // A finding at the line being run or read, as one sentence without the place.
  virtual void finding(std::string_view message, const Subject& subject) = 0;
  // The statement `statement` (or a function of its line) read token `position` of a line
  // that has `count` tokens: that element still holds a token of an earlier line.
  virtual void readBeyondLine(std::string_view statement, int position, int count);

  // The findings that more than one part makes, in one wording. `meant` is what a misspelt
  // word most likely stands for (see nearestName).
  void unknownStatement(std::string_view token, std::optional<std::string_view> meant = {});
  // `word` stands as token `position` of `statement`, which takes one of `expected` there
  // ("window, button, active or background").
  void unknownWord(std::string_view statement, int position, std::string_view word,
                   std::string_view expected, std::optional<std::string_view> meant = {});
  // The tokenizer passed over `swallowed`, the character after a comma or after a closing
  // quotation mark (a view of it in the line).
  void swallowedAfterComma(std::string_view swallowed);
  void swallowedAfterQuote(std::string_view swallowed);
  void unclosedQuote(std::string_view quotationMark);
  void parenthesisDoesNotGroup(std::string_view parenthesis);
  void nothingOpen(std::string_view closing, std::string_view opening);
  void blockNeverClosed(std::string_view terminator);
  void exitWithNoLoop(std::string_view what);

  // The quiet corners of the statements' forms.
  void assignmentWithoutType(std::string_view target);
  // "if" whose token 2 has no type it compares, or whose token 3 is no operator.
  void ifComparesNothing(int position, std::string_view token);
  void stepNotRead(int count);
  void counterNotInteger(std::string_view counter);
  void loopWhile();
  void loopWithoutComparison();
  void randomizeSeedsZero(std::string_view word);
  void segmentWithoutEquals(std::string_view word);
  void endWithMoreWords();
  void noBeginLine();
  void waitWithoutMask();

  // Operands of the wrong kind for their evaluator, and the evaluators' own corners.
  void stringWhereNumber(std::string_view token);
  void numberWhereString(std::string_view token);
  void doubleWhereInteger(std::string_view token);
  void wordReadsZero(std::string_view token, std::optional<std::string_view> meant = {});
  void modDivides(std::string_view token);
  void doubleLiteralRounded(std::string_view token);

  // Habits of BASIC that do something else here: ":" between statements, an array's element.
  void colonSeparates(std::string_view colon);
  // `name` followed by `parenthesis`, or `name` itself with one ("a(10)" of a "dim" line).
  void noArrays(std::string_view name, std::string_view parenthesis = {});
  // `name`, a variable's, with a parenthesis after it as a function's call: `meant` is the function.
  void notAFunction(std::string_view name, std::string_view meant);
  // A name longer than `longest` characters, declared (by "dim") or used: names are kept whole
  // here, where only their first `longest` characters were kept before.
  void longName(std::string_view name, size_t longest, bool declared, std::string_view token = {});

  // Joins the pieces into one message and reports it.
  void report(std::initializer_list<std::string_view> pieces, Subject subject = {});
};

// A token as a message quotes it: between apostrophes, a tab written as <tab>.
std::string quoted(std::string_view token);

}  // namespace vx::platform
