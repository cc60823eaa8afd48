// Headless recordings, run as a user runs them: the frames of a replay's recording are the
// screens its screenshots show at the same passes, timed by the passes alone.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "host/Png.h"
#include "support/GifFrames.h"
#include "support/Subprocess.h"
#include "support/TempDir.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The demonstration desktop, its buttons pressed: "boxes", "fills", "count me".
std::string clicks() {
  return "at 200 mouse 390 300 1\nat 205 mouse 390 300 0\nat 300 mouse 480 300 1\nat 305 mouse 480 300 0\n"
         "at 400 mouse 80 250 1\nat 405 mouse 80 250 0\n";
}

void copyDesktop(const TempDir& dir) {
  dir.write("desktop.scr", slurp(fs::path(VORANEX_SOURCE_DIR) / "examples" / "desktop.scr"));
}

TEST(HeadlessRecording, FramesAreTheScreensOfTheReplayAtItsSampledPasses) {
  TempDir dir;
  copyDesktop(dir);
  // The recording looks before every 20th pass from its start; so do these screenshots.
  constexpr int kStart = 150, kStop = 610;
  std::string replay = clicks() + "at " + std::to_string(kStart) + " record start\nat " + std::to_string(kStop) +
                       " record stop\n";
  for (int pass = kStart; pass < kStop; pass += 20)
    replay += "at " + std::to_string(pass) + " screenshot s" + std::to_string(pass) + ".png\n";
  dir.write("replay.txt", replay);
  const auto run = runProgram({"--headless", "--max-passes", "700", "--input", "replay.txt", "--capture-dir", "caps",
                               "desktop.scr"},
                              dir.path());
  ASSERT_EQ(run.status, 4) << run.err;
  EXPECT_EQ(run.err, "");
  ASSERT_TRUE(dir.exists("caps/desktop-0001.gif"));
  const auto animation = readGif(dir.path() / "caps" / "desktop-0001.gif");
  ASSERT_TRUE(animation.has_value());

  // What the recording must hold: each screenshot that differs from the one before, for as
  // long as it stayed (a pass is a millisecond: 20 passes, two hundredths of a second).
  struct Expected {
    host::RgbImage picture;
    int firstPass;
  };
  std::vector<Expected> expected;
  for (int pass = kStart; pass < kStop; pass += 20) {
    auto shot = host::readPng(dir.path() / ("s" + std::to_string(pass) + ".png"));
    ASSERT_TRUE(shot.has_value()) << pass;
    if (expected.empty() || expected.back().picture.pixels != shot->pixels) expected.push_back({*shot, pass});
  }
  ASSERT_GE(expected.size(), 4u);  // the three clicks changed the screen
  ASSERT_EQ(animation->frames.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const int until = i + 1 < expected.size() ? expected[i + 1].firstPass : kStop;
    EXPECT_EQ(animation->frames[i].picture.pixels, expected[i].picture.pixels) << "frame " << i;
    EXPECT_EQ(animation->frames[i].delay, (until - expected[i].firstPass) / 10) << "frame " << i;
  }
}

// --record takes the whole run; it ends with the screen as the run left it, which is also
// what --screenshot writes (the desktop, not the text screen the clean-up returns to), and a
// replay gives the same file on every run.
TEST(HeadlessRecording, RecordTakesTheWholeRunTheSameEveryTime) {
  TempDir dir;
  copyDesktop(dir);
  dir.write("replay.txt", clicks());
  std::string first;
  for (const char* file : {"one.gif", "two.gif"}) {
    const auto run = runProgram({"--headless", "--max-passes", "500", "--input", "replay.txt", "--record", file,
                                 "--screenshot", "end.png", "desktop.scr"},
                                dir.path());
    ASSERT_EQ(run.status, 4) << run.err;
    EXPECT_EQ(run.err, "");
    if (first.empty()) first = slurp(dir.path() / file);
    else EXPECT_EQ(slurp(dir.path() / file), first) << "a replay gives the same recording";
  }
  const auto animation = readGif(dir.path() / "one.gif");
  ASSERT_TRUE(animation.has_value());
  EXPECT_EQ(animation->width, 640);
  EXPECT_EQ(animation->height, 480);
  EXPECT_TRUE(animation->loops);
  ASSERT_GE(animation->frames.size(), 3u);
  EXPECT_EQ(animation->frames[0].height, 400) << "it starts with the text screen";
  const auto end = host::readPng(dir.path() / "end.png");
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->height, 480) << "--screenshot shows the desktop the run left";
  EXPECT_EQ(animation->frames.back().picture.pixels, end->pixels);

  const auto bad = runProgram({"--headless", "--record", "no/such/folder/r.gif", "desktop.scr"}, dir.path());
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err, "voranex: cannot write no/such/folder/r.gif: No such file or directory\n");
}

}  // namespace
}  // namespace vx::test
