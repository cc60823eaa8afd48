#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vx::desktop {

inline constexpr int kMaxWindows = 25;
inline constexpr int kMaxRegions = 500;
inline constexpr int kTitleLength = 20;

// A window's title bar takes the rows from its top edge down to the frame line below the
// title; the client area begins on the row after it and keeps this distance from the left,
// right and bottom edges. A press on the title bar drags the window.
inline constexpr int16_t kTitleBarHeight = 19;
inline constexpr int16_t kClientInset = 2;
inline constexpr int16_t kButtonHeight = 20;
// The colour schemes of a window's frame.
inline constexpr int16_t kInactiveFrameScheme = 2, kActiveFrameScheme = 3;

// `WindowRecord::state`.
namespace window_state {
inline constexpr int16_t kFree = 0, kInactive = 1, kActive = 2;
}
// `ButtonRecord::state`.
namespace button_state {
inline constexpr int16_t kFree = 0, kUp = 1, kPressed = 2, kReleased = 3;
}
// `EventCode`: the last event, which the scripts read with "event".
namespace event_code {
inline constexpr int16_t kNone = 0, kButtonDown = 3, kButtonUp = 4;
}

struct WindowRecord {
  int16_t left = 0, top = 0, right = 0, bottom = 0;
  int16_t width = 0, height = 0;
  int16_t state = window_state::kFree;
  std::string title;  // always 20 characters, filled with spaces
  uint16_t imageHandle = 0;
};

// A button placement, relative to its window's outer top-left corner.
struct ButtonRegion {
  int16_t left = 0, top = 0, right = 0, bottom = 0;
  int16_t inUse = 0;
  int16_t buttonId = 0;
  int16_t window = 0;
};

struct ButtonRecord {
  int16_t width = 0, height = 0;
  int16_t state = button_state::kFree;
  int16_t region = 0;
  int16_t scheme = 0;
};

// The windows and buttons of the desktop. Record 0 of each table is never used; window
// record 0 stays all zero, so drawing relative to "no window" is relative to the origin.
struct WindowTables {
  std::array<WindowRecord, kMaxWindows + 1> windowTable{};
  std::array<int16_t, kMaxWindows + 1> zOrderList{};  // bottom (1) to top (windowCount)
  int16_t windowCount = 0;
  int16_t activeWindow = 0;
  std::array<ButtonRegion, kMaxRegions + 1> buttonRegionTable{};
  std::vector<ButtonRecord> buttonTable = std::vector<ButtonRecord>(1);
  std::vector<std::string> buttonLabels = std::vector<std::string>(1);
  int16_t buttonCount = 0;
  int16_t clickOffsetX = 0, clickOffsetY = 0;
};

// Whether a window is large enough to have a client area at all.
bool hasClientArea(const WindowRecord& w);

struct Rect {
  int16_t left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Rect&) const = default;
};

// What the desktop step works with, besides the tables.
struct DesktopStatus {
  int16_t screenWidth = 0, screenHeight = 0, screenBits = 0;
  int16_t desktopActive = 0;  // -1 while the desktop runs
  int16_t displayPage = 1, backPage = 0;
  uint16_t backgroundHandle = 0;
  int16_t mouseX = 0, mouseY = 0, mouseButtons = 0;
  int16_t prevMouseX = 0, prevMouseY = 0;
  int16_t mouseMoved = 0;
  int16_t hitWindow = 0;
  int16_t desktopState = 0;  // 0 idle, 1 flip pending, 2 dragging, 3 button held, 4 released
  int16_t dragTarget = 0;
  int16_t eventCode = event_code::kNone, eventId = 0;
  Rect dragRect;
  std::array<uint16_t, 4> dragEdgeHandles{};  // top, right, bottom, left
  bool operator==(const DesktopStatus&) const = default;
};

namespace desktop_state {
inline constexpr int16_t kIdle = 0, kFlipPending = 1, kDragging = 2, kButtonHeld = 3,
                         kButtonReleased = 4;
}

}  // namespace vx::desktop
