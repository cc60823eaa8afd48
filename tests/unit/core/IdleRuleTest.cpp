// The idle rule on scripts run pass by pass: it allows a wait only once the passes come round
// without changing anything, and names how long the clock lets the wait last.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/IdleRule.h"
#include "support/ScriptFixture.h"

namespace vx::test {
namespace {

// The most passes a script gets to come to rest. Going through all of them without a wait is taken
// as never waiting, while the scripts that should wait must manage it in under 40.
constexpr int kPasses = 400;

// The rule's look after every pass (and desktop step) of a run of the named scripts.
struct IdleRun {
  // Stands before the rule because members are initialised in the order they are declared, and the
  // rule is built from the fixture's interpreter and platform.
  ScriptFixture f;
  core::IdleRule rule{f.in(), f.platform};

  explicit IdleRun(const std::vector<std::string>& scripts, double clockSeconds = 3600.25) {
    // A clock that stands still, so time$ and the tick count answer the same in each pass and the
    // expected waits can be worked out exactly.
    f.machine.clock().setSource(std::make_unique<machine::FixedClock>(clockSeconds, machine::CalendarDate{}));
    for (size_t i = 0; i < scripts.size(); ++i) {
      const std::string name = "s" + std::to_string(i) + ".scr";
      f.script(name, scripts[i]);
      // An EXPECT, since the ASSERT macros return from the function and cannot be used in a
      // constructor. LoadScript gives the script's number, or 0 when it refuses.
      EXPECT_GT(f.in().LoadScript(name), 0);
    }
  }

  void pass() {
    f.in().RunPass();
    // The value -1 means true here. The desktop's step comes before the rule is asked, so what it
    // changes counts towards this pass.
    if (f.in().desktopActive() == -1) f.in().desktop().DesktopStep();
  }

  // The pass after which a wait was first allowed, or 0 when none was within `limit` passes.
  int firstWait(int limit = kPasses) {
    // Counts from 1 on each call, so the result is the number of passes since the call and not
    // since the script began. The rule is asked after each pass, without gaps, until it allows a
    // wait.
    for (int p = 1; p <= limit; ++p) {
      pass();
      if (rule.allowsWait()) return p;
    }
    return 0;
  }
};

// Ends each line with \r\n, the last one too: lines({"begin", "do"}) gives "begin\r\ndo\r\n".
std::string lines(std::initializer_list<const char*> text) {
  std::string s;
  for (const char* l : text) s += std::string(l) + "\r\n";
  return s;
}

// Each case settles into a round that leaves things as they were. Scripts side by side must be
// back where they began at the same time: rounds of two and three lines meet after six passes.
TEST(IdleRule, WaitsOnceTheScriptsComeRoundChangingNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> scripts;
  };
  const Case cases[] = {
      {"an event loop", {lines({"begin", "do", "e% = event", "if e% = 4", "print \"4\"", "end if", "loop"})}},
      {"sleep after comments and a print",
       {lines({"begin", "print \"press a key\"", "rem one", "rem two", "sleep", "system"})}},
      {"inkey$ and time$ in a loop, as hello.scr waits",
       {lines({"begin", "t$ = time$", "do", "k$ = inkey$", "if k$ <> \"\"", "exit do", "end if",
               "if time$ <> t$", "t$ = time$", "end if", "loop", "system"})}},
      {"a variable given the value it holds", {lines({"begin", "do", "x% = 5", "s$ = \"a\"", "loop"})}},
      {"colours that alternate without drawing", {lines({"begin", "do", "color 1 2", "color 3 4", "loop"})}},
      {"an empty loop", {lines({"begin", "do", "loop"})}},
      {"cycles of two and three lines side by side",
       {lines({"begin", "do", "a% = event", "loop"}), lines({"begin", "do", "b% = event", "c% = eventid", "loop"})}},
      {"the BIOS tick count read with peek",
       {lines({"begin", "def seg = 64", "do", "t% = peek(108)", "loop"})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IdleRun run(c.scripts);
    const int first = run.firstWait();
    EXPECT_GT(first, 0);
    // Coming to rest somewhere within kPasses is not enough; the rule must notice the round early.
    EXPECT_LT(first, 40);
    // And again after the wait, a round later.
    run.rule.waited();
    EXPECT_GT(run.firstWait(), 0);
  }
}

// What changes need not show in a variable: x% = rnd(10) * 0 leaves x% at 0 but moves the random
// numbers on. The loop that prints a thousand lines needs more than kPasses passes, so it is still
// printing when the test stops looking.
TEST(IdleRule, NeverWaitsWhileSomethingChanges) {
  struct Case {
    const char* what;
    std::vector<std::string> scripts;
  };
  const Case cases[] = {
      {"a counter", {lines({"begin", "do", "e% = event", "n% = n% + 1", "loop"})}},
      {"random numbers", {lines({"begin", "do", "r% = rnd(10)", "loop"})}},
      {"random numbers not even kept", {lines({"begin", "do", "x% = rnd(10) * 0", "loop"})}},
      {"a print in text mode", {lines({"begin", "do", "print \"x\";", "loop"})}},
      {"locate in text mode", {lines({"begin", "do", "locate 1 1", "locate 2 2", "loop"})}},
      {"a poke", {lines({"begin", "do", "poke 0 1", "loop"})}},
      {"an out", {lines({"begin", "do", "out 888 1", "loop"})}},
      {"a string that grows", {lines({"begin", "do", "s$ = s$ + \"x\"", "loop"})}},
      {"a loop in a loop", {lines({"begin", "do", "for i% = 1 to 3", "next", "loop"})}},
      {"drawing on the desktop",
       {lines({"begin", "init gui 640 480 32", "set window w% = 10 10 200 100 \"w\"", "do",
               "draw box 10 30 20 40 rgb 1 2 3", "loop"})}},
      {"a text-mode screen filled with lines", {lines({"begin", "for i% = 1 to 1000", "print i%", "next"})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IdleRun run(c.scripts);
    EXPECT_EQ(run.firstWait(), 0);
  }
}

// Two runs are brought to rest and then disturbed from outside, one by a key and the other by the
// mouse. That the run waits is checked before each disturbance, so the refusal after it can be put
// down to the key or the mouse.
TEST(IdleRule, AKeyOrAClickEndsTheWaiting) {
  IdleRun keys({lines({"begin", "sleep", "print \"got it\"", "do", "loop"})});
  ASSERT_GT(keys.firstWait(), 0);
  keys.f.machine.keyboard().push({'a', 0x1E});
  keys.pass();
  EXPECT_FALSE(keys.rule.allowsWait()) << "the key was taken";
  EXPECT_GT(keys.firstWait(), 0) << "and the script waits again once it has printed";

  IdleRun desk({lines({"begin", "init gui 640 480 32", "set window w% = 10 10 200 100 \"w\"",
                       "set button b% = 20 40 80 20 3 w% \"b\"", "do", "e% = event", "loop"})});
  ASSERT_GT(desk.firstWait(), 0);
  desk.f.machine.mouse().hostMoved(50, 70, 0);
  desk.pass();
  EXPECT_FALSE(desk.rule.allowsWait()) << "the cursor followed the mouse";
  ASSERT_GT(desk.firstWait(), 0);
  desk.f.machine.mouse().hostMoved(50, 70, 1);  // a press on the button
  // One refusal is not enough for a press: the rule must refuse after each of three passes in a
  // row.
  for (int p = 0; p < 3; ++p) {
    desk.pass();
    EXPECT_FALSE(desk.rule.allowsWait());
  }
}

TEST(IdleRule, TheClockNamesTheLongestWait) {
  // The fixed clock stands at 3600.25 s after midnight.
  struct Case {
    const char* what;
    std::string script;
    double seconds;
  };
  const double tick = 1 / machine::Clock::kTicksPerSecond;
  // The first tick after the present moment, less the present moment. With a tick of 0.055 s,
  // 3600.25 / 0.055 is 65459.09, so tick 65460 comes at 3600.3, which is 0.05 s away. The + 1
  // keeps the result above zero even when the clock stands exactly on a tick.
  const double nextTick = (std::floor(3600.25 / tick) + 1) * tick - 3600.25;
  // A script that reads the clock in two ways gets the shorter of the two waits. For date$ the
  // wait lasts until midnight, 82799.75 s.
  const Case cases[] = {
      {"nothing of the clock read", lines({"begin", "do", "e% = event", "loop"}),
       std::numeric_limits<double>::infinity()},
      {"time$ (rounded: it changes at 3600.5)", lines({"begin", "do", "t$ = time$", "loop"}), 0.25},
      {"date$", lines({"begin", "do", "d$ = date$", "loop"}), 86400 - 3600.25},
      {"the tick count", lines({"begin", "def seg = 64", "do", "t% = peek(108)", "loop"}), nextTick},
      {"the tick count and time$", lines({"begin", "def seg = 64", "do", "t% = peek(109)", "t$ = time$", "loop"}),
       std::min(nextTick, 0.25)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IdleRun run({c.script});
    ASSERT_GT(run.firstWait(), 0);
    // Tested apart because the difference of two infinities is not a number, which no tolerance
    // can judge.
    if (std::isinf(c.seconds))
      EXPECT_TRUE(std::isinf(run.rule.secondsUntilClockChange()));
    else
      EXPECT_NEAR(run.rule.secondsUntilClockChange(), c.seconds, 1e-6);
  }
}

}  // namespace
}  // namespace vx::test
