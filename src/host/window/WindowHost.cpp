#include "host/window/WindowHost.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <limits>
#include <thread>

#include "host/CodePage437.h"
#include "host/Ending.h"
#include "host/Png.h"
#include "host/TextBlink.h"
#include "host/TextDump.h"
#include "host/window/QuietStandardError.h"
#include "host/window/WindowBeeper.h"
#include "host/window/WindowKeys.h"
#include "host/window/XConnectionLoss.h"
#include "host/window/XMapRequest.h"
#include "host/window/XWindowWatch.h"
#include "machine/Machine.h"

namespace vx::host {

namespace {

constexpr double kFrameSeconds = 1.0 / 60;
// Room left on the display for the window's frame and title bar when the scale is chosen.
constexpr int kDecorationWidth = 16, kDecorationHeight = 64;
// How long a note (a file saved, a paste) stays in the title.
constexpr double kNoteSeconds = 3;
// How long the window system may take to show the window before standard error says so.
constexpr int kShowSeconds = 5;

using machine::MouseDriver;

uint16_t buttonBit(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return MouseDriver::kLeftButton;
    case SDL_BUTTON_RIGHT:
      return MouseDriver::kRightButton;
    case SDL_BUTTON_MIDDLE:
      return MouseDriver::kMiddleButton;
    default:
      return 0;
  }
}

uint16_t buttonsFrom(Uint32 sdlState) {
  return uint16_t(((sdlState & SDL_BUTTON_LMASK) ? MouseDriver::kLeftButton : 0) |
                  ((sdlState & SDL_BUTTON_RMASK) ? MouseDriver::kRightButton : 0) |
                  ((sdlState & SDL_BUTTON_MMASK) ? MouseDriver::kMiddleButton : 0));
}

bool isModifier(SDL_Keycode key) {
  switch (key) {
    case SDLK_LSHIFT: case SDLK_RSHIFT: case SDLK_LCTRL: case SDLK_RCTRL: case SDLK_LALT: case SDLK_RALT:
    case SDLK_LGUI: case SDLK_RGUI: case SDLK_MODE: case SDLK_CAPSLOCK: case SDLK_NUMLOCKCLEAR:
      return true;
    default:
      return false;
  }
}

// SDL's own log lines are no messages of VORANEX.
void ignoreLog(void*, int, SDL_LogPriority, const char*) {}

std::string plural(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

platform::Expected<std::unique_ptr<WindowHost>> WindowHost::open(machine::Machine& machine,
                                                                  const WindowSettings& settings, StopSignal stop) {
  std::unique_ptr<WindowHost> host(new WindowHost(machine, settings, stop));
  if (auto created = host->create(); !created) return created.error();
  return host;
}

WindowHost::WindowHost(machine::Machine& machine, const WindowSettings& settings, StopSignal stop)
    : machine_(&machine), settings_(settings), stop_(stop), shown_(std::in_place, machine),
      recorder_(settings.recordings, settings.captures, "gif"),
      access_(settings.desktop, settings.mouseKeys, settings.highContrast) {}

platform::Expected<void> WindowHost::create() {
  // Ctrl+C and SIGTERM stay with the program's own handlers.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_LogSetOutputFunction(ignoreLog, nullptr);
  ignoreErrorsOfGoneWindows();
  {
    QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      return platform::Error{SDL_GetError()};
    }
  }
  videoStarted_ = true;
  stopWake_ = std::make_unique<StopWake>(stop_.pipe);
  // Without a display SDL falls back on drivers that show nothing; the user may still ask for
  // one of them by name.
  std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
    return platform::Error{"no display to show it on"};
  }
  // The frame goes straight into the window's own pixels, which X11 shows with shared memory:
  // no OpenGL context (and its threads and memory) behind the window. Where the display has no
  // such pixels of its own (Wayland), SDL puts a texture behind them.
  if (driver == "x11") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Hidden until its size is known: that depends on the display's pixels a point.
  const RgbImage& picture = shown_->screen();
  {
    QuietStandardError quiet;
    window_ = SDL_CreateWindow(settings_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, picture.width,
                               picture.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  }
  if (window_ == nullptr) {
    return platform::Error{SDL_GetError()};
  }
  followPicture(picture.width, picture.height);
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  show();
  if (SDL_GetWindowSurface(window_) == nullptr) {
    return platform::Error{SDL_GetError()};
  }
  shownTitle_ = settings_.title;
  if (settings_.fullscreen) toggleFullscreen();
  SDL_StartTextInput();
  // A lost X server ends the program as a closed window; so does a window destroyed from outside.
  if (watchXConnection(window_, xConnectionLost_)) xWatch_ = XWindowWatch::open(window_);
  beeper_ = std::make_unique<WindowBeeper>();
  attach(*machine_);
  startSeconds_ = now();
  presentFrame();
  return {};
}

void WindowHost::attach(machine::Machine& machine) {
  detach();
  machine_ = &machine;
  shown_.emplace(machine);
  machine.setHostLink(this);
  machine.speaker().setListener([this] { beeper_->beep(); });
  attached_ = true;
  // A run starts afresh: nothing of the one before is pending or on show.
  ending_.reset();
  lingering_ = closeAsked_ = false;
  endingPicture_ = {};
  selection_.reset();
  selecting_ = false;
  paste_ = PasteQueue();
  buttons_ = 0;
  buttonDelivered_ = false;
  upcomingPass_ = 0;
  repaint_ = true;
  pointerShown_ = -1;
}

void WindowHost::detach() {
  if (!attached_) return;
  machine_->speaker().setListener(nullptr);
  machine_->setHostLink(nullptr);
  attached_ = false;
}

bool WindowHost::closedByUser() const { return closeAsked_ || closed_ || breakPressed_ || windowGone_ || xConnectionLost_; }

WindowHost::~WindowHost() {
  stopWake_.reset();  // before SDL goes
  xWatch_.reset();
  stopRecording();
  detach();
  QuietStandardError quiet;
  beeper_.reset();
  // Without its X server, or without the window (destroyed from outside), SDL would wait for
  // ever for the window to be unmapped.
  if (xConnectionLost_ || windowGone_) return;
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

// Display sizes are in points; on a display with more pixels than points (high DPI) the
// window's pixels, which show the picture, are more than its points.
double WindowHost::pixelDensity() const {
  int points = 0, pointsHeight = 0, pixels = 0, pixelsHeight = 0;
  SDL_GetWindowSize(window_, &points, &pointsHeight);
  SDL_GetWindowSizeInPixels(window_, &pixels, &pixelsHeight);
  return points > 0 && pixels > 0 ? double(pixels) / points : 1.0;
}

int WindowHost::windowScale(int display, int pictureWidth, int pictureHeight) {
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return std::max(settings_.scale, 1);
  const int fits = scaleToFitDisplay(usable.w, usable.h, kDecorationWidth, kDecorationHeight, pixelDensity(),
                                     pictureWidth, pictureHeight);
  if (settings_.scale == 0) return fits;
  if (settings_.scale > fits && !scaleWarned_) {
    scaleWarned_ = true;
    std::cerr << "voranex: --scale " << settings_.scale << " makes the window larger than the screen ("
              << usable.w << "x" << usable.h << "); the largest scale that fits is " << fits << "\n";
  }
  return settings_.scale;
}

void WindowHost::fitWindowToPicture() {
  if (fullscreen_ || pictureWidth_ == 0) return;
  int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  int scale = windowScale(display, pictureWidth_, pictureHeight_);
  const double density = pixelDensity();
  int width = pointsFor(pictureWidth_ * (scale + access_.zoom()), density);
  int height = pointsFor(pictureHeight_ * (scale + access_.zoom()), density);
  SDL_Rect usable{0, 0, 0, 0};
  // Zoomed beyond the screen, the window takes the screen and the picture moves in it.
  if (access_.zoom() > 0 && SDL_GetDisplayUsableBounds(display, &usable) == 0) {
    width = std::min(width, usable.w - kDecorationWidth);
    height = std::min(height, usable.h - kDecorationHeight);
  }
  // A size the window has already is not asked for: X11 would wait in vain for it to change.
  int shownWidth = 0, shownHeight = 0;
  SDL_GetWindowSize(window_, &shownWidth, &shownHeight);
  if (shownWidth != width || shownHeight != height) SDL_SetWindowSize(window_, width, height);
}

// Under X11 without SDL's wait for the map (XMapRequest.h). Without a window manager the window
// is mapped at once, and SDL_ShowWindow then waits for nothing and gives it the focus, which no
// window manager will.
void WindowHost::show() {
  if (requestXMap(window_) != XMapRequest::Pending) SDL_ShowWindow(window_);
}

void WindowHost::warnIfNotShown(double t) {
  if (windowShown_ || notShownWarned_ || t - startSeconds_ < kShowSeconds) return;
  notShownWarned_ = true;
  std::cerr << "voranex: the window is still not shown after " << kShowSeconds
            << " s (the window manager has not mapped it); the run goes on\n";
}

double WindowHost::now() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

core::PassPlan WindowHost::beforePass(uint64_t pass) {
  if (pass != upcomingPass_) buttonDelivered_ = false;  // a step has seen the last button change
  upcomingPass_ = pass;
  feedPaste();
  const bool keysWaiting = access_.beforePass(pass, *machine_);
  frameIfDue();
  return {stopRequested(), keysWaiting ? pass + 1 : std::numeric_limits<uint64_t>::max()};
}

// The wait ends early for the next change of the text screen's blinking, which is shown, and
// does not begin while pasted keys wait to be typed.
void WindowHost::waitForInput(double seconds) {
  if (stopRequested() || feedPaste()) return;
  double until = now() + seconds;
  if (machine_->video().showsText()) until = std::min(until, startSeconds_ + nextBlinkChange(now() - startSeconds_));
  waitForEvents(until);
  frameIfDue();
}

// A wait inside a statement: SDL waits for events by whole milliseconds, and the rest of the
// time is slept, so that a retrace to come is met to the fraction of a millisecond. The frames
// go on meanwhile; an event ends the wait (the statement looks again).
void WindowHost::waitInStatement(double seconds) {
  if (stopRequested() || feedPaste()) return;
  frameIfDue();
  const double start = now();
  const double until = std::min(start + seconds, std::max(nextFrameSeconds_, start + 0.001));
  const int milliseconds = int(std::floor((until - start) * 1000));
  if (milliseconds >= 1 && SDL_WaitEventTimeout(nullptr, std::min(milliseconds, 250)) != 0) {
    pumpEvents();
    return;
  }
  if (const double left = until - now(); left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
  frameIfDue();
}

bool WindowHost::service() {
  if (stopRequested()) return false;
  feedPaste();
  frameIfDue();
  return !stopRequested();
}

// A wait for a key: no desktop step runs meanwhile, so button changes need not wait for one.
bool WindowHost::awaitInput() {
  if (stopRequested()) return false;
  if (feedPaste()) return true;
  holdButtons_ = false;
  waitForEvents(nextFrameSeconds_);
  frameIfDue();
  holdButtons_ = true;
  // A close that came during the wait is reported by the next service().
  return true;
}

void WindowHost::frameIfDue() {
  const double t = now();
  if (t < nextFrameSeconds_) return;
  pumpEvents();
  presentFrame();
  showTitle();
  warnIfNotShown(t);
  nextFrameSeconds_ = t + kFrameSeconds;
}

void WindowHost::waitForEvents(double untilSeconds) {
  int milliseconds = int(std::ceil((untilSeconds - now()) * 1000));
  // A stop of its own reason (--watch) is looked at a few times a second.
  const int longest = stop_.also ? 250 : 1000;
  if (SDL_WaitEventTimeout(nullptr, std::clamp(milliseconds, 1, longest)) != 0)
    pumpEvents();  // left queued
}

void WindowHost::pumpEvents() {
  SDL_PumpEvents();
  // The desktop reads only the latest button state, once a step: a press and its release
  // taken together would be lost, so a second button change, and the mouse's events after it,
  // wait until a pass (and its step) has run. Other events go on meanwhile; so does a
  // selection of text, which the scripts never see, in the order it came with Shift.
  std::vector<SDL_Event> held;
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) shiftHeld_ = (event.key.keysym.mod & KMOD_SHIFT) != 0;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) shiftHeld_ = false;
    if (handleSelection(event)) continue;
    const bool button = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP;
    const bool mouse = button || event.type == SDL_MOUSEMOTION;
    const bool hold = holdButtons_ && !lingering_ && (!held.empty() || (button && buttonDelivered_));
    if (mouse && hold) {
      held.push_back(event);
      continue;
    }
    buttonDelivered_ = buttonDelivered_ || button;
    handle(event);
  }
  if (!held.empty()) SDL_PeepEvents(held.data(), int(held.size()), SDL_ADDEVENT, 0, 0);
  if (xWatch_) {
    const XWindowWatch::Seen seen = xWatch_->poll();
    windowGone_ = seen.destroyed;
    for (int press = 0; press < seen.ctrlAltF5Presses; ++press) physicalCtrlAltF5();
  }
}

// Ctrl+Alt+F5 pressed while the window has the keyboard, seen in the X server's raw events:
// it starts or stops a recording whether or not the server handed the key on.
void WindowHost::physicalCtrlAltF5() {
  if (SDL_GetKeyboardFocus() == window_) toggleRecording();
}

void WindowHost::handle(const SDL_Event& event) {
  if (event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
    closed_ = true;
    return;
  }
  if (event.type == SDL_WINDOWEVENT) {
    if (event.window.event == SDL_WINDOWEVENT_SHOWN) windowShown_ = true;
    if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) machine_->keyboard().setShiftFlags(0);
    if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
      repaint_ = true;
    return;
  }
  if (ending_) handleLingering(event);  // a key or a click after the end closes the window
  if (lingering_) return;
  switch (event.type) {
    case SDL_KEYDOWN:
      handleKeyDown(event);
      break;
    case SDL_KEYUP:
      updateShiftFlags();
      break;
    case SDL_TEXTINPUT:
      // Text typed with the left Alt key held came as Alt+letter already. The modifiers are
      // those of the key the text came with (its key down comes just before it), not those
      // held now: events handled late, in a batch, would see the keys pressed after them.
      if ((textKeyModifiers_ & (KMOD_LALT | KMOD_CTRL)) != 0 || access_.dropsText(event.text.text)) break;
      for (char c : utf8ToCp437(event.text.text)) {
        uint8_t code = uint8_t(c);
        machine_->keyboard().push({code, machine::Keyboard::scanCodeFor(code)});
      }
      break;
    case SDL_MOUSEMOTION:
      handleMouse(event.motion.x, event.motion.y, buttonsFrom(event.motion.state));
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_MIDDLE && machine_->video().showsText() &&
          overPicture(event.button.x, event.button.y))
        paste(true);
      handleMouse(event.button.x, event.button.y, uint16_t(buttons_ | buttonBit(event.button.button)));
      break;
    case SDL_MOUSEBUTTONUP:
      handleMouse(event.button.x, event.button.y, uint16_t(buttons_ & ~buttonBit(event.button.button)));
      break;
    default:
      break;
  }
}

// Once the run has ended, a key (other than a modifier, or one held down) or a click asks the
// window to close; while it lingers, Alt+Enter and the screenshot keys still work.
void WindowHost::handleLingering(const SDL_Event& event) {
  if (event.type == SDL_MOUSEBUTTONDOWN) closeAsked_ = true;
  if (event.type != SDL_KEYDOWN || event.key.repeat != 0 || isModifier(event.key.keysym.sym)) return;
  if (lingering_ && handleOwnKey(event)) return;
  closeAsked_ = true;
}

void WindowHost::handleKeyDown(const SDL_Event& event) {
  textKeyModifiers_ = event.key.keysym.mod;
  updateShiftFlags();
  if (handleOwnKey(event) || access_.mouseKey(event.key.keysym, *machine_)) return;
  if (auto keystroke = keystrokeForKey(event.key.keysym)) machine_->keyboard().push(*keystroke);
}

// The window's own keys, which the scripts never see. True when the key was one.
bool WindowHost::handleOwnKey(const SDL_Event& event) {
  const SDL_Keysym& key = event.key.keysym;
  const bool ctrl = (key.mod & KMOD_CTRL) != 0, alt = (key.mod & KMOD_ALT) != 0, shift = (key.mod & KMOD_SHIFT) != 0;
  const bool first = event.key.repeat == 0;
  if (std::string said; access_.ownKey(key, first, said)) {
    repaint_ = true;
    fitWindowToPicture();
    note(said);
    return true;
  }
  // The keys by their place on the keyboard too: the key map may give them other symbols.
  const bool f5 = key.sym == SDLK_F5 || key.scancode == SDL_SCANCODE_F5;
  const bool f6 = key.sym == SDLK_F6 || key.scancode == SDL_SCANCODE_F6;
  if ((key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && alt) {
    if (first) toggleFullscreen();
  } else if ((key.sym == SDLK_PAUSE || key.sym == SDLK_SCROLLLOCK) && ctrl) {
    breakPressed_ = true;  // Ctrl+Break: the program stops, as Ctrl+C stops it in a terminal
  } else if ((f5 || f6) && ctrl) {
    // Ctrl+Alt+F5 records; X and most Wayland desktops keep it for switching to a console,
    // so Ctrl+F6 records too. Under X the physical keys' raw press does it (physicalCtrlAltF5).
    if (f5 && alt && xWatch_ && xWatch_->seesCtrlAltF5()) return true;
    if (first && (alt || f6)) toggleRecording();
    else if (first) saveScreenshot(shift);
  } else if (key.sym == SDLK_INSERT && shift && !ctrl && !alt) {
    if (first) paste(false);
  } else if (key.sym == SDLK_INSERT && ctrl && !shift && !alt) {
    if (first) copyScreen();
  } else {
    return false;
  }
  return true;
}

void WindowHost::updateShiftFlags() {
  machine_->keyboard().setShiftFlags(biosShiftFlags(modifiersFrom(SDL_GetModState())));
}

void WindowHost::toggleFullscreen() {
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  repaint_ = true;
  fitWindowToPicture();
}

// Where the picture lies in the window's pixels (the window surface's, which show it), and
// how many of them a point of the mouse's position covers.
Viewport WindowHost::currentViewport(double* pixelsPerPoint) {
  int width = 0, height = 0, points = 0, pointsHeight = 0;
  if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) {
    width = surface->w;
    height = surface->h;
  } else {
    SDL_GetWindowSizeInPixels(window_, &width, &height);
  }
  SDL_GetWindowSize(window_, &points, &pointsHeight);
  if (pixelsPerPoint != nullptr) *pixelsPerPoint = points > 0 && width > 0 ? double(width) / points : 1.0;
  if (access_.zoom() > 0) return shownViewport_;
  return fitViewport(width, height, pictureWidth_, pictureHeight_);
}

Viewport WindowHost::viewportFor(int width, int height, const RgbImage& picture) {
  if (access_.zoom() == 0) {
    const Viewport v = fitViewport(width, height, picture.width, picture.height);
    unzoomedScale_ = v.scale;
    return v;
  }
  return access_.zoomed(width, height, picture, unzoomedScale_, *machine_);
}

bool WindowHost::overPicture(int windowX, int windowY) {
  double density = 1;
  const Viewport v = currentViewport(&density);
  const int x = v.pictureX(int(windowX * density)), y = v.pictureY(int(windowY * density));
  return x >= 0 && y >= 0 && x < pictureWidth_ && y < pictureHeight_;
}

void WindowHost::handleMouse(int windowX, int windowY, uint16_t buttons) {
  buttons_ = buttons;
  if (pictureWidth_ == 0) return;
  double density = 1;
  const Viewport v = currentViewport(&density);
  machine_->mouse().hostMoved(v.pictureX(int(windowX * density)), v.pictureY(int(windowY * density)), buttons);
}

void WindowHost::followPicture(int width, int height) {
  if (width == pictureWidth_ && height == pictureHeight_) return;
  pictureWidth_ = width;
  pictureHeight_ = height;
  fitWindowToPicture();
  repaint_ = true;
}

void WindowHost::presentFrame() {
  if (windowGone_) return;
  const bool text = lingering_ || machine_->video().showsText();
  // The desktop draws its own pointer; once the run has ended, the host's is needed again.
  int pointer = text ? SDL_ENABLE : SDL_DISABLE;
  if (pointer != pointerShown_) {
    SDL_ShowCursor(pointer);
    pointerShown_ = pointer;
  }
  const RgbImage* picture = &endingPicture_;
  if (!lingering_) {
    // While what it shows stays the same, no frame is built.
    picture = shown_->changed(now() - startSeconds_, repaint_);
    if (picture == nullptr) return;
    recorder_.frame(shown_->lastScreen(), now());
  } else if (!repaint_) {
    return;
  }
  followPicture(picture->width, picture->height);
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;  // being resized: the next frame comes with the new surface
  const Viewport v = viewportFor(surface->w, surface->h, *picture);
  // A picture moved (zoomed, following the pointer) leaves bars to paint.
  if (repaint_ || v.x != shownViewport_.x || v.y != shownViewport_.y || v.scale != shownViewport_.scale)
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  repaint_ = false;
  shownViewport_ = v;
  const RgbImage* shown = &access_.shown(*picture);
  if (selection_) {
    highlighted_ = *shown;
    selection_->highlight(highlighted_);
    shown = &highlighted_;
  }
  drawPicture(*shown, v, surface);
  SDL_UpdateWindowSurface(window_);
}

// Straight into the window's pixels when they are 0x00RRGGBB words, as nearly always; through
// SDL's blit (which converts the pixels) otherwise.
void WindowHost::drawPicture(const RgbImage& picture, const Viewport& v, SDL_Surface* surface) {
  const SDL_PixelFormat* f = surface->format;
  const bool sameLayout = f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0xFF00 && f->Bmask == 0xFF;
  if (sameLayout && SDL_LockSurface(surface) == 0) {
    drawScaled(picture, v, static_cast<uint32_t*>(surface->pixels), surface->pitch / 4, surface->w, surface->h);
    SDL_UnlockSurface(surface);
    return;
  }
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(picture.pixels.data()), picture.width,
                                                           picture.height, 32, picture.width * 4, SDL_PIXELFORMAT_RGB888);
  if (source == nullptr) return;
  SDL_Rect target{v.x, v.y, v.width, v.height};
  SDL_BlitScaled(source, nullptr, surface, &target);
  SDL_FreeSurface(source);
}

const RgbImage& WindowHost::screenPicture() { return lingering_ ? endingPicture_ : shown_->screen(); }

// Ctrl+F5: the emulated screen at its own resolution, or with Shift at the window's scale,
// into the next numbered PNG file of the capture folder.
void WindowHost::saveScreenshot(bool atWindowScale) {
  const auto file = settings_.captures.nextFile("png");
  if (!file) return reportLostOutput(file.message());
  const int scale = atWindowScale ? currentViewport().scale : 1;
  const RgbImage& picture = screenPicture();
  if (auto written = writePng(*file, scale > 1 ? scaledPicture(picture, scale) : picture); !written)
    return reportLostOutput(written.message());
  note("saved " + file->filename().string());
}

platform::Expected<void> WindowHost::startRecording(const std::filesystem::path& file) {
  if (auto started = recorder_.start(screenPicture(), now(), file); !started) return started;
  showTitle();
  return {};
}

void WindowHost::stopRecording() {
  if (!recorder_.recording()) return;
  const std::string name = recorder_.file().filename().string();
  if (auto stopped = recorder_.stop(now()); stopped)
    note("saved " + name);
  else
    reportLostOutput(stopped.message());
}

// A screenshot or a recording the user asked for that could not be written: said on standard
// error and in the title, and the run's status is no success.
void WindowHost::reportLostOutput(const std::string& error) {
  std::cerr << "voranex: " << error << "\n";
  note(error);
  outputLost_ = true;
}

// Ctrl+Alt+F5: starts a recording into the next numbered file, or stops the one under way.
void WindowHost::toggleRecording() {
  if (recorder_.recording()) {
    stopRecording();
    return;
  }
  if (ending_) return;  // the run is over: nothing more to record
  if (auto started = startRecording({}); !started) reportLostOutput(started.message());
}

// The host's clipboard (or, for the middle button, the primary selection as X11 keeps it) is
// typed at the keyboard as the keyboard buffer drains.
void WindowHost::paste(bool primarySelection) {
  char* text = primarySelection ? SDL_GetPrimarySelectionText() : nullptr;
  if (text == nullptr || *text == 0) {
    SDL_free(text);
    text = SDL_GetClipboardText();
  }
  if (text == nullptr) return;
  const PasteQueue::Added added = paste_.add(text);
  SDL_free(text);
  std::string what = "pasted " + plural(added.keys, "key", "keys");
  if (added.skipped > 0)
    what += ", " + plural(added.skipped, "character", "characters") + " skipped (not in code page 437)";
  if (added.cut) what += ", the rest left out (a million keys wait at most)";
  note(what);
  feedPaste();
}

// The text screen is shown: the emulated one while the run goes on, or the ending's.
bool WindowHost::showsText() const { return lingering_ ? endingShowsText_ : machine_->video().showsText(); }

std::optional<TextCell> WindowHost::cellAt(int windowX, int windowY) {
  double density = 1;
  const Viewport v = currentViewport(&density);
  const int x = v.pictureX(int(windowX * density)), y = v.pictureY(int(windowY * density));
  if (pictureWidth_ == 0 || pictureHeight_ == 0) return std::nullopt;
  const int column = x * machine::TextScreen::kColumns / pictureWidth_;
  const int row = y * machine::TextScreen::kRows / pictureHeight_;
  return TextCell{std::clamp(row, 0, machine::TextScreen::kRows - 1),
                  std::clamp(column, 0, machine::TextScreen::kColumns - 1)};
}

// Shift and the left button over the text screen select text as in a terminal, and the
// scripts never see that press; letting go copies the selection. The selection stays shown
// until the next key or click. True when the event was the selection's.
bool WindowHost::handleSelection(const SDL_Event& event) {
  if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT &&
      shiftHeld_ && showsText() && overPicture(event.button.x, event.button.y)) {
    const TextCell cell = *cellAt(event.button.x, event.button.y);
    selection_ = TextSelection{cell, cell};
    selecting_ = true;
    repaint_ = true;
    return true;
  }
  if (selecting_ && event.type == SDL_MOUSEMOTION) {
    if (auto cell = cellAt(event.motion.x, event.motion.y); cell && !(*cell == selection_->to)) {
      selection_->to = *cell;
      repaint_ = true;
    }
    return true;
  }
  if (selecting_ && event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT) {
    selecting_ = false;
    if (auto cell = cellAt(event.button.x, event.button.y)) selection_->to = *cell;
    copy(selection_->text(machine_->textScreen()), "the selection");
    repaint_ = true;
    return true;
  }
  if (selecting_) return event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP;
  if (selection_ && (event.type == SDL_MOUSEBUTTONDOWN || (event.type == SDL_KEYDOWN && !isModifier(event.key.keysym.sym)))) {
    selection_.reset();
    repaint_ = true;
  }
  return false;
}

// Ctrl+Insert: the whole text screen.
void WindowHost::copyScreen() {
  if (!showsText()) {
    note("nothing copied: the text screen is not shown");
    return;
  }
  copy(screenText(machine_->textScreen()), "the text screen");
}

// Into the clipboard and the primary selection, as UTF-8.
void WindowHost::copy(const std::string& text, const std::string& what) {
  SDL_SetClipboardText(text.c_str());
  SDL_SetPrimarySelectionText(text.c_str());
  size_t characters = 0;
  for (size_t at = 0; at < text.size(); ++characters) nextUtf8Character(text, at);
  note("copied " + what + " (" + plural(characters, "character", "characters") + ")");
}

bool WindowHost::feedPaste() { return !paste_.empty() && paste_.feed(machine_->keyboard()); }

// A note belongs to the state it was given in: it goes when the state changes.
// Unlike a note, it outlasts a change of the state: a run that begins with it may end at once.
void WindowHost::announce(const std::string& text) {
  if (settings_.tellScreenReader) settings_.tellScreenReader(text);
  announcement_ = text;
  announcementUntil_ = now() + kNoteSeconds;
  showTitle();
}

void WindowHost::note(const std::string& text) {
  if (settings_.tellScreenReader) settings_.tellScreenReader(text);
  note_ = text;
  noteState_ = stateText();
  noteUntil_ = now() + kNoteSeconds;
  showTitle();
}

std::string WindowHost::stateText() const {
  std::string state;
  if (ending_)
    state = " - " + endingText(*ending_);
  else if (recorder_.recording())
    state = " - recording " + recorder_.file().filename().string();
  if (lingering_) state += ", a key or a click closes the window";
  return state;
}

void WindowHost::showTitle() {
  const std::string state = stateText();
  std::string title = settings_.title + state;
  if (!note_.empty() && now() < noteUntil_ && noteState_ == state) title += " - " + note_;
  if (!announcement_.empty() && now() < announcementUntil_) title += " - " + announcement_;
  if (title == shownTitle_ || xConnectionLost_ || windowGone_) return;
  shownTitle_ = title;
  SDL_SetWindowTitle(window_, title.c_str());
}

// The screen as the run left it is kept: the clean-up that follows returns to the text screen.
void WindowHost::runEnded(const core::RunEnding& ending) {
  // What is queued came while the run went on, not after it.
  pumpEvents();
  if (recorder_.recording()) {
    recorder_.frame(shown_->screen(), now());
    stopRecording();
  }
  if (settings_.lingers) endingPicture_ = shown_->screen();
  endingShowsText_ = machine_->video().showsText();
  ending_ = ending;
  showTitle();
}

void WindowHost::linger() {
  if (!ending_ || !endingLingers(*ending_) || !settings_.lingers) return;
  lingering_ = true;
  repaint_ = true;
  while (!closeAsked_ && !closed_ && !xConnectionLost_ && !windowGone_ && !stop_.raised()) {
    presentFrame();
    showTitle();
    const double until = std::min({now() < noteUntil_ ? noteUntil_ : now() + 1,
                                   now() < announcementUntil_ ? announcementUntil_ : now() + 1});
    waitForEvents(until);
    pumpEvents();
    warnIfNotShown(now());
  }
}

}  // namespace vx::host
