#pragma once
#include <csignal>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/LineHook.h"
#include "core/RunHooks.h"
#include "debug/Values.h"

namespace vx::core {
class Interpreter;
struct Script;
}  // namespace vx::core

namespace vx::debug {

// A place to stop: a line of a script file, with an optional condition (in the language's
// own syntax: "x% > 3", or an expression that is not 0 or empty) and hit count ("3": from the
// third hit on; ">= 3", "> 3", "= 3", "% 3": every third). With a log message it is a log
// point: the message is written, "{x%}" replaced by the value, and the run goes on.
struct Breakpoint {
  int id = 0;
  std::string file;
  int line = 0;
  std::string condition;
  std::string hitCondition;
  std::string logMessage;
  int hits = 0;
};

// "Stop when this variable of this script changes."
struct DataBreakpoint {
  int id = 0;
  int16_t script = 0;
  std::string name;
  std::optional<Value> last;  // nothing while the variable does not exist
  size_t record = kNoRecord;
};

enum class StopReason { Entry, Breakpoint, Step, Pause, DataBreakpoint, FatalError };

// Where and why the run stopped: the line of `script` that runs next (none when the error
// came where no line runs).
struct Stop {
  StopReason reason = StopReason::Step;
  int16_t script = 0;
  uint32_t position = 0;
  int line = 0;
  std::string file;  // the script's file as an editor names it
  std::string text;
  std::vector<int> breakpoints;  // those hit
  std::string description;       // what changed, the fatal error's message
};

// What a front end of the debugger does (the terminal, the Debug Adapter Protocol).
class Session {
 public:
  virtual ~Session() = default;
  // The run stopped: reads requests until one resumes the run (Debugger::resume, step...)
  // or ends it (Debugger::terminate); then returns.
  virtual void stopped(const Stop& stop) = 0;
  // A log point's message.
  virtual void logged(const std::string& text, const Stop& where) = 0;
  // Between passes, a few times a millisecond while the run goes on: requests that came.
  virtual void between() {}
  // A script started or ended (by number, with its file's name).
  virtual void scriptStarted(int16_t, const std::string&) {}
  virtual void scriptEnded(int16_t) {}
  // The run ended so (before the clean-up).
  virtual void ended(const core::RunEnding&) {}
};

// The debugger: breakpoints, log points and data breakpoints, stepping and pausing, on the
// interpreter's line hook. A line it need not see runs untold in its fastest form: with
// nothing to stop at but breakpoints, only their lines are told (and lines on their first
// runs); stepping, pausing and data breakpoints see every line.
class Debugger final : public core::LineHook {
 public:
  explicit Debugger(Session& session) : session_(session) {}
  void attach(core::Interpreter& interpreter) { interpreter_ = &interpreter; }
  core::Interpreter& interpreter() const { return *interpreter_; }

  // Breakpoints: each gets its id; `setBreakpoints` replaces those of one file.
  int addBreakpoint(Breakpoint breakpoint);
  std::vector<Breakpoint> setBreakpoints(const std::string& file, std::vector<Breakpoint> breakpoints);
  bool removeBreakpoint(int id);
  // Breakpoint `id` stops from now on by this hit count; false when there is none.
  bool setHitCondition(int id, const std::string& hitCondition);
  void removeAllBreakpoints();
  const std::vector<Breakpoint>& breakpoints() const { return breakpoints_; }
  // The error says why not (no such script).
  std::optional<std::string> addDataBreakpoint(int16_t script, const std::string& name, int* id = nullptr);
  void clearDataBreakpoints();
  const std::vector<DataBreakpoint>& dataBreakpoints() const { return dataBreakpoints_; }

  // How the run goes on once the session returns (and the default: continue).
  void resume();
  void stepLine(int16_t script);  // to the next line of that script
  void stepPass();                // to the first line of the next pass
  void pause();                   // to the next line of any script (also while running)
  // Ends the run as a stop does (status 4) once the session returns; a fatal error that
  // stopped the run is reported still.
  void terminate();
  bool terminating() const { return terminate_; }
  // A pause or the end was asked for: the next line stops, or the run ends.
  bool stopsSoon() const { return mode_ == Mode::Pause || terminate_; }
  // Stops no more: the run goes on to its end as if no debugger were there.
  void detach();
  // A flag that a signal raises (Ctrl+C at the terminal): between passes a raised flag is a
  // pause, and is lowered.
  void pauseOn(volatile std::sig_atomic_t* flag) { interrupt_ = flag; }

  // LineHook
  void lineRuns(const core::Script& script, uint32_t position, std::string_view text) override;
  bool tells(const core::Script& script, uint32_t position) const override;

  // From the run's hooks (DebugHooks).
  void between();
  void fatalErrorComes(const std::string& message);
  void runEnded(const core::RunEnding& ending);

  // The line number of a position of a script's copy, and the reverse.
  int lineOf(const core::Script& script, uint32_t position) const;
  std::string fileOf(const core::Script& script) const;

 private:
  enum class Mode { Run, Entry, StepLine, StepPass, Pause, Detached };
  // The lines of one script's copy and the breakpoints on them, made when first needed and
  // again when the script's number is given to another script or the breakpoints change.
  struct Lines {
    std::string name;
    size_t size = 0;
    uint64_t generation = 0;
    std::vector<uint32_t> starts;            // by line number - 1
    std::map<uint32_t, std::vector<size_t>> breakpointsAt;  // by position: indexes of breakpoints_
  };
  const Lines& linesOf(const core::Script& script) const;
  void stop(Stop stop);
  bool conditionHolds(int16_t script, const std::string& condition, std::string& error);
  static bool hitCountReached(const std::string& condition, int hits);
  std::string interpolate(int16_t script, const std::string& message);
  bool dataChanged(Stop& stop);
  void noteScripts();
  void changed() { settle_ = true; }
  void settleLines();
  bool seesEveryLine() const { return (mode_ != Mode::Run && mode_ != Mode::Detached) || !dataBreakpoints_.empty(); }
  Stop stopAt(const core::Script& script, uint32_t position, std::string_view text, StopReason reason) const;

  Session& session_;
  core::Interpreter* interpreter_ = nullptr;
  std::vector<Breakpoint> breakpoints_;
  std::vector<DataBreakpoint> dataBreakpoints_;
  int nextId_ = 1;
  uint64_t generation_ = 1;  // of the breakpoints
  mutable std::map<int16_t, Lines> lines_;
  Mode mode_ = Mode::Entry;
  int16_t stepScript_ = 0;  // StepLine: the script; StepPass: the script stopped in
  bool terminate_ = false;
  bool settle_ = false;  // the lines told changed: the interpreter settles its kept lines
  bool stopping_ = false;
  volatile std::sig_atomic_t* interrupt_ = nullptr;
  std::map<int16_t, std::string> running_;  // the scripts known to run, by number
  // The line last told, for the report of a data breakpoint.
  std::string lastFile_;
  int lastLine_ = 0;
};

}  // namespace vx::debug
