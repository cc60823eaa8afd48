#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/Values.h"

namespace vx::platform {
class Diagnostics;
}

namespace vx::core {

namespace check {
struct BodyLine;
class Form;
// The findings of a statement's form that the table's words and operands do not say
// (StatementForms.cpp), one for a keyword: its first row's.
using FormCheck = void (*)(const BodyLine& line, Form& form, platform::Diagnostics& out);
void caseForm(const BodyLine&, Form&, platform::Diagnostics&);
void defForm(const BodyLine&, Form&, platform::Diagnostics&);
void endForm(const BodyLine&, Form&, platform::Diagnostics&);
void forForm(const BodyLine&, Form&, platform::Diagnostics&);
void ifForm(const BodyLine&, Form&, platform::Diagnostics&);
void letForm(const BodyLine&, Form&, platform::Diagnostics&);
void loopForm(const BodyLine&, Form&, platform::Diagnostics&);
void randomizeForm(const BodyLine&, Form&, platform::Diagnostics&);
void waitForm(const BodyLine&, Form&, platform::Diagnostics&);
void bareLineForm(const BodyLine&, Form&, platform::Diagnostics&);
}  // namespace check

// The statements of the language, one row each, in the manner of an instruction set's
// table: a row says which line it is (its keyword, the words that choose it, the number of
// tokens it needs), how the line's type and comparison are found, and each operand: its
// token positions, what reads it and when it is there. The reader (LineReader.h) makes a
// line's compiled form from its row, the executor runs the row's body, and the warnings
// read the rows' words and operand places. Rows of one keyword are tried in order; the first
// whose words and count fit is the line's statement; where none fits, the line does nothing
// (the row Nothing).
namespace table {

// What reads an operand.
enum class Read : uint8_t {
  Integer,  // EvaluateInteger of its tokens
  String,   // EvaluateString
  Typed,    // the evaluator of the line's type
  Name,     // the token as a variable's name: the variable the statement sets
  Colour,   // "rgb" and three integers, or one integer (a script colour number)
  Word,     // the token as it stands
};

// When a row, or an operand, applies: by the line's token count, or by the display's mode
// when the statement runs (both are read; the statement takes one).
enum class When : uint8_t { Always, CountIs, CountIsNot, CountAtLeast, CountAbove, CountIn3Or4, TextMode, Desktop };

// Token positions besides 1, 2, ...: the line's last token, the tokens around the comparison
// (`ComparisonIndex`), and the token after the colour operand before.
inline constexpr int8_t kLast = -1;
inline constexpr int8_t kBeforeComparison = -2;
inline constexpr int8_t kAfterComparison = -3;
inline constexpr int8_t kAfterColour = -4;

struct Operand {
  Read read = Read::Integer;
  int8_t first = 0;
  int8_t last = 0;  // a range's last token (0: the operand is token `first` alone)
  When when = When::Always;
  int8_t n = 0;
  std::string_view expected;  // a word's: what the warnings say it takes ("stretch or center ...")
  std::array<std::string_view, 2> words{};  // a word's: the ones it takes
  std::string_view file;  // a string's: it names a file, which the checker looks for ("the script")

  constexpr Operand only(When w, int8_t count = 0) const {
    Operand o = *this;
    o.when = w;
    o.n = count;
    return o;
  }
  constexpr Operand naming(std::string_view what) const {
    Operand o = *this;
    o.file = what;
    return o;
  }
  // The values it takes in the compiled form: a colour three, a value one, a name or a word none.
  constexpr int slots() const { return read == Read::Colour ? 3 : read == Read::Name || read == Read::Word ? 0 : 1; }
};

constexpr Operand operand(Read read, int8_t first, int8_t last = 0) {
  Operand o;
  o.read = read;
  o.first = first;
  o.last = last;
  return o;
}
constexpr Operand integer(int8_t first, int8_t last = 0) { return operand(Read::Integer, first, last); }
constexpr Operand text(int8_t first, int8_t last = 0) { return operand(Read::String, first, last); }
constexpr Operand typed(int8_t first, int8_t last = 0) { return operand(Read::Typed, first, last); }
constexpr Operand name(int8_t position) { return operand(Read::Name, position); }
constexpr Operand colour(int8_t first) { return operand(Read::Colour, first); }
constexpr Operand word(int8_t position, std::string_view a, std::string_view b, std::string_view expected) {
  Operand o = operand(Read::Word, position);
  o.expected = expected;
  o.words = {a, b};
  return o;
}

// A word the row needs at a token position, and what the warnings say is taken there when
// another stands in its place (empty: any other word is meant for a later row).
struct Word {
  int8_t position = 0;
  std::string_view text;
  std::string_view expected;
};

// What the type of a line's values is taken from: the last character of a token.
enum class Typing : uint8_t {
  None,
  Assigned,  // "$", "%" or "#"; any other: the line does nothing
  Compared,  // a quotation mark or "$"; a digit or "%"; "#"; any other: nothing is compared
  Selected,  // a quotation mark or "$" makes strings, anything else integers
  Looped,    // "$" makes strings, anything else integers
};
// Where the comparison operator is.
enum class Comparing : uint8_t { None, AtToken, AtComparisonIndex };

struct Row {
  std::string_view keyword;  // empty: a line whose first token is no keyword
  std::array<Word, 2> words{};
  uint8_t wordCount = 0;
  When when = When::Always;
  int8_t n = 0;
  Typing typing = Typing::None;
  int8_t typeToken = 0;
  Comparing comparing = Comparing::None;
  int8_t comparisonToken = 0;
  std::array<Operand, 8> operands{};
  uint8_t operandCount = 0;
  // A line of this row that runs compiled leaves the pass as it was: it opens no section,
  // starts and ends no script, and does not start the desktop.
  bool keepsPass = false;
  // Its body may move the script on elsewhere than to the next line.
  bool jumps = false;
  // The warnings' own look at the form, for the keyword's first row: after the look the
  // table's words and operands give (or, `checkOnly`, instead of it).
  check::FormCheck check = nullptr;
  bool checkOnly = false;

  constexpr Row needs(int8_t position, std::string_view w, std::string_view expected = {}) const {
    Row r = *this;
    Word& word = r.words[r.wordCount++];
    word.position = position;
    word.text = w;
    word.expected = expected;
    return r;
  }
  constexpr Row only(When w, int8_t count = 0) const {
    Row r = *this;
    r.when = w;
    r.n = count;
    return r;
  }
  constexpr Row typedBy(Typing t, int8_t token) const {
    Row r = *this;
    r.typing = t;
    r.typeToken = token;
    return r;
  }
  constexpr Row comparedAt(Comparing c, int8_t token = 0) const {
    Row r = *this;
    r.comparing = c;
    r.comparisonToken = token;
    return r;
  }
  template <typename... Operands>
  constexpr Row reads(Operands... list) const {
    Row r = *this;
    ((r.operands[r.operandCount++] = list), ...);
    return r;
  }
  constexpr Row keepingPass() const {
    Row r = *this;
    r.keepsPass = true;
    return r;
  }
  constexpr Row jumping() const {
    Row r = *this;
    r.jumps = true;
    return r;
  }
  constexpr Row checkedBy(check::FormCheck f) const {
    Row r = *this;
    r.check = f;
    return r;
  }
  constexpr Row checkedOnlyBy(check::FormCheck f) const {
    Row r = checkedBy(f);
    r.checkOnly = true;
    return r;
  }
  // The first value slot of operand k in the compiled form.
  constexpr int slot(int k) const {
    int s = 0;
    for (int j = 0; j < k; ++j) s += operands[size_t(j)].slots();
    return s;
  }
  constexpr int slots() const { return slot(operandCount); }
};

constexpr Row row(std::string_view keyword) {
  Row r;
  r.keyword = keyword;
  return r;
}

}  // namespace table

// The table. Each entry: the statement's name, its row, and its body, a member of the
// Interpreter. A TYPED row's body has a form for each type of its values and one for values
// whose variables are all found (the lines that loops run most): a member template on both.
// A new statement is a row here, its body, and its test.
//
// ROW(name, row, body), TYPED(name, row, body)
#define VX_STATEMENTS(ROW, TYPED)                                                                    \
  ROW(Beep, row("beep").keepingPass(), beepStatement)                                                \
  ROW(Case, row("case").keepingPass().jumping().checkedOnlyBy(check::caseForm), caseStatement)                     \
  ROW(Cls, row("cls").keepingPass(), clsStatement)                                                   \
  ROW(Color,                                                                                         \
      row("color").keepingPass().reads(integer(2).only(When::TextMode), integer(3).only(When::TextMode), \
                                       colour(2).only(When::Desktop),                                \
                                       colour(kAfterColour).only(When::Desktop)),                    \
      colorStatement)                                                                                \
  ROW(DefSeg,                                                                                        \
      row("def").needs(2, "seg", "seg").keepingPass()                                                \
          .reads(integer(4, kLast).only(When::CountAbove, 2)).checkedBy(check::defForm),             \
      defSegStatement)                                                                               \
  ROW(Do, row("do").keepingPass(), doStatement)                                                      \
  ROW(DrawBox,                                                                                       \
      row("draw").needs(2, "box", "box or fillbox").keepingPass()                                    \
          .reads(integer(3), integer(4), integer(5), integer(6), colour(7)),                         \
      drawBoxStatement)                                                                              \
  ROW(DrawFillbox,                                                                                   \
      row("draw").needs(2, "fillbox", "box or fillbox").keepingPass()                                \
          .reads(integer(3), integer(4), integer(5), integer(6), colour(7)),                         \
      drawFillboxStatement)                                                                          \
  ROW(Draw, row("draw").keepingPass(), drawNothingStatement)                                         \
  ROW(End, row("end").only(When::CountIs, 1).jumping().checkedBy(check::endForm), endStatement)                \
  ROW(EndBlock, row("end").keepingPass().reads(word(2, {}, {}, {})), endBlockStatement)              \
  ROW(ExitFor, row("exit").needs(2, "for", "for, do or gui").keepingPass().jumping(), exitForStatement)        \
  ROW(ExitDo, row("exit").needs(2, "do", "for, do or gui").keepingPass().jumping(), exitDoStatement)           \
  ROW(ExitGui, row("exit").needs(2, "gui", "for, do or gui").keepingPass(), exitGuiStatement)        \
  TYPED(For,                                                                                         \
        row("for").keepingPass().jumping()                                                                     \
            .reads(name(2), integer(4), integer(6), integer(8).only(When::CountIs, 8))               \
            .checkedBy(check::forForm),                                                              \
        forStatement)                                                                                \
  ROW(Get,                                                                                           \
      row("get").needs(4, "active", "active (then window)").needs(5, "window", "window (after active)") \
          .keepingPass().reads(integer(6).only(When::CountAtLeast, 6), name(2)),                     \
      getStatement)                                                                                  \
  TYPED(If,                                                                                          \
        row("if").keepingPass().jumping().typedBy(Typing::Compared, 2).comparedAt(Comparing::AtToken, 3)        \
            .reads(typed(2), typed(4)).checkedOnlyBy(check::ifForm),                                     \
        ifStatement)                                                                                 \
  ROW(InitGui, row("init").needs(2, "gui", "gui").reads(integer(3), integer(4), integer(5)), initGuiStatement) \
  TYPED(Let,                                                                                         \
        row("let").keepingPass().typedBy(Typing::Assigned, 2).reads(typed(4, kLast), name(2))        \
            .checkedBy(check::letForm),                                                              \
        letStatement)                                                                                \
  ROW(Locate, row("locate").keepingPass().reads(integer(2), integer(3)), locateStatement)            \
  ROW(LoopBack, row("loop").only(When::CountIs, 1).keepingPass().jumping().checkedOnlyBy(check::loopForm), loopBackStatement) \
  TYPED(LoopUntil,                                                                                   \
        row("loop").keepingPass().jumping().typedBy(Typing::Looped, 3).comparedAt(Comparing::AtComparisonIndex) \
            .reads(typed(3, kBeforeComparison), typed(kAfterComparison, kLast)),                     \
        loopUntilStatement)                                                                          \
  ROW(Next, row("next").keepingPass().jumping(), nextStatement)                                                \
  ROW(OpenScript, row("open").needs(4, "script", "script").reads(text(2, kLast).naming("the script")), \
      openStatement)                                                                                 \
  ROW(Out, row("out").keepingPass().reads(integer(2), integer(3)), outStatement)                     \
  ROW(Poke, row("poke").keepingPass().reads(integer(2), integer(3)), pokeStatement)                  \
  TYPED(Print,                                                                                       \
        row("print").keepingPass().typedBy(Typing::Selected, 2)                                      \
            .reads(typed(2, kLast).only(When::CountAtLeast, 2)),                                     \
        printStatement)                                                                              \
  ROW(RandomizeTimer,                                                                                \
      row("randomize").only(When::CountAbove, 1).needs(2, "timer").keepingPass()                     \
          .checkedBy(check::randomizeForm),                                                          \
      randomizeTimerStatement)                                                                       \
  ROW(Randomize, row("randomize").only(When::CountAbove, 1).keepingPass().reads(integer(3, kLast)),  \
      randomizeStatement)                                                                            \
  ROW(ResetEvent, row("reset").needs(2, "event", "event").keepingPass(), resetEventStatement)        \
  /* it keeps the pass once its case lines are known to open and close no section */                \
  TYPED(Select, row("select").jumping().typedBy(Typing::Selected, 3).reads(typed(3, kLast)), selectStatement)  \
  ROW(SetWindow,                                                                                     \
      row("set").needs(2, "window", "window, button, active or background").keepingPass()            \
          .reads(integer(5), integer(6), integer(7), integer(8), text(9), name(3)),                  \
      setWindowStatement)                                                                            \
  ROW(SetButton,                                                                                     \
      row("set").needs(2, "button", "window, button, active or background").keepingPass()            \
          .reads(integer(5), integer(6), integer(7), integer(9), integer(10), text(11), name(3)),    \
      setButtonStatement)                                                                            \
  ROW(SetActiveWindow,                                                                               \
      row("set").needs(2, "active", "window, button, active or background")                          \
          .needs(3, "window", "window (after active)").keepingPass().reads(integer(4)),              \
      setActiveWindowStatement)                                                                      \
  ROW(SetBackgroundImage,                                                                            \
      row("set").needs(2, "background", "window, button, active or background")                      \
          .needs(3, "image", "image or color (after background)").keepingPass()                      \
          .reads(text(4).naming("the picture"), word(5, "stretch", "center", "stretch or center (after the picture)")      \
                              .only(When::CountAbove, 4)),                                           \
      setBackgroundImageStatement)                                                                   \
  ROW(SetBackgroundColor,                                                                            \
      row("set").needs(2, "background", "window, button, active or background")                      \
          .needs(3, "color", "image or color (after background)").keepingPass().reads(colour(4)),    \
      setBackgroundColorStatement)                                                                   \
  ROW(SetBackground,                                                                                 \
      row("set").needs(2, "background", "window, button, active or background").keepingPass(),      \
      setBackgroundStatement)                                                                        \
  ROW(Sleep, row("sleep").keepingPass().jumping(), sleepStatement)                                             \
  ROW(System, row("system").jumping(), systemStatement)                                                        \
  ROW(Wait,                                                                                          \
      row("wait").only(When::CountIn3Or4)                                                            \
          .reads(integer(2), integer(3), integer(4).only(When::CountIs, 4)).checkedBy(check::waitForm), \
      waitStatement)                                                                                 \
  TYPED(Assign,                                                                                      \
        row("").needs(2, "=").keepingPass().typedBy(Typing::Assigned, 1).reads(typed(3, kLast), name(1)) \
            .checkedOnlyBy(check::bareLineForm),                                                         \
        assignStatement)                                                                             \
  ROW(Nothing, row("").keepingPass(), nothingStatement)

enum class Statement : uint8_t {
#define VX_STATEMENT_NAME(name, row, body) name,
  VX_STATEMENTS(VX_STATEMENT_NAME, VX_STATEMENT_NAME)
#undef VX_STATEMENT_NAME
};

namespace table {
inline constexpr std::array kRows = {
#define VX_STATEMENT_ROW(name, row, body) row,
    VX_STATEMENTS(VX_STATEMENT_ROW, VX_STATEMENT_ROW)
#undef VX_STATEMENT_ROW
};
inline constexpr size_t kStatements = kRows.size();
}  // namespace table

constexpr const table::Row& rowOf(Statement s) { return table::kRows[size_t(s)]; }

// A keyword: the statement of its first row. A first token that is no keyword has the rows of
// the lines without one (an assignment, or nothing).
enum class Keyword : uint8_t {};
constexpr Keyword keywordSpelled(std::string_view spelling) {
  for (size_t k = 0; k < table::kStatements; ++k)
    if (table::kRows[k].keyword == spelling) return Keyword(k);
  return keywordSpelled("");
}
// A keyword named in the code: found when the code is compiled.
consteval Keyword keywordNamed(std::string_view spelling) { return keywordSpelled(spelling); }
constexpr Keyword keywordOf(Statement s) { return keywordSpelled(rowOf(s).keyword); }
// Token 1 of a line as a keyword, compared exactly with every keyword of the table.
Keyword keywordOf(std::string_view token);
constexpr std::string_view spellingOf(Keyword k) { return table::kRows[size_t(k)].keyword; }
// The keyword a misspelt first token most likely stands for (see platform::nearestName).
std::optional<std::string_view> keywordMeant(std::string_view token);
// The rows of a keyword: from its first on, while they have its spelling.
constexpr size_t firstRow(Keyword k) { return size_t(k); }

}  // namespace vx::core
