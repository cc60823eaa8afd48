#include <gtest/gtest.h>

#include <cstdlib>

#include "host/gif/GifRecording.h"
#include "support/GifFrames.h"
#include "support/TempDir.h"

namespace vx::host {
namespace {

RgbImage filled(int width, int height, uint32_t colour) {
  return {width, height, std::vector<uint32_t>(size_t(width) * size_t(height), colour)};
}

void paint(RgbImage& picture, int left, int top, int width, int height, uint32_t colour) {
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)] = colour;
}

test::GifAnimation record(const std::filesystem::path& file, const std::vector<std::pair<RgbImage, double>>& frames,
                          double end) {
  auto recording = openGifRecording(file);
  EXPECT_TRUE(recording) << recording.message();
  for (const auto& [picture, seconds] : frames) (*recording)->frame(picture, seconds);
  EXPECT_TRUE((*recording)->finish(end));
  auto animation = test::readGif(file);
  EXPECT_TRUE(animation.has_value());
  return animation.value_or(test::GifAnimation{});
}

// Pictures of up to 256 colours come back exactly; a picture like the one before adds no
// frame, a change stores only its rectangle, and each frame lasts until the next one came.
TEST(GifRecording, StoresOnlyChangesWithTheirRealDelays) {
  test::TempDir dir;
  RgbImage a = filled(64, 40, 0x123456);
  paint(a, 0, 0, 8, 8, 0xFF0000);
  RgbImage b = a;
  paint(b, 10, 20, 5, 3, 0x00FF00);
  RgbImage c = b;
  paint(c, 60, 39, 4, 1, 0xFFFFFF);
  const auto animation = record(dir.path() / "r.gif", {{a, 0}, {b, 0.25}, {b, 0.5}, {c, 0.73}}, 2.0);
  EXPECT_EQ(animation.width, 64);
  EXPECT_EQ(animation.height, 40);
  EXPECT_TRUE(animation.loops);
  ASSERT_EQ(animation.frames.size(), 3u);
  EXPECT_EQ(animation.frames[0].picture.pixels, a.pixels);
  EXPECT_EQ(animation.frames[1].picture.pixels, b.pixels);
  EXPECT_EQ(animation.frames[2].picture.pixels, c.pixels);
  EXPECT_EQ(animation.frames[0].delay, 25);
  EXPECT_EQ(animation.frames[1].delay, 48);
  EXPECT_EQ(animation.frames[2].delay, 127);
  const auto& changed = animation.frames[1];
  EXPECT_EQ((std::vector<int>{changed.left, changed.top, changed.width, changed.height}),
            (std::vector<int>{10, 20, 5, 3}));
}

// Players stretch frames shorter than two hundredths: a picture that replaces another sooner
// takes its place.
TEST(GifRecording, APictureWithinTheShortestDelayReplacesTheOneBefore) {
  test::TempDir dir;
  RgbImage a = filled(8, 8, 1), b = filled(8, 8, 2), c = filled(8, 8, 3);
  const auto animation = record(dir.path() / "r.gif", {{a, 0}, {b, 0.012}, {c, 0.5}, {a, 0.51}}, 0.515);
  ASSERT_EQ(animation.frames.size(), 2u);
  EXPECT_EQ(animation.frames[0].picture.pixels, b.pixels);
  EXPECT_EQ(animation.frames[0].delay, 50);
  EXPECT_EQ(animation.frames[1].picture.pixels, a.pixels);
  EXPECT_EQ(animation.frames[1].delay, 2);  // the last frame lasts at least the shortest delay
}

// The animation is as large as its largest picture; a smaller one shows on black.
TEST(GifRecording, ThePicturesSizeMayChange) {
  test::TempDir dir;
  RgbImage text = filled(64, 40, 0x0000AA), desktop = filled(64, 48, 0x336699);
  const auto animation = record(dir.path() / "r.gif", {{text, 0}, {desktop, 0.1}, {text, 0.2}}, 0.3);
  EXPECT_EQ(animation.width, 64);
  EXPECT_EQ(animation.height, 48);
  ASSERT_EQ(animation.frames.size(), 3u);
  EXPECT_EQ(animation.frames[1].picture.pixels, desktop.pixels);
  RgbImage onBlack = filled(64, 48, 0);
  paint(onBlack, 0, 0, 64, 40, 0x0000AA);
  EXPECT_EQ(animation.frames[2].picture.pixels, onBlack.pixels);
}

// More than 256 colours are brought down to 256 chosen for the frame, dithered: close on the whole.
TEST(GifRecording, APictureOfManyColoursComesBackClose) {
  test::TempDir dir;
  RgbImage many{64, 64, {}};
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) many.pixels.push_back(uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | uint32_t((x + y) * 2));
  const auto animation = record(dir.path() / "r.gif", {{many, 0}}, 0.1);
  ASSERT_EQ(animation.frames.size(), 1u);
  long worst = 0, total = 0;
  for (size_t i = 0; i < many.pixels.size(); ++i)
    for (int shift : {0, 8, 16}) {
      long difference = std::labs(long((many.pixels[i] >> shift) & 0xFF) -
                                  long((animation.frames[0].picture.pixels[i] >> shift) & 0xFF));
      worst = std::max(worst, difference);
      total += difference;
    }
  EXPECT_LE(total / long(many.pixels.size() * 3), 8) << "the mean error of a component";
  EXPECT_LE(worst, 64);
}

TEST(GifRecording, AFileThatCannotBeWrittenIsReported) {
  auto none = openGifRecording("/nonexistent/folder/r.gif");
  ASSERT_FALSE(none);
  EXPECT_EQ(none.message(), "cannot write /nonexistent/folder/r.gif: No such file or directory");
  auto full = openGifRecording("/dev/full");
  ASSERT_TRUE(full);
  (*full)->frame(filled(200, 200, 5), 0);
  auto finished = (*full)->finish(1);
  ASSERT_FALSE(finished);
  EXPECT_EQ(finished.message(), "cannot write /dev/full: No space left on device");
}

}  // namespace
}  // namespace vx::host
