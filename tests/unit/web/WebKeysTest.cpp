/*
 * Checks how browser key events become keystrokes for the emulated keyboard buffer. An event first
 * updates the tracked modifier state, and the translation then takes both the event and that
 * state. The first test compares the resulting character and scan codes with a table; the second
 * follows the modifier state alone through presses, releases and loss of focus.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/web/WebKeys.h"

namespace vx::host {
namespace {

WebKeyEvent press(std::string key, std::string code = "") {
  WebKeyEvent event;
  event.key = std::move(key);
  event.code = std::move(code);
  return event;
}

// Flattens keystrokes to "ascii/scan " pairs with a trailing space, so "a" gives "97/30 " and an
// event that types nothing gives an empty string.
std::string typed(const std::vector<machine::Keystroke>& keys) {
  std::string text;
  for (auto k : keys) text += std::to_string(k.ascii) + "/" + std::to_string(k.scan) + " ";
  return text;
}

// What a key typed with some modifier keys held puts into the keyboard buffer, as the browser
// names the key.
TEST(WebKeys, KeysAsTheBrowserNamesThem) {
  struct Case {
    const char* what;
    WebKeyEvent event;
    // Events followed before the tested one, needed where the result depends on which side's key
    // is down.
    std::vector<WebKeyEvent> heldBefore;
    std::string expected;
  };
  WebKeyEvent ctrlA = press("a", "KeyA");
  ctrlA.ctrl = true;
  WebKeyEvent altX = press("x", "KeyX");
  altX.alt = true;
  WebKeyEvent leftAlt = press("Alt", "AltLeft");
  leftAlt.alt = true;
  // The expected 64/3 carries the scan code of the 2 key, where a US layout has "@", and not that
  // of KeyQ.
  WebKeyEvent altGraphAt = press("@", "KeyQ");  // AltGr, which some systems report as Ctrl+Alt
  altGraphAt.ctrl = altGraphAt.alt = altGraphAt.altGraph = true;
  // No AltLeft press precedes this event, so its alt flag does not come from a tracked left Alt.
  WebKeyEvent rightAltE = press("\xE2\x82\xAC", "KeyE");  // "€": not in code page 437
  rightAltE.alt = true;
  WebKeyEvent shiftF1 = press("F1", "F1");
  WebKeyEvent leftShift = press("Shift", "ShiftLeft");
  WebKeyEvent released = press("a", "KeyA");
  released.down = false;
  const Case cases[] = {
      {"a letter", press("a", "KeyA"), {}, "97/30 "},
      {"a capital", press("A", "KeyA"), {}, "65/30 "},
      {"a character of code page 437", press("\xC3\xA9", "Digit2"), {}, "130/0 "},
      {"a character the code page lacks", rightAltE, {}, ""},
      {"Enter", press("Enter", "Enter"), {}, "13/28 "},
      {"an arrow", press("ArrowUp", "ArrowUp"), {}, "0/72 "},
      {"Delete", press("Delete", "Delete"), {}, "0/83 "},
      {"F1 with the left Shift held", shiftF1, {leftShift}, "0/84 "},
      {"Ctrl with a letter", ctrlA, {}, "1/30 "},
      {"the left Alt with a letter", altX, {leftAlt}, "0/45 "},
      {"AltGr typing a character", altGraphAt, {}, "64/3 "},
      {"a modifier key alone", leftShift, {}, ""},
      {"a key that types nothing", press("Dead", "Quote"), {}, ""},
      {"a key let go", released, {}, ""},
  };
  for (const Case& c : cases) {
    WebModifiers modifiers;
    for (const auto& held : c.heldBefore) modifiers.follow(held);
    // The tested event is followed too before it is translated, so the modifiers already include
    // its own flags.
    modifiers.follow(c.event);
    EXPECT_EQ(typed(keystrokesFor(c.event, modifiers)), c.expected) << c.what;
  }
}

TEST(WebKeys, TheModifiersFollowEachShiftKeyAndLetGoWithTheFocus) {
  WebModifiers modifiers;
  WebKeyEvent right = press("Shift", "ShiftRight");
  modifiers.follow(right);
  EXPECT_TRUE(modifiers.held().rightShift);
  EXPECT_FALSE(modifiers.held().leftShift);
  WebKeyEvent letGo = right;
  // The release keeps the code ShiftRight, which tells the tracker which of the two Shift keys
  // went up.
  letGo.down = false;
  modifiers.follow(letGo);
  EXPECT_FALSE(modifiers.held().shift());
  WebKeyEvent caps = press("CapsLock", "CapsLock");
  caps.capsLock = true;
  modifiers.follow(caps);
  EXPECT_TRUE(modifiers.held().capsLock);
  modifiers.follow(press("Alt", "AltLeft"));
  // Releasing clears the CapsLock state as well as the held left Alt.
  modifiers.release();
  EXPECT_FALSE(modifiers.held().capsLock);
  EXPECT_FALSE(modifiers.leftAlt());
}

}  // namespace
}  // namespace vx::host
