#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <vector>
#include <new>
#include <stdexcept>
#include <thread>

#include "core/IdleRule.h"
#include "core/Program.h"
#include "core/RunHooks.h"
#include "machine/Clock.h"
#include "machine/HostLink.h"
#include "platform/Errors.h"
#include "support/ScriptFixture.h"

namespace vx::test {
namespace {

// A front end that does at pass 3 what the case asks for.
struct HooksAtPassThree : core::RunHooks {
  // Has to be set before the run. Calling an empty std::function throws, and the run would treat
  // that like the other exceptions and end with status 3.
  std::function<core::PassPlan()> atThree;
  // A plan holds whether to stop and the next pass to be called before. Asking for pass + 1 makes
  // sure that pass 3 is not skipped.
  core::PassPlan beforePass(uint64_t pass) override { return pass == 3 ? atThree() : core::PassPlan{false, pass + 1}; }
};

std::string screenRow(ScriptFixture& f, int row) {
  std::string text = f.machine.textScreen().rowText(row);
  // On a blank row the search gives npos, and npos + 1 wraps round to 0, so the result is an empty
  // string. For "Overflow" followed by blanks the last character is at 7, and 8 characters are
  // kept.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(ProgramRun, EveryWayOutDeletesTheCopiesAndGivesItsStatus) {
  struct Case {
    const char* what;
    std::function<core::PassPlan()> atThree;
    int status;
    const char* screen;  // the first row of the text screen afterwards
  };
  // An exception of an unexpected kind shows the same "Out of memory" as exhausted memory does,
  // not the text it carries. A stop leaves the row blank.
  const Case cases[] = {
      {"a stop", [] { return core::PassPlan{true, 0}; }, 4, ""},
      {"memory exhausted", []() -> core::PassPlan { throw std::bad_alloc(); }, 3, "Out of memory"},
      {"any other exception", []() -> core::PassPlan { throw std::runtime_error("unexpected"); }, 3,
       "Out of memory"},
      {"a fatal error", []() -> core::PassPlan { throw platform::RuntimeError(platform::kOverflow); }, 3,
       "Overflow"},
  };
  for (const Case& c : cases) {
    ScriptFixture f;
    // A loop with no end of its own, so what ends the run is what happens at pass 3.
    f.script("t.scr", "begin\r\ndo\r\nloop\r\n");
    HooksAtPassThree hooks;
    hooks.atThree = c.atThree;
    core::Program program(f.platform, f.in(), hooks);
    // Started and read back within each case, because gtest allows one capture of standard error
    // at a time.
    testing::internal::CaptureStderr();
    EXPECT_EQ(program.run({std::string("t.scr"), 0}), c.status) << c.what;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(screenRow(f, 0), c.screen) << c.what;
    if (c.status == 3) {
      EXPECT_NE(err.find(std::string("voranex: ") + c.screen), std::string::npos) << err;
    }
    EXPECT_FALSE(f.dir.exists("temp/Temp1.tmp")) << c.what;
  }
}

TEST(ProgramRun, DisplayFailureShowsItsMessageAloneWaitsForAKeyAndNamesTheLineOnStandardError) {
  ScriptFixture f;
  f.script("t.scr", "begin\r\nprint 1\r\ninit gui 640 480 8\r\nprint 2\r\n");
  machine::InterruptService* none = nullptr;
  f.machine.setInterruptService(0x10, none);  // no video BIOS, so no VESA either
  f.machine.keyboard().push({' ', 0x39});
  core::RunHooks hooks;
  core::Program program(f.platform, f.in(), hooks);
  testing::internal::CaptureStderr();
  EXPECT_EQ(program.run({std::string("t.scr"), 0}), 3);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(screenRow(f, 0), "VESA not supported");  // the screen was cleared by the return to text mode
  EXPECT_FALSE(f.machine.keyboard().hasKey());
  EXPECT_NE(err.find("t.scr:3: error: VESA not supported"), std::string::npos) << err;
  EXPECT_FALSE(f.dir.exists("temp/Temp1.tmp"));
}

// A front end that counts its calls and can say that no input will come.
struct CountingHooks : core::RunHooks {
  std::vector<uint64_t> passesSeen;
  // Given as the answer at each call, whatever the pass. The largest number stands for no wish to
  // be called again.
  uint64_t wanted = std::numeric_limits<uint64_t>::max();  // the next pass it asks to be called before
  bool input = true;
  core::PassPlan beforePass(uint64_t pass) override {
    passesSeen.push_back(pass);
    return {false, wanted};
  }
  bool inputPossible() override { return input; }
};

std::string lines(std::initializer_list<const char*> text) {
  std::string s;
  for (const char* l : text) s += std::string(l) + "\r\n";
  return s;
}

// Cuts one run into slices and checks that the cuts leave no mark on it: the loop still goes round
// to its end, and the script still ends with the status of 'system'.
TEST(ProgramSlices, RunToTheirLimitsAndGoOnWhereTheyStopped) {
  ScriptFixture f;
  f.script("t.scr", lines({"begin", "for i% = 1 to 100", "next", "print i%", "system"}));
  CountingHooks hooks;
  core::Program program(f.platform, f.in(), hooks);
  ASSERT_TRUE(program.start({std::string("t.scr")}));
  core::SliceLimits limits;
  limits.lastPass = 50;
  EXPECT_EQ(program.runSlice(limits).end, core::Slice::End::Limit);
  EXPECT_EQ(program.passes(), 50u);
  // The limit counts passes from the start of the run and not from the start of the slice, so 120
  // after 50 lets 70 more passes run.
  limits.lastPass = 120;
  EXPECT_EQ(program.runSlice(limits).end, core::Slice::End::Limit);
  EXPECT_EQ(program.passes(), 120u);
  limits.deadline = 0;  // long past: the slice ends at its first look
  EXPECT_EQ(program.runSlice(limits).end, core::Slice::End::Limit);
  // Called without the limits above, which still hold 120 and the past deadline, so this slice
  // goes on until the script ends.
  EXPECT_EQ(program.runSlice().end, core::Slice::End::Finished);
  EXPECT_EQ(program.finish(), 0);
  // The loop leaves i% one past its end, at 101, and print puts a blank before a number that is
  // not negative.
  EXPECT_EQ(screenRow(f, 0), " 101");
}

TEST(ProgramSlices, TheFrontEndIsCalledBeforeThePassItAsksFor) {
  ScriptFixture f;
  f.script("t.scr", lines({"begin", "do", "n% = n% + 1", "loop"}));
  CountingHooks hooks;
  hooks.wanted = 777;
  core::Program program(f.platform, f.in(), hooks);
  ASSERT_TRUE(program.start({std::string("t.scr")}));
  core::SliceLimits limits;
  limits.lastPass = 1000;
  program.runSlice(limits);
  EXPECT_NE(std::find(hooks.passesSeen.begin(), hooks.passesSeen.end(), 777u), hooks.passesSeen.end());
  // Rules out that pass 777 was met merely because the front end was called before all 1000
  // passes.
  EXPECT_LT(hooks.passesSeen.size(), 100u) << "a busy script is looked at only every so many passes";
  program.finish();
}

TEST(ProgramSlices, EndIdleOnlyWhileTheScriptsOnlyPoll) {
  struct Case {
    const char* what;
    std::string script;
    core::IdleWaits waits;
    uint64_t maxPasses;
    core::Slice::End end;
  };
  const std::string polling = lines({"begin", "do", "e% = event", "k$ = inkey$", "loop"});
  const std::string counting = lines({"begin", "do", "e% = event", "n% = n% + 1", "loop"});
  // A limit on the passes turns waiting off under Automatic but not under Always, so the same poll
  // loop ends at the limit in one case and idle in the other.
  const Case cases[] = {
      {"a poll loop", polling, core::IdleWaits::Automatic, 0, core::Slice::End::Idle},
      {"a loop that counts", counting, core::IdleWaits::Automatic, 0, core::Slice::End::Limit},
      {"passes counted", polling, core::IdleWaits::Automatic, 5000, core::Slice::End::Limit},
      {"passes counted, waits asked for", polling, core::IdleWaits::Always, 5000, core::Slice::End::Idle},
      {"no waits", polling, core::IdleWaits::Never, 0, core::Slice::End::Limit},
  };
  for (const Case& c : cases) {
    ScriptFixture f;
    f.script("t.scr", c.script);
    CountingHooks hooks;
    core::Program program(f.platform, f.in(), hooks);
    core::StartOptions options{std::string("t.scr"), c.maxPasses};
    options.idleWaits = c.waits;
    ASSERT_TRUE(program.start(options));
    core::SliceLimits limits;
    // Below the 5000 of the cases that count passes, so End::Limit comes from the slice and not
    // from the run's own limit.
    limits.lastPass = 2000;
    const core::Slice slice = program.runSlice(limits);
    EXPECT_EQ(slice.end, c.end) << c.what;
    // The poll loop reads nothing of the clock, so the clock sets no bound on its wait; the slice
    // must still keep it to kLongestWait.
    if (slice.end == core::Slice::End::Idle) {
      EXPECT_LT(program.passes(), 50u) << c.what;
      EXPECT_LE(slice.waitSeconds, core::IdleRule::kLongestWait) << c.what;
    }
    program.finish();
  }
}

TEST(ProgramSlices, AWaitThatCanNeverEndStopsTheRun) {
  // No input can come: a loop that polls only the keyboard and the desktop is stopped; one that
  // also watches the clock waits for it.
  ScriptFixture f;
  f.script("keys.scr", lines({"begin", "print \"waiting\"", "do", "k$ = inkey$", "loop"}));
  f.script("clock.scr", lines({"begin", "do", "k$ = inkey$", "t$ = time$", "loop"}));
  CountingHooks hooks;
  hooks.input = false;
  {
    core::Program program(f.platform, f.in(), hooks);
    // Ends with 4, the status of a stop, although the front end did not ask for one. The loop has
    // no other way out, so run() returning at all is part of the test.
    EXPECT_EQ(program.run({std::string("keys.scr")}), 4);
    EXPECT_EQ(screenRow(f, 0), "waiting");
  }
  // A fresh fixture, because the first one has been through a whole run and its clean-up.
  ScriptFixture g;
  g.script("clock.scr", lines({"begin", "do", "k$ = inkey$", "t$ = time$", "loop"}));
  core::Program program(g.platform, g.in(), hooks);
  ASSERT_TRUE(program.start({std::string("clock.scr")}));
  const core::Slice slice = program.runSlice();
  EXPECT_EQ(slice.end, core::Slice::End::Idle);
  // time$ changes once a second, so the next change is never further off than that.
  EXPECT_LE(slice.waitSeconds, 1.0);
  program.finish();
}

// A front end that counts the waits of statements and sleeps through them, as a host does.
struct SleepingHooks : core::RunHooks, machine::HostLink {
  int waits = 0;
  bool stop = false;
  bool stopRequested() const override { return stop; }
  bool service() override { return !stop; }
  core::PassPlan beforePass(uint64_t) override { return {stop}; }
  void waitInStatement(double seconds) override {
    ++waits;
    std::this_thread::sleep_for(std::chrono::duration<double>(std::min(seconds, 0.05)));
  }
};

// A "wait" on the retrace, on the host's clock, ends the slice and the main loop hands the
// processor back; the rest of its pass and the passes after it run once the retrace has
// come, in the order and the number of passes of a run whose clock moves only as it is read
// (where the port is read until the bit comes): the screens after so many passes agree.
TEST(ProgramWaits, ARetraceWaitEndsTheSliceAndTheRunGoesOnAsWhenThePortIsRead) {
  const std::string main = lines({"begin", "open \"w.scr\" as script", "print \"m1\"", "wait 986 8",
                                  "print \"m2\"", "wait 986 8 8", "wait 986 8", "print \"m3\"", "system"});
  const std::string worker = lines({"begin", "print \"w1\"", "print \"w2\"", "wait 986 8 8", "print \"w3\"",
                                    "print \"w4\"", "end"});
  const auto run = [&](bool readClock, uint64_t passes, int& waits) {
    ScriptFixture f;
    if (readClock) f.machine.clock().setSource(std::make_unique<machine::FixedClock>(0.0, machine::CalendarDate{}));
    f.script("m.scr", main);
    f.script("w.scr", worker);
    SleepingHooks hooks;
    core::Program program(f.platform, f.in(), hooks);
    std::string screen = "status " + std::to_string(program.run({std::string("m.scr"), passes})) + ": ";
    waits = hooks.waits;
    for (int row = 0; row < 8; ++row) screen += screenRow(f, row) + "/";
    return screen;
  };
  int waitsRead = 0, waitsKept = 0;
  for (uint64_t passes : {3, 4, 5, 6, 7, 0}) {
    EXPECT_EQ(run(true, passes, waitsRead), run(false, passes, waitsKept)) << passes << " passes";
    EXPECT_EQ(waitsRead, 0) << "a clock that moves as it is read is read";
  }
  EXPECT_GE(waitsKept, 3) << "the waits were the host's";
}

// A port that nothing changes: the wait lasts until a stop, which the next slice answers.
TEST(ProgramWaits, AWaitOnAPortThatNeverChangesLastsUntilAStop) {
  ScriptFixture f;
  f.script("t.scr", lines({"begin", "print \"before\"", "wait 1000 4 4", "print \"after\"", "system"}));
  SleepingHooks hooks;
  f.machine.setHostLink(&hooks);
  core::Program program(f.platform, f.in(), hooks);
  ASSERT_TRUE(program.start({std::string("t.scr")}));
  const core::Slice slice = program.runSlice();
  EXPECT_EQ(slice.end, core::Slice::End::Waiting);
  EXPECT_EQ(slice.waitSeconds, std::numeric_limits<double>::infinity());
  EXPECT_EQ(program.runSlice().end, core::Slice::End::Waiting) << "nothing changed";
  hooks.stop = true;
  EXPECT_EQ(program.runSlice().end, core::Slice::End::Finished);
  EXPECT_EQ(program.finish(), 4);
  EXPECT_EQ(screenRow(f, 0), "before");
  EXPECT_EQ(screenRow(f, 1), "");
}

// With a speed, a slice ends Waiting as soon as the lines run are ahead of it: however the
// machine is loaded, no more lines have run than the speed allows by then, and a stop still
// ends the run.
TEST(ProgramSpeed, ASliceRunsNoMoreLinesThanTheSpeedAllowsAndThenWaits) {
  ScriptFixture f;
  f.script("t.scr", lines({"begin", "do", "n% = n% + 1", "loop"}));
  SleepingHooks hooks;
  f.machine.setHostLink(&hooks);
  core::Program program(f.platform, f.in(), hooks);
  core::StartOptions options{std::string("t.scr")};
  options.linesPerSecond = 2000;
  ASSERT_TRUE(program.start(options));
  const auto started = std::chrono::steady_clock::now();
  for (int slices = 0; slices < 5; ++slices) {
    const core::Slice slice = program.runSlice();
    ASSERT_EQ(slice.end, core::Slice::End::Waiting);
    EXPECT_GE(slice.waitSeconds, 0.01) << "asleep for a slice of lines, not for every line";
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The start may run a burst of 20 ms, each run of lines 2 ms ahead, and the last look's
    // pass a line or two more.
    EXPECT_LE(double(f.in().linesRun()), 2000 * (elapsed + 0.022) + 4) << "after " << elapsed << " s";
    hooks.waitInStatement(slice.waitSeconds);
  }
  EXPECT_GT(f.in().linesRun(), 0u);
  hooks.stop = true;
  EXPECT_EQ(program.runSlice().end, core::Slice::End::Finished);
  EXPECT_EQ(program.finish(), 4);
}

// The front end hears once how the run ended, while the screen still shows the ending: before
// the clean-up returns to text mode and before the wait for a key of a failed first load.
TEST(ProgramRun, TellsTheFrontEndOnceHowTheRunEndedWhileTheEndingIsShown) {
  using Way = core::RunEnding::Way;
  struct Case {
    const char* what;
    std::string script;  // "" : the first script is missing
    Way way;
    int status;
    const char* message;
    bool graphicsShown;  // when the front end hears of it
  };
  // 40000 is above 32767, the largest value of a 16-bit integer, so the third line of the fatal
  // case overflows. The desktop case is the one in which graphics must still be showing.
  const Case cases[] = {
      {"system", lines({"begin", "system"}), Way::System, 0, "", false},
      {"system on the desktop", lines({"begin", "init gui 640 480 8", "system"}), Way::System, 0, "", true},
      {"no script left", lines({"begin", "print 1", "end"}), Way::NoScriptLeft, 0, "", false},
      {"a fatal error", lines({"begin", "print 1", "x% = 40000"}), Way::Fatal, 3, "Overflow in T.SCR line 3", false},
      {"the pass limit", lines({"begin", "do", "loop"}), Way::Stopped, 4, "", false},
      {"a failed first load", "", Way::LoadFailed, 1, "", false},
  };
  struct EndingHooks : core::RunHooks {
    // Has to be set before the run, as runEnded looks at the screen and the keyboard through it.
    machine::Machine* machine = nullptr;
    std::vector<core::RunEnding> endings;
    bool graphicsShown = false, keyWaiting = false;
    // Notes the state at the moment of the call. Looking after run() has returned would be too
    // late, since the clean-up and the wait for a key come in between.
    void runEnded(const core::RunEnding& ending) override {
      endings.push_back(ending);
      graphicsShown = !machine->video().showsText();
      keyWaiting = machine->keyboard().hasKey();
    }
  };
  for (const Case& c : cases) {
    ScriptFixture f;
    if (!c.script.empty()) f.script("t.scr", c.script);
    f.machine.keyboard().push({' ', 0x39});  // for the key wait of the failed load
    EndingHooks hooks;
    hooks.machine = &f.machine;
    core::Program program(f.platform, f.in(), hooks);
    testing::internal::CaptureStderr();
    // The limit of 50 passes is far more than the short scripts take, so it ends the endless loop
    // and leaves the other cases alone.
    core::StartOptions options{std::string("t.scr"), 50};
    if (c.way == Way::LoadFailed) options.scriptArgument = "missing.scr";
    EXPECT_EQ(program.run(options), c.status) << c.what;
    testing::internal::GetCapturedStderr();
    // Has to end the test when it fails, as the next line takes the first entry of the list.
    ASSERT_EQ(hooks.endings.size(), 1u) << c.what;
    const core::RunEnding& e = hooks.endings[0];
    EXPECT_EQ(e.way, c.way) << c.what;
    EXPECT_EQ(e.status, c.status) << c.what;
    EXPECT_EQ(e.message, c.message) << c.what;
    EXPECT_EQ(hooks.graphicsShown, c.graphicsShown) << c.what;
    if (c.way == Way::LoadFailed) {
      EXPECT_TRUE(hooks.keyWaiting) << "heard of before the key was waited for";
    }
    if (c.way == Way::Stopped) {
      // The ending carries the number of passes run, which for a stop at the limit is the limit
      // set in the options above.
      EXPECT_EQ(e.passes, 50u);
    }
  }
}

}  // namespace
}  // namespace vx::test
