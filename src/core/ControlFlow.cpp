#include <string>

#include "core/Interpreter.h"
#include "core/Normalise.h"
#include "platform/Errors.h"
#include "platform/Platform.h"

namespace vx::core {

namespace {

struct BlockTexts {
  std::string_view closing;
  std::string_view opening;
};

BlockTexts textsOf(std::string_view terminator) {
  if (terminator == "end if") return {"end if", "if"};
  if (terminator == "loop") return {"loop", "do"};
  if (terminator == "next") return {"next", "for"};
  return {"end select", "select"};
}

bool startsWith(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

enum class Operator { None, Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual };

Operator operatorOf(std::string_view op) {
  if (op == "=") return Operator::Equal;
  if (op == "<>") return Operator::NotEqual;
  if (op == "<") return Operator::Less;
  if (op == ">") return Operator::Greater;
  if (op == "<=") return Operator::LessEqual;
  if (op == ">=") return Operator::GreaterEqual;
  return Operator::None;
}

// Integers compare as numbers, strings by character codes (a beginning is the smaller).
template <typename T>
bool holds(Operator op, const T& a, const T& b) {
  switch (op) {
    case Operator::Equal: return a == b;
    case Operator::NotEqual: return a != b;
    case Operator::Less: return a < b;
    case Operator::Greater: return a > b;
    case Operator::LessEqual: return a <= b;
    case Operator::GreaterEqual: return a >= b;
    case Operator::None: return false;
  }
  return false;
}

// std::string compares its characters as unsigned codes 0 to 255 (char_traits<char>).
bool compareStrings(Operator op, const std::string& a, const std::string& b) { return holds(op, a, b); }

}  // namespace

void Interpreter::SkipBlock(std::string_view terminator) {
  const BlockTexts texts = textsOf(terminator);
  auto& files = platform_.files();
  const uint32_t start = position();
  int nesting = 0;
  while (!files.atEnd(CurrentScript)) {
    platform_.console().pace();
    std::string l = normaliseLine(readCopyLine());
    if (startsWith(l, texts.closing)) {
      if (nesting == 0) return;
      --nesting;
    }
    if (startsWith(l, texts.opening)) ++nesting;
  }
  setPosition(start);  // no closing line: as if nothing had been skipped
}

void Interpreter::ifStatement() {
  std::string_view a = token(2);
  const Operator op = operatorOf(token(3));
  if (a.empty() || op == Operator::None) return;
  const char type = a.back();
  bool result;
  if (type == '"' || type == '$') {
    result = compareStrings(op, evalString(2, 2), evalString(4, 4));
  } else if ((type >= '0' && type <= '9') || type == '%') {
    result = holds(op, evalInt(2, 2), evalInt(4, 4));
  } else if (type == '#') {
    result = holds(op, evaluator.EvaluateDouble(2, 2), evaluator.EvaluateDouble(4, 4));
  } else {
    return;  // no comparison of this type: the block runs
  }
  if (!result) SkipBlock("end if");
}

void Interpreter::selectStatement() {
  const int count = TokenBuffer.count;
  const bool strings = !token(3).empty() && (token(3).back() == '"' || token(3).back() == '$');
  const std::string textSelector = strings ? evalString(3, count) : std::string();
  const int16_t selector = strings ? 0 : evalInt(3, count);

  auto matches = [&](Operator op, int k) {
    return strings ? compareStrings(op, textSelector, evalString(k, k)) : holds(op, selector, evalInt(k, k));
  };
  auto& files = platform_.files();
  while (!files.atEnd(CurrentScript)) {
    platform_.console().pace();
    CurrentLine = normaliseLine(readCopyLine());
    if (startsWith(CurrentLine, "select")) {
      SkipBlock("end select");
      continue;
    }
    if (startsWith(CurrentLine, "end select")) return;
    if (!startsWith(CurrentLine, "case")) continue;
    TokenBuffer.count = 1;
    TokenizeLine(CurrentLine, TokenBuffer, line, CurrentScript);
    if (token(2) == "else") return;
    for (int i = 2; i <= TokenBuffer.count; ++i) {
      if (token(i) == "is") {
        const Operator op = operatorOf(token(i + 1));
        if (op != Operator::None && matches(op, i + 2)) return;
        i += 2;
      } else if (matches(Operator::Equal, i)) {
        return;
      }
    }
  }
}

void Interpreter::doStatement() {
  ScriptEntry& s = current();
  if (s.loopStack[size_t(s.loopDepth)] == LinePosition) return;  // the loop came back here
  if (s.loopDepth >= ScriptEntry::kLoopLevels) throw platform::RuntimeError{platform::kSubscriptOutOfRange};
  s.loopStack[size_t(++s.loopDepth)] = LinePosition;
}

void Interpreter::jumpBack() {
  ScriptEntry& s = current();
  if (s.loopDepth < 1) throw platform::RuntimeError{platform::kSubscriptOutOfRange};
  setPosition(s.loopStack[size_t(s.loopDepth)]);
}

void Interpreter::popLevel() {
  ScriptEntry& s = current();
  if (s.loopDepth < 1) throw platform::RuntimeError{platform::kSubscriptOutOfRange};
  --s.loopDepth;
}

void Interpreter::loopStatement() {
  const int count = TokenBuffer.count;
  if (count == 1) {
    jumpBack();
    return;
  }
  const int ci = line.ComparisonIndex;
  const Operator op = operatorOf(token(ci));
  bool ended = false;
  if (op != Operator::None) {
    std::string_view left = token(3);
    if (!left.empty() && left.back() == '$')
      ended = compareStrings(op, evalString(3, ci - 1), evalString(ci + 1, count));
    else
      ended = holds(op, evalInt(3, ci - 1), evalInt(ci + 1, count));
  }
  if (ended) popLevel();
  else jumpBack();
}

void Interpreter::forStatement() {
  std::string_view counter = token(2);
  int32_t* hint = TokenBuffer.hint(2);
  int16_t cur = variables.GetIntegerVariable(counter, hint);
  const int16_t start = evalInt(4, 4);
  const int16_t end = evalInt(6, 6);
  ScriptEntry& s = current();
  if (s.loopStack[size_t(s.loopDepth)] != LinePosition) {
    if (s.loopDepth >= ScriptEntry::kLoopLevels) throw platform::RuntimeError{platform::kSubscriptOutOfRange};
    s.loopStack[size_t(++s.loopDepth)] = LinePosition;
    cur = start;
  }
  bool down = false;
  if (TokenBuffer.count == 8) {
    const int16_t step = evalInt(8, 8);
    cur = int16_t(uint16_t(cur) + uint16_t(step));
    down = step < 0;
  } else {
    cur = int16_t(uint16_t(cur) + 1u);
  }
  if ((!down && end < cur) || (down && end > cur)) {
    SkipBlock("next");
    popLevel();
  }
  variables.SetIntegerVariable(counter, cur, hint);
}

void Interpreter::exitStatement() {
  std::string_view what = token(2);
  if (what == "for") {
    popLevel();
    SkipBlock("next");
  } else if (what == "do") {
    popLevel();
    SkipBlock("loop");
  } else if (what == "gui") {
    desktop.ExitStatement(TokenBuffer, evaluator, variables);
  }
}

}  // namespace vx::core
