/*
 * Checks how captures are named, scaled and timed, and how the end of a run is put into words. A
 * capture folder hands out numbered paths, a recorder opens a recording on such a path or on one
 * given to it, and pass recording drives the recorder from the hooks of a headless run. The
 * recordings here write no files but log their frames and times, so the tests can compare exact
 * values.
 */
#include <gtest/gtest.h>

#include <functional>

#include "host/Captures.h"
#include "host/Ending.h"
#include "host/PassRecording.h"
#include "host/Recording.h"
#include "machine/Machine.h"
#include "support/TempDir.h"

namespace vx::host {
namespace {

// The folder part up to the backslash and the extension are dropped and a space becomes an
// underscore. A name that leaves nothing, such as ".SCR", falls back to "voranex".
TEST(Captures, StemIsTheScriptsNameInLowerCase) {
  EXPECT_EQ(CaptureFolder::stemFor("DESKTOP.SCR"), "desktop");
  EXPECT_EQ(CaptureFolder::stemFor("GAMES\\MY DEMO.SCR"), "my_demo");
  EXPECT_EQ(CaptureFolder::stemFor("RUN"), "run");
  EXPECT_EQ(CaptureFolder::stemFor(""), "voranex");
  EXPECT_EQ(CaptureFolder::stemFor(".SCR"), "voranex");
}

// Files are numbered one past the highest of their kind; other files and other kinds do not
// count, and a missing folder is made.
TEST(Captures, NextFileIsNumberedPastTheHighest) {
  test::TempDir dir;
  CaptureFolder folder(dir.path() / "shots", "demo");
  EXPECT_EQ(*folder.nextFile("png"), dir.path() / "shots" / "demo-0001.png");
  dir.write("shots/demo-0001.png", "");
  dir.write("shots/demo-0007.png", "");
  dir.write("shots/demo-0009.gif", "");
  dir.write("shots/demo-12x.png", "");
  dir.write("shots/other-0020.png", "");
  // The highest png is 7, so the next is 8, although 2 to 6 are free. The gif numbered 9 counts
  // for gif alone, and "12x" is not a number.
  EXPECT_EQ(*folder.nextFile("png"), dir.path() / "shots" / "demo-0008.png");
  EXPECT_EQ(*folder.nextFile("gif"), dir.path() / "shots" / "demo-0010.gif");

  dir.write("file", "");
  // The path is an ordinary file, so no folder can be made there, and the failure comes back as an
  // error value.
  CaptureFolder notAFolder(dir.path() / "file", "demo");
  auto none = notAFolder.nextFile("png");
  ASSERT_FALSE(none);
  EXPECT_NE(none.message().find("cannot make the capture folder"), std::string::npos) << none.message();
}

TEST(Captures, ScaledPictureRepeatsEveryPixel) {
  RgbImage picture{2, 1, {1, 2}};
  RgbImage twice = scaledPicture(picture, 2);
  EXPECT_EQ(twice.width, 4);
  EXPECT_EQ(twice.height, 2);
  // The one row 1, 2 becomes 1, 1, 2, 2 and is then repeated, since the scale applies to both
  // directions.
  EXPECT_EQ(twice.pixels, (std::vector<uint32_t>{1, 1, 2, 2, 1, 1, 2, 2}));
  EXPECT_EQ(scaledPicture(picture, 1).pixels, picture.pixels);
}

// What a recording was given, kept beyond its end.
struct RecordingLog {
  std::vector<std::pair<uint32_t, double>> frames;  // the first pixel and the time
  double finishedAt = -1;
  bool fails = false;
};

// The recorder owns the recording through a unique_ptr, so what must be checked goes to a log that
// the test owns and that has to outlive the recording.
struct KeptRecording : Recording {
  explicit KeptRecording(RecordingLog& log) : log(log) {}
  RecordingLog& log;
  void frame(const RgbImage& picture, double seconds) override { log.frames.push_back({picture.pixels[0], seconds}); }
  platform::Expected<void> finish(double seconds) override {
    log.finishedAt = seconds;
    if (log.fails) return platform::Error{"cannot write the recording: it failed"};
    return {};
  }
};

TEST(Captures, RecorderCountsTimeFromItsStartAndNumbersItsFiles) {
  test::TempDir dir;
  std::vector<std::filesystem::path> opened;
  // Sized before any recording opens: each one keeps a reference to its element, which growing the
  // vector would leave dangling. There is room for two openings.
  std::vector<RecordingLog> logs(2);
  Recorder recorder(
      [&](const std::filesystem::path& file) -> platform::Expected<std::unique_ptr<Recording>> {
        opened.push_back(file);
        return std::unique_ptr<Recording>(std::make_unique<KeptRecording>(logs[opened.size() - 1]));
      },
      CaptureFolder(dir.path(), "demo"), "gif");
  RgbImage a{1, 1, {7}}, b{1, 1, {8}};
  ASSERT_TRUE(recorder.start(a, 10));
  recorder.frame(b, 10.5);
  EXPECT_TRUE(recorder.stop(12));
  // Starting at 10 takes the first picture as time 0, so the frame at 10.5 lands at 0.5 and the
  // stop at 12 finishes at 2.
  EXPECT_EQ(logs[0].frames, (std::vector<std::pair<uint32_t, double>>{{7, 0}, {8, 0.5}}));
  EXPECT_EQ(logs[0].finishedAt, 2);
  EXPECT_FALSE(recorder.recording());
  recorder.frame(a, 13);  // not recording: nothing

  logs[1].fails = true;
  ASSERT_TRUE(recorder.start(a, 20, dir.path() / "named.gif"));
  auto stopped = recorder.stop(21);
  ASSERT_FALSE(stopped);
  EXPECT_EQ(stopped.message(), "cannot write the recording: it failed");
  // The first start had no path and took a number from the folder; the second used the path it was
  // given unchanged.
  EXPECT_EQ(opened, (std::vector<std::filesystem::path>{dir.path() / "demo-0001.gif", dir.path() / "named.gif"}));

  // With an empty opener, start must report an error; calling the empty function would throw
  // instead.
  Recorder none({}, CaptureFolder(dir.path(), "demo"), "gif");
  auto started = none.start(a, 0);
  ASSERT_FALSE(started);
  EXPECT_NE(started.message().find("no recordings"), std::string::npos);
}

TEST(Captures, EndingTextSaysHowTheRunEndedWithTheStatus) {
  using Way = core::RunEnding::Way;
  struct Case {
    core::RunEnding ending;
    const char* text;
    bool lingers;
  };
  // Only the fatal ending puts its message into the text, and only the stopped one does not
  // linger.
  const Case cases[] = {
      {{Way::System, 0, "", 1}, "ended (status 0)", true},
      {{Way::NoScriptLeft, 0, "", 1}, "ended, no script left running (status 0)", true},
      {{Way::Fatal, 3, "Overflow in MAIN.SCR line 7", 1}, "fatal error: Overflow in MAIN.SCR line 7 (status 3)", true},
      {{Way::LoadFailed, 1, "", 0}, "could not load the first script (status 1)", true},
      {{Way::Stopped, 4, "", 9}, "stopped (status 4)", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(endingText(c.ending), c.text);
    EXPECT_EQ(endingLingers(c.ending), c.lingers) << c.text;
  }
}

// Headless, the screen is looked at before every 20th pass since the recording started, and
// a pass lasts a millisecond: the times come from the passes alone. The last frame is the
// screen as the last pass left it.
TEST(Captures, PassRecordingTimesFramesByPasses) {
  test::TempDir dir;
  machine::Machine machine;
  RecordingLog log;
  Recorder recorder(
      [&](const std::filesystem::path&) -> platform::Expected<std::unique_ptr<Recording>> {
        return std::unique_ptr<Recording>(std::make_unique<KeptRecording>(log));
      },
      CaptureFolder(dir.path(), "demo"), "gif");
  // Plays the wrapped front end: pass recording calls it on each pass and weighs its wish, pass
  // 1000, against its own next look.
  struct Replay : core::RunHooks {
    std::function<void(uint64_t)> at;
    core::PassPlan beforePass(uint64_t pass) override {
      at(pass);
      return {false, 1000};
    }
  } replay;
  PassRecording recording(replay, machine, recorder);
  std::vector<uint64_t> calls;
  replay.at = [&](uint64_t pass) {
    calls.push_back(pass);
    // Recording starts inside the wrapped hook, so the same beforePass call must already answer
    // with the next look, 7 + 20 = 27, which comes before 1000.
    if (pass == 7) {
      EXPECT_TRUE(recording.start());  // "at 7 record start"
    }
  };
  EXPECT_EQ(recording.beforePass(2).nextCall, 1000u);  // not recording: the front end's own wish
  EXPECT_EQ(recording.beforePass(7).nextCall, 27u);
  ASSERT_EQ(log.frames.size(), 1u);
  EXPECT_EQ(recording.beforePass(27).nextCall, 47u);  // the screen did not change: no frame
  machine.textScreen().write("x");
  // The "x" written before pass 30 waits for the look at 47, so its frame is timed (47 - 7) ms =
  // 0.040 s.
  EXPECT_EQ(recording.beforePass(30).nextCall, 47u);  // between two looks
  EXPECT_EQ(recording.beforePass(47).nextCall, 67u);
  machine.textScreen().write("y");
  // The run ends after 52 passes, so the "y" is caught as the screen stands before pass 53: 53 - 7
  // = 46 ms.
  recording.runEnded({core::RunEnding::Way::System, 0, "", 52});
  ASSERT_EQ(log.frames.size(), 3u);
  EXPECT_DOUBLE_EQ(log.frames[0].second, 0);
  EXPECT_DOUBLE_EQ(log.frames[1].second, 0.040);
  EXPECT_DOUBLE_EQ(log.frames[2].second, 0.046);  // before pass 53
  EXPECT_DOUBLE_EQ(log.finishedAt, 0.046);
  EXPECT_FALSE(recorder.recording());
}

}  // namespace
}  // namespace vx::host
