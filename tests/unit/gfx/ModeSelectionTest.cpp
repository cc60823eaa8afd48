/*
 * Checks how a graphics mode is chosen from the VESA modes of a configured machine, and what
 * setting it changes. The selection tests build rigs with hand-made mode lists and expect either a
 * mode number or a thrown RuntimeError. The others look at the drawing context, at video memory
 * across mode changes, and at the mouse driver calls made on the way into graphics and back to
 * text.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/Errors.h"
#include "support/DisplayRig.h"

namespace vx::gfx {
namespace {

using machine::VesaModeSpec;
using test::DisplayRig;

machine::MachineConfig withModes(std::vector<VesaModeSpec> modes) {
  machine::MachineConfig c = test::smallConfig();
  c.vesaModes = std::move(modes);
  return c;
}

// Reports 16 bits per pixel but only 5 for green, so it matches neither a request for 15 bits nor
// one for 16.
VesaModeSpec sixteenWith555(uint16_t number) {
  VesaModeSpec m = VesaModeSpec::direct(number, 640, 480, 16);
  m.greenSize = 5;
  return m;
}

// Has the size and depth of an ordinary 8-bit mode; the memory model alone tells the two apart.
VesaModeSpec planar8(uint16_t number) {
  VesaModeSpec m = VesaModeSpec::indexed(number, 640, 480);
  m.memoryModel = 3;
  return m;
}

// No row expects mode 0, so it can stand for a failed search.
constexpr uint16_t kNotFound = 0;

// Numbers 100h to 400h are examined in rising order, whatever the order of the list, and the first
// match in size, depth and layout wins. If none matches, 320 x 200 at 8 bits still has the
// standard mode 13h to fall back on; other requests fail.
TEST(SelectVesaMode, SearchOrderAndMatching) {
  struct Case {
    const char* what;
    std::vector<VesaModeSpec> modes;
    int16_t width, height, depth;
    uint16_t chosen;  // kNotFound: "VESA: Mode not found"
  };
  const Case cases[] = {
      {"duplicates: the lower number", {VesaModeSpec::direct(0x180, 640, 480, 16), VesaModeSpec::direct(0x150, 640, 480, 16)}, 640, 480, 16, 0x150},
      {"16 bits with 5-5-5 is not 15", {sixteenWith555(0x150)}, 640, 480, 15, kNotFound},
      {"16 bits with 5-5-5 is not 16", {sixteenWith555(0x150)}, 640, 480, 16, kNotFound},
      {"24 and 32 told apart", {VesaModeSpec::direct(0x150, 640, 480, 32), VesaModeSpec::direct(0x151, 640, 480, 24)}, 640, 480, 24, 0x151},
      {"planar 8-bit never taken", {planar8(0x150)}, 640, 480, 8, kNotFound},
      {"planar skipped for packed", {planar8(0x150), VesaModeSpec::indexed(0x160, 640, 480)}, 640, 480, 8, 0x160},
      {"depth 12", {VesaModeSpec::direct(0x150, 640, 480, 16)}, 640, 480, 12, kNotFound},
      {"depth 4", {VesaModeSpec::indexed(0x150, 640, 480)}, 640, 480, 4, kNotFound},
      {"400h is examined", {VesaModeSpec::indexed(0x400, 640, 480)}, 640, 480, 8, 0x400},
      {"401h is not", {VesaModeSpec::indexed(0x401, 640, 480)}, 640, 480, 8, kNotFound},
      {"below 100h is not", {VesaModeSpec::indexed(0x0FF, 640, 480)}, 640, 480, 8, kNotFound},
      {"320x200x8 falls to 13h", {VesaModeSpec::indexed(0x150, 640, 480)}, 320, 200, 8, 0x13},
      {"320x200x15 does not", {VesaModeSpec::indexed(0x150, 640, 480)}, 320, 200, 15, kNotFound},
      {"standard list", machine::standardVesaModes(), 640, 480, 32, 0x121},
      {"standard list, 16 bits", machine::standardVesaModes(), 800, 600, 16, 0x114},
  };
  for (const Case& c : cases) {
    DisplayRig rig(withModes(c.modes));
    if (c.chosen == kNotFound) {
      // The exception is caught by hand because its status, message and waitForKey are checked,
      // not just its type.
      try {
        rig.display.SelectVesaMode(c.width, c.height, c.depth);
        ADD_FAILURE() << c.what << ": no end";
      } catch (const platform::RuntimeError& error) {
        EXPECT_EQ(error.status, platform::exit_status::kFatal) << c.what;
        EXPECT_EQ(error.message, "VESA: Mode not found") << c.what;
        EXPECT_FALSE(error.waitForKey) << c.what;
      }
      // A failed search must leave the machine in text mode, where a message can be shown.
      EXPECT_TRUE(rig.machine.video().showsText()) << c.what;
      continue;
    }
    rig.display.SelectVesaMode(c.width, c.height, c.depth);
    EXPECT_EQ(rig.machine.video().currentMode(), c.chosen) << c.what;
    EXPECT_EQ(rig.display.width(), c.width) << c.what;
    EXPECT_EQ(rig.display.height(), c.height) << c.what;
  }
}

// The screen shows the message and the key is waited for in the program's fatal-error path
// (ProgramTest).
TEST(SelectVesaMode, NoVesaBiosEndsWithAMessageThatWaitsForAKey) {
  DisplayRig rig;
  machine::InterruptService* none = nullptr;
  // Without a handler on the video interrupt, the VESA query goes unanswered.
  rig.machine.setInterruptService(0x10, none);
  try {
    rig.display.SelectVesaMode(640, 480, 8);
    ADD_FAILURE() << "no end";
  } catch (const platform::RuntimeError& error) {
    EXPECT_EQ(error.message, "VESA not supported");
    EXPECT_TRUE(error.messageAlone);
    // Unlike the mode-not-found error, this one waits for a key.
    EXPECT_TRUE(error.waitForKey);
  }
  EXPECT_TRUE(rig.machine.video().showsText());
}

TEST(SelectVesaMode, FillsTheContext) {
  DisplayRig rig(test::smallConfig(4, 16));
  Display& d = rig.display;
  EXPECT_TRUE(d.DetectVesa());
  d.SelectVesaMode(640, 480, 24);
  EXPECT_EQ(d.GetBitsPerPixel(), 24);
  EXPECT_EQ(d.GetBytesPerLine(), 1920);
  EXPECT_EQ(d.pitch(), 1920);
  EXPECT_EQ(d.bytesPerPixel(), 3);
  // A page is 1920 * 480 = 921600 bytes, so 4 MB hold four whole pages and the expected number is
  // one less, 3.
  EXPECT_EQ(d.numberOfImagePages(), 4 * 1024 * 1024 / (1920 * 480) - 1);
  // The right and bottom clip limits lie one past the last pixel: 640, not 639.
  EXPECT_EQ(d.clipRight(), 640);
  EXPECT_EQ(d.clipBottom(), 480);
  d.DrawPixel(0, 40, 0x00FFFFFF);  // 76800: the second 64 KB, window position 4 at 16 KB steps
  // 40 * 1920 = 76800 lies past 65536, which is four steps of 16 KB, and both windows are moved
  // together.
  EXPECT_EQ(rig.machine.video().windowPosition(0), 4);
  EXPECT_EQ(rig.machine.video().windowPosition(1), 4);
  EXPECT_EQ(rig.vram()[76800], 0xFF);
}

TEST(SetDisplayMode, TheSameModeAgainKeepsTheScreen) {
  DisplayRig rig;
  Display& d = rig.display;
  d.SelectVesaMode(640, 480, 16);
  uint32_t sets = d.modeSetCount();
  d.SelectDrawPage(1);
  d.DrawPixel(1, 1, 0x1F);
  d.SelectVesaMode(640, 480, 16);
  // Selecting the same mode again still counts as a mode set and resets the drawing page and
  // origin, but leaves video memory as it was.
  EXPECT_EQ(d.modeSetCount(), sets + 1);
  EXPECT_EQ(d.drawingPage(), 0);
  EXPECT_EQ(d.originY(), 0);
  d.SelectDrawPage(1);
  EXPECT_EQ(rig.vram()[d.linearOffset(1, 1)], 0x1F);
  d.SelectVesaMode(640, 480, 32);
  // This is the byte of pixel (1, 1) on page 1 in the former 16-bit layout, with 1280 bytes per
  // row. It is written out because linearOffset now goes by the 32-bit layout.
  EXPECT_EQ(rig.vram()[480 * 1280 + 1280 + 2], 0) << "a new mode clears video memory";
}

// Records the mouse driver calls.
struct MouseLog : machine::InterruptService {
  std::vector<std::array<uint16_t, 3>> calls;
  // Calls are kept in order, since the test compares the whole sequence.
  void call(machine::Registers& r) override { calls.push_back({r.ax, r.cx, r.dx}); }
};

TEST(SetDisplayMode, TellsTheMouseDriverAndReturnsToText) {
  DisplayRig rig;
  MouseLog mouse;
  // The log must be in place before the mode is selected, or the calls made during selection would
  // be lost.
  rig.machine.setInterruptService(0x33, &mouse);
  rig.display.SelectVesaMode(800, 600, 8);
  using Call = std::array<uint16_t, 3>;
  // Function 0Ch sets the event handler with mask 7Fh, then 07h and 08h set the horizontal and
  // vertical ranges to the mode's size.
  EXPECT_EQ(mouse.calls, (std::vector<Call>{{0x0C, 0x7F, 0}, {0x07, 0, 800}, {0x08, 0, 600}}));
  rig.platform.console().writeText("left over", false);
  rig.display.ReturnToTextMode();
  // An event mask of 0 means the driver no longer calls the handler once text mode is back.
  EXPECT_EQ(mouse.calls.back(), (Call{0x0C, 0, 0}));
  EXPECT_TRUE(rig.machine.video().showsText());
  EXPECT_EQ(rig.machine.video().currentMode(), 0x03);
  // The text written while in graphics mode must be gone, so returning clears the screen as well
  // as homing the cursor.
  EXPECT_EQ(rig.machine.textScreen().rowText(0), std::string(80, ' '));
  EXPECT_EQ(rig.platform.console().cursorRow(), 1);
  EXPECT_EQ(rig.platform.console().cursorColumn(), 1);
}

}  // namespace
}  // namespace vx::gfx
