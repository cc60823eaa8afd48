#include <cstdio>

#include "expr/Evaluator.h"
#include "expr/FunctionNames.h"
#include "expr/KeyValueFile.h"
#include "expr/NumberText.h"
#include "platform/Errors.h"
#include "platform/Platform.h"

namespace vx::expr {
namespace {

constexpr const char* kVersionText = "0.8i:0.4c";
constexpr const char* kOutOfStringSpace = "Out of string space";

[[noreturn]] void illegalFunctionCall() { throw platform::RuntimeError{platform::kIllegalFunctionCall}; }

std::string lowerCase(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

std::string upperCase(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// The digits of x taken as an unsigned 16-bit number, without leading zeros.
std::string digitsOf(int16_t x, const char* format) {
  char text[8];
  std::snprintf(text, sizeof text, format, unsigned(uint16_t(x)));
  return text;
}

std::string_view withoutLeadingSpaces(std::string_view s) {
  size_t start = s.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string_view() : s.substr(start);
}

std::string_view withoutTrailingSpaces(std::string_view s) {
  size_t end = s.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1);
}

}  // namespace

void Evaluator::Append(std::string& result, std::string_view piece) {
  if (piece.size() > kLongestString - result.size()) throw platform::RuntimeError{kOutOfStringSpace};
  result += piece;
}

void Evaluator::CallStringFunction(StringFunction function, int& i, std::string& result) {
  switch (function) {
    case StringFunction::Left:
    case StringFunction::Right:
    case StringFunction::Mid:
      ReplacingFunction(function, i, result);
      break;
    default:
      AppendingFunction(function, i, result);
  }
}

void Evaluator::AppendingFunction(StringFunction function, int& i, std::string& result) {
  platform::Console& console = platform_.console();
  switch (function) {
    case StringFunction::Chr: {
      int16_t code = IntegerArgument(++i);
      if (code < 0 || code > 255) illegalFunctionCall();
      Append(result, std::string(1, char(code)));
      break;
    }
    case StringFunction::Inkey:
      if (auto key = console.takeKey()) Append(result, platform::Console::keyText(*key));
      break;
    case StringFunction::Time: Append(result, console.timeText()); break;
    case StringFunction::Date: Append(result, console.dateText()); break;
    case StringFunction::LCase: Append(result, lowerCase(StringArgument(++i))); break;
    case StringFunction::UCase: Append(result, upperCase(StringArgument(++i))); break;
    case StringFunction::Str: Append(result, NumberText(DoubleArgument(++i))); break;
    case StringFunction::Ver: Append(result, kVersionText); break;
    case StringFunction::String: {
      int16_t count = IntegerArgument(i + 1);
      std::string s = StringArgument(i + 2);
      i += 2;
      if (s.empty() || count < 0) illegalFunctionCall();
      Append(result, std::string(size_t(count), s[0]));
      break;
    }
    case StringFunction::ReadInf: {
      // The key's token is written as it stands, before anything is evaluated.
      console.writeText(tokens_.get(i + 2), true);
      std::string file = StringArgument(i + 1);
      std::string key = StringArgument(i + 2);
      i += 2;
      Append(result, ReadInfValue(platform_.files(), file, key));
      break;
    }
    case StringFunction::Hex: Append(result, digitsOf(IntegerArgument(++i), "%X")); break;
    case StringFunction::Oct: Append(result, digitsOf(IntegerArgument(++i), "%o")); break;
    case StringFunction::LTrim: Append(result, withoutLeadingSpaces(StringArgument(++i))); break;
    case StringFunction::RTrim: Append(result, withoutTrailingSpaces(StringArgument(++i))); break;
    default: break;
  }
}

// "left$", "right$" and "mid$" discard what the result held so far.
void Evaluator::ReplacingFunction(StringFunction function, int& i, std::string& result) {
  std::string s = StringArgument(i + 1);
  switch (function) {
    case StringFunction::Left: {
      int16_t n = IntegerArgument(i + 2);
      i += 2;
      if (n < 0) illegalFunctionCall();
      s.resize(std::min(s.size(), size_t(n)));
      break;
    }
    case StringFunction::Right: {
      int16_t n = IntegerArgument(i + 2);
      i += 2;
      if (n < 0) illegalFunctionCall();
      if (size_t(n) < s.size()) s.erase(0, s.size() - size_t(n));
      break;
    }
    case StringFunction::Mid: {
      int16_t start = IntegerArgument(i + 2);
      int16_t count = IntegerArgument(i + 3);
      i += 3;
      if (start < 1 || count < 0) illegalFunctionCall();
      s = size_t(start) > s.size() ? std::string() : s.substr(size_t(start) - 1, size_t(count));
      break;
    }
    default: break;
  }
  result = std::move(s);
}

}  // namespace vx::expr
