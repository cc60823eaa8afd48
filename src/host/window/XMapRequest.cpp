/*
 * Sends the map request for an SDL window over SDL's own X11 connection, with functions looked up
 * in the libX11 already loaded, then reads the window's state back to tell whether a window
 * manager is holding the request.
 */
#include "host/window/XMapRequest.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

namespace vx::host {

XMapRequest requestXMap(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    return XMapRequest::NotX11;
  // SDL opened libX11 itself; its functions are looked up in the library already loaded.
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (x11 == nullptr) return XMapRequest::NotX11;
  auto mapRaised = reinterpret_cast<decltype(&XMapRaised)>(dlsym(x11, "XMapRaised"));
  auto sync = reinterpret_cast<decltype(&XSync)>(dlsym(x11, "XSync"));
  auto attributes = reinterpret_cast<decltype(&XGetWindowAttributes)>(dlsym(x11, "XGetWindowAttributes"));
  XMapRequest result = XMapRequest::NotX11;
  if (mapRaised != nullptr && sync != nullptr && attributes != nullptr) {
    Display* display = info.info.x11.display;
    mapRaised(display, info.info.x11.window);
    // False leaves the queued events in place, so SDL still receives those that the mapping
    // causes.
    sync(display, False);
    XWindowAttributes shown{};
    const bool mapped = attributes(display, info.info.x11.window, &shown) != 0 && shown.map_state == IsViewable;
    result = mapped ? XMapRequest::Mapped : XMapRequest::Pending;
  }
  // Gives back only the reference taken here; SDL's own keeps the library loaded.
  dlclose(x11);
  return result;
}

}  // namespace vx::host
