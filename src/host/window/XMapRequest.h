#pragma once

struct SDL_Window;

namespace vx::host {

// Under X11 a window is mapped once the window manager grants it, and SDL waits for that with
// no end: a window manager that holds the request (busy, stopped, or one that never maps
// anything) would hold the program with it, deaf to every stop. This asks for the map and
// returns at once; the window shows when the map is granted, which SDL then reports as shown.
enum class XMapRequest {
  NotX11,  // the window is not shown through X11 (or libX11 is not there): nothing was asked
  Mapped,  // no window manager holds the request: the window is mapped already
  Pending  // the window manager has the request
};
XMapRequest requestXMap(SDL_Window* window);

}  // namespace vx::host
