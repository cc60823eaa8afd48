#include "image/Pictures.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <optional>
#include <string>

#include "image/BackgroundImage.h"
#include "image/ScaledDrawing.h"
#include "unit/image/BmpBuilder.h"
#include "unit/image/PictureFixture.h"

namespace vx::image {
namespace {

using testing::MakeBmp;
using testing::PictureTest;
using testing::Recipe;

// Every pixel of the picture differs from every other and from black.
uint32_t Distinct(int x, int y) { return uint32_t(0x400000 | (y + 1) << 8 | (x + 1)); }

std::string Picture24(int width, int height) {
  testing::BmpRecipe r = Recipe(width, height, 24);
  r.pixel = Distinct;
  return MakeBmp(r);
}

// The area of the screen that differs from black, as (left, top, right, bottom), inclusive.
struct Area {
  // The starting values are an empty area that the first coloured pixel replaces through min and
  // max. An untouched screen therefore compares equal to Area{}.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool operator==(const Area&) const = default;
};

// This is a bounding box: it shows how far the drawing reached, not that all pixels inside were
// set, which is why tests also compare single pixels.
Area DrawnArea(const testing::PictureMachine& pc) {
  Area a;
  for (int y = 0; y < pc.display.height(); ++y)
    for (int x = 0; x < pc.display.width(); ++x)
      if (pc.pixel(x, y) != 0) a = {std::min(a.left, x), std::min(a.top, y), std::max(a.right, x), std::max(a.bottom, y)};
  return a;
}

TEST_F(PictureTest, NaturalSizeLeavesOutTheLastColumnAndRow) {
  pc.mode(640, 480, 32);
  write("ten.bmp", Picture24(10, 10));
  EXPECT_EQ(pc.pictures.DrawBmpFile("ten.bmp", 1, 1), std::nullopt);
  // Nine of the ten columns and rows are drawn, so from 1 they reach 9.
  EXPECT_EQ(DrawnArea(pc), (Area{1, 1, 9, 9}));
  for (int j = 0; j < 9; ++j)
    for (int i = 0; i < 9; ++i) ASSERT_EQ(pc.pixel(1 + i, 1 + j), Distinct(i, j)) << i << "," << j;
}

TEST_F(PictureTest, SmallPicturesDrawOnePixelOrNothing) {
  pc.mode(640, 480, 32);
  struct Case {
    int width, height;
    // A 2 x 2 picture less its last column and row is one pixel; with a side of 1 nothing is left.
    Area drawn;
  } cases[] = {{2, 2, {5, 5, 5, 5}}, {1, 5, {}}, {5, 1, {}}};
  for (const Case& c : cases) {
    pc.display.ClearView(0);
    write("small.bmp", Picture24(c.width, c.height));
    pc.pictures.DrawBmpFile("small.bmp", 5, 5);
    EXPECT_EQ(DrawnArea(pc), c.drawn) << c.width << "x" << c.height;
  }
  EXPECT_EQ(pc.pixel(5, 5), 0u);
}

TEST_F(PictureTest, PicturesPartlyOffTheScreenStartAtTheClipEdge) {
  pc.mode(640, 480, 32);
  write("p.bmp", Picture24(20, 12));
  pc.pictures.DrawBmpFile("p.bmp", -5, -3);
  // 19 x 11 pixels of the 20 x 12 are drawn. From (-5, -3) the first 5 columns and 3 rows are off
  // the screen, leaving source columns 5 to 18 and rows 3 to 10, that is 14 x 8 pixels.
  EXPECT_EQ(DrawnArea(pc), (Area{0, 0, 13, 7}));
  EXPECT_EQ(pc.pixel(0, 0), Distinct(5, 3));
  EXPECT_EQ(pc.pixel(13, 7), Distinct(18, 10));

  pc.display.ClearView(0);
  pc.pictures.DrawBmpFile("p.bmp", 630, 475);
  EXPECT_EQ(DrawnArea(pc), (Area{630, 475, 639, 479}));
  // These two just miss the screen: one starts a column past the right edge, the other ends at -19
  // + 18 = -1. The screen is not cleared first, so the earlier area must come out unchanged.
  pc.pictures.DrawBmpFile("p.bmp", 640, 0);
  pc.pictures.DrawBmpFile("p.bmp", -19, 0);
  EXPECT_EQ(DrawnArea(pc), (Area{630, 475, 639, 479}));
}

TEST_F(PictureTest, StretchingSpreadsTheDrawnAreaOverTheTarget) {
  pc.mode(640, 480, 32);
  // The drawn area is 320 x 240, so a target of 640 x 480 doubles it exactly and each source pixel
  // covers 2 x 2. Placed at (1, 1), the target loses its last column and row to the screen's edge.
  write("p.bmp", Picture24(321, 241));
  pc.pictures.SetImageStretch(1);
  pc.pictures.SetStretchSize(640, 480);
  pc.pictures.DrawBmpFile("p.bmp", 1, 1);
  EXPECT_EQ(DrawnArea(pc), (Area{1, 1, 639, 479}));
  for (int y = 1; y < 480; ++y)
    for (int x = 1; x < 640; ++x) ASSERT_EQ(pc.pixel(x, y), Distinct((x - 1) / 2, (y - 1) / 2)) << x << "," << y;

  // Shrinking: 11 x 11 onto 5 x 5 steps by 2.0.
  pc.display.ClearView(0);
  write("q.bmp", Picture24(11, 11));
  pc.pictures.SetStretchSize(5, 5);
  pc.pictures.DrawBmpFile("q.bmp", 0, 0);
  EXPECT_EQ(DrawnArea(pc), (Area{0, 0, 4, 4}));
  // Target column 4 and row 3 take source column 8 and row 6.
  EXPECT_EQ(pc.pixel(4, 3), Distinct(8, 6));

  // A target size of 0 draws nothing.
  pc.display.ClearView(0);
  pc.pictures.SetStretchSize(0, 5);
  pc.pictures.DrawBmpFile("q.bmp", 0, 0);
  EXPECT_EQ(DrawnArea(pc), Area{});
}

TEST_F(PictureTest, ColoursTakeTheScreensPixelFormat) {
  // The same red goes through a palette and through direct colour, and both must give the same
  // stored pixel. Of the 3 x 2 picture, columns 0 and 1 of row 0 are drawn, so (2, 0) stays black.
  testing::BmpRecipe indexed = Recipe(3, 2, 1);
  indexed.palette = {0x000000, 0xFF0000};
  indexed.pixel = [](int, int) { return 1u; };
  write("red1.bmp", MakeBmp(indexed));
  testing::BmpRecipe trueColour = Recipe(3, 2, 24);
  trueColour.pixel = [](int, int) { return 0xFF0000u; };
  write("red24.bmp", MakeBmp(trueColour));
  struct Case {
    int16_t depth;
    uint32_t red;
  } cases[] = {{15, 0x7C00}, {16, 0xF800}, {24, 0xFF0000}, {32, 0xFF0000}};
  for (const Case& c : cases) {
    pc.mode(640, 480, c.depth);
    for (const char* name : {"red1.bmp", "red24.bmp"}) {
      pc.display.ClearView(0);
      pc.pictures.DrawBmpFile(name, 0, 0);
      EXPECT_EQ(pc.pixel(1, 0), c.red) << c.depth << " " << name;
      EXPECT_EQ(pc.pixel(2, 0), 0u) << c.depth << " " << name;
    }
  }
}

TEST_F(PictureTest, TwentyFourBitRowsCrossTheBankEnds) {
  // A 640-pixel row of 1920 bytes: row 34 holds the first 64 KB boundary inside pixel 85.
  pc.mode(640, 480, 24);
  // Of 641 columns 640 are drawn, filling the screen's width. Row 34 starts at byte 65280, so
  // pixel 85 takes bytes 65535 to 65537: one before the 64 KB boundary and two after it.
  write("wide.bmp", Picture24(641, 100));
  pc.pictures.DrawBmpFile("wide.bmp", 0, 0);
  for (int y = 30; y < 40; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(pc.pixel(x, y), Distinct(x, y) & 0xFFFFFF) << x << "," << y;
}

TEST_F(PictureTest, KeyColouredPixelsAreLeft) {
  pc.mode(640, 480, 16);
  // The blue background shows through where a pixel is skipped; black could not be told from a
  // pixel wrongly drawn as 0.
  pc.display.ClearView(pc.display.RgbToColour(0, 0, 255));
  const uint8_t line[8] = {0x00, 0xF8, 0xE0, 0x07, 0x00, 0xF8, 0x1F, 0x00};  // red, green, red, blue
  pc.display.setKeyColour(0xF800);
  // Step 0x10000 moves one source pixel per column. Columns 10 and 12 meet the red key and keep
  // the background, while column 11 gets green.
  DrawScaledRow(pc.display, line, 3, 10, 13, 0x10000, 0);
  EXPECT_EQ(pc.pixel(10, 3), 0x001Fu);
  EXPECT_EQ(pc.pixel(11, 3), 0x07E0u);
  EXPECT_EQ(pc.pixel(12, 3), 0x001Fu);
  EXPECT_EQ(pc.pixel(13, 3), 0x001Fu);
  // Steps beyond the line stop the row rather than read past it.
  pc.display.setKeyColour(-1);
  // With key -1 no stored colour matches, so red is drawn again. The ends 13 and 0 come in
  // reverse, yet column 0 gets red; the line's four pixels run out after column 3, so column 4
  // keeps the background.
  DrawScaledRow(pc.display, line, 4, 13, 0, 0x10000, 0);
  EXPECT_EQ(pc.pixel(0, 4), 0xF800u);
  EXPECT_EQ(pc.pixel(3, 4), 0x001Fu);
  EXPECT_EQ(pc.pixel(4, 4), 0x001Fu);
}

TEST_F(PictureTest, TheTopRowCutShortByTheFilesEndIsBlack) {
  pc.mode(640, 480, 32);
  std::string file = Picture24(4, 4);  // rows of 12 bytes, the top row last
  // The 6 missing bytes are pixels 2 and 3 of the top row. Pixels before the cut keep their
  // colours, and the row below, stored earlier in the file, is whole.
  write("cut.bmp", file.substr(0, file.size() - 6));
  pc.pictures.DrawBmpFile("cut.bmp", 0, 0);
  EXPECT_EQ(pc.pixel(1, 0), Distinct(1, 0));
  EXPECT_EQ(pc.pixel(2, 0), 0u);
  EXPECT_EQ(pc.pixel(2, 1), Distinct(2, 1));
}

TEST_F(PictureTest, RefusedPicturesSayWhyAndDrawNothingAndKeepNoBlock) {
  pc.mode(640, 480, 8);
  // An 8-bit screen is used so that a refused picture which still loaded its palette would show up
  // in the DAC.
  machine::DacEntry before = pc.dac(3);
  std::string cut = Picture24(4, 4);
  struct Case {
    const char* name;
    std::string file;  // empty: no such file
    BmpRefusal refusal;
  } cases[] = {
      {"narrow.bmp", Picture24(1, 20), BmpRefusal::OnePixelWide},
      {"topdown.bmp", Picture24(10, -10), BmpRefusal::TopDown},
      {"rle.bmp", MakeBmp(Recipe(10, 10, 8, 40, 1)), BmpRefusal::Compressed},
      {"os2.bmp", MakeBmp(Recipe(10, 10, 8, 12)), BmpRefusal::ShortInfoHeader},
      {"rgb16.bmp", MakeBmp(Recipe(10, 10, 16)), BmpRefusal::UnsupportedBitDepth},
      {"wide.bmp", Picture24(40000, 1), BmpRefusal::SizeOutOfRange},
      {"cut.bmp", cut.substr(0, cut.size() - 12), BmpRefusal::CutShort},
      {"header.bmp", cut.substr(0, 40), BmpRefusal::CutShort},
      {"text.bmp", "hello", BmpRefusal::NotBmp},
      {"missing.bmp", "", BmpRefusal::CannotOpen},
  };
  for (const Case& c : cases) {
    // The case with empty contents writes nothing, so its name leads to no file.
    if (!c.file.empty()) write(c.name, c.file);
    EXPECT_EQ(pc.pictures.DrawBmpFile(c.name, 0, 0), c.refusal) << c.name;
    EXPECT_EQ(DrawnArea(pc), Area{}) << c.name;
    EXPECT_EQ(pc.machine.xms().blockCount(), 0u) << c.name;
  }
  // A directory has a name that exists but cannot be read as a picture; it gets the same answer as
  // a missing file.
  std::filesystem::create_directory(root / "folder.bmp");
  EXPECT_EQ(pc.pictures.DrawBmpFile("folder.bmp", 0, 0), BmpRefusal::CannotOpen);
  EXPECT_EQ(pc.dac(3), before);

  // No mode is selected here, so the machine is still in its starting text mode. The file is one
  // pixel wide and would be refused for that as well, which shows that the screen is checked
  // first.
  testing::PictureMachine textMode(root);
  EXPECT_EQ(textMode.pictures.DrawBmpFile("narrow.bmp", 0, 0), BmpRefusal::UnsupportedScreen);
}

TEST(Pictures, NothingIsDrawnWithoutTheXmsDriverOrRoomInIt) {
  vx::test::TempDir folder;
  const std::filesystem::path& root = folder.path();
  std::ofstream(root / "p.bmp", std::ios::binary) << Picture24(1100, 1000);  // 3.2 MB in the store
  machine::MachineConfig small;
  small.extendedMemoryMiB = 2;
  testing::PictureMachine tight(root, small);
  tight.mode(640, 480, 32);
  EXPECT_EQ(tight.pictures.DrawBmpFile("p.bmp", 0, 0), BmpRefusal::NoExtendedMemory);
  EXPECT_EQ(DrawnArea(tight), Area{});

  testing::PictureMachine noDriver(root);
  noDriver.machine.setInterruptService(0x2F, nullptr);
  noDriver.mode(640, 480, 32);
  EXPECT_EQ(noDriver.pictures.DrawBmpFile("p.bmp", 0, 0), BmpRefusal::NoXmsDriver);
  EXPECT_EQ(DrawnArea(noDriver), Area{});
}

// An 8-bit picture with a 16-colour table ends before a full 256-entry palette would: the
// table is read as far as the file goes and the picture is drawn on every depth. Entries that
// lie beyond the file's end stay black.
TEST_F(PictureTest, APaletteThatTheFileCutsShortIsReadAsFarAsItGoes) {
  const uint32_t colours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  testing::BmpRecipe r = Recipe(9, 3, 8);
  r.paletteEntries = 16;
  r.palette = {colours[0], colours[1], colours[2], colours[3]};
  // Nine columns of which eight are drawn: 0 to 6 repeat the four colours, and 7 uses the entry
  // beyond the end.
  r.pixel = [](int x, int) { return x == 7 ? 255u : uint32_t(x % 4); };  // entry 255 lies beyond the end
  std::string file = MakeBmp(r);
  // The 154 bytes hold 100 after the headers, room for 25 entries of 4 bytes, where a full palette
  // would take 1024. Entry 255 is thus well past the end.
  ASSERT_EQ(file.size(), 54u + 64u + 3 * 12u);
  write("sixteen.bmp", file);

  for (int16_t depth : {15, 16, 24, 32}) {
    pc.mode(640, 480, depth);
    EXPECT_EQ(pc.pictures.DrawBmpFile("sixteen.bmp", 0, 0), std::nullopt) << depth;
    for (int x = 0; x < 8; ++x) {
      uint32_t c = x == 7 ? 0 : colours[x % 4];
      EXPECT_EQ(pc.pixel(x, 1), pc.display.RgbToPixel(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c))) << depth << " " << x;
    }
  }

  pc.mode(640, 480, 8);
  EXPECT_EQ(pc.pictures.DrawBmpFile("sixteen.bmp", 0, 0), std::nullopt);
  // A component of 255 keeps its top five bits, 31, and is loaded doubled as 62, not as the DAC's
  // maximum of 63.
  const machine::DacEntry expected[4] = {{62, 0, 0}, {0, 62, 0}, {0, 0, 62}, {62, 62, 62}};
  // The index a colour lands on is not fixed, so the test follows the pixel to its DAC entry and
  // compares the colour there.
  for (int x = 0; x < 7; ++x) EXPECT_EQ(pc.dac(pc.pixel(x, 1)), expected[x % 4]) << x;
  EXPECT_EQ(pc.dac(pc.pixel(7, 1)), (machine::DacEntry{0, 0, 0}));
}

// Peak resident memory of this process, in KiB.
long PeakKiB() {
  // On Linux ru_maxrss is in KiB and never falls, so a difference of two readings shows only a new
  // peak in between.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A valid 640 x 480 picture at the start of a sparse 3 GiB file costs what the picture alone
// costs: the file is read by rows, never held whole.
TEST_F(PictureTest, MemoryDoesNotGrowWithTheFilesSize) {
  pc.mode(640, 480, 32);
  testing::BmpRecipe r = Recipe(640, 480, 8);
  r.palette = {0x000000, 0x336699};
  r.pixel = [](int x, int y) { return uint32_t((x + y) & 1); };
  write("small.bmp", MakeBmp(r));
  write("huge.bmp", MakeBmp(r));
  // 3 GiB needs the unsigned 64-bit constant here, and still fits the 32-bit size field checked
  // below.
  std::filesystem::resize_file(root / "huge.bmp", 3ull << 30);  // a hole: no disk taken
  // The destructor deletes the file on every way out of the test, including the early return of a
  // failed ASSERT.
  struct Removed {
    std::filesystem::path path;
    ~Removed() { std::filesystem::remove(path); }
  } removed{root / "huge.bmp"};

  ASSERT_EQ(pc.pictures.DrawBmpFile("small.bmp", 0, 0), std::nullopt);
  const uint32_t shown = pc.pixel(1, 0);
  pc.display.ClearView(0);
  // Drawing the small twin first puts the ordinary cost of a picture into this reading, so what is
  // added later comes from the file's length.
  const long before = PeakKiB();
  ASSERT_EQ(pc.pictures.DrawBmpFile("huge.bmp", 0, 0), std::nullopt);
  EXPECT_LT(PeakKiB() - before, 16 * 1024) << "KiB more at the peak";
  EXPECT_EQ(pc.pixel(1, 0), shown);
  // 637 + 478 is odd like 1 + 0, so both pixels use palette entry 1; this one lies in the last
  // drawn row.
  EXPECT_EQ(pc.pixel(637, 478), shown);

  BmpInfoRecord info;
  ASSERT_TRUE(pc.pictures.ReadBmpInfo("huge.bmp", info));
  EXPECT_EQ(info.size, uint32_t(3ull << 30));
  EXPECT_LT(PeakKiB() - before, 16 * 1024) << "KiB more at the peak";
}

TEST(Pictures, TheExamplePicturesAreShownWhole) {
  const std::filesystem::path dir = std::filesystem::path(VORANEX_SOURCE_DIR) / "examples" / "pictures";
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no " << dir;
  testing::PictureMachine pc(dir);
  pc.mode(640, 480, 32);
  // The screen is filled with an unusual colour instead of black, so that black picture pixels
  // also count as drawn.
  const gfx::ColourValue sentinel = pc.display.RgbToColour(1, 2, 3);
  int pictures = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    BmpInfoRecord info;
    ASSERT_TRUE(pc.pictures.ReadBmpInfo(name, info));
    // The picture must fit the screen, or the count of pixels outside it would say nothing about
    // its right and lower edges.
    ASSERT_LE(info.width, 640);
    ASSERT_LE(info.height, 480);
    pc.display.ClearView(sentinel);
    pc.pictures.DrawBmpFile(name, 0, 0);
    int changed = 0, outside = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        bool inside = x < info.width - 1 && y < info.height - 1;
        if (pc.pixel(x, y) != sentinel) ++(inside ? changed : outside);
      }
    // A picture pixel that happens to have the sentinel's colour counts as unchanged, so half the
    // area is asked for and not all of it.
    EXPECT_GT(changed, (info.width - 1) * (info.height - 1) / 2);
    EXPECT_EQ(outside, 0);
    ++pictures;
  }
  EXPECT_GE(pictures, 4);
}

TEST_F(PictureTest, ReadBmpInfoGivesTheHeadersSizeAndTheFilesLength) {
  write("vga.bmp", MakeBmp(Recipe(640, 480, 8)));
  BmpInfoRecord info{1, 2, 3, 4};
  // The name differs from the file's in case and must still find it.
  ASSERT_TRUE(pc.pictures.ReadBmpInfo("VGA.BMP", info));
  EXPECT_EQ(info.width, 640);
  EXPECT_EQ(info.height, 480);
  EXPECT_EQ(info.bits, 8);
  // 54 bytes of headers, 1024 of palette and 640 * 480 of pixels make 308278.
  EXPECT_EQ(info.size, 308278u);
  // On failure the record must keep what the caller put in it.
  BmpInfoRecord untouched{1, 2, 3, 4};
  EXPECT_FALSE(pc.pictures.ReadBmpInfo("missing.bmp", untouched));
  EXPECT_EQ(untouched.width, 1);
  EXPECT_EQ(untouched.size, 4u);
}

TEST_F(PictureTest, EightBitScreensShowThePicturesOwnPalette) {
  pc.mode(640, 480, 8);
  machine::DacEntry beyond = pc.dac(200);
  testing::BmpRecipe r = Recipe(5, 3, 24);
  const uint32_t colours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  r.pixel = [&](int x, int) { return colours[x % 4]; };
  write("four.bmp", MakeBmp(r));
  pc.pictures.DrawBmpFile("four.bmp", 0, 0);
  const machine::DacEntry expected[4] = {{62, 0, 0}, {0, 62, 0}, {0, 0, 62}, {62, 62, 62}};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(pc.dac(pc.pixel(x, 1)), expected[x]) << x;
  // Four colours need few entries, and an entry the picture does not load keeps its earlier
  // colour.
  EXPECT_EQ(pc.dac(200), beyond);
}

TEST(BackgroundImage, CentringRoundsHalvesToEven) {
  struct Case {
    int16_t screenWidth, screenHeight, width, height, x, y;
  } cases[] = {{640, 480, 320, 200, 160, 140}, {640, 480, 321, 201, 160, 140}, {640, 480, 323, 203, 158, 138},
               {640, 480, 700, 500, -30, -10}, {640, 480, 701, 501, -30, -10}, {640, 480, 703, 503, -32, -12}};
  // For width 321 the margin is 319 / 2 = 159.5, which goes to 160; for 323 it is 158.5, which
  // goes to 158. Pictures larger than the screen follow the same rule below zero: 703 gives -31.5,
  // so -32.
  for (const Case& c : cases) {
    ScreenPosition at = centredPosition(c.screenWidth, c.screenHeight, c.width, c.height);
    EXPECT_EQ(at.x, c.x) << c.width;
    EXPECT_EQ(at.y, c.y) << c.height;
  }
}

TEST_F(PictureTest, BackgroundImagesAreCentredStretchedOrPlacedAtOneOne) {
  pc.mode(640, 480, 32);
  write("bg.bmp", Picture24(321, 201));
  struct Case {
    const char* option;
    // The drawn area is 320 x 200: centred at (160, 140) it ends at (479, 339). An unknown option
    // is treated like an empty one, at (1, 1).
    Area drawn;
  } cases[] = {{"center", {160, 140, 479, 339}}, {"stretch", {1, 1, 639, 479}}, {"", {1, 1, 320, 200}}, {"tiled", {1, 1, 320, 200}}};
  for (const Case& c : cases) {
    pc.display.ClearView(0);
    EXPECT_EQ(drawBackgroundImage(pc.pictures, "bg.bmp", c.option, 640, 480), std::nullopt) << c.option;
    EXPECT_EQ(DrawnArea(pc), c.drawn) << c.option;
    // Stretching is off again after each call, or the next picture would be stretched too; the
    // target size set for "stretch" remains, as the last check shows.
    EXPECT_EQ(pc.pictures.stretchOn(), 0);
  }
  EXPECT_EQ(pc.pictures.stretchWidth(), 640);
}

}  // namespace
}  // namespace vx::image
