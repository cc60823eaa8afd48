#include <gtest/gtest.h>

#include "host/FrameRenderer.h"
#include "host/web/WebHost.h"
#include "machine/Machine.h"

namespace vx::host {
namespace {

struct Mouse {
  int x, y, buttons;
  bool operator==(const Mouse&) const = default;
};

Mouse mouseOf(machine::Machine& m) { return {m.mouse().x(), m.mouse().y(), m.mouse().buttons()}; }

// The desktop reads the mouse once a step, after each pass: a press and its release given
// together reach the mouse driver before two passes, or the click would be lost; and a change
// of the buttons goes alone, or the press (or the release) would be seen where it was not made.
TEST(WebHost, TheMouseReachesTheDriverOneButtonChangeAPass) {
  machine::Machine machine;
  WebHost host(machine);
  host.mouse(10, 20, 1);
  host.mouse(30, 40, 1);
  host.mouse(30, 40, 0);
  host.mouse(50, 60, 0);
  EXPECT_EQ(host.inputWaiting(), 4u);

  core::PassPlan plan = host.beforePass(7);
  EXPECT_EQ(mouseOf(machine), (Mouse{10, 20, 1}));
  EXPECT_EQ(plan.nextCall, 8u) << "the rest is due before the next pass";
  host.beforePass(7);  // a second look before the same pass hands on nothing more
  EXPECT_EQ(mouseOf(machine), (Mouse{10, 20, 1}));

  host.beforePass(8);
  EXPECT_EQ(mouseOf(machine), (Mouse{30, 40, 1}));  // the move
  host.beforePass(9);
  EXPECT_EQ(mouseOf(machine), (Mouse{30, 40, 0}));  // the release
  plan = host.beforePass(10);
  EXPECT_EQ(mouseOf(machine), (Mouse{50, 60, 0}));
  EXPECT_EQ(host.inputWaiting(), 0u);
  EXPECT_EQ(plan.nextCall, std::numeric_limits<uint64_t>::max());
  EXPECT_FALSE(plan.stop);
}

TEST(WebHost, StopIsAnsweredAtTheNextLookAndInsideStatements) {
  machine::Machine machine;
  WebHost host(machine);
  EXPECT_TRUE(host.service());
  EXPECT_TRUE(host.userCanAct());
  EXPECT_FALSE(host.awaitInput()) << "a page cannot block: a wait for a key inside a statement ends";
  host.requestStop();
  EXPECT_TRUE(host.beforePass(1).stop);
  EXPECT_FALSE(host.service());
  EXPECT_FALSE(host.userCanAct());
}

TEST(WebHost, AFrameIsTakenOnlyWhenTheScreenChangedInRgbaBytes) {
  machine::Machine machine;
  WebHost host(machine);
  machine.textScreen().setAttribute(0x1E);  // yellow on blue
  machine.textScreen().write("Hi");
  const WebFrame* frame = host.takeFrame(0.1);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(host.takeFrame(0.1), nullptr) << "nothing changed";
  EXPECT_NE(host.takeFrame(0.1, true), nullptr) << "asked for again";

  FrameRenderer renderer(machine);
  const RgbImage& picture = renderer.render();
  ASSERT_EQ(frame->width, picture.width);
  ASSERT_EQ(frame->height, picture.height);
  ASSERT_EQ(frame->rgba.size(), picture.pixels.size() * 4);
  // The cursor blinks in the frame (an underline from line 13 of the first row of cells); the
  // lines above it are the renderer's picture.
  for (size_t i = 0; i < size_t(picture.width) * 13; ++i) {
    const uint32_t p = picture.pixels[i];
    const uint8_t* q = &frame->rgba[i * 4];
    ASSERT_EQ((uint32_t(q[0]) << 16 | uint32_t(q[1]) << 8 | q[2]), p) << "pixel " << i;
    ASSERT_EQ(q[3], 0xFF);
  }

  machine.textScreen().write("!");
  EXPECT_NE(host.takeFrame(0.1), nullptr) << "the screen changed";
  EXPECT_NE(host.takeFrame(0.3), nullptr) << "the cursor blinked";
}

}  // namespace
}  // namespace vx::host
