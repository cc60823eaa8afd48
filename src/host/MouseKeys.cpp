/*
 * Turns keystrokes into reports for the emulated mouse. pointerKeyFor first picks an action from
 * the key and its modifiers; press then works out where that action starts and puts one or two
 * reports at the back of the MouseQueue. The start is the last report still waiting, so keys
 * struck faster than the driver is fed build on one another. For Tab, the windows seen are
 * flattened into one list of stops, and the pointer goes to a neighbour of the stop it is on.
 */
#include "host/MouseKeys.h"

#include <algorithm>
#include <vector>

#include "machine/MouseDriver.h"

namespace vx::host {

namespace {

using machine::MouseDriver;

struct Stop {
  ScreenPoint point;
  int button = 0;  // 0: a title bar
  int window = 0;
};

std::vector<Stop> stopsOf(const DesktopSeen& desktop) {
  std::vector<Stop> stops;
  for (const WindowSeen& w : desktop.windows) {
    if (w.titlePoint) stops.push_back({*w.titlePoint, 0, w.number});
    for (const ButtonSeen& b : w.buttons)
      if (b.pressPoint) stops.push_back({*b.pressPoint, b.id, w.number});
  }
  return stops;
}

// The stop the pointer is on: the one at its point, or whose button or title bar it is on.
std::optional<size_t> stopAt(const std::vector<Stop>& stops, const DesktopSeen& desktop, ScreenPoint pointer) {
  const DesktopSeen::Spot spot = desktop.spotAt(pointer);
  for (size_t i = 0; i < stops.size(); ++i) {
    const Stop& s = stops[i];
    if (s.point == pointer) return i;
    // The pointer may be anywhere on a button or title bar, not just at its stop's point. The
    // window number must match too, as every title bar has button 0.
    if (spot.window != nullptr && s.window == spot.window->number &&
        ((spot.button != nullptr && s.button == spot.button->id) || (spot.titleBar && s.button == 0)))
      return i;
  }
  return std::nullopt;
}

}  // namespace

std::optional<PointerKey> pointerKeyFor(std::optional<SpecialKey> key, bool space, const KeyModifiers& modifiers) {
  if (modifiers.ctrl || modifiers.alt) return std::nullopt;
  // Space has no SpecialKey, so it is settled before an empty `key` is taken as no match.
  if (space) return PointerKey::Click;
  if (!key) return std::nullopt;
  switch (*key) {
    case SpecialKey::Tab: return modifiers.shift() ? PointerKey::Previous : PointerKey::Next;
    case SpecialKey::Enter: return PointerKey::Click;
    case SpecialKey::Insert: return PointerKey::Hold;
    case SpecialKey::Delete: return PointerKey::Release;
    case SpecialKey::Up: return PointerKey::Up;
    case SpecialKey::Down: return PointerKey::Down;
    case SpecialKey::Left: return PointerKey::Left;
    case SpecialKey::Right: return PointerKey::Right;
    default: return std::nullopt;
  }
}

void MouseKeys::press(PointerKey key, bool fine, const DesktopSeen& desktop, const MouseDriver& mouse,
                      MouseQueue& queue) const {
  const MouseQueue::Report* waiting = queue.last();
  MouseQueue::Report at = waiting != nullptr ? *waiting : MouseQueue::Report{mouse.x(), mouse.y(), mouse.buttons()};
  const auto left = uint16_t(MouseDriver::kLeftButton);
  switch (key) {
    case PointerKey::Next:
    case PointerKey::Previous: {
      const std::vector<Stop> stops = stopsOf(desktop);
      if (stops.empty()) return;
      const std::optional<size_t> on = stopAt(stops, desktop, {at.x, at.y});
      const size_t n = stops.size();
      // Both directions wrap round. Adding n before subtracting keeps the unsigned index from
      // passing below zero: with 5 stops, Previous from 0 gives (0 + 5 - 1) % 5 = 4. Off every
      // stop, Next begins at the first and Previous at the last.
      size_t next = key == PointerKey::Next ? (on ? (*on + 1) % n : 0) : (on ? (*on + n - 1) % n : n - 1);
      at.x = stops[next].point.x;
      at.y = stops[next].point.y;
      queue.push(at);
      return;
    }
    case PointerKey::Click:
      // Two reports, because the queue parts button changes by a pass. Other buttons held stay as
      // they are; if the left one is already down, only the second report changes anything.
      queue.push({at.x, at.y, uint16_t(at.buttons | left)});
      queue.push({at.x, at.y, uint16_t(at.buttons & ~left)});
      return;
    case PointerKey::Hold:
      queue.push({at.x, at.y, uint16_t(at.buttons | left)});
      return;
    case PointerKey::Release:
      queue.push({at.x, at.y, uint16_t(at.buttons & ~left)});
      return;
    default:
      break;
  }
  const int step = fine ? 1 : kStep;
  const int dx = key == PointerKey::Left ? -step : key == PointerKey::Right ? step : 0;
  const int dy = key == PointerKey::Up ? -step : key == PointerKey::Down ? step : 0;
  // The inner max keeps the upper bound from falling below 0 for a desktop without size, which
  // std::clamp does not allow. The buttons are carried along unchanged, so arrows after Hold drag.
  at.x = std::clamp(at.x + dx, 0, std::max(0, desktop.width - 1));
  at.y = std::clamp(at.y + dy, 0, std::max(0, desktop.height - 1));
  queue.push(at);
}

}  // namespace vx::host
