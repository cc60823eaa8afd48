// The public BMP conformance suite: good pictures against their reference renderings, bad
// pictures for robustness. Skipped when the suite is not on this machine.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>

#include "host/Png.h"
#include "image/ColourQuantizer.h"
#include "unit/image/PictureFixture.h"

namespace vx::image {
namespace {

// The conformance suite lives in the shared folder beside the checkout.
const std::filesystem::path kSuite = std::filesystem::path(VORANEX_SOURCE_DIR) / ".." / "shared" / "bmpsuite";

struct GoodPicture {
  const char* file;       // in g/
  const char* reference;  // in html/; nullptr: the reader refuses the picture
};

const GoodPicture kGood[] = {
    {"pal1", "pal1"},           {"pal1wb", "pal1"},          {"pal1bg", "pal1bg"},
    {"pal4", "pal4"},           {"pal4gs", "pal4gs"},        {"pal4rle", nullptr},
    {"pal8", "pal8"},           {"pal8-0", "pal8"},          {"pal8gs", "pal8gs"},
    {"pal8rle", nullptr},       {"pal8w124", "pal8w124"},    {"pal8w125", "pal8w125"},
    {"pal8w126", "pal8w126"},   {"pal8topdown", nullptr},    {"pal8nonsquare", "pal8nonsquare-e"},
    {"pal8os2", nullptr},       {"pal8v4", "pal8"},          {"pal8v5", "pal8"},
    {"rgb16", nullptr},         {"rgb16-565", nullptr},      {"rgb16-565pal", nullptr},
    {"rgb16bfdef", nullptr},    {"rgb24", "rgb24"},          {"rgb24pal", "rgb24"},
    {"rgb32", nullptr},         {"rgb32bf", nullptr},        {"rgb32bfdef", nullptr},
};

// The reference colour as the screen's depth stores it.
uint32_t Stored(uint32_t rgb, int depth) {
  uint32_t r = rgb >> 16, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
  switch (depth) {
    case 15: return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
    case 16: return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
    default: return rgb;
  }
}

class BmpSuite : public ::testing::TestWithParam<int16_t> {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kSuite / "g")) GTEST_SKIP() << "no BMP suite at " << kSuite;
  }
  testing::PictureMachine pc{kSuite};
  int16_t depth() const { return GetParam(); }
};

// Direct-colour screens show the reference exactly, reduced to 15 or 16 bits where needed.
class BmpSuiteDirectColour : public BmpSuite {};

TEST_P(BmpSuiteDirectColour, GoodPicturesMatchTheirReferenceLessTheLastColumnAndRow) {
  pc.mode(640, 480, depth());
  for (const GoodPicture& good : kGood) {
    if (good.reference == nullptr) continue;
    SCOPED_TRACE(good.file);
    auto reference = host::readPng(kSuite / "html" / (std::string(good.reference) + ".png"));
    ASSERT_TRUE(reference);
    pc.display.ClearView(0);
    pc.pictures.DrawBmpFile("g\\" + std::string(good.file) + ".bmp", 0, 0);
    int mismatches = 0;
    for (int y = 0; y < reference->height - 1; ++y)
      for (int x = 0; x < reference->width - 1; ++x)
        if (pc.pixel(x, y) != Stored(reference->at(x, y), depth()) && mismatches++ < 5)
          ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << pc.pixel(x, y) << " not "
                        << Stored(reference->at(x, y), depth());
    for (int y = 0; y <= reference->height; ++y) ASSERT_EQ(pc.pixel(reference->width - 1, y), 0u) << y;
    for (int x = 0; x <= reference->width; ++x) ASSERT_EQ(pc.pixel(x, reference->height - 1), 0u) << x;
    EXPECT_EQ(mismatches, 0);
  }
}

TEST_P(BmpSuite, RefusedPicturesDrawNothing) {
  pc.mode(640, 480, depth());
  for (const GoodPicture& good : kGood) {
    if (good.reference != nullptr) continue;
    SCOPED_TRACE(good.file);
    pc.pictures.DrawBmpFile("g\\" + std::string(good.file) + ".bmp", 0, 0);
    for (int y = 0; y < 130; ++y)
      for (int x = 0; x < 130; ++x) ASSERT_EQ(pc.pixel(x, y), 0u) << x << "," << y;
  }
}

TEST_P(BmpSuite, BadPicturesNeitherCrashNorHangNorKeepMemory) {
  pc.mode(640, 480, depth());
  for (const auto& entry : std::filesystem::directory_iterator(kSuite / "b")) {
    SCOPED_TRACE(entry.path().filename().string());
    auto start = std::chrono::steady_clock::now();
    pc.pictures.DrawBmpFile("b\\" + entry.path().filename().string(), 0, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(pc.machine.xms().blockCount(), 0u);
  }
}

std::string DepthName(const ::testing::TestParamInfo<int16_t>& info) { return std::to_string(info.param) + "bits"; }

INSTANTIATE_TEST_SUITE_P(Depths, BmpSuite, ::testing::Values<int16_t>(8, 15, 16, 24, 32), DepthName);
INSTANTIATE_TEST_SUITE_P(Depths, BmpSuiteDirectColour, ::testing::Values<int16_t>(15, 16, 24, 32), DepthName);

// On an 8-bit screen every drawn pixel shows the loaded palette entry nearest to its colour,
// and that entry stays close to the reference.
class BmpSuiteEightBit : public BmpSuite {};

TEST_P(BmpSuiteEightBit, GoodPicturesShowTheNearestLoadedColour) {
  pc.mode(640, 480, 8);
  for (const GoodPicture& good : kGood) {
    if (good.reference == nullptr) continue;
    SCOPED_TRACE(good.file);
    auto reference = host::readPng(kSuite / "html" / (std::string(good.reference) + ".png"));
    ASSERT_TRUE(reference);
    pc.display.ClearView(0);
    pc.pictures.DrawBmpFile("g\\" + std::string(good.file) + ".bmp", 0, 0);
    // The entries the picture loaded: those whose colours changed cannot be told apart from
    // the rest, so every entry that a drawn pixel uses takes part.
    bool used[256] = {};
    for (int y = 0; y < reference->height - 1; ++y)
      for (int x = 0; x < reference->width - 1; ++x) used[pc.pixel(x, y)] = true;
    double error = 0;
    int pixels = 0, farther = 0;
    for (int y = 0; y < reference->height - 1; ++y)
      for (int x = 0; x < reference->width - 1; ++x) {
        uint32_t rgb = reference->at(x, y);
        int r = int(rgb >> 19), g = int(rgb >> 11 & 31), b = int(rgb >> 3 & 31);
        auto distance = [&](const machine::DacEntry& e) {
          return (e.red / 2 - r) * (e.red / 2 - r) + (e.green / 2 - g) * (e.green / 2 - g) +
                 (e.blue / 2 - b) * (e.blue / 2 - b);
        };
        const machine::DacEntry& shown = pc.dac(pc.pixel(x, y));
        for (int k = 0; k < 256; ++k)
          if (used[k] && distance(pc.dac(k)) < distance(shown)) {
            ++farther;
            break;
          }
        error += std::sqrt(double(distance(shown)));
        ++pixels;
      }
    EXPECT_EQ(farther, 0);
    EXPECT_LT(error / pixels, 2.0) << "mean distance in 5-bit steps";
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, BmpSuiteEightBit, ::testing::Values<int16_t>(8), DepthName);

}  // namespace
}  // namespace vx::image
