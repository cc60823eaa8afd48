#include <gtest/gtest.h>

#include <filesystem>

#include "host/TextDump.h"
#include "host/web/WebHost.h"
#include "host/web/WebSession.h"
#include "support/TempDir.h"

namespace vx::host {
namespace {

using End = core::Slice::End;

bool noCopiesIn(const test::TempDir& dir) {
  const auto temp = dir.path() / "temp";
  return !std::filesystem::exists(temp) || std::filesystem::is_empty(temp);
}

// Runs slices of a millisecond until one ends otherwise than at its deadline.
core::Slice runUntilNotLimit(WebSession& session) {
  for (int i = 0; i < 100000; ++i) {
    core::Slice slice = session.slice(0.001);
    if (slice.end != End::Limit) return slice;
  }
  ADD_FAILURE() << "the run neither ended nor waited";
  return {};
}

constexpr const char* kDesktop =
    "dim e as integer\nbegin\ninit gui 640 480 32\nset window w% = 20 20 300 150 \"w\"\n"
    "do\ne% = event\nloop\n";

TEST(WebSession, AScriptRunsInSlicesToItsEnd) {
  test::TempDir dir;
  dir.write("count.scr", "dim n as integer\nbegin\nfor n% = 1 to 3000\nnext\nprint \"counted\" + str$(n%)\nsystem\n");
  WebSession session(dir.path(), "count.scr");
  ASSERT_TRUE(session.start());
  EXPECT_EQ(runUntilNotLimit(session).end, End::Finished);
  EXPECT_EQ(session.finish(), 0);
  EXPECT_EQ(textDump(session.machine().textScreen()).substr(0, 13), "counted 3001\n");
  EXPECT_TRUE(noCopiesIn(dir));
}

// The page's Stop ends a desktop that waits for input as "system" ends a run, and lets its
// files go; a run made afresh in the same files runs again.
TEST(WebSession, StopEndsAWaitingDesktopAndRunStartsAgain) {
  test::TempDir dir;
  dir.write("desk.scr", kDesktop);
  for (int run = 1; run <= 2; ++run) {
    WebSession session(dir.path(), "desk.scr");
    ASSERT_TRUE(session.start());
    const core::Slice slice = runUntilNotLimit(session);
    ASSERT_EQ(slice.end, End::Idle) << "run " << run;
    EXPECT_GT(slice.waitSeconds, 0) << "run " << run;
    EXPECT_FALSE(noCopiesIn(dir)) << "run " << run << ": the script's copy";
    session.stop();
    EXPECT_EQ(session.slice(0.001).end, End::Finished);
    EXPECT_EQ(session.finish(), 4) << "run " << run;
    EXPECT_TRUE(session.machine().video().showsText()) << "run " << run << ": back to text mode";
    EXPECT_TRUE(noCopiesIn(dir)) << "run " << run;
  }
}

// A page cannot block: the key wait after a failed first load ends at once.
TEST(WebSession, AFirstScriptThatCannotBeLoadedEndsWithoutWaitingForAKey) {
  test::TempDir dir;
  WebSession session(dir.path(), "missing.scr");
  EXPECT_FALSE(session.start());
  EXPECT_EQ(session.slice(0.001).end, End::Finished);
  EXPECT_EQ(session.finish(), 1);
  EXPECT_NE(textDump(session.machine().textScreen()).find("Press any key to exit"), std::string::npos);
}

}  // namespace
}  // namespace vx::host
