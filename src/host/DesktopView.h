#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vx::desktop {
class Desktop;
}

namespace vx::host {

struct ScreenPoint {
  int x = 0, y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

// A rectangle in screen pixels, both corners included.
struct ScreenBox {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const ScreenBox&) const = default;
};

// The desktop as a person sees it, for those who cannot: each window by its title, each
// button by its label and state. Texts are UTF-8.
struct ButtonSeen {
  int id = 0;
  std::string label;
  bool pressed = false;
  ScreenBox box;
  // A point where a press reaches this button (nothing when other windows cover all of it).
  std::optional<ScreenPoint> pressPoint;
  bool operator==(const ButtonSeen&) const = default;
};

struct WindowSeen {
  int number = 0;
  std::string title;
  bool active = false;
  ScreenBox box;
  // A point of the title bar where a press reaches this window (nothing when it is covered).
  std::optional<ScreenPoint> titlePoint;
  std::vector<ButtonSeen> buttons;  // in the order they were made
  bool operator==(const WindowSeen&) const = default;
};

struct DesktopSeen {
  bool shown = false;  // the desktop runs
  int width = 0, height = 0;
  std::vector<WindowSeen> windows;  // the top one first
  bool operator==(const DesktopSeen&) const = default;

  const WindowSeen* window(int number) const;
  // What lies at a point: the button whose press point it is or that it is on, else the top
  // window there and whether the point is on its title bar.
  struct Spot {
    const WindowSeen* window = nullptr;
    const ButtonSeen* button = nullptr;
    bool titleBar = false;
  };
  Spot spotAt(ScreenPoint at) const;
};

// What may change what a description holds; equal marks mean an equal description. Cheap
// enough to take before every pass.
struct DesktopMarks {
  int16_t desktopActive = 0, windowCount = 0, activeWindow = 0, buttonCount = 0;
  int16_t desktopState = 0, dragTarget = 0, topWindow = 0;
  bool operator==(const DesktopMarks&) const = default;
};

// A read-only look at the desktop's tables: the front ends describe the desktop from it and
// find where a press reaches a button, without changing anything the scripts see.
class DesktopView {
 public:
  explicit DesktopView(const desktop::Desktop& desktop) : desktop_(desktop) {}

  DesktopMarks marks() const;
  DesktopSeen describe() const;
  // The window that a press at (x, y) raises, as the desktop's hit test finds it; 0 for none.
  int windowAt(int x, int y) const;

 private:
  // The button id that a press at (x, y) on window `window` presses; 0 for none.
  int buttonAt(int window, int x, int y) const;
  std::optional<ScreenPoint> pressPointOf(int window, int buttonId, const ScreenBox& box) const;
  std::optional<ScreenPoint> titlePointOf(int window, const ScreenBox& box) const;

  const desktop::Desktop& desktop_;
};

}  // namespace vx::host
