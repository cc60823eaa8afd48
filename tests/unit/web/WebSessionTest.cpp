#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <limits>
#include <sstream>
#include <thread>

#include "host/Png.h"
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

// Runs slices of a millisecond until one ends otherwise than at its deadline or in a wait of
// a step (the page flip's retrace), which the page sleeps through.
core::Slice runUntilNotLimit(WebSession& session) {
  for (int i = 0; i < 100000; ++i) {
    core::Slice slice = session.slice(0.001);
    if (slice.end == End::Waiting) std::this_thread::sleep_for(std::chrono::duration<double>(slice.waitSeconds));
    else if (slice.end != End::Limit) return slice;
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

// Stop leaves the screen as it was, not the text screen the clean-up returns to; a
// screenshot taken then is of that screen, in the run's folder under the script's name, and
// the screen can be taken again after the end.
TEST(WebSession, TheScreenARunEndedOnStaysToBeShownAndCaptured) {
  test::TempDir dir;
  dir.write("desk.scr", kDesktop);
  WebSession session(dir.path(), "desk.scr");
  ASSERT_TRUE(session.start());
  ASSERT_EQ(runUntilNotLimit(session).end, End::Idle);
  const WebFrame desktop = *session.host().takeFrame(session.seconds(), true);
  session.stop();
  EXPECT_EQ(session.finish(), 4);
  ASSERT_NE(session.host().ending(), nullptr);
  EXPECT_EQ(session.host().ending()->way, core::RunEnding::Way::Stopped);

  const WebFrame* shown = session.host().takeFrame(session.seconds());
  ASSERT_NE(shown, nullptr) << "the ending's picture is taken once";
  EXPECT_EQ(shown->width, 640);
  EXPECT_EQ(shown->rgba, desktop.rgba);
  EXPECT_EQ(session.host().takeFrame(session.seconds()), nullptr);
  EXPECT_NE(session.host().takeFrame(session.seconds(), true), nullptr);

  const auto file = session.host().saveScreenshot();
  ASSERT_TRUE(file) << file.message();
  EXPECT_EQ(file->filename(), "desk-0001.png");
  const auto picture = readPng(*file);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 640);
  EXPECT_EQ(picture->height, 480);
  EXPECT_EQ(session.host().saveScreenshot()->filename(), "desk-0002.png");
}

// A recording started on the page takes the frames the page shows and is finished, with the
// screen the run ended on, when the run ends; none starts after the end.
TEST(WebSession, ARecordingEndsWithTheRun) {
  struct Counted : Recording {
    int* frames;
    bool* finished;
    Counted(int* f, bool* d) : frames(f), finished(d) {}
    void frame(const RgbImage&, double) override { ++*frames; }
    platform::Expected<void> finish(double) override {
      *finished = true;
      return {};
    }
  };
  int frames = 0;
  bool finished = false;
  std::filesystem::path opened;
  test::TempDir dir;
  dir.write("desk.scr", kDesktop);
  WebRunOptions options;
  options.recordings = [&](const std::filesystem::path& file) -> platform::Expected<std::unique_ptr<Recording>> {
    opened = file;
    return std::unique_ptr<Recording>(std::make_unique<Counted>(&frames, &finished));
  };
  WebSession session(dir.path(), "desk.scr", options);
  ASSERT_TRUE(session.start());
  const auto file = session.host().toggleRecording(session.seconds());
  ASSERT_TRUE(file) << file.message();
  EXPECT_EQ(file->filename(), "desk-0001.gif");
  EXPECT_EQ(opened, *file);
  EXPECT_TRUE(session.host().recording());
  ASSERT_EQ(runUntilNotLimit(session).end, End::Idle);
  session.host().takeFrame(session.seconds());
  EXPECT_EQ(frames, 2) << "the first picture and the desktop drawn";
  session.stop();
  session.finish();
  EXPECT_TRUE(finished);
  EXPECT_EQ(frames, 3) << "the screen the run ended on";
  EXPECT_FALSE(session.host().recording());
  const auto after = session.host().toggleRecording(session.seconds());
  ASSERT_FALSE(after);
  EXPECT_EQ(after.message(), "the run is over: nothing more to record");
}

// --warn's findings go where the page takes them from.
TEST(WebSession, WarningsGoToTheStreamTheyAreGiven) {
  test::TempDir dir;
  dir.write("typo.scr", "begin\nprnt \"x\"\nsystem\n");
  std::ostringstream warnings;
  WebRunOptions options;
  options.warn = true;
  options.warningsTo = &warnings;
  WebSession session(dir.path(), "typo.scr", options);
  ASSERT_TRUE(session.start());
  EXPECT_EQ(runUntilNotLimit(session).end, End::Finished);
  EXPECT_EQ(session.finish(), 0);
  EXPECT_NE(warnings.str().find(":2:1: warning: "), std::string::npos) << warnings.str();
}

// A script stuck in "wait" on a port that nothing changes leaves its slices at once, and the
// page's Stop ends it at the next.
TEST(WebSession, StopEndsAScriptStuckInAWait) {
  test::TempDir dir;
  dir.write("stuck.scr", "begin\nprint \"waiting\"\nwait 1000 4 4\nsystem\n");
  WebSession session(dir.path(), "stuck.scr");
  ASSERT_TRUE(session.start());
  for (int i = 0; i < 3; ++i) {
    const core::Slice slice = session.slice(0.001);
    ASSERT_EQ(slice.end, End::Waiting);
    EXPECT_EQ(slice.waitSeconds, std::numeric_limits<double>::infinity());
  }
  session.stop();
  EXPECT_EQ(session.finish(), 4);
  EXPECT_EQ(textDump(session.machine().textScreen()).substr(0, 7), "waiting");
}

// Types the keys of `text` on the page's keyboard.
void type(WebSession& session, const std::string& text) {
  for (char c : text) {
    WebKeyEvent event;
    event.key = c == '\r' ? "Enter" : c == '\b' ? "Backspace" : std::string(1, c);
    session.host().key(event);
    event.down = false;
    session.host().key(event);
  }
}

// The page holds the key waits of the start and the end as the window does, a slice at a time:
// "Press any key to exit" stays until a key (or Stop), and the prompt for the first script's
// name takes what is typed.
TEST(WebSession, TheKeyWaitsOfTheStartAndTheEndLastUntilAKey) {
  struct Case {
    const char* what;
    const char* script;  // the name the run is given ("" : the prompt asks for one)
    const char* typed;   // typed at the prompt
    bool stopped;        // Stop instead of the last key
    int status;
    const char* screen;  // the text screen's start afterwards
  };
  const Case cases[] = {
      {"a failed first load, then a key", "missing.scr", "", false, 1,
       "Error: File not found or is corrupted\nPress any key to exit"},
      {"a failed first load, then Stop", "missing.scr", "", true, 1, "Error: File not found or is corrupted"},
      {"a fatal error that waits", "novesa.scr", "", false, 3, "VESA not supported"},
      {"the prompt", "", "hx\bi.scr\r", false, 0, "Please enter File name to load: hi.scr\nhi there"},
      {"the prompt, a name not found", "", "nothing.scr\r", false, 1,
       "Please enter File name to load: nothing.scr\nError: File not found or is corrupted"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    dir.write("hi.scr", "begin\nprint \"hi there\"\nsystem\n");
    dir.write("novesa.scr", "begin\ninit gui 640 480 8\n");
    WebSession session(dir.path(), c.script);
    machine::InterruptService* none = nullptr;
    if (std::string(c.script) == "novesa.scr") session.machine().setInterruptService(0x10, none);  // no video BIOS
    ASSERT_TRUE(session.start()) << c.what;
    if (*c.typed != 0) {
      EXPECT_EQ(session.slice(0.001).end, End::Idle) << c.what << ": the prompt waits";
      type(session, c.typed);
    }
    core::Slice slice = runUntilNotLimit(session);
    if (c.status != 0) {
      ASSERT_EQ(slice.end, End::Idle) << c.what;
      EXPECT_EQ(slice.waitSeconds, std::numeric_limits<double>::infinity()) << c.what;
      EXPECT_EQ(session.slice(0.001).end, End::Idle) << c.what << ": no key, no end";
      if (c.stopped)
        session.stop();
      else
        type(session, " ");
      slice = session.slice(0.001);
    }
    EXPECT_EQ(slice.end, End::Finished) << c.what;
    EXPECT_EQ(session.finish(), c.status) << c.what;
    EXPECT_EQ(textDump(session.machine().textScreen()).substr(0, std::string(c.screen).size()), c.screen) << c.what;
  }
}

}  // namespace
}  // namespace vx::host
