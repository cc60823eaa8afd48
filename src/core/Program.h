#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "core/RunHooks.h"

namespace vx::platform {
class Platform;
struct RuntimeError;
}

namespace vx::core {

class IdleRule;
class Interpreter;

// When the main loop waits while the scripts only poll (see IdleRule).
enum class IdleWaits {
  Automatic,  // waits, except when passes are counted (a replay by pass, a pass limit)
  Always,     // waits also then (the tests show that waiting changes no result)
  Never,
};

struct StartOptions {
  // The command-line text after the program name; nothing means: ask at the prompt.
  std::optional<std::string> scriptArgument;
  uint64_t maxPasses = 0;  // 0: no limit
  // Whether the host's input comes by pass number (a replay): then passes are counted.
  bool passesCounted = false;
  IdleWaits idleWaits = IdleWaits::Automatic;
  // The speed: lines a second of all scripts together; 0 runs them as fast as they go.
  double linesPerSecond = 0;
};

// What a slice of the main loop may run: passes up to a pass number, and until a moment of
// the host's clock (looked at between passes, a few times a millisecond).
struct SliceLimits {
  uint64_t lastPass = std::numeric_limits<uint64_t>::max();
  double deadline = std::numeric_limits<double>::infinity();  // monotonic seconds
};

// How a slice ended, and what the host does before the next one.
struct Slice {
  enum class End {
    Finished,  // the run is over: finish() cleans up and gives the exit status
    Limit,     // the pass limit or the deadline of the slice was reached: go on when the host likes
    Idle,      // the scripts only poll: wait for input, but no longer than `waitSeconds`
    Waiting,   // a statement or a desktop step waits, or the speed holds the run back: for
               // `waitSeconds` (infinity: until a stop), or less when input comes
  };
  End end = End::Limit;
  double waitSeconds = 0;
};

// Start-up and the main loop: obtains the first script's name, loads it, then runs scheduler
// passes until the program ends. Every way out, whatever ends the run, takes the one clean-up
// path, which deletes the copies of the scripts still running.
//
// A host drives it in slices: start(), then runSlice() as often as it likes (a native host in
// a loop that blocks in its own wait when a slice ends idle; a browser once per animation
// frame), then finish(). run() is that loop for the native hosts, waiting through the hooks.
class Program {
 public:
  Program(platform::Platform& platform, Interpreter& interpreter, RunHooks& hooks);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // start(), the slices with the hooks' waits between them, finish(): the exit status.
  int run(const StartOptions& options);

  // Clears the screen, obtains the first script's name and loads it. False when the run has
  // already ended (the failed first load, a stop at the prompt).
  bool start(const StartOptions& options);
  // Runs passes, with their desktop steps, until the run ends, the limits are reached or the
  // idle rule lets the loop wait.
  Slice runSlice(const SliceLimits& limits = {});
  // The one clean-up path; the exit status. Called once, after the last slice.
  int finish();

  uint64_t passes() const { return pass_; }

  // The name the start-up rule makes of the command-line text: leading blanks removed,
  // a-z upper-cased.
  static std::string startScriptName(const std::string& argument);

 private:
  bool loadFirstScript(const StartOptions& options, std::string& name);
  int failedFirstLoad(const std::string& name);
  void waitForAKey();
  void untilAKey();
  // Where the front end cannot block, the key waits of the start and the end are slices.
  Slice keyWaitSlice();
  Slice slice(const SliceLimits& limits);
  // Between passes: the hooks (replayed input, a stop), the clock, the idle rule. Returns
  // true when the slice ends here.
  bool look(const SliceLimits& limits, Slice& result);
  // With a speed: the passes the lines allowed by now leave (at least 1), or 0 when the run is
  // ahead of its speed (then `result` says for how long).
  uint64_t passesAllowed(double now, Slice& result);
  bool runRound();
  bool endRound(bool desktopRan);
  bool resume(Slice& result);
  Slice runOver();
  bool roundOver(bool stepped);
  void cleanUp() noexcept;
  // Catches whatever ended the run and keeps its exit status.
  template <typename Work>
  bool guarded(Work&& work) noexcept;
  void reportFatal(const platform::RuntimeError& error) noexcept;
  // Keeps how the run ended; the front end hears of it once (tellEnding).
  void endAs(RunEnding::Way way, int status, std::string message = {});
  void tellEnding() noexcept;

  platform::Platform& platform_;
  Interpreter& interpreter_;
  RunHooks& hooks_;
  std::unique_ptr<IdleRule> idle_;
  StartOptions options_;
  bool waits_ = true;
  bool over_ = false;
  int status_ = 0;
  RunEnding ending_;
  bool endingTold_ = false;
  uint64_t pass_ = 0;
  // What waits for a kept wait to end (platform::Waits): the rest of a pass of text passes, of
  // a round's pass (with its step or not), or what follows a step.
  enum class Unfinished { None, TextPass, Round, RoundWithStep, Step };
  Unfinished waitingFor_ = Unfinished::None;
  // A key wait kept for the slices: the first script's name being typed, or the last key.
  enum class KeyWait { None, Name, Exit };
  KeyWait keyWait_ = KeyWait::None;
  std::string typedName_;
  uint64_t nextLook_ = 1, nextHookCall_ = 1;
  uint64_t passesBetweenLooks_ = 1;
  double lastLookSeconds_ = 0;
  // The speed's reckoning: from this moment on, `linesPerSecond` lines a second are allowed.
  double paceStart_ = -1;
  uint64_t paceLines_ = 0;  // the lines run at paceStart_
  bool paused_ = false;     // the run waited (idle, in a statement) since the last look
};

}  // namespace vx::core
