// The public BMP conformance suite, kept in tests/data/bmpsuite: good pictures against the
// suite's reference renderings, bad pictures for robustness. A missing suite fails the tests.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "image/BmpFile.h"
#include "unit/image/BmpBuilder.h"
#include "unit/image/PictureFixture.h"

namespace vx::image {
namespace {

const std::filesystem::path kSuite = std::filesystem::path(VORANEX_SOURCE_DIR) / "tests" / "data" / "bmpsuite";

// A reference rendering of the suite (its html/ folder) by its size and a digest of its
// pixels: FNV-1a over the red, green and blue bytes of every pixel, rows from the top, less
// the last column and the last row, which the system never draws.
struct Reference {
  int width, height;
  uint64_t digest;
};

constexpr Reference kPal1{127, 64, 0xc71e170ebf86978f}, kPal1bg{127, 64, 0xd78815d1afe6a907},
    kPal4{127, 64, 0xc883ecb585b8f84b}, kPal4gs{127, 64, 0xe340b8ab2a81f9b4}, kPal8{127, 64, 0x06c840bab970062d},
    kPal8gs{127, 64, 0x1f2e252b19cd9763}, kPal8w124{124, 61, 0x6f7b9c87e78a5fb4},
    kPal8w125{125, 62, 0xb48c84d29e14ad3d}, kPal8w126{126, 63, 0xdc7be9a5fc79ab93},
    kPal8nonsquare{127, 32, 0x2cde6fd7eb7a6045}, kRgb24{127, 64, 0x6560cf697aadf13c};

struct GoodPicture {
  const char* file;  // in g/
  std::optional<Reference> reference;
  std::optional<BmpRefusal> refusal;  // when there is no reference: why the reader refuses it
};

const GoodPicture kGood[] = {
    {"pal1", kPal1, {}},
    {"pal1wb", kPal1, {}},
    {"pal1bg", kPal1bg, {}},
    {"pal4", kPal4, {}},
    {"pal4gs", kPal4gs, {}},
    {"pal4rle", {}, BmpRefusal::Compressed},
    {"pal8", kPal8, {}},
    {"pal8-0", kPal8, {}},
    {"pal8gs", kPal8gs, {}},
    {"pal8rle", {}, BmpRefusal::Compressed},
    {"pal8w124", kPal8w124, {}},
    {"pal8w125", kPal8w125, {}},
    {"pal8w126", kPal8w126, {}},
    {"pal8topdown", {}, BmpRefusal::TopDown},
    {"pal8nonsquare", kPal8nonsquare, {}},
    {"pal8os2", {}, BmpRefusal::ShortInfoHeader},
    {"pal8v4", kPal8, {}},
    {"pal8v5", kPal8, {}},
    {"rgb16", {}, BmpRefusal::UnsupportedBitDepth},
    {"rgb16-565", {}, BmpRefusal::Compressed},  // bit fields
    {"rgb16-565pal", {}, BmpRefusal::Compressed},
    {"rgb16bfdef", {}, BmpRefusal::Compressed},
    {"rgb24", kRgb24, {}},
    {"rgb24pal", kRgb24, {}},
    {"rgb32", {}, BmpRefusal::UnsupportedBitDepth},
    {"rgb32bf", {}, BmpRefusal::Compressed},
    {"rgb32bfdef", {}, BmpRefusal::Compressed},
};

// What the reader makes of each bad picture: refused, and why, or drawn (nothing).
const std::map<std::string, std::optional<BmpRefusal>> kBad = {
    {"badbitcount.bmp", BmpRefusal::UnsupportedBitDepth},
    {"badbitssize.bmp", std::nullopt},
    {"baddens1.bmp", std::nullopt},
    {"baddens2.bmp", std::nullopt},
    {"badfilesize.bmp", std::nullopt},
    {"badheadersize.bmp", std::nullopt},
    {"badplanes.bmp", std::nullopt},
    {"badrle.bmp", BmpRefusal::Compressed},
    {"badrle4.bmp", BmpRefusal::Compressed},
    {"badrle4bis.bmp", BmpRefusal::Compressed},
    {"badrle4ter.bmp", BmpRefusal::Compressed},
    {"badrlebis.bmp", BmpRefusal::Compressed},
    {"badrleter.bmp", BmpRefusal::Compressed},
    {"badwidth.bmp", BmpRefusal::SizeOutOfRange},
    {"reallybig.bmp", BmpRefusal::SizeOutOfRange},
    {"rgb16-880.bmp", BmpRefusal::Compressed},
    {"rletopdown.bmp", BmpRefusal::Compressed},
};

std::string GoodName(const GoodPicture& good) { return "g\\" + std::string(good.file) + ".bmp"; }

// The drawn area of a picture at (0, 0), as stored pixels, rows from the top.
std::vector<uint32_t> Drawn(const testing::PictureMachine& pc, const Reference& reference) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < reference.height - 1; ++y)
    for (int x = 0; x < reference.width - 1; ++x) pixels.push_back(pc.pixel(x, y));
  return pixels;
}

uint64_t Digest(const std::vector<uint32_t>& rgb) {
  uint64_t digest = 0xcbf29ce484222325u;
  for (uint32_t pixel : rgb)
    for (int shift : {16, 8, 0}) digest = (digest ^ (pixel >> shift & 0xFF)) * 0x100000001b3u;
  return digest;
}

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
  void SetUp() override { ASSERT_TRUE(std::filesystem::exists(kSuite / "g")) << "no BMP suite at " << kSuite; }
  testing::PictureMachine pc{kSuite};
  int16_t depth() const { return GetParam(); }

  // A good picture drawn on a 32-bit screen, checked against its reference: the reference's
  // own colours, pixel for pixel.
  std::vector<uint32_t> referencePixels(const GoodPicture& good) {
    testing::PictureMachine trueColour{kSuite};
    trueColour.mode(640, 480, 32);
    EXPECT_EQ(trueColour.pictures.DrawBmpFile(GoodName(good), 0, 0), std::nullopt);
    std::vector<uint32_t> pixels = Drawn(trueColour, *good.reference);
    EXPECT_EQ(Digest(pixels), good.reference->digest) << "differs from the suite's reference";
    return pixels;
  }
};

// Direct-colour screens show the reference exactly, reduced to 15 or 16 bits where needed.
class BmpSuiteDirectColour : public BmpSuite {};

TEST_P(BmpSuiteDirectColour, GoodPicturesMatchTheirReferenceLessTheLastColumnAndRow) {
  pc.mode(640, 480, depth());
  for (const GoodPicture& good : kGood) {
    if (!good.reference) continue;
    SCOPED_TRACE(good.file);
    const std::vector<uint32_t> reference = referencePixels(good);
    const int width = good.reference->width, height = good.reference->height;
    pc.display.ClearView(0);
    ASSERT_EQ(pc.pictures.DrawBmpFile(GoodName(good), 0, 0), std::nullopt);
    std::vector<uint32_t> drawn = Drawn(pc, *good.reference);
    int mismatches = 0;
    for (size_t k = 0; k < drawn.size(); ++k)
      if (drawn[k] != Stored(reference[k], depth()) && mismatches++ < 5)
        ADD_FAILURE() << "pixel " << k % (width - 1) << "," << k / (width - 1) << ": " << std::hex << drawn[k]
                      << " not " << Stored(reference[k], depth());
    for (int y = 0; y <= height; ++y) ASSERT_EQ(pc.pixel(width - 1, y), 0u) << y;
    for (int x = 0; x <= width; ++x) ASSERT_EQ(pc.pixel(x, height - 1), 0u) << x;
    EXPECT_EQ(mismatches, 0);
  }
}

TEST_P(BmpSuite, RefusedPicturesSayWhyAndDrawNothing) {
  pc.mode(640, 480, depth());
  for (const GoodPicture& good : kGood) {
    if (good.reference) continue;
    SCOPED_TRACE(good.file);
    EXPECT_EQ(pc.pictures.DrawBmpFile(GoodName(good), 0, 0), good.refusal);
    for (int y = 0; y < 130; ++y)
      for (int x = 0; x < 130; ++x) ASSERT_EQ(pc.pixel(x, y), 0u) << x << "," << y;
  }
}

TEST_P(BmpSuite, BadPicturesNeitherCrashNorHangNorKeepMemory) {
  pc.mode(640, 480, depth());
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kSuite / "b")) {
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    auto expected = kBad.find(name);
    ASSERT_NE(expected, kBad.end()) << "a bad picture without its expected result";
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(pc.pictures.DrawBmpFile("b\\" + name, 0, 0), expected->second);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(pc.machine.xms().blockCount(), 0u);
    ++seen;
  }
  EXPECT_EQ(seen, int(kBad.size()));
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
    if (!good.reference) continue;
    SCOPED_TRACE(good.file);
    const std::vector<uint32_t> reference = referencePixels(good);
    pc.display.ClearView(0);
    ASSERT_EQ(pc.pictures.DrawBmpFile(GoodName(good), 0, 0), std::nullopt);
    const std::vector<uint32_t> drawn = Drawn(pc, *good.reference);
    // The entries the picture loaded: those whose colours changed cannot be told apart from
    // the rest, so every entry that a drawn pixel uses takes part.
    bool used[256] = {};
    for (uint32_t index : drawn) used[index] = true;
    double error = 0;
    int farther = 0;
    for (size_t k = 0; k < drawn.size(); ++k) {
      uint32_t rgb = reference[k];
      int r = int(rgb >> 19), g = int(rgb >> 11 & 31), b = int(rgb >> 3 & 31);
      auto distance = [&](const machine::DacEntry& e) {
        return (e.red / 2 - r) * (e.red / 2 - r) + (e.green / 2 - g) * (e.green / 2 - g) +
               (e.blue / 2 - b) * (e.blue / 2 - b);
      };
      const machine::DacEntry& shown = pc.dac(int(drawn[k]));
      for (int i = 0; i < 256; ++i)
        if (used[i] && distance(pc.dac(i)) < distance(shown)) {
          ++farther;
          break;
        }
      error += std::sqrt(double(distance(shown)));
    }
    EXPECT_EQ(farther, 0);
    EXPECT_LT(error / double(drawn.size()), 2.0) << "mean distance in 5-bit steps";
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, BmpSuiteEightBit, ::testing::Values<int16_t>(8), DepthName);

}  // namespace
}  // namespace vx::image
