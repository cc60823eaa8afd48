/*
 * Turns key presses into mouse reports, recolours the picture and places it enlarged in the
 * window. The host offers a key to ownKey first, then to mouseKey, which fills queue_; beforePass
 * hands the queue on to the mouse pass by pass. For drawing, zoomed gives the place and shown the
 * pixels, both following settings that ownKey changes.
 */
#include "host/window/WindowAccess.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "host/window/WindowKeys.h"
#include "machine/Machine.h"

namespace vx::host {

namespace {
constexpr int kLargestZoom = 8;
}

WindowAccess::WindowAccess(const desktop::Desktop* desktop, bool mouseKeys, bool highContrast)
    : mouseKeys_(mouseKeys), highContrast_(highContrast) {
  if (desktop != nullptr) desktop_.emplace(*desktop);
}

void WindowAccess::setDesktop(const desktop::Desktop* desktop) {
  desktop_.reset();
  if (desktop != nullptr) desktop_.emplace(*desktop);
  queue_ = MouseQueue();
}

bool WindowAccess::ownKey(const SDL_Keysym& key, bool first, std::string& note) {
  const bool ctrl = (key.mod & KMOD_CTRL) != 0, alt = (key.mod & KMOD_ALT) != 0;
  if (!ctrl || alt) return false;
  if (key.sym == SDLK_F7 && desktop_) {
    // A held key repeats: only its first press switches, the repeats just give the note again.
    if (first) mouseKeys_ = !mouseKeys_;
    note = mouseKeys_ ? "mouse keys on" : "mouse keys off";
  } else if (key.sym == SDLK_F8) {
    if (first) highContrast_ = !highContrast_;
    note = highContrast_ ? "high contrast on" : "high contrast off";
  } else if (key.sym == SDLK_EQUALS || key.sym == SDLK_PLUS || key.sym == SDLK_KP_PLUS) {
    // Repeats count here: holding the key zooms on, up to 8.
    zoom_ = std::min(zoom_ + 1, kLargestZoom);
    note = "zoom " + std::to_string(zoom_);
  } else if (key.sym == SDLK_MINUS || key.sym == SDLK_KP_MINUS) {
    zoom_ = std::max(zoom_ - 1, 0);
    note = zoom_ > 0 ? "zoom " + std::to_string(zoom_) : "zoom off";
  } else if (key.sym == SDLK_0 || key.sym == SDLK_KP_0) {
    zoom_ = 0;
    note = "zoom off";
  } else {
    return false;
  }
  return true;
}

bool WindowAccess::mouseKey(const SDL_Keysym& key, machine::Machine& machine) {
  if (!mouseKeys_ || !desktop_ || machine.video().showsText()) return false;
  const KeyModifiers modifiers = modifiersFrom(key.mod);
  const auto pointerKey = pointerKeyFor(specialKeyOf(key), key.sym == SDLK_SPACE, modifiers);
  if (!pointerKey) return false;
  const DesktopSeen seen = desktop_->describe();
  if (!seen.shown) return false;
  keys_.press(*pointerKey, modifiers.shift(), seen, machine.mouse(), queue_);
  // A Space also arrives as text after its key down; the flag lets dropsText swallow that, and
  // another mouse key taken here clears it.
  dropSpace_ = key.sym == SDLK_SPACE;
  return true;
}

bool WindowAccess::dropsText(const char* text) {
  const bool drop = dropSpace_ && std::strcmp(text, " ") == 0;
  dropSpace_ = false;
  return drop;
}

bool WindowAccess::beforePass(uint64_t pass, machine::Machine& machine) {
  if (queue_.waiting() == 0) return false;
  queue_.deliver(pass, machine.mouse());
  // Reports still waiting make the host plan another look at the next pass.
  return queue_.waiting() > 0;
}

const RgbImage& WindowAccess::shown(const RgbImage& picture) {
  // The result refers to the caller's picture or to contrastPicture_, which the next call in high
  // contrast overwrites.
  if (!highContrast_) return picture;
  contrast_.apply(picture, contrastPicture_);
  return contrastPicture_;
}

Viewport WindowAccess::zoomed(int width, int height, const RgbImage& picture, int scale,
                              const machine::Machine& machine) {
  int x = machine.mouse().x(), y = machine.mouse().y();
  if (machine.video().showsText()) {
    const auto& screen = machine.textScreen();
    // The middle of the cursor's cell: with cells 8 pixels wide, column 10 gives 84.
    x = screen.cursorColumn() * kTextCellWidth + kTextCellWidth / 2;
    y = screen.cursorRow() * kTextCellHeight + kTextCellHeight / 2;
  }
  zoomed_ = zoomedViewport(width, height, picture.width, picture.height, scale + zoom_, x, y, zoomed_);
  return zoomed_;
}

}  // namespace vx::host
