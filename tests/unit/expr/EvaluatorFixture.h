#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "expr/Evaluator.h"
#include "expr/TokenBuffer.h"
#include "machine/Machine.h"
#include "platform/Errors.h"
#include "platform/Platform.h"

namespace vx::expr::test {

// What the interpreter tells the evaluators, set directly by the tests.
class FakeEnvironment : public ExpressionEnvironment {
 public:
  std::vector<int16_t> statuses = {-1, 0};  // script table entries 1 and 2
  int16_t event = 0, eventIdentifier = 0, window = 0, desktop = 0;
  uint16_t segment = 0;

  int16_t procStatus(int n) override {
    if (n < 1 || n > int(statuses.size())) throw platform::RuntimeError{platform::kSubscriptOutOfRange};
    return statuses[size_t(n - 1)];
  }
  int16_t eventCode() override { return event; }
  int16_t eventId() override { return eventIdentifier; }
  int16_t activeWindow() override { return window; }
  int16_t desktopActive() override { return desktop; }
  uint16_t memorySegment() override { return segment; }
};

inline std::filesystem::path freshDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vx-expr-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
  return pattern;
}

// A fresh machine, a platform rooted at a fresh directory, and an evaluator of the ranges of
// a token buffer the tests fill directly, compiled as the interpreter compiles a line's.
class EvaluatorTest : public ::testing::Test {
 protected:
  EvaluatorTest()
      : root(freshDirectory()), platform(machine, root), variables(tables, 1),
        evaluator(variables, platform, environment, random) {}
  ~EvaluatorTest() override { std::filesystem::remove_all(root); }

  // Puts the tokens into elements 1, 2, ... and sets the token count.
  void line(const std::vector<std::string>& list) {
    for (size_t k = 0; k < list.size(); ++k) tokens.set(int(k) + 1, list[k]);
    tokens.setCount(int(list.size()));
  }
  CompiledExpression compiled(Fold fold, int first, int last) {
    nodes.clear();
    CompileContext context{tokens, nodes};
    return CompiledExpression::compile(context, fold, first, last);
  }
  int16_t integerRange(int first, int last) { return evaluator.EvaluateInteger(compiled(Fold::Integer, first, last)); }
  double doubleRange(int first, int last) { return evaluator.EvaluateDouble(compiled(Fold::Double, first, last)); }
  std::string stringRange(int first, int last) {
    std::string result;
    evaluator.EvaluateString(compiled(Fold::String, first, last), result);
    return result;
  }
  int16_t integer(const std::vector<std::string>& list) {
    line(list);
    return integerRange(1, tokens.count());
  }
  double dbl(const std::vector<std::string>& list) {
    line(list);
    return doubleRange(1, tokens.count());
  }
  std::string str(const std::vector<std::string>& list) {
    line(list);
    return stringRange(1, tokens.count());
  }
  void writeFile(const std::string& name, const std::string& contents) {
    std::ofstream(root / name, std::ios::binary) << contents;
  }

  std::filesystem::path root;
  machine::Machine machine;
  platform::Platform platform;
  TokenBuffer tokens;
  VariableTables tables;
  ScriptVariables variables;  // script 1's
  FakeEnvironment environment;
  RandomGenerator random;
  Evaluator evaluator;
  std::vector<Node> nodes;
};

// The message of the fatal error a call raises, or "" when it raises none.
template <typename Call>
std::string fatalMessage(Call call) {
  try {
    call();
  } catch (const platform::RuntimeError& e) {
    return e.message;
  }
  return "";
}

inline std::string joined(const std::vector<std::string>& list) {
  std::string text;
  for (const auto& t : list) text += (text.empty() ? "" : " ") + t;
  return text;
}

}  // namespace vx::expr::test
