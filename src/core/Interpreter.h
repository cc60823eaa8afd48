#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Keywords.h"
#include "core/LineCache.h"
#include "core/ScriptEntry.h"
#include "core/Tokenizer.h"
#include "desktop/Desktop.h"
#include "gfx/Display.h"
#include "expr/Evaluator.h"
#include "expr/ExpressionEnvironment.h"
#include "expr/Random.h"
#include "expr/TokenBuffer.h"
#include "expr/VariableTables.h"

namespace vx::platform {
class Platform;
}

namespace vx::core {

struct InterpreterOptions {
  bool trace = false;         // each executed line to stderr: "script N line L: TEXT"
  bool lineCache = true;      // replay tokenized lines kept by file position
};

// The interpreter: the script table, the per-line state, the variable tables, and every
// statement. Scripts advance one line each per pass; a script's file position in its copy is
// its program counter.
class Interpreter final : public expr::ExpressionEnvironment {
 public:
  static constexpr int kScriptLimit = 25;

  Interpreter(platform::Platform& platform, InterpreterOptions options = {});
  ~Interpreter() override;

  // Loading and scheduling.
  int16_t LoadScript(std::string_view name);
  bool FileExists(std::string_view name);
  // Why the last LoadScript loaded nothing ("no such file"); empty when it loaded, or when
  // the failure was reported already (a copy that could not be made).
  const std::string& loadFailure() const { return loadFailure_; }
  void RunPass();
  void ExecuteStatement();

  bool anyScriptRunning() const { return runningScripts_ > 0; }
  // Deletes the copy of every script still running (every exit path does this).
  void deleteRunningCopies();
  // Where the running line is, for the fatal error report ("DEMO.SCR line 12").
  std::string whereText() const;

  platform::Platform& platform_;  // first: the members below are built on it

  // The interpreter's state, named as the scripts' model names it.
  std::vector<ScriptEntry> ScriptTable{1};
  int16_t HighestScript = 0;
  int16_t CurrentScript = 0;
  std::string CurrentLine;
  expr::TokenBuffer TokenBuffer;
  LineState line;  // ComparisonIndex, ExclusiveScript, SemicolonSeen
  uint32_t LinePosition = 0;
  uint16_t MemorySegment = 0;

  expr::VariableTables variables{CurrentScript};
  expr::RandomGenerator random;
  expr::Evaluator evaluator;
  gfx::Display display;
  desktop::Desktop desktop{platform_, display};

  // ExpressionEnvironment
  int16_t procStatus(int n) override;
  int16_t eventCode() override { return desktop.eventCode(); }
  int16_t eventId() override { return desktop.eventId(); }
  int16_t activeWindow() override { return desktop.activeWindow(); }
  int16_t desktopActive() override { return desktop.desktopActive(); }
  uint16_t memorySegment() override { return MemorySegment; }

  // Control flow (also used by the statements).
  void SkipBlock(std::string_view terminator);

 private:
  struct ScriptFiles {
    std::string name;      // the script file as loaded
    LineCache cache;
  };

  int16_t evalInt(int first, int last) { return evaluator.EvaluateInteger(first, last); }
  std::string evalString(int first, int last) { return evaluator.EvaluateString(first, last); }
  std::string_view token(int k) const { return TokenBuffer.get(k); }
  ScriptEntry& current() { return ScriptTable[size_t(CurrentScript)]; }

  // One line of the current script: read, tokenized (or replayed from the cache), run.
  void runLine();
  void runPlainLine();
  bool endsAtItsEnd();
  void readAndTokenize();
  void traceLine();
  int lineNumberAt(int16_t script, uint32_t position) const;
  uint32_t position() const;
  void setPosition(uint32_t position);
  std::string readCopyLine();

  // Statements.
  void assign(std::string_view target, int first);
  void dispatch(Keyword keyword);
  void printStatement();
  void locateStatement();
  void clsStatement();
  void randomizeStatement();
  void sleepStatement();
  void waitStatement();
  void defStatement();
  void colorStatement();
  void ifStatement();
  void selectStatement();
  void doStatement();
  void loopStatement();
  void forStatement();
  void jumpBack();
  void popLevel();
  void exitStatement();
  void openStatement();
  void endStatement();
  void systemStatement();
  void endScript(int16_t number);
  int16_t refuseLoad(std::string reason);
  uint16_t segmentInForce() const;

  InterpreterOptions options_;
  // By script number; each in a block of its own, so cached lines stay in place as scripts are added.
  std::vector<std::unique_ptr<ScriptFiles>> files_;
  int runningScripts_ = 0;
  std::string loadFailure_;
  uint64_t linesThisPass_ = 0;
  uint64_t sleepsWaiting_ = 0;

 public:
  // Lines run and "sleep" lines that found no key during the last pass.
  uint64_t linesLastPass() const { return linesThisPass_; }
  uint64_t sleepsLastPass() const { return sleepsWaiting_; }
};

}  // namespace vx::core
