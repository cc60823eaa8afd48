#include <initializer_list>
#include <optional>
#include <string>

#include "core/SourceChecks.h"

namespace vx::core::check {

namespace {

bool isComparison(std::string_view t) {
  return t == "=" || t == "<>" || t == "<" || t == ">" || t == "<=" || t == ">=";
}

bool hasTypeCharacter(std::string_view t) {
  return !t.empty() && (t.back() == '%' || t.back() == '#' || t.back() == '$');
}

// The statement's reads of its fixed places, in the order the statement makes them; the first
// read beyond the line's last token is a finding.
class Form {
 public:
  Form(const BodyLine& line, platform::Diagnostics& out, const Places* places)
      : line_(line), out_(out), places_(places) {}

  void reads(std::initializer_list<int> positions) {
    for (int k : positions) read(k);
  }
  // Reads token k, which must be one of `words` for the statement to do what it says.
  bool word(int k, std::initializer_list<std::string_view> words, std::string_view statement,
            std::string_view expected) {
    read(k);
    for (std::string_view w : words)
      if (line_.token(k) == w) return true;
    if (k <= line_.count() && !line_.token(k).empty())
      out_.unknownWord(statement, k, line_.token(k), expected);
    return false;
  }
  // A colour operand at `at` as the desktop reads it: a number, or "rgb" and three numbers.
  // Returns the position after it.
  int colour(int at) {
    read(at);
    if (line_.token(at) != "rgb") return at + 1;
    reads({at + 1, at + 2, at + 3});
    return at + 4;
  }
  // A file named by the literals of tokens first to last, which no place holds.
  void file(std::string_view what, int first, int last) {
    if (places_ == nullptr) return;
    std::string name;
    for (int k = first; k <= last; ++k) {
      std::string_view t = line_.token(k);
      if (t.empty()) continue;
      if (t.back() == '$') return;  // a string name or function: known only when it runs
      if (t.back() == '"' && t.size() >= 2) name += t.substr(1, t.size() - 2);
    }
    if (!name.empty() && !places_->hold(name))
      out_.report({what, " ", platform::quoted(name),
                   " is not found beside this script or in the current directory"});
  }
  bool checking() const { return places_ != nullptr; }

 private:
  void read(int k) {
    if (k <= line_.count() || reported_) return;
    reported_ = true;
    out_.readBeyondLine(line_.token(1), k, line_.count());
  }

  const BodyLine& line_;
  platform::Diagnostics& out_;
  const Places* places_;
  bool reported_ = false;
};

// A first token that is no keyword, on a line that is no assignment.
void noStatement(const BodyLine& line, platform::Diagnostics& out) {
  const std::string_view first = line.token(1);
  if (first.empty()) {
    if (line.count() > 1)
      out.report(
          {"the line begins with an empty token (after '{ ' or a delimiter): its statement does "
           "not run"});
    return;
  }
  if (first == "}" || first[0] == '\'') return;  // the end of a section; a comment
  if (first == "dim") {
    out.report({"'dim' after the 'begin' line declares nothing"});
    return;
  }
  out.unknownStatement(first);
}

void assignment(std::string_view target, platform::Diagnostics& out) {
  if (!target.empty() && !hasTypeCharacter(target)) out.assignmentWithoutType(target);
}

void setStatement(const BodyLine& line, Form& form) {
  if (!form.word(2, {"window", "button", "active", "background"}, "set",
                 "window, button, active or background"))
    return;
  const std::string_view what = line.token(2);
  if (what == "window") form.reads({5, 6, 7, 8, 9, 3});
  if (what == "button") form.reads({5, 6, 7, 9, 10, 11, 3});
  if (what == "active" && form.word(3, {"window"}, "set", "window (after active)")) form.reads({4});
  if (what != "background" ||
      !form.word(3, {"image", "color"}, "set", "image or color (after background)"))
    return;
  if (line.token(3) == "color") {
    form.reads({4});
    if (line.token(4) == "rgb") form.reads({5, 6, 7});
    return;
  }
  form.reads({4});
  form.file("the picture", 4, 4);
  if (line.count() > 4)
    form.word(5, {"stretch", "center"}, "set", "stretch or center (after the picture)");
}

void forStatement(const BodyLine& line, Form& form, platform::Diagnostics& out) {
  form.reads({2, 4, 6});
  if (line.count() == 8)
    form.reads({8});
  else if (line.count() > 6 && line.token(7) == "step")
    out.stepNotRead(line.count());
  const std::string_view counter = line.token(2);
  if (!counter.empty() && counter.back() != '%') out.counterNotInteger(counter);
}

void ifStatement(const BodyLine& line, Form& form, platform::Diagnostics& out) {
  form.reads({2, 3});
  const std::string_view a = line.token(2), op = line.token(3);
  if (a.empty() || !isComparison(op)) {
    if (line.count() >= 3)
      out.ifComparesNothing(isComparison(op) ? 2 : 3, isComparison(op) ? a : op);
    return;
  }
  const char type = a.back();
  if (type != '"' && type != '$' && type != '%' && type != '#' && !(type >= '0' && type <= '9')) {
    out.ifComparesNothing(2, a);
    return;
  }
  form.reads({4});
}

// The operator of a running "loop" line is the statement's own finding: the position it is
// taken from may come from an earlier line.
void loopStatement(const BodyLine& line, Form& form, platform::Diagnostics& out) {
  if (line.count() == 1) return;
  if (!line.hasComparison) {
    out.loopWithoutComparison();
    return;
  }
  form.reads({3});
  if (line.token(2) == "while") out.loopWhile();
}

// A "case" line as the search for the matching case reads it: "else", or items, each a
// value or "is" with an operator and a value.
void caseStatement(const BodyLine& line, Form& form) {
  form.reads({2});
  if (line.token(2) == "else") return;
  for (int i = 2; i <= line.count(); ++i) {
    if (line.token(i) != "is") continue;
    form.reads({i + 1, i + 2});
    i += 2;
  }
}

void defStatement(const BodyLine& line, Form& form, platform::Diagnostics& out) {
  if (form.word(2, {"seg"}, "def", "seg") && line.count() == 3)
    out.segmentWithoutEquals(line.token(3));
}

}  // namespace

bool Places::hold(std::string_view dosName) const {
  for (const platform::DosNames& root : roots)
    if (root.anyMatch(dosName)) return true;
  return false;
}

void statementForm(const BodyLine& line, platform::Diagnostics& out, const Places* places) {
  Form form(line, out, places);
  switch (line.keyword) {
    case Keyword::Case:
      caseStatement(line, form);
      return;  // as the search for the matching case reads it
    case Keyword::Color:
      // In text mode "color" reads tokens 2 and 3, on the desktop two colour operands.
      if (form.checking())
        form.colour(form.colour(2));
      else
        form.reads({2, 3});
      return;
    case Keyword::Def:
      defStatement(line, form, out);
      return;
    case Keyword::Draw:
      if (form.word(2, {"box", "fillbox"}, "draw", "box or fillbox")) {
        form.reads({3, 4, 5, 6});
        form.colour(7);
      }
      return;
    case Keyword::End:
      if (line.count() > 1 && line.token(2) != "if" && line.token(2) != "select")
        out.endWithMoreWords();
      return;
    case Keyword::Exit:
      form.word(2, {"for", "do", "gui"}, "exit", "for, do or gui");
      return;
    case Keyword::For:
      forStatement(line, form, out);
      return;
    case Keyword::Get:
      if (form.word(4, {"active"}, "get", "active (then window)"))
        form.word(5, {"window"}, "get", "window (after active)");
      return;
    case Keyword::If:
      ifStatement(line, form, out);
      return;
    case Keyword::Init:
      if (form.word(2, {"gui"}, "init", "gui")) form.reads({3, 4, 5});
      return;
    case Keyword::Let:
      form.reads({2});
      assignment(line.token(2), out);
      return;
    case Keyword::Locate:
    case Keyword::Out:
    case Keyword::Poke:
      form.reads({2, 3});
      return;
    case Keyword::Loop:
      if (form.checking())
        loopStatement(line, form, out);
      else if (line.count() > 1 && line.token(2) == "while")
        out.loopWhile();
      return;
    case Keyword::Open:
      if (form.word(4, {"script"}, "open", "script")) form.file("the script", 2, line.count());
      return;
    case Keyword::Randomize:
      if (line.count() == 2 && line.token(2) != "timer") out.randomizeSeedsZero(line.token(2));
      return;
    case Keyword::Reset:
      form.word(2, {"event"}, "reset", "event");
      return;
    case Keyword::Select:
      form.reads({3});
      return;
    case Keyword::Set:
      setStatement(line, form);
      return;
    case Keyword::Wait:
      if (line.count() != 3 && line.count() != 4) out.waitWithoutMask();
      return;
    case Keyword::None:
      // A line of one token is no assignment to the eye, whatever an earlier line left as token 2.
      if (line.count() >= 2 && line.token(2) == "=")
        assignment(line.token(1), out);
      else
        noStatement(line, out);
      return;
    default:
      return;
  }
}

}  // namespace vx::core::check
