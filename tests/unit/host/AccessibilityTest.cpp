// What a screen reader hears of the desktop and the text screen, and the keys that move and
// press the emulated mouse: all of it read from the desktop's tables, which it never changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/Announcer.h"
#include "host/DesktopView.h"
#include "host/MouseKeys.h"
#include "host/MouseQueue.h"
#include "host/TextChanges.h"
#include "unit/desktop/DesktopRig.h"

namespace vx::host {
namespace {

using desktop::testing::DesktopRig;
using Lines = std::vector<std::string>;

// The demo's shape: two windows, the lower one with two buttons, the upper one covering the
// middle of its second button.
struct TwoWindows : ::testing::Test {
  DesktopRig rig;
  desktop::Desktop& desk = rig.desk;
  DesktopView view{desk};
  int16_t lower = 0, upper = 0, ok = 0, quit = 0;

  void SetUp() override {
    rig.start();
    lower = desk.CreateWindow(20, 20, 300, 150, "lower");
    ok = desk.CreateButton(20, 40, 80, 20, "ok", 1, lower);
    quit = desk.CreateButton(200, 40, 80, 20, "quit", 5, lower);
    upper = desk.CreateWindow(250, 30, 200, 200, "upper");
  }
  // The mouse as a hand gives it, one desktop step a report.
  void deliverAll(MouseQueue& queue, uint64_t& pass) {
    for (int i = 0; i < 10 && queue.waiting() > 0; ++i) {
      queue.deliver(++pass, rig.machine.mouse());
      desk.DesktopStep();
    }
  }
};

TEST_F(TwoWindows, TheDescriptionNamesWindowsTopFirstAndFindsWherePressesReachTheButtons) {
  const DesktopSeen seen = view.describe();
  ASSERT_TRUE(seen.shown);
  ASSERT_EQ(seen.windows.size(), 2u);
  EXPECT_EQ(seen.windows[0].title, "upper");
  EXPECT_TRUE(seen.windows[0].active);
  EXPECT_EQ(seen.windows[1].title, "lower");
  EXPECT_FALSE(seen.windows[1].active);
  ASSERT_EQ(seen.windows[1].buttons.size(), 2u);
  const ButtonSeen& quitSeen = seen.windows[1].buttons[1];
  EXPECT_EQ(quitSeen.label, "quit");
  EXPECT_EQ(quitSeen.box, (ScreenBox{220, 60, 300, 80}));
  // The middle of "quit" lies under the upper window: the press goes left of it.
  ASSERT_TRUE(quitSeen.pressPoint);
  EXPECT_LT(quitSeen.pressPoint->x, 250);
  EXPECT_EQ(view.windowAt(quitSeen.pressPoint->x, quitSeen.pressPoint->y), lower);
  EXPECT_EQ(seen.windows[1].buttons[0].pressPoint, (ScreenPoint{80, 70}));  // the middle of "ok"

  // A press there presses "quit", raising its window, as the desktop's own step finds it.
  rig.step(quitSeen.pressPoint->x, quitSeen.pressPoint->y, 1);
  EXPECT_EQ(desk.eventCode(), desktop::event_code::kButtonDown);
  EXPECT_EQ(desk.eventId(), quit);
  EXPECT_EQ(desk.activeWindow(), lower);
  EXPECT_TRUE(view.describe().windows[0].buttons[1].pressed);
}

TEST_F(TwoWindows, AButtonCoveredWholeHasNoPressPoint) {
  const int16_t cover = desk.CreateWindow(200, 40, 200, 200, "cover");  // over all of "quit"
  ASSERT_GT(cover, 0);
  EXPECT_FALSE(view.describe().window(lower)->buttons[1].pressPoint);
}

TEST_F(TwoWindows, TheAnnouncerSaysWhatChangedOnlyOnce) {
  Announcer announcer;
  Lines said;
  announcer.lookAtDesktop(view, {0, 0}, said);
  EXPECT_EQ(said, (Lines{"desktop opened", "window opened: lower", "button added: ok, in lower",
                         "button added: quit, in lower", "window opened: upper"}));
  said.clear();
  announcer.lookAtDesktop(view, {0, 0}, said);
  EXPECT_TRUE(said.empty());

  // The pointer onto "ok", a press on it (its window comes up), the release, a drag of the
  // upper window by its title bar, and the desktop left.
  announcer.lookAtDesktop(view, {80, 70}, said);
  rig.step(80, 70, 1);
  announcer.lookAtDesktop(view, {80, 70}, said);
  rig.step(80, 70, 0);
  rig.step(80, 70, 0);
  announcer.lookAtDesktop(view, {80, 70}, said);
  rig.step(400, 40, 0);
  announcer.lookAtDesktop(view, {400, 40}, said);
  rig.step(400, 40, 1);
  rig.step(440, 60, 1);
  rig.step(440, 60, 0);
  rig.step(440, 60, 0);
  announcer.lookAtDesktop(view, {440, 60}, said);
  desk.LeaveDesktop();
  announcer.lookAtDesktop(view, {340, 60}, said);
  EXPECT_EQ(said, (Lines{"pointer on button: ok, in lower", "button pressed: ok", "window active: lower",
                         "pointer on title bar: upper", "window moved: upper", "window active: upper",
                         "desktop closed"}));
}

TEST(TextChanges, NewLinesAreSaidOnceAScrollIsNoChangeAndTypingSaysTheKeys) {
  struct Step {
    Lines screen;  // its top lines; the rest blank
    Lines said;
  };
  const Step steps[] = {
      {{"hello", "", "world"}, {"hello", "world"}},
      {{"hello", "", "world"}, {}},
      {{"hello", "", "world", "name:"}, {"name:"}},
      {{"hello", "", "world", "name: bo"}, {"bo"}},        // typed at the prompt
      {{"hello", "", "earth", "name: bo"}, {"earth"}},     // a line changed
      {{"", "earth", "name: bo", "next"}, {"next"}},       // scrolled two rows
      {{"", "earth", "name: bob", "next"}, {"b"}},
  };
  TextChanges changes;
  for (const Step& step : steps) {
    Lines said;
    Lines screen = step.screen;
    screen.resize(25);
    changes.look(screen, said);
    EXPECT_EQ(said, step.said) << step.screen.back();
  }
}

TEST(TextChanges, AFullScreenScrollsAndOnlyTheLastLineIsNew) {
  Lines screen;
  for (int i = 1; i <= 25; ++i) screen.push_back("line " + std::to_string(i));
  TextChanges changes;
  Lines said;
  changes.look(screen, said);
  EXPECT_EQ(said.size(), 25u);
  screen.erase(screen.begin());
  screen.push_back("line 26");
  said.clear();
  changes.look(screen, said);
  EXPECT_EQ(said, Lines{"line 26"});
}

TEST(MouseKeys, KeysMapToPointerKeysOnlyWithoutCtrlOrAlt) {
  KeyModifiers none, shift, ctrl;
  shift.leftShift = true;
  ctrl.ctrl = true;
  EXPECT_EQ(pointerKeyFor(SpecialKey::Tab, false, none), PointerKey::Next);
  EXPECT_EQ(pointerKeyFor(SpecialKey::Tab, false, shift), PointerKey::Previous);
  EXPECT_EQ(pointerKeyFor(std::nullopt, true, none), PointerKey::Click);
  EXPECT_EQ(pointerKeyFor(SpecialKey::Enter, false, none), PointerKey::Click);
  EXPECT_EQ(pointerKeyFor(SpecialKey::Insert, false, none), PointerKey::Hold);
  EXPECT_EQ(pointerKeyFor(SpecialKey::Left, false, shift), PointerKey::Left);
  EXPECT_EQ(pointerKeyFor(SpecialKey::Tab, false, ctrl), std::nullopt);
  EXPECT_EQ(pointerKeyFor(SpecialKey::F1, false, none), std::nullopt);
  EXPECT_EQ(pointerKeyFor(std::nullopt, false, none), std::nullopt);
}

// Tab goes round the title bars and buttons from the top window down; Enter clicks where the
// pointer is, and the scripts see the events of a click: 3, then 4 one step after the release.
TEST_F(TwoWindows, TabVisitsTheStopsAndEnterClicksAsAHandWould) {
  MouseKeys keys;
  MouseQueue queue;
  uint64_t pass = 0;
  auto where = [&] { return ScreenPoint{rig.machine.mouse().x(), rig.machine.mouse().y()}; };
  auto press = [&](PointerKey key) {
    keys.press(key, false, view.describe(), rig.machine.mouse(), queue);
    deliverAll(queue, pass);
  };
  const DesktopSeen seen = view.describe();
  press(PointerKey::Next);
  EXPECT_EQ(where(), *seen.windows[0].titlePoint);  // the upper window's title bar
  press(PointerKey::Next);
  EXPECT_EQ(where(), *seen.windows[1].titlePoint);
  press(PointerKey::Next);
  EXPECT_EQ(where(), (ScreenPoint{80, 70}));  // "ok"
  press(PointerKey::Previous);
  EXPECT_EQ(where(), *seen.windows[1].titlePoint);
  press(PointerKey::Next);

  keys.press(PointerKey::Click, false, view.describe(), rig.machine.mouse(), queue);
  EXPECT_EQ(queue.waiting(), 2u);
  queue.deliver(++pass, rig.machine.mouse());
  EXPECT_EQ(queue.waiting(), 1u);  // the release waits for the step after the press
  queue.deliver(pass, rig.machine.mouse());
  EXPECT_EQ(queue.waiting(), 1u);
  desk.DesktopStep();
  EXPECT_EQ(desk.eventCode(), desktop::event_code::kButtonDown);
  EXPECT_EQ(desk.eventId(), ok);
  queue.deliver(++pass, rig.machine.mouse());
  EXPECT_EQ(queue.waiting(), 0u);
  desk.DesktopStep();
  desk.DesktopStep();
  EXPECT_EQ(desk.eventCode(), desktop::event_code::kButtonUp);
  EXPECT_EQ(desk.eventId(), ok);
  EXPECT_EQ(desk.activeWindow(), lower);  // the click raised the window it is in

  // From "ok" in the window now on top, Tab goes on to "quit" (no longer covered).
  press(PointerKey::Next);
  EXPECT_EQ(where(), (ScreenPoint{260, 70}));
}

TEST_F(TwoWindows, ArrowsMoveThePointerAndInsertAndDeleteDragAWindow) {
  MouseKeys keys;
  MouseQueue queue;
  uint64_t pass = 0;
  const DesktopSeen seen = view.describe();
  keys.press(PointerKey::Next, false, seen, rig.machine.mouse(), queue);  // the upper title bar
  const ScreenPoint title = *seen.windows[0].titlePoint;
  keys.press(PointerKey::Hold, false, seen, rig.machine.mouse(), queue);
  for (int i = 0; i < 3; ++i) keys.press(PointerKey::Right, false, seen, rig.machine.mouse(), queue);
  keys.press(PointerKey::Down, true, seen, rig.machine.mouse(), queue);
  keys.press(PointerKey::Release, false, seen, rig.machine.mouse(), queue);
  deliverAll(queue, pass);
  desk.DesktopStep();
  EXPECT_EQ(rig.machine.mouse().x(), title.x + 3 * MouseKeys::kStep);
  EXPECT_EQ(rig.machine.mouse().y(), title.y + 1);
  const desktop::WindowRecord& w = desk.tables().windowTable[size_t(upper)];
  EXPECT_EQ(w.left, 250 + 3 * MouseKeys::kStep);
  EXPECT_EQ(w.top, 31);
  // The pointer stays on the screen.
  for (int i = 0; i < 100; ++i) keys.press(PointerKey::Left, false, view.describe(), rig.machine.mouse(), queue);
  deliverAll(queue, pass);
  EXPECT_EQ(rig.machine.mouse().x(), 0);
}

}  // namespace
}  // namespace vx::host
