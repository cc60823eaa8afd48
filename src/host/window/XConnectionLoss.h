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

// SDL wakes its own wait for events with an event it sends to the window on a second
// connection, also when the wait ends for an event of its own (a click). When a click closes
// the window, the X server may read the window's destruction before that event, on a loaded
// machine: it answers BadWindow, and Xlib's default handler ends the process with status 1
// (its message lost in the quiet of SDL's closing). Called before SDL opens the display, so
// that SDL's own handler hands errors on to this one, also while it closes the display: this
// drops that one error and gives every other to Xlib's default handler.
void ignoreWakeupsOfClosedWindows();

}  // namespace vx::host
