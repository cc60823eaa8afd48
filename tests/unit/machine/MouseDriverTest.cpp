/*
 * Drives the int 33h mouse driver from both sides: hostMoved brings positions and buttons from the
 * host, and call() issues the functions a program would use. A recorder registered at a far
 * address plays the program's event routine and keeps the registers of each call.
 */
#include <gtest/gtest.h>

#include <vector>

#include "machine/Machine.h"

namespace vx::machine {
namespace {

// Segment in the high half, offset in the low. Function 0Ch takes them apart again, the offset in
// dx and the segment in es.
constexpr uint32_t kRoutine = (0x5000u << 16) | 0x0010;

struct Recorder : InterruptService {
  std::vector<Registers> calls;
  void call(Registers& r) override { calls.push_back(r); }
};

struct MouseDriverTest : ::testing::Test {
  Machine machine;
  Recorder recorder;
  MouseDriverTest() { machine.setFarCallService(kRoutine, &recorder); }

  Registers call(uint16_t ax, uint16_t cx = 0, uint16_t dx = 0, uint16_t es = 0) {
    Registers r;
    r.ax = ax, r.cx = cx, r.dx = dx, r.es = es;
    machine.interrupt(0x33, r);
    return r;
  }
};

TEST_F(MouseDriverTest, ThePositionStaysInsideTheRangesBothEndsIncluded) {
  call(0x07, 640, 0);  // limits in either order
  call(0x08, 0, 480);
  struct Case {
    int x, y;
    uint16_t expectedX, expectedY;
  } cases[] = {{640, 480, 640, 480}, {641, 481, 640, 480}, {-5, -1, 0, 0}, {100, 200, 100, 200}};
  for (const Case& c : cases) {
    machine.mouse().hostMoved(c.x, c.y, 0);
    Registers r = call(0x03);
    EXPECT_EQ(r.cx, c.expectedX) << c.x;
    EXPECT_EQ(r.dx, c.expectedY) << c.y;
  }
  // A position set by the program is held to the range as well: 700 becomes 640.
  call(0x04, 700, 10);
  EXPECT_EQ(call(0x03).cx, 640);
  call(0x07, 0, 320);  // a narrower range pulls the position in
  EXPECT_EQ(call(0x03).cx, 320);
}

TEST_F(MouseDriverTest, TheEventRoutineGetsWhatItsMaskAllows) {
  call(0x0C, 0x7F, uint16_t(kRoutine), uint16_t(kRoutine >> 16));
  machine.mouse().hostMoved(10, 20, 0);
  machine.mouse().hostMoved(10, 20, 0);  // nothing changed: no call
  machine.mouse().hostMoved(10, 20, 1);
  // Three changes at once make one call with their bits joined: x went from 10 to 12, the left
  // button came up and the right went down.
  machine.mouse().hostMoved(12, 20, 2);
  ASSERT_EQ(recorder.calls.size(), 3u);
  EXPECT_EQ(recorder.calls[0].ax, MouseDriver::kMoved);
  EXPECT_EQ(recorder.calls[0].cx, 10);
  EXPECT_EQ(recorder.calls[0].dx, 20);
  EXPECT_EQ(recorder.calls[1].ax, MouseDriver::kLeftDown);
  EXPECT_EQ(recorder.calls[1].bx, 1);
  EXPECT_EQ(recorder.calls[2].ax,
            MouseDriver::kMoved | MouseDriver::kLeftUp | MouseDriver::kRightDown);
  EXPECT_EQ(recorder.calls[2].bx, 2);

  call(0x0C, MouseDriver::kLeftDown, uint16_t(kRoutine), uint16_t(kRoutine >> 16));
  machine.mouse().hostMoved(50, 50, 2);  // a movement only
  EXPECT_EQ(recorder.calls.size(), 3u);
  // An empty mask turns the routine off; even the left press below makes no call.
  call(0x0C, 0, uint16_t(kRoutine), uint16_t(kRoutine >> 16));
  machine.mouse().hostMoved(0, 0, 1);
  EXPECT_EQ(recorder.calls.size(), 3u);
}

}  // namespace
}  // namespace vx::machine
