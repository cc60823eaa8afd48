#include "host/window/XConnectionLoss.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

namespace vx::host {

namespace {

using IoErrorHandler = int (*)(Display*);
using IoErrorExitHandler = void (*)(Display*, void*);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
using SetIoErrorExitHandler = void (*)(Display*, IoErrorExitHandler, void*);

// Returning lets Xlib go on to the exit handler below instead of ending the process.
int returnToXlib(Display*) {
  return 0;
}

void noteTheLoss(Display*, void* lost) {
  *static_cast<bool*>(lost) = true;
}

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

// Xlib's handler of the errors this one does not drop (a C callback: it cannot carry it).
ErrorHandler xlibErrorHandler = nullptr;

int dropErrorsOfGoneWindows(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
  return xlibErrorHandler != nullptr ? xlibErrorHandler(display, error) : 0;
}

}  // namespace

void ignoreErrorsOfGoneWindows() {
  if (xlibErrorHandler != nullptr) return;
  // Loaded now for SDL, which opens the same library; without it there is no X11 to mind.
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (x11 == nullptr) return;
  auto setHandler = reinterpret_cast<SetErrorHandler>(dlsym(x11, "XSetErrorHandler"));
  if (setHandler == nullptr) return;
  xlibErrorHandler = setHandler(dropErrorsOfGoneWindows);
}

bool watchXConnection(SDL_Window* window, bool& lost) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    return false;
  // SDL opened libX11 itself; its functions are looked up in the library already loaded.
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (x11 == nullptr) return false;
  auto setHandler = reinterpret_cast<SetIoErrorHandler>(dlsym(x11, "XSetIOErrorHandler"));
  auto setExitHandler =
      reinterpret_cast<SetIoErrorExitHandler>(dlsym(x11, "XSetIOErrorExitHandler"));
  if (setHandler == nullptr || setExitHandler == nullptr) {
    dlclose(x11);
    return false;
  }
  setHandler(returnToXlib);
  setExitHandler(info.info.x11.display, noteTheLoss, &lost);
  return true;  // the library stays open with SDL's display
}

}  // namespace vx::host
