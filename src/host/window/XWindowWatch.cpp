/*
 * Opens a second connection to the X server that shows SDL's window and reads the window's
 * destruction and raw key events from it. open looks up the functions, selects the events and
 * stores the keycodes; poll then drains the queue, updating the destroyed and held-key state that
 * lasts between calls. Key watching is optional: without XInput 2.1 the object still reports
 * destruction. When this connection breaks, Xlib sets lost_ through the exit handler and poll
 * stops reading.
 */
#include "host/window/XWindowWatch.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/keysym.h>
#include <X11/extensions/XInput2.h>
#include <dlfcn.h>

namespace vx::host {

namespace {

// A lost server is the window's business (XConnectionLoss.h): this connection only stops.
void noteTheLoss(Display*, void* lost) { *static_cast<bool*>(lost) = true; }

template <typename Function>
Function symbol(void* library, const char* name) {
  // With glibc a null handle is RTLD_DEFAULT, for which dlsym would search the whole program
  // instead of failing.
  return library == nullptr ? nullptr : reinterpret_cast<Function>(dlsym(library, name));
}

}  // namespace

// libX11, loaded already by SDL, and libXi, loaded when SDL has not: the functions looked up.
struct XWindowWatch::Library {
  void* x11 = nullptr;
  void* xi = nullptr;
  decltype(&XOpenDisplay) openDisplay = nullptr;
  decltype(&XCloseDisplay) closeDisplay = nullptr;
  decltype(&XDisplayString) displayString = nullptr;
  decltype(&XSelectInput) selectInput = nullptr;
  decltype(&XPending) pending = nullptr;
  decltype(&XNextEvent) nextEvent = nullptr;
  decltype(&XGetEventData) getEventData = nullptr;
  decltype(&XFreeEventData) freeEventData = nullptr;
  decltype(&XQueryExtension) queryExtension = nullptr;
  decltype(&XKeysymToKeycode) keysymToKeycode = nullptr;
  decltype(&XFlush) flush = nullptr;
  decltype(&XSetIOErrorExitHandler) setIoErrorExitHandler = nullptr;
  decltype(&XIQueryVersion) queryVersion = nullptr;
  decltype(&XISelectEvents) selectEvents = nullptr;

  ~Library() {
    if (xi != nullptr) dlclose(xi);
    if (x11 != nullptr) dlclose(x11);
  }
  bool load() {
    x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    openDisplay = symbol<decltype(openDisplay)>(x11, "XOpenDisplay");
    closeDisplay = symbol<decltype(closeDisplay)>(x11, "XCloseDisplay");
    displayString = symbol<decltype(displayString)>(x11, "XDisplayString");
    selectInput = symbol<decltype(selectInput)>(x11, "XSelectInput");
    pending = symbol<decltype(pending)>(x11, "XPending");
    nextEvent = symbol<decltype(nextEvent)>(x11, "XNextEvent");
    getEventData = symbol<decltype(getEventData)>(x11, "XGetEventData");
    freeEventData = symbol<decltype(freeEventData)>(x11, "XFreeEventData");
    queryExtension = symbol<decltype(queryExtension)>(x11, "XQueryExtension");
    keysymToKeycode = symbol<decltype(keysymToKeycode)>(x11, "XKeysymToKeycode");
    flush = symbol<decltype(flush)>(x11, "XFlush");
    setIoErrorExitHandler = symbol<decltype(setIoErrorExitHandler)>(x11, "XSetIOErrorExitHandler");
    xi = dlopen("libXi.so.6", RTLD_NOW | RTLD_LOCAL);
    queryVersion = symbol<decltype(queryVersion)>(xi, "XIQueryVersion");
    selectEvents = symbol<decltype(selectEvents)>(xi, "XISelectEvents");
    // The libXi functions are left out of this test, so a missing libXi costs only the key
    // presses.
    return openDisplay && closeDisplay && displayString && selectInput && pending && nextEvent && getEventData &&
           freeEventData && queryExtension && keysymToKeycode && flush && setIoErrorExitHandler;
  }
};

std::unique_ptr<XWindowWatch> XWindowWatch::open(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return nullptr;
  std::unique_ptr<XWindowWatch> watch(new XWindowWatch());
  watch->x_ = std::make_unique<Library>();
  Library& x = *watch->x_;
  if (!x.load()) return nullptr;
  Display* display = x.openDisplay(x.displayString(info.info.x11.display));
  if (display == nullptr) return nullptr;
  watch->display_ = display;
  // Xlib reaches this handler only if the process-wide I/O error handler returns, as the one set
  // by watchXConnection does. The flag's address stays valid because the watch lives on the heap,
  // wherever its unique_ptr moves.
  x.setIoErrorExitHandler(display, noteTheLoss, &watch->lost_);
  watch->window_ = info.info.x11.window;
  // Event masks are kept per client, so SDL's own selection on the window is unchanged.
  x.selectInput(display, watch->window_, StructureNotifyMask);
  int event = 0, error = 0, opcode = 0, major = 2, minor = 1;
  // From 2.1 on, raw events arrive even while another client grabs the keyboard.
  if (x.queryVersion != nullptr && x.selectEvents != nullptr &&
      x.queryExtension(display, "XInputExtension", &opcode, &event, &error) &&
      x.queryVersion(display, &major, &minor) == Success && (major > 2 || (major == 2 && minor >= 1))) {
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XIEventMask mask{XIAllMasterDevices, int(sizeof bits), bits};
    if (x.selectEvents(display, DefaultRootWindow(display), &mask, 1) == Success) {
      watch->xiOpcode_ = opcode;
      watch->f5Keycode_ = x.keysymToKeycode(display, XK_F5);
      int key = 0;
      // A keysym missing from the keyboard gives keycode 0, which poll skips.
      for (KeySym modifier : {XK_Control_L, XK_Control_R, XK_Alt_L, XK_Alt_R})
        watch->modifierKeycodes_[key++] = x.keysymToKeycode(display, modifier);
    }
  }
  // Sends the buffered selections now; otherwise events before the first poll could be missed.
  x.flush(display);
  return watch;
}

XWindowWatch::~XWindowWatch() {
  // This body runs before x_ is destroyed, so the libraries are still loaded for the call.
  if (display_ != nullptr && !lost_) x_->closeDisplay(static_cast<Display*>(display_));
}

XWindowWatch::Seen XWindowWatch::poll() {
  Seen seen;
  auto* display = static_cast<Display*>(display_);
  Library& x = *x_;
  // pending returns without waiting, so nextEvent is called only with an event queued and does not
  // block.
  while (!lost_ && x.pending(display) > 0) {
    XEvent event;
    x.nextEvent(display, &event);
    if (event.type == DestroyNotify && event.xdestroywindow.window == window_) destroyed_ = true;
    XGenericEventCookie& cookie = event.xcookie;
    // Each successful getEventData needs the freeEventData below. Without key watching xiOpcode_
    // is -1 and no event matches.
    if (cookie.type != GenericEvent || cookie.extension != xiOpcode_ || !x.getEventData(display, &cookie)) continue;
    const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
    const bool press = cookie.evtype == XI_RawKeyPress;
    for (int key = 0; key < 4; ++key)
      if (raw->detail == modifierKeycodes_[key] && raw->detail != 0) modifierHeld_[key] = press;
    const bool ctrl = modifierHeld_[0] || modifierHeld_[1], alt = modifierHeld_[2] || modifierHeld_[3];
    // With left Ctrl and left Alt held, F5 pressed, auto-repeated five times, released and pressed
    // again counts 2.
    if (press && raw->detail == f5Keycode_ && (raw->flags & XIKeyRepeat) == 0 && ctrl && alt) ++seen.ctrlAltF5Presses;
    x.freeEventData(display, &cookie);
  }
  // Once set, this stays true in every later poll, while the presses are counted per call.
  seen.destroyed = destroyed_;
  return seen;
}

}  // namespace vx::host
