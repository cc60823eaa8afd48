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

void Evaluator::append(std::string& result, std::string_view piece) {
  if (piece.size() > kLongestString - result.size()) throw platform::RuntimeError{kOutOfStringSpace};
  result += piece;
}

void Evaluator::callStringFunction(StringFunction function, int& i, std::string& result) {
  switch (function) {
    case StringFunction::Left:
    case StringFunction::Right:
    case StringFunction::Mid:
      replacingFunction(function, i, result);
      break;
    default:
      appendingFunction(function, i, result);
  }
}

void Evaluator::appendingFunction(StringFunction function, int& i, std::string& result) {
  platform::Console& console = platform_.console();
  switch (function) {
    case StringFunction::Chr: {
      int16_t code = integerArgument(++i);
      if (code < 0 || code > 255) illegalFunctionCall();
      append(result, std::string(1, char(code)));
      break;
    }
    case StringFunction::Inkey:
      if (auto key = console.takeKey()) append(result, platform::Console::keyText(*key));
      break;
    case StringFunction::Time: append(result, console.timeText()); break;
    case StringFunction::Date: append(result, console.dateText()); break;
    case StringFunction::LCase: append(result, lowerCase(stringArgument(++i))); break;
    case StringFunction::UCase: append(result, upperCase(stringArgument(++i))); break;
    case StringFunction::Str: append(result, NumberText(doubleArgument(++i))); break;
    case StringFunction::Ver: append(result, kVersionText); break;
    case StringFunction::String: {
      int16_t count = integerArgument(i + 1);
      std::string s = stringArgument(i + 2);
      i += 2;
      if (s.empty() || count < 0) illegalFunctionCall();
      append(result, std::string(size_t(count), s[0]));
      break;
    }
    case StringFunction::ReadInf: {
      // The key's token is written as it stands, before anything is evaluated.
      console.writeText(tokens_.get(i + 2), true);
      std::string file = stringArgument(i + 1);
      std::string key = stringArgument(i + 2);
      i += 2;
      if (platform::Diagnostics* warnings = platform_.warnings(); warnings && !platform_.files().exists(file))
        warnings->report({"the key file ", platform::quoted(file), " is not found: readinf$ gives the empty string"});
      append(result, ReadInfValue(platform_.files(), file, key));
      break;
    }
    case StringFunction::Hex: append(result, digitsOf(integerArgument(++i), "%X")); break;
    case StringFunction::Oct: append(result, digitsOf(integerArgument(++i), "%o")); break;
    case StringFunction::LTrim: append(result, withoutLeadingSpaces(stringArgument(++i))); break;
    case StringFunction::RTrim: append(result, withoutTrailingSpaces(stringArgument(++i))); break;
    default: break;
  }
}

// "left$", "right$" and "mid$" discard what the result held so far.
void Evaluator::replacingFunction(StringFunction function, int& i, std::string& result) {
  std::string s = stringArgument(i + 1);
  switch (function) {
    case StringFunction::Left: {
      int16_t n = integerArgument(i + 2);
      i += 2;
      if (n < 0) illegalFunctionCall();
      s.resize(std::min(s.size(), size_t(n)));
      break;
    }
    case StringFunction::Right: {
      int16_t n = integerArgument(i + 2);
      i += 2;
      if (n < 0) illegalFunctionCall();
      if (size_t(n) < s.size()) s.erase(0, s.size() - size_t(n));
      break;
    }
    case StringFunction::Mid: {
      int16_t start = integerArgument(i + 2);
      int16_t count = integerArgument(i + 3);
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
