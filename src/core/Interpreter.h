#pragma once
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Keywords.h"
#include "core/Operands.h"
#include "core/Script.h"
#include "core/Tokenizer.h"
#include "core/Warnings.h"
#include "desktop/Desktop.h"
#include "expr/Evaluator.h"
#include "expr/ExpressionEnvironment.h"
#include "expr/Random.h"
#include "expr/TokenBuffer.h"
#include "expr/VariableTables.h"
#include "gfx/Display.h"

namespace vx::platform {
class Platform;
}

namespace vx::core {

struct InterpreterOptions {
  bool warn = false;          // findings about the running scripts (core/Warnings.h) ...
  std::ostream* warningsTo = nullptr;  // ... to this stream, or standard error
  bool trace = false;         // each executed line to stderr: "script N line L: TEXT"
  bool lineCache = true;      // replay tokenized lines kept by file position
  bool compiledLines = true;  // with the line cache: run the lines that have one in a compiled form
};

// The interpreter: the scripts, the per-line state, the variable tables, and every statement.
// Scripts advance one line each per pass; a script's position in its copy is its program
// counter.
class Interpreter final : public expr::ExpressionEnvironment {
 public:
  static constexpr int kScriptLimit = 25;

  Interpreter(platform::Platform& platform, InterpreterOptions options = {});
  ~Interpreter() override;
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  // Loading and scheduling.
  int16_t LoadScript(std::string_view name);
  bool FileExists(std::string_view name);
  // Why the last LoadScript loaded nothing ("no such file"); empty when it loaded, or when
  // the failure was reported already (a copy that could not be made).
  const std::string& loadFailure() const { return loadFailure_; }
  void RunPass();
  // Passes while the desktop is not running, up to `most`, none after a pass that leaves no
  // script running or starts the desktop: nothing else happens between such passes. The
  // number run (0 when the desktop runs or no script does).
  [[gnu::noinline]] uint64_t RunTextPasses(uint64_t most);

  // What the main loop and the front ends ask.
  bool anyScriptRunning() const { return runningScripts_ > 0; }
  desktop::Desktop& desktop() { return desktop_; }
  // Deletes the copy of every script still running (the program's clean-up path does this).
  void deleteRunningCopies();
  // Where the running line is, for the fatal error report ("DEMO.SCR line 12").
  std::string whereText() const;

  // What tests look at: a script by number (nothing for a number never given), the highest
  // number given so far and the variable tables; and a line of text run as a line of a script.
  const Script* script(int16_t number) const;
  int16_t highestScript() const { return highest_; }
  const expr::VariableTables& variables() const { return variables_; }
  void runStatement(int16_t number, std::string_view text);

  // What the idle rule compares between passes besides the above (IdleRule.h): the per-line
  // state, the token buffer with its leftovers, and the random generator.
  const LineState& lineState() const { return lineState_; }
  const expr::TokenBuffer& tokens() const { return tokens_; }
  const expr::RandomGenerator& random() const { return random_; }

  // ExpressionEnvironment
  int16_t procStatus(int n) override;
  int16_t eventCode() override { return desktop_.eventCode(); }
  int16_t eventId() override { return desktop_.eventId(); }
  int16_t activeWindow() override { return desktop_.activeWindow(); }
  int16_t desktopActive() override { return desktop_.desktopActive(); }
  uint16_t memorySegment() override { return memorySegment_; }

 private:
  // The line being run, as its statement sees it: the script it belongs to, where it starts
  // in the script's copy (`LinePosition`), the evaluator of its tokens, which works with the
  // script's variables, and the line as the cache keeps it (none on the plain path).
  struct Line {
    Script& script;
    uint32_t position;
    expr::Evaluator& eval;
    const CachedLine* cached = nullptr;
    ScriptEntry& entry() const { return script.entry; }
  };

  Script* scriptAt(int16_t number);
  expr::Evaluator& evaluatorFor(const Script& script);
  // The operands of the statement being run, as token ranges of the buffer.
  TokenOperands tokenOperands(const Line& line, std::initializer_list<TokenOperands::Range> ranges) {
    return TokenOperands(line.eval, operandText_, ranges);
  }
  std::string_view token(int k) const { return tokens_.get(k); }

  // One line of a script: read, tokenized (or replayed from the cache), run.
  [[gnu::always_inline]] inline void runPass();
  [[gnu::always_inline]] inline void passFrom(int16_t from, int16_t lastNumber);
  uint64_t runAlone(uint64_t most);
  [[gnu::always_inline]] inline void runLine(Script& script);
  [[gnu::noinline]] void runOtherLine(Script& script, uint32_t position, const CachedLine* cached);
  void runPlainLine(Script& script, uint32_t position);
  void runTokenizedLine(Script& script, uint32_t position, Keyword keyword, const CachedLine* cached);
  template <bool kKeepsPass>
  [[gnu::always_inline]] inline void runCachedCompiled(Script& script, uint32_t position, const CachedLine& cached);
  [[gnu::always_inline]] inline void runCompiledLine(Script& script, uint32_t position, const CachedLine& cached);
  [[gnu::cold, gnu::noinline]] void runOnTokens(Script& script, uint32_t position, const CachedLine& cached);
  template <CompiledLine::Statement kStatement, ValueType kType, typename Operands>
  [[gnu::noinline]] void compiledStatement(Script& script, uint32_t position, const CachedLine& cached);
  // A numeric statement whose form is not yet known: with KnownOperands once it is.
  template <CompiledLine::Statement kStatement, ValueType kType>
  [[gnu::always_inline]] inline void numericStatement(Script& script, uint32_t position, const CachedLine& cached);
  // The cached line at `position`, stored now if it is not yet; nothing when the cache cannot
  // hold it.
  const CachedLine* cacheLine(Script& script, uint32_t position);
  bool endsAtItsEnd(Script& script);
  void traceLine(const Script& script, uint32_t position, std::string_view text) const;
  void statementFindings(const CachedLine& line);

  // Statements (Dispatcher.cpp, SimpleStatements.cpp, ControlFlow.cpp, ScriptLifecycle.cpp).
  void ExecuteStatement(Keyword keyword, const Line& line);
  void assign(const Line& line, int targetToken, int first);
  void printStatement(const Line& line);
  void locateStatement(const Line& line);
  void clsStatement();
  void randomizeStatement(const Line& line);
  void sleepStatement(const Line& line);
  void waitStatement(const Line& line);
  void defStatement(const Line& line);
  void ifStatement(const Line& line);
  void selectStatement(const Line& line);
  const CaseScan& caseScanAfter(Script& script, const CachedLine& select);
  void doStatement(const Line& line);
  void loopStatement(const Line& line);
  void forStatement(const Line& line);
  void exitStatement(const Line& line);

  // What the statements do with their operands' values, on the token path (TokenOperands) and
  // on compiled lines (CompiledOperands) alike; made for both in the files that define them.
  template <typename Operands>
  void assignValue(const Line& line, typename Operands::Variable target, ValueType type, Operands& operands);
  template <typename Operands>
  void printValue(const Line& line, bool value, ValueType type, Operands& operands);
  template <typename Operands>
  void compareAndSkip(const Line& line, ValueType type, Comparison op, Operands& operands);
  template <typename Operands>
  void selectCase(const Line& line, ValueType type, Operands& operands);
  template <typename Operands>
  void loopUntil(const Line& line, ValueType type, Comparison op, Operands& operands);
  template <typename Operands>
  void forLoop(const Line& line, typename Operands::Variable counter, Operands& operands, bool hasStep);
  void exitLoop(const Line& line, Block block);
  void openStatement(const Line& line);
  void endStatement(const Line& line);
  void systemStatement();
  uint16_t segmentInForce() const;

  // Control flow on a script's copy and its loop stack.
  ScanStep paceScan();
  // A block found closed before from this line ends where it ended then; any other scan reads.
  void SkipBlock(const Line& line, Block block) {
    if (const CachedLine* from = line.cached) {
      const uint32_t known = from->blockEnds[size_t(block)];
      if (known != 0 && known != from->next && line.script.copy.position() == from->next) {
        line.script.copy.moveTo(known);
        return;
      }
    }
    skipBlockScanning(line, block);
  }
  [[gnu::noinline]] void skipBlockScanning(const Line& line, Block block);
  // Opens a loop level for the "do" or "for" line at `linePosition`, unless it is the open
  // level already (the loop came back to its line). True when a level was opened.
  static bool pushLoop(ScriptEntry& entry, uint32_t linePosition) {
    if (entry.loopStack[size_t(entry.loopDepth)] == linePosition) return false;
    if (entry.loopDepth >= ScriptEntry::kLoopLevels) noLevelFree();
    entry.loopStack[size_t(++entry.loopDepth)] = linePosition;
    return true;
  }
  void jumpBack(Script& script) {
    const ScriptEntry& entry = script.entry;
    if (entry.loopDepth < 1) noLevelOpen();
    script.copy.setPosition(entry.loopStack[size_t(entry.loopDepth)]);
  }
  void popLevel(ScriptEntry& entry) {
    if (entry.loopDepth < 1) noLevelOpen();
    --entry.loopDepth;
  }
  // More levels than the stack holds, or none to go back to: "Subscript out of range".
  [[noreturn]] static void noLevelFree();
  [[noreturn]] void noLevelOpen();
  void endScript(Script& script);
  void declarationPass(Script& script);
  int16_t refuseLoad(std::string reason);

  platform::Platform& platform_;
  InterpreterOptions options_;

  // By script number; entry 0 is never used. Each record in a block of its own: it stays in
  // place as scripts are added, so the buffer can show the tokens its line cache keeps.
  std::vector<std::unique_ptr<Script>> scripts_;
  int16_t highest_ = 0;  // `HighestScript`: scripts_ holds numbers 0 to highest_
  int runningScripts_ = 0;
  std::string loadFailure_;

  // The per-line state shared by every script.
  expr::TokenBuffer tokens_;
  LineState lineState_;  // ComparisonIndex, ExclusiveScript, SemicolonSeen
  // The line being run (its script number and position), for the trace and the fatal report.
  int16_t runningScript_ = 0;
  uint32_t runningPosition_ = 0;

  uint16_t memorySegment_ = 0;  // `MemorySegment`
  expr::VariableTables variables_;
  expr::RandomGenerator random_;
  // The evaluator of every line, set to the running line's script; the strings that a
  // statement's string operands are built in.
  expr::Evaluator evaluator_;
  std::array<std::string, 2> operandText_;
  gfx::Display display_;
  desktop::Desktop desktop_;


  // --warn: where the statements and the layers below report; nothing while warnings are off.
  std::unique_ptr<Warnings> warnings_;
};

}  // namespace vx::core
