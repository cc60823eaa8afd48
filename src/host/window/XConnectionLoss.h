#pragma once

struct SDL_Window;

namespace vx::host {

// Makes the loss of the X server (killed, its connection broken) close the window instead of
// ending the process. Xlib's defaults end the process at once (it prints "X connection to :0
// broken" and calls exit), without the program's clean-up, so the script copies would stay.
// Where libX11 has an exit handler for such losses (1.7 and later), both of its handlers are
// replaced by ones that note the loss in `lost` and return; Xlib then marks the display broken,
// every later call on it returns at once, and the front end ends as when the window is closed.
// Returns false, changing nothing, when the window is not shown through X11 or libX11 is older.
bool watchXConnection(SDL_Window* window, bool& lost);

// Calls on a window that is gone are errors (BadWindow, BadDrawable), which Xlib's default
// handler prints before it ends the process with status 1. They come when a window goes under
// SDL's feet: SDL wakes its own wait for events with an event it sends to the window on a
// second connection, also when the wait ends for an event of its own (a click), and when a
// click closes the window, the X server may read the window's destruction before that event;
// and another client may destroy the window (xdotool windowclose), which the front end learns
// only after SDL's next calls on it (XWindowWatch.h). Called before SDL opens the display, so
// that SDL's own handler hands errors on to this one, also while it closes the display: this
// drops those errors and gives every other to Xlib's default handler.
void ignoreErrorsOfGoneWindows();

}  // namespace vx::host
