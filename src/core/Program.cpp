#include "core/Program.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>

#include "core/IdleRule.h"
#include "core/Interpreter.h"
#include "core/RunHooks.h"
#include "platform/Errors.h"
#include "platform/Platform.h"

namespace vx::core {

namespace {

// While passes are quick the loop looks between them (at the hooks, the clock, the idle rule)
// only every so many, doubling up to this, so that a busy script keeps its speed.
constexpr uint64_t kMostPassesBetweenLooks = 256;
// Passes closer together than this are quick: looks stay a fraction of a millisecond apart.
constexpr double kSecondsBetweenLooks = 0.0005;

double monotonicSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string Program::startScriptName(const std::string& argument) {
  size_t first = argument.find_first_not_of(" \t");
  std::string name = first == std::string::npos ? std::string() : argument.substr(first);
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return name;
}

Program::Program(platform::Platform& platform, Interpreter& interpreter, RunHooks& hooks)
    : platform_(platform), interpreter_(interpreter), hooks_(hooks),
      idle_(std::make_unique<IdleRule>(interpreter, platform)) {}

Program::~Program() = default;

int Program::run(const StartOptions& options) {
  if (start(options)) {
    for (;;) {
      const Slice slice = runSlice();
      if (slice.end == Slice::End::Finished) break;
      if (slice.end == Slice::End::Idle) hooks_.waitForInput(slice.waitSeconds);
      if (slice.end == Slice::End::Waiting) hooks_.waitInStatement(slice.waitSeconds);
    }
  }
  return finish();
}

bool Program::start(const StartOptions& options) {
  options_ = options;
  waits_ = options.idleWaits == IdleWaits::Always ||
           (options.idleWaits == IdleWaits::Automatic && !options.passesCounted && options.maxPasses == 0);
  guarded([&] {
    std::string name;
    if (!loadFirstScript(options, name)) {
      status_ = failedFirstLoad(name);
      over_ = true;
    }
  });
  return !over_ || keyWait_ != KeyWait::None;
}

Slice Program::runSlice(const SliceLimits& limits) {
  if (keyWait_ != KeyWait::None) return keyWaitSlice();
  Slice result{Slice::End::Finished, 0};
  if (!over_ && !guarded([&] { result = slice(limits); })) result = {Slice::End::Finished, 0};
  if (keyWait_ != KeyWait::None) return keyWaitSlice();  // a fatal report that waits for a key
  return result;
}

// The name typed so far goes on with the keys that came; once Enter comes the script is
// loaded as the prompt's name is. The last key wait ends with any key or a stop.
Slice Program::keyWaitSlice() {
  constexpr Slice kUntilAKey{Slice::End::Idle, std::numeric_limits<double>::infinity()};
  auto& console = platform_.console();
  if (keyWait_ == KeyWait::Exit) {
    bool ended = true;
    try {
      console.serviceHost();
      ended = console.takeKey().has_value();
    } catch (const platform::ProgramEnd&) {
    }
    if (!ended) return kUntilAKey;
    keyWait_ = KeyWait::None;
    return {Slice::End::Finished, 0};
  }
  bool typed = false;
  guarded([&] {
    typed = console.typeLine(typedName_);
    if (!typed) {
      console.serviceHost();  // a stop ends the prompt
      return;
    }
    keyWait_ = KeyWait::None;
    if (interpreter_.LoadScript(typedName_) == 0) {
      status_ = failedFirstLoad(typedName_);
      over_ = true;
    }
  });
  if (keyWait_ != KeyWait::None) return typed ? keyWaitSlice() : kUntilAKey;
  return over_ ? Slice{Slice::End::Finished, 0} : Slice{Slice::End::Limit, 0};
}

int Program::finish() {
  // A stop that came while a line ran wins over what the rest of that line or a later one did
  // (a "system", a fatal error): the user asked to stop first. The failed first load stays
  // the outcome of its key wait.
  const auto stopWins = [&] { return status_ != platform::exit_status::kLoadFailed && hooks_.stopRequested(); };
  if (stopWins()) endAs(RunEnding::Way::Stopped, platform::exit_status::kStopped);
  tellEnding();
  cleanUp();
  over_ = true;
  if (stopWins()) status_ = platform::exit_status::kStopped;
  return status_;
}

// Every way out of the run comes back here with its exit status: the last script ended,
// "system", a stop, a fatal error, or any other exception, which only the exhaustion of
// memory can raise and which is reported as the fatal error "Out of memory". False when the
// work ended the run that way.
template <typename Work>
bool Program::guarded(Work&& work) noexcept {
  try {
    work();
    return true;
  } catch (const platform::RuntimeError& error) {
    if (!hooks_.stopRequested()) hooks_.fatalErrorComes(error.message);
    if (!hooks_.stopRequested()) reportFatal(error);
    status_ = error.status;
  } catch (const platform::ProgramExit& exit) {
    status_ = exit.status;
    if (!endingTold_)
      ending_ = {exit.status == platform::exit_status::kSystem ? RunEnding::Way::System : RunEnding::Way::Stopped,
                 exit.status, {}, pass_};
  } catch (...) {
    if (!hooks_.stopRequested()) reportFatal(platform::RuntimeError(platform::kOutOfMemory));
    status_ = platform::exit_status::kFatal;
  }
  over_ = true;
  return false;
}

bool Program::loadFirstScript(const StartOptions& options, std::string& name) {
  auto& console = platform_.console();
  console.clearScreen();
  constexpr std::string_view kPrompt = "Please enter File name to load: ";
  if (options.scriptArgument && !options.scriptArgument->empty()) {
    name = startScriptName(*options.scriptArgument);
  } else if (!hooks_.waitsInPlace()) {
    console.writeText(kPrompt, false);  // the name is typed in the slices
    keyWait_ = KeyWait::Name;
    return true;
  } else {
    name = console.readLine(kPrompt);
  }
  return interpreter_.LoadScript(name) != 0;
}

int Program::failedFirstLoad(const std::string& name) {
  if (!interpreter_.loadFailure().empty())
    std::cerr << "voranex: cannot load " << (name.empty() ? "the script" : name) << ": "
              << interpreter_.loadFailure() << std::endl;
  auto& console = platform_.console();
  if (console.cursorColumn() != 1) console.writeText("", true);
  console.writeText("Error: File not found or is corrupted", true);
  console.writeText("Press any key to exit", true);
  endAs(RunEnding::Way::LoadFailed, platform::exit_status::kLoadFailed);
  tellEnding();
  untilAKey();
  return platform::exit_status::kLoadFailed;
}

// The wait for a key before the run ends: here, or in the slices where the front end cannot
// block.
void Program::untilAKey() {
  if (hooks_.waitsInPlace())
    waitForAKey();
  else
    keyWait_ = KeyWait::Exit;
}

// No key can come, or the user stopped the program: the wait ends, and what came before it
// is the outcome.
void Program::waitForAKey() {
  try {
    platform_.console().waitKey();
  } catch (const platform::ProgramEnd&) {
  }
}

Slice Program::slice(const SliceLimits& limits) {
  const uint64_t lastAllowed = options_.maxPasses != 0 ? options_.maxPasses : std::numeric_limits<uint64_t>::max();
  Slice result;
  if (waitingFor_ != Unfinished::None && !resume(result)) return result;
  for (;;) {
    if (pass_ >= limits.lastPass) return {Slice::End::Limit, 0};
    if (pass_ >= lastAllowed) platform::stopProgram();
    if (pass_ >= nextLook_ && look(limits, result)) return result;
    // The rounds up to the next look run back to back, counted in a local.
    const uint64_t until = std::min({limits.lastPass, lastAllowed, nextLook_});
    uint64_t pass = pass_;
    bool over = false;
    while (pass < until && !over && waitingFor_ == Unfinished::None) {
      // Passes in text mode, with a script left to run, follow each other with nothing between
      // them: the interpreter runs them back to back, and the end of the round is looked at
      // after the last of them.
      if (const uint64_t ran = interpreter_.RunTextPasses(until - pass); ran > 0) {
        pass += ran;
        if (interpreter_.passWaiting())
          waitingFor_ = Unfinished::TextPass;
        else
          over = roundOver(false);
        continue;
      }
      ++pass;
      over = runRound();
    }
    pass_ = pass;
    if (over) return runOver();
    if (waitingFor_ != Unfinished::None && !resume(result)) return result;
  }
}

Slice Program::runOver() {
  over_ = true;
  endAs(RunEnding::Way::NoScriptLeft, platform::exit_status::kSystem);
  return {Slice::End::Finished, 0};
}

// A pass or a desktop step that keeps a wait goes on once it is over (platform::Waits): its
// rest of the pass, then the rest of its round. False while it waits, with the slice that
// says how long at most.
bool Program::resume(Slice& result) {
  for (;;) {
    platform_.console().serviceHost();  // a stop ends the wait; keys typed meanwhile arrive
    const double left = platform_.waits().secondsLeft();
    if (left > 0) {
      result = {Slice::End::Waiting, left};
      paused_ = true;
      return false;
    }
    const Unfinished unfinished = waitingFor_;
    waitingFor_ = Unfinished::None;
    bool over = false;
    if (unfinished != Unfinished::Step) {
      interpreter_.FinishPass();
      if (interpreter_.passWaiting()) {
        waitingFor_ = unfinished;
        continue;
      }
      over = unfinished == Unfinished::TextPass ? roundOver(false) : endRound(unfinished == Unfinished::RoundWithStep);
    }
    if (over) {
      result = runOver();
      return false;
    }
    if (waitingFor_ == Unfinished::None) return true;
  }
}
// Between two passes: the hooks (replayed input, a stop, a window's frame), the pace of the
// looks, the idle rule and the slice's deadline. True when the slice ends here.
bool Program::look(const SliceLimits& limits, Slice& result) {
  const uint64_t next = pass_ + 1;
  const PassPlan plan = hooks_.beforePass(next);
  if (plan.stop) platform::stopProgram();
  // A pass already reached is no wish for an early call.
  nextHookCall_ = plan.nextCall > next ? plan.nextCall : std::numeric_limits<uint64_t>::max();

  const double now = monotonicSeconds();
  if (now - lastLookSeconds_ < kSecondsBetweenLooks)
    passesBetweenLooks_ = std::min(passesBetweenLooks_ * 2, kMostPassesBetweenLooks);
  else
    passesBetweenLooks_ = std::max<uint64_t>(passesBetweenLooks_ / 2, 1);
  lastLookSeconds_ = now;
  uint64_t allowed = std::numeric_limits<uint64_t>::max();
  if (options_.linesPerSecond > 0 && (allowed = passesAllowed(now, result)) == 0) {
    nextLook_ = pass_;  // the next slice begins with a look
    return true;
  }

  // With a pass limit the loop runs exactly so many passes; the limit ends a wait.
  const bool limited = options_.maxPasses != 0;
  bool idle = false;
  if ((waits_ || !limited) && idle_->allowsWait()) {
    const double clock = idle_->secondsUntilClockChange();
    // Nothing the scripts read can change any more: a wait that could never end.
    if (clock == std::numeric_limits<double>::infinity() && !hooks_.inputPossible() && !limited)
      platform::stopProgram();
    if (waits_) {
      idle_->waited();
      result = {Slice::End::Idle, std::min(clock, IdleRule::kLongestWait)};
      paused_ = true;
      idle = true;
    }
  }
  // After a wait the looks start close together again: the cycle is soon found once more.
  if (idle) passesBetweenLooks_ = 1;
  const uint64_t paced = allowed > std::numeric_limits<uint64_t>::max() - pass_ ? allowed : pass_ + allowed;
  nextLook_ = std::min({pass_ + passesBetweenLooks_, nextHookCall_ - 1, paced});
  if (!idle && now >= limits.deadline) {
    result = {Slice::End::Limit, 0};
    idle = true;
  }
  if (idle) nextLook_ = pass_;  // the next slice begins with a look
  return idle;
}

// The speed holds the lines of all scripts to `linesPerSecond`, counted from the first look;
// a pass runs one line or more, so the passes up to the next look are at most the lines left.
// Time the run lost to others (the processor given to another program) is made up; what a
// wait of the run's own (the idle rule's, a statement's) left unused is not, beyond a short
// burst, so that the run never races to catch up.
uint64_t Program::passesAllowed(double now, Slice& result) {
  constexpr double kBurstAfterWait = 0.02;  // seconds of lines
  constexpr double kLongestCatchUp = 0.25;
  const double rate = options_.linesPerSecond;
  const uint64_t lines = interpreter_.linesRun();
  const double behind = (now - paceStart_) * rate - double(lines - paceLines_);
  const double most = paused_ || paceStart_ < 0 ? kBurstAfterWait : kLongestCatchUp;
  if (paceStart_ < 0 || behind > rate * most) {
    paceStart_ = now - most;
    paceLines_ = lines;
  }
  paused_ = false;
  const double ahead = double(lines - paceLines_) - (now - paceStart_) * rate;
  if (ahead >= 0) {
    // Asleep for a slice of the lines at least, not for every few of them.
    constexpr double kShortestSleep = 0.02;
    result = {Slice::End::Waiting, std::max(ahead / rate, kShortestSleep)};
    return 0;
  }
  // The lines behind, and a little ahead: so many looks in a row that each find the run a few
  // lines behind would keep the processor busy.
  constexpr double kRunAhead = 0.002;
  return uint64_t(std::max(1.0, -ahead + rate * kRunAhead));
}

// One pass, followed by a desktop step while the desktop runs: passes and steps alternate.
// The pass that starts the desktop is followed by one more pass before the first step; after
// a pass that leaves it, passes run back to back again. True when the run is over: with no
// script left to run and no desktop nothing can ever change; with the desktop, the user can
// still drag windows while he can act at all.
bool Program::runRound() {
  const bool desktopRan = interpreter_.desktopActive() == -1;
  interpreter_.RunPass();
  if (interpreter_.passWaiting()) {
    waitingFor_ = desktopRan ? Unfinished::RoundWithStep : Unfinished::Round;
    return false;
  }
  return endRound(desktopRan);
}

// The end of a round: the desktop step, when the desktop ran before the pass and still runs.
// A step that keeps a wait (the page flip's retrace) is over; what follows it waits.
bool Program::endRound(bool desktopRan) {
  const bool stepped = desktopRan && interpreter_.desktopActive() == -1;
  if (stepped) interpreter_.desktop().DesktopStep();
  const bool over = roundOver(stepped);
  if (!over && platform_.waits().pending()) waitingFor_ = Unfinished::Step;
  return over;
}

bool Program::roundOver(bool stepped) {
  if (interpreter_.anyScriptRunning()) return false;
  if (interpreter_.desktopActive() == -1) return stepped && !hooks_.userCanAct();
  return true;
}

// The one clean-up path: back to text mode, files flushed and closed, the copies of the
// scripts still running deleted. Each step is tried even when one before it failed.
void Program::cleanUp() noexcept {
  try {
    interpreter_.desktop().shutdown();  // back to text mode, the mouse routine and the store let go
  } catch (...) {
  }
  try {
    auto& files = platform_.files();
    files.flush();
    files.closeAll();
  } catch (...) {
  }
  try {
    interpreter_.deleteRunningCopies();
  } catch (...) {
  }
}

void Program::endAs(RunEnding::Way way, int status, std::string message) {
  status_ = status;
  if (!endingTold_) ending_ = {way, status, std::move(message), pass_};
}

// The front end hears how the run ended once, while the screen still shows it.
void Program::tellEnding() noexcept {
  if (endingTold_) return;
  endingTold_ = true;
  ending_.passes = pass_;
  try {
    hooks_.runEnded(ending_);
  } catch (...) {
  }
}

// The text screen shows the message with the script and line (the display's own messages
// stand alone, as they are written); standard error has both in the form editors read,
// "FILE:LINE: error: MESSAGE", as the warnings have it.
void Program::reportFatal(const platform::RuntimeError& error) noexcept {
  status_ = error.status;
  try {
    interpreter_.desktop().shutdown();  // the report appears on the text screen
    const std::string where = interpreter_.whereText();
    const std::string located = error.message + (where.empty() ? std::string() : " in " + where);
    auto& console = platform_.console();
    if (console.cursorColumn() != 1) console.writeText("", true);
    console.writeText(error.messageAlone ? error.message : located, true);
    const Interpreter::SourcePlace place = interpreter_.runningPlace();
    if (place.file.empty())
      std::cerr << "voranex: " << error.message << std::endl;
    else
      std::cerr << place.file << ":" << place.line << ": error: " << error.message << std::endl;
    endAs(RunEnding::Way::Fatal, error.status, located);
    if (error.waitForKey) {
      tellEnding();
      untilAKey();
    }
  } catch (...) {
    // Not even the report could be made (memory is exhausted): the message alone, unformatted.
    std::fputs("voranex: ", stderr);
    std::fputs(error.message.c_str(), stderr);
    std::fputs("\n", stderr);
    if (!endingTold_) ending_ = {RunEnding::Way::Fatal, error.status, {}, pass_};
  }
}

}  // namespace vx::core
