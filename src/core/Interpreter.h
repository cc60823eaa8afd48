#pragma once
#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/CompiledLine.h"
#include "core/ForwardJumps.h"
#include "core/LineHook.h"
#include "core/LineReader.h"
#include "core/Script.h"
#include "core/StatementTable.h"
#include "core/Tokenizer.h"
#include "core/Values.h"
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

template <Statement S, ValueType T>
struct RunnerOf;
struct FasterForms;

struct InterpreterOptions {
  bool warn = false;          // findings about the running scripts (core/Warnings.h) ...
  std::ostream* warningsTo = nullptr;  // ... to this stream, or standard error
  LineHook* lineHook = nullptr;  // told of each line before it runs (--trace)
  bool lineCache = true;      // replay tokenized lines kept by file position
  bool compiledLines = true;  // with the line cache: keep the lines' compiled forms too
  // The tests' oracle: every operand evaluated by it, on the tokens, as the line runs.
  const expr::RangeEvaluator* oracle = nullptr;
};

// The interpreter: the scripts, the per-line state, the variable tables, and every statement.
// Scripts advance one line each per pass; a script's position in its copy is its program
// counter. Each line is read by its row of the statement table into a compiled form
// (LineReader.h), which the executor runs (Executor.cpp); the line cache keeps lines
// tokenized, and compiled where their form depends on nothing but their own tokens.
class Interpreter final : public expr::ExpressionEnvironment {
 public:
  static constexpr int kScriptLimit = 25;
  static_assert(kScriptLimit < int(Warnings::kScriptNumbers));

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
  // A line that keeps a wait (platform::Waits) ends its pass there: the rest of the pass, the
  // scripts after it, runs once the wait is over. Whether a pass stopped so, and its rest.
  bool passWaiting() const { return waitingPass_; }
  void FinishPass();
  // The lines run so far, of every script (what --speed paces).
  uint64_t linesRun() const { return linesRun_; }

  // What the main loop and the front ends ask.
  bool anyScriptRunning() const { return runningScripts_ > 0; }
  desktop::Desktop& desktop() { return desktop_; }
  gfx::Display& display() { return display_; }
  // Deletes the copy of every script still running (the program's clean-up path does this).
  void deleteRunningCopies();
  // Where the running line is, for the fatal error report ("DEMO.SCR line 12").
  std::string whereText() const;
  // The same as editors name it: the script's file (scriptFileName) and the line; no file
  // when no line runs.
  struct SourcePlace {
    std::string file;
    int line = 0;
  };
  SourcePlace runningPlace() const;
  // The script whose line runs (0 between passes).
  int16_t runningScript() const { return runningScript_; }

  // What tests look at: a script by number (nothing for a number never given), the highest
  // number given so far and the variable tables; and a line of text run as a line of a script.
  const Script* script(int16_t number) const;
  int16_t highestScript() const { return highest_; }
  const expr::VariableTables& variables() const { return variables_; }
  void runStatement(int16_t number, std::string_view text);

  // What a debugger does between lines (DebugAccess.cpp). After the line hook's answers to
  // `tells` changed, every kept line asks again how it runs.
  void lineHookChanged();
  // The value of `expression`, in the language's own syntax, evaluated for script `number`
  // as an operand is: of `type`, or, without it, a string when its first token ends in a
  // quotation mark or "$", a double when in "#", else an integer. Nothing of the run's per-line state changes (the token
  // buffer with its leftovers, the line state); a name not yet used is made, as a read in
  // the script makes it. A fatal error of the evaluation is its `error`.
  struct Evaluated {
    ValueType type = ValueType::Integer;
    int16_t integer = 0;
    double real = 0.0;
    std::string text;
    std::string error;
  };
  Evaluated evaluateFor(int16_t number, std::string_view expression, std::optional<ValueType> type = std::nullopt);
  // Assigns `expression` to the variable `name` of script `number` as "let" would (the type
  // by the name's last character); the error says why not.
  std::string assignFor(int16_t number, std::string_view name, std::string_view expression);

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
  template <Statement S, ValueType T>
  friend struct RunnerOf;
  friend struct FasterForms;

  Script* scriptAt(int16_t number);

  // One line of a script: read, tokenized (or replayed from the cache), run (Scheduler.cpp).
  [[gnu::always_inline]] inline void runPass();
  [[gnu::always_inline]] inline void passFrom(int16_t from, int16_t lastNumber);
  uint64_t runAlone(uint64_t most);
  [[gnu::hot]] uint64_t runKeepingPass(Script& script, uint64_t most);
  [[gnu::always_inline]] inline void runLine(Script& script);
  [[gnu::noinline]] void runOtherLine(Script& script, uint32_t position, const CachedLine* cached);
  void runPlainLine(Script& script, uint32_t position);
  [[gnu::always_inline]] inline void runCachedCompiled(Script& script, uint32_t position, const CachedLine& cached);
  // The line the buffer shows, read afresh into the scratch form and run.
  void readAndRun(Script& script, uint32_t position, const CachedLine* cached);
  ReadContext readContext(bool ownComparison);
  // The cached line at `position`, stored now if it is not yet; nothing when the cache cannot
  // hold it.
  const CachedLine* cacheLine(Script& script, uint32_t position);
  void settleLine(Script& script, CachedLine& line);
  // With warnings, a line whose tokenizing or form is found wrong is tokenized anew each time
  // it is reached, so that its findings come at its place and in their order.
  void retokenize(Script& script, const CachedLine& line, Keyword keyword);
  bool endsAtItsEnd(Script& script);
  int tokenCountAt(const ScriptCopy& copy, uint32_t position);
  void tellLineRuns(const Script& script, uint32_t position, std::string_view text) const {
    if (options_.lineHook != nullptr) options_.lineHook->lineRuns(script, position, text);
  }

  // The executor (Executor.cpp): the runner of a compiled line's form.
  static Runner runnerOf(const CompiledLine& line);
  static InPlace inPlaceFormOf(const CompiledLine& line);
  // A line's compiled form run from the cache: in place, or through its runner.
  [[gnu::always_inline]] inline void runCached(const CachedLine& line);
  // Runs `line` as the line at `position` of the script, kept in the cache as `cached`.
  void run(Script& script, uint32_t position, const CompiledLine& line, const CachedLine* cached) {
    runningPosition_ = position;
    const Exec x{&script, position, &line, cached};
    line.run(*this, x);
  }

  // The statements' bodies, one for each row of the table (SimpleStatements.cpp,
  // ControlFlow.cpp, DesktopStatements.cpp, ScriptLifecycle.cpp; the TYPED rows' in
  // TypedStatements.h).
#define VX_BODY_DECLARATION(name, row, body) void body(const Exec& x);
#define VX_TYPED_BODY_DECLARATION(name, row, body) \
  template <ValueType T>                          \
  void body(const Exec& x);
  VX_STATEMENTS(VX_BODY_DECLARATION, VX_TYPED_BODY_DECLARATION)
#undef VX_BODY_DECLARATION
#undef VX_TYPED_BODY_DECLARATION
  // The TYPED bodies' longer way, where their values take more than a short form.
  template <ValueType T>
  [[gnu::noinline]] void assignFully(const Exec& x);
  [[gnu::noinline]] void forFully(const Exec& x);
  // A "for" whose end and step are literals (Executor.cpp chooses it).
  void forToConstant(const Exec& x);
  [[gnu::noinline]] void forEnds(const Exec& x, int16_t cur);
  template <ValueType T>
  [[gnu::noinline]] void ifFully(const Exec& x);
  template <ValueType T>
  [[gnu::noinline]] void loopFully(const Exec& x);
  // Shared by the bodies.
  void printText(const Exec& x, std::string_view text);
  void selectCase(const Exec& x, bool strings, int16_t selector, const std::string* textSelector);
  bool caseMatches(const CaseItems& items, bool strings, int16_t selector, const std::string* textSelector);
  const CaseItems& caseItemsOf(const CachedLine& line, ValueType type);
  const CaseScan& caseScanAfter(Script& script, const CachedLine& select);
  const CaseScan::Literals* literalsOf(const CaseScan& scan);
  void selectByLiterals(Script& script, const CaseScan::Literals& literals, int16_t selector);
  gfx::ColourValue colourOf(const Exec& x, int operand, size_t first);
  void drawRectangle(const Exec& x, bool filled);
  void exitLoop(const Exec& x, Block block);
  void endScript(Script& script);
  uint16_t segmentInForce() const;

  // Control flow on a script's copy and its loop stack.
  ScanStep paceScan();
  // A block found closed before from this line ends where it ended then; any other scan reads.
  void SkipBlock(const Exec& x, Block block) {
    if (const CachedLine* from = x.cached) {
      const uint32_t known = from->blockEnds[size_t(block)];
      if (known != 0 && known != from->next && x.script->copy.position() == from->next) {
        x.script->copy.moveTo(known);
        return;
      }
    }
    skipBlockScanning(x, block);
  }
  [[gnu::noinline]] void skipBlockScanning(const Exec& x, Block block);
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
    script.copy.moveTo(entry.loopStack[size_t(entry.loopDepth)]);  // a line of this copy
  }
  void popLevel(ScriptEntry& entry) {
    if (entry.loopDepth < 1) noLevelOpen();
    --entry.loopDepth;
  }
  // More levels than the stack holds, or none to go back to: "Subscript out of range".
  [[noreturn]] static void noLevelFree();
  [[noreturn]] void noLevelOpen();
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
  // The line being run: its script number and its position in the script's copy (for the
  // warnings and the fatal report).
  int16_t runningScript_ = 0;
  uint32_t runningPosition_ = 0;
  struct PassRest {
    int16_t from = 1, last = 0;  // the walk's numbers left (none: from beyond last)
  };
  // What is left of a pass that a kept wait stopped (perhaps nothing but the wait).
  PassRest waitingRest_;
  bool waitingPass_ = false;
  uint64_t linesRun_ = 0;
  // After a line: whether it kept a wait, which then stops the pass with `rest` left.
  bool stopsForWait(PassRest rest);

  uint16_t memorySegment_ = 0;  // `MemorySegment`
  expr::VariableTables variables_;
  expr::RandomGenerator random_;
  // The evaluator of every line, set to the running line's script; the strings that a
  // statement's string operands are built in.
  expr::Evaluator evaluator_;
  std::array<std::string, 2> operandText_;
  // The compiled forms of the lines read for one run, and of the case items of a scan.
  CompiledLine scratch_;
  CaseItems scratchItems_;
  // A buffer that shows a line being cached alone, to read its compiled form.
  expr::TokenBuffer probe_;
  gfx::Display display_;
  desktop::Desktop desktop_;

  // --warn: where the statements and the layers below report; nothing while warnings are off.
  std::unique_ptr<Warnings> warnings_;
};

}  // namespace vx::core
