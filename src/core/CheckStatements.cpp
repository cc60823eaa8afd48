/*
 * Checks one body line at a time against the token positions its statement reads.
 * CheckStatementForm chooses the rules by keyword and creates a Form, which the helpers share so
 * that a line too short for its statement gives one finding and not one for each missing operand.
 * Fixed words are tested before the operands that depend on them, and a wrong word ends that
 * branch. File names are looked up only when they can be put together from literals. Nothing is
 * kept from one line to the next.
 */
#include <initializer_list>
#include <optional>
#include <string>

#include "core/CheckParts.h"

namespace vx::core::check {

namespace {

bool isComparison(std::string_view t) {
  return t == "=" || t == "<>" || t == "<" || t == ">" || t == "<=" || t == ">=";
}

// Looks at the last character only, so a quoted literal, which ends in '"', does not count.
bool hasTypeCharacter(std::string_view t) {
  return !t.empty() && (t.back() == '%' || t.back() == '#' || t.back() == '$');
}

// The statement's reads of its line, in the order the statement makes them: the first read
// beyond the line's last token is reported, as the running statement would report it.
class Form {
 public:
  // Make a new Form for each line, because the mark that a finding was made is not reset. It holds
  // references, so the line and the diagnostics must outlive it.
  Form(const BodyLine& line, platform::Diagnostics& out) : line_(line), out_(out) {}

  // The order of the list matters. For {5, 6, 7, 8, 9, 3} on a line of 6 tokens, position 7 is
  // reported and 8 and 9 are silent.
  void reads(std::initializer_list<int> positions) {
    for (int k : positions) read(k);
  }
  // Reads token k, which must be one of `words` for the statement to do anything.
  bool word(int k, std::initializer_list<std::string_view> words, std::string_view statement,
            std::string_view expected) {
    read(k);
    for (std::string_view w : words)
      if (line_.token(k) == w) return true;
    // A missing token was already handled by read(), so only a token that is present but wrong is
    // called unknown.
    if (k <= line_.count()) out_.unknownWord(statement, k, line_.token(k), expected);
    return false;
  }
  // A colour operand at `at`: a number, or "rgb" and three numbers. Returns the position
  // after it.
  int colour(int at) {
    read(at);
    // With "rgb" at 2 the numbers are 3, 4 and 5, and 6 is returned; with a plain number at 2, 3
    // is returned.
    if (line_.token(at) != "rgb") return at + 1;
    reads({at + 1, at + 2, at + 3});
    return at + 4;
  }

 private:
  void read(int k) {
    if (k <= line_.count() || reported_) return;
    reported_ = true;
    out_.readBeyondLine(line_.token(1), k, line_.count());
  }

  const BodyLine& line_;
  platform::Diagnostics& out_;
  bool reported_ = false;
};

// The name that a string expression of tokens first..last gives when every piece of it is a
// literal; nothing when a string name or function takes part.
std::optional<std::string> literalName(const BodyLine& line, int first, int last) {
  // Joins the literals without their quotes: "pic" and ".bmp" with a plus between them give
  // pic.bmp. Other tokens that do not end in '$' add nothing, so words such as "script" may stand
  // in the range.
  std::string name;
  for (int k = first; k <= last; ++k) {
    std::string_view t = line.token(k);
    if (t.empty()) continue;
    if (t.back() == '$') return std::nullopt;
    if (t.back() == '"' && t.size() >= 2) name += t.substr(1, t.size() - 2);
  }
  return name;
}

void checkFileNamed(std::string_view what, const std::optional<std::string>& name, const Places& places,
                    platform::Diagnostics& out) {
  // Stays quiet when the name is known only at run time, when no literal gave any text, or when
  // one of the places has the file.
  if (!name || name->empty() || places.hold(*name)) return;
  out.report({what, " ", platform::quoted(*name), " is not found beside this script or in the current directory"});
}

void checkAssignmentTarget(std::string_view target, platform::Diagnostics& out) {
  // An empty target is passed over; "total" is reported and "total%" is not.
  if (!target.empty() && !hasTypeCharacter(target))
    out.report({"the assignment to ", platform::quoted(target),
                " does nothing: a name needs its type character (%, # or $)"});
}

void checkSet(const BodyLine& line, const Places& places, Form& form, platform::Diagnostics& out) {
  if (!form.word(2, {"window", "button", "active", "background"}, "set", "window, button, active or background"))
    return;
  const std::string_view what = line.token(2);
  // Token 3 is read last, after the operands behind it, so it comes last in the list too.
  if (what == "window") form.reads({5, 6, 7, 8, 9, 3});
  if (what == "button") form.reads({5, 6, 7, 9, 10, 11, 3});
  if (what == "active" && form.word(3, {"window"}, "set", "window (after active)")) form.reads({4});
  // For window, button and active the first half is true and ends the function, so token 3 is
  // tested as image or color only after "background".
  if (what != "background" || !form.word(3, {"image", "color"}, "set", "image or color (after background)")) return;
  if (line.token(3) == "color") {
    form.reads({4});
    if (line.token(4) == "rgb") form.reads({5, 6, 7});
    return;
  }
  form.reads({4});
  checkFileNamed("the picture", literalName(line, 4, 4), places, out);
  // The placing word is optional. Without the count test, word() would report a line that ends
  // after the picture.
  if (line.count() > 4) form.word(5, {"stretch", "center"}, "set", "stretch or center (after the picture)");
}

void checkFor(const BodyLine& line, Form& form, platform::Diagnostics& out) {
  // In "for i% = 1 to 10" the counter is token 2, the start 4 and the limit 6. The words between
  // them are not checked.
  form.reads({2, 4, 6});
  // "step 2" brings the line to exactly 8 tokens. With "step" at 7 and any other count, the step
  // is reported as unread.
  if (line.count() == 8) form.reads({8});
  else if (line.count() > 6 && line.token(7) == "step")
    out.report({"the step is not read: a 'for' line has its step only when it has exactly 8 tokens, this one has ",
                std::to_string(line.count())});
  const std::string_view counter = line.token(2);
  if (!counter.empty() && counter.back() != '%')
    out.report({"the counter ", platform::quoted(counter),
                " is an integer variable whatever its name: give it the type character %"});
}

void checkIf(const BodyLine& line, Form& form, platform::Diagnostics& out) {
  form.reads({2, 3});
  const std::string_view a = line.token(2), op = line.token(3);
  if (a.empty() || !isComparison(op)) {
    // A shorter line was already reported by the reads above, so this avoids a second finding.
    if (line.count() >= 3)
      out.report({"'if' compares nothing: token 3 ", platform::quoted(op),
                  " is no comparison operator, so the block always runs"});
    return;
  }
  // The last character decides whether token 2 can be compared: a closing quote, one of the type
  // characters, or a digit for a number.
  const char type = a.back();
  if (type != '"' && type != '$' && type != '%' && type != '#' && !(type >= '0' && type <= '9')) {
    out.report({"'if' compares nothing: token 2 ", platform::quoted(a),
                " has no type character, so the block always runs"});
    return;
  }
  // The right-hand side is required only here, because the earlier returns are for lines that
  // compare nothing.
  form.reads({4});
}

void checkLoop(const BodyLine& line, Form& form, platform::Diagnostics& out) {
  // A bare "loop" has no condition to check.
  if (line.count() == 1) return;
  // Without an operator of its own the line's operand is not checked, since the position used
  // comes from an earlier line.
  if (!line.hasComparison) {
    out.report({"the 'loop' condition has no comparison operator: the position an earlier line's comparison had is "
                "used"});
    return;
  }
  form.reads({3});
  if (line.token(2) == "while")
    out.report({"'loop while' ends the loop when its condition holds (the word is not read): write 'loop until' "
                "with the condition that ends it"});
}

void checkRandomize(const BodyLine& line, platform::Diagnostics& out) {
  // "randomize 5" has two tokens and gets the advice "randomize seed 5"; longer lines pass.
  if (line.count() == 2 && line.token(2) != "timer")
    out.report({"'randomize' seeds with token 3 on, so this line seeds with 0: write 'randomize seed ",
                line.token(2), "' or 'randomize timer'"});
}

void checkDef(const BodyLine& line, Form& form, platform::Diagnostics& out) {
  if (!form.word(2, {"seg"}, "def", "seg")) return;
  // "def seg 64" has three tokens and is told to write "def seg = 64". When the third token is
  // only "=", N stands in for the missing number.
  if (line.count() == 3)
    out.report({"'def seg' takes the segment from token 4 on, so this line chooses segment 0: write 'def seg = ",
                line.token(3) == "=" ? "N" : line.token(3), "'"});
}

// A "case" line as the search for the matching case reads it: "else", or items, each a
// value or "is" with an operator and a value.
void checkCase(const BodyLine& line, Form& form) {
  form.reads({2});
  if (line.token(2) == "else") return;
  for (int i = 2; i <= line.count(); ++i) {
    if (line.token(i) != "is") continue;
    form.reads({i + 1, i + 2});
    // Steps over the operator and value: in "case 1 is > 5" the "is" at 3 reads 4 and 5, and the
    // search goes on at 6. A value is thus not mistaken for the start of another item.
    i += 2;
  }
}

void checkEnd(const BodyLine& line, platform::Diagnostics& out) {
  // "end if" and "end select" close blocks and are left to the block check.
  if (line.count() == 1 || line.token(2) == "if" || line.token(2) == "select") return;
  out.report({"'end' with more on its line does not end the script (a comment counts): put 'end' alone on its "
              "line"});
}

}  // namespace

bool Places::hold(std::string_view dosName) const {
  // The first directory with a match is enough; with no directories the answer is false.
  for (const platform::DosNames& root : roots)
    if (root.anyMatch(dosName)) return true;
  return false;
}

void CheckStatementForm(const BodyLine& line, const Places& places, platform::Diagnostics& out) {
  Form form(line, out);
  switch (line.keyword) {
    case Keyword::Case: checkCase(line, form); return;
    // The inner call handles the first colour and returns where the second begins, 3 after a plain
    // number or 6 after "rgb" and its three numbers.
    case Keyword::Color: form.colour(form.colour(2)); return;
    case Keyword::Def: checkDef(line, form, out); return;
    case Keyword::Draw:
      if (form.word(2, {"box", "fillbox"}, "draw", "box or fillbox")) {
        form.reads({3, 4, 5, 6});
        // The colour follows the four coordinates; as "rgb" it reaches to token 10.
        form.colour(7);
      }
      return;
    case Keyword::End: checkEnd(line, out); return;
    case Keyword::Exit: form.word(2, {"for", "do", "gui"}, "exit", "for, do or gui"); return;
    case Keyword::For: checkFor(line, form, out); return;
    case Keyword::Get:
      // Token 5 is looked at only when token 4 is right, so one wrong word gives one finding.
      if (form.word(4, {"active"}, "get", "active (then window)"))
        form.word(5, {"window"}, "get", "window (after active)");
      return;
    case Keyword::If: checkIf(line, form, out); return;
    case Keyword::Init:
      if (form.word(2, {"gui"}, "init", "gui")) form.reads({3, 4, 5});
      return;
    case Keyword::Let: checkAssignmentTarget(line.token(2), out); return;
    case Keyword::Locate:
    case Keyword::Out:
    case Keyword::Poke: form.reads({2, 3}); return;
    case Keyword::Loop: checkLoop(line, form, out); return;
    case Keyword::Open:
      if (form.word(4, {"script"}, "open", "script"))
        checkFileNamed("the script", literalName(line, 2, line.count()), places, out);
      return;
    case Keyword::Randomize: checkRandomize(line, out); return;
    case Keyword::Reset: form.word(2, {"event"}, "reset", "event"); return;
    case Keyword::Select: form.reads({3}); return;
    case Keyword::Set: checkSet(line, places, form, out); return;
    case Keyword::Wait:
      if (line.count() != 3 && line.count() != 4)
        out.report({"'wait' takes a port and one or two masks (3 or 4 tokens): this line does nothing"});
      return;
    case Keyword::None:
      // An assignment without "let" has no keyword, so it is recognised by "=" as its second
      // token, and its target is token 1 and not 2.
      if (line.count() >= 2 && line.token(2) == "=") checkAssignmentTarget(line.token(1), out);
      return;
    default: return;
  }
}

}  // namespace vx::core::check
