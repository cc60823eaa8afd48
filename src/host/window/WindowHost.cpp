#include "host/window/WindowHost.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "host/CodePage437.h"
#include "host/TextBlink.h"
#include "host/window/WindowBeeper.h"
#include "host/window/WindowKeys.h"
#include "host/window/XConnectionLoss.h"
#include "machine/Machine.h"

namespace vx::host {

namespace {

constexpr double kFrameSeconds = 1.0 / 60;
// Room left on the display for the window's frame and title bar when the scale is chosen.
constexpr int kDecorationWidth = 16, kDecorationHeight = 64;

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

}  // namespace

std::unique_ptr<WindowHost> WindowHost::open(machine::Machine& machine,
                                             const WindowSettings& settings,
                                             const volatile std::sig_atomic_t* stopFlag,
                                             std::string& error) {
  std::unique_ptr<WindowHost> host(new WindowHost(machine, settings, stopFlag));
  if (!host->create(error)) return nullptr;
  return host;
}

WindowHost::WindowHost(machine::Machine& machine, const WindowSettings& settings,
                       const volatile std::sig_atomic_t* stopFlag)
    : machine_(machine), settings_(settings), stopFlag_(stopFlag), renderer_(machine) {}

bool WindowHost::create(std::string& error) {
  // Ctrl+C and SIGTERM stay with the program's own handlers.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  videoStarted_ = true;
  // Without a display SDL falls back on drivers that show nothing; the user may still ask for
  // one of them by name.
  std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
    error = "no display to show it on";
    return false;
  }
  // The frame goes straight into the window's own pixels, which X11 shows with shared memory:
  // no OpenGL context (and its threads and memory) behind the window. Where the display has no
  // such pixels of its own (Wayland), SDL puts a texture behind them.
  if (driver == "x11") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const RgbImage& picture = renderer_.render();
  const int scale = windowScale(0, picture.width, picture.height);
  window_ =
      SDL_CreateWindow(settings_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       picture.width * scale, picture.height * scale, SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr || SDL_GetWindowSurface(window_) == nullptr) {
    error = SDL_GetError();
    return false;
  }
  if (settings_.fullscreen) toggleFullscreen();
  SDL_StartTextInput();
  watchXConnection(window_, xConnectionLost_);  // a lost X server ends the program as a closed window
  beeper_ = std::make_unique<WindowBeeper>();
  machine_.setHostLink(this);
  machine_.speaker().setListener([this] { beeper_->beep(); });
  startSeconds_ = now();
  presentFrame();
  return true;
}

WindowHost::~WindowHost() {
  if (beeper_) {
    machine_.speaker().setListener(nullptr);
    machine_.setHostLink(nullptr);
  }
  beeper_.reset();
  // Without its X server, SDL would wait for ever for the window to be unmapped.
  if (xConnectionLost_) return;
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

int WindowHost::windowScale(int display, int pictureWidth, int pictureHeight) const {
  if (settings_.scale > 0) return settings_.scale;
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return 1;
  return scaleToFit(usable.w - kDecorationWidth, usable.h - kDecorationHeight, pictureWidth,
                    pictureHeight);
}

void WindowHost::fitWindowToPicture() {
  if (fullscreen_ || pictureWidth_ == 0) return;
  int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  int scale = windowScale(display, pictureWidth_, pictureHeight_);
  // A size the window has already is not asked for: X11 would wait in vain for it to change.
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  if (width != pictureWidth_ * scale || height != pictureHeight_ * scale)
    SDL_SetWindowSize(window_, pictureWidth_ * scale, pictureHeight_ * scale);
}

double WindowHost::now() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

core::PassPlan WindowHost::beforePass(uint64_t pass) {
  if (pass != upcomingPass_) buttonDelivered_ = false;  // a step has seen the last button change
  upcomingPass_ = pass;
  frameIfDue();
  return {stopRequested(), std::numeric_limits<uint64_t>::max()};
}

// The wait ends early for the next change of the text screen's blinking, which is shown.
void WindowHost::waitForInput(double seconds) {
  if (stopRequested()) return;
  double until = now() + seconds;
  if (machine_.video().showsText()) until = std::min(until, startSeconds_ + nextBlinkChange(now() - startSeconds_));
  waitForEvents(until);
  frameIfDue();
}

bool WindowHost::service() {
  if (stopRequested()) return false;
  frameIfDue();
  return !stopRequested();
}

bool WindowHost::awaitInput() {
  if (stopRequested()) return false;
  waitForEvents(nextFrameSeconds_);
  frameIfDue();
  // A close that came during the wait is reported by the next service().
  return true;
}

void WindowHost::frameIfDue() {
  const double t = now();
  if (t < nextFrameSeconds_) return;
  pumpEvents();
  presentFrame();
  nextFrameSeconds_ = t + kFrameSeconds;
}

void WindowHost::waitForEvents(double untilSeconds) {
  int milliseconds = int(std::ceil((untilSeconds - now()) * 1000));
  if (SDL_WaitEventTimeout(nullptr, std::clamp(milliseconds, 1, 1000)) != 0)
    pumpEvents();  // left queued
}

void WindowHost::pumpEvents() {
  SDL_PumpEvents();
  // The desktop reads only the latest button state, once a step: a press and its release
  // taken together would be lost, so a second button change waits until a pass (and its
  // step) has run.
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    bool button = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP;
    if (button && buttonDelivered_) break;
    buttonDelivered_ = buttonDelivered_ || button;
    SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    handle(event);
  }
}

void WindowHost::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) machine_.keyboard().setShiftFlags(0);
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        repaint_ = true;
      break;
    case SDL_KEYDOWN:
      handleKeyDown(event);
      break;
    case SDL_KEYUP:
      updateShiftFlags();
      break;
    case SDL_TEXTINPUT:
      // Text typed with the left Alt key held came as Alt+letter already.
      if ((SDL_GetModState() & (KMOD_LALT | KMOD_CTRL)) != 0) break;
      for (char c : utf8ToCp437(event.text.text)) {
        uint8_t code = uint8_t(c);
        machine_.keyboard().push({code, machine::Keyboard::scanCodeFor(code)});
      }
      break;
    case SDL_MOUSEMOTION:
      handleMouse(event.motion.x, event.motion.y, buttonsFrom(event.motion.state));
      break;
    case SDL_MOUSEBUTTONDOWN:
      handleMouse(event.button.x, event.button.y,
                  uint16_t(buttons_ | buttonBit(event.button.button)));
      break;
    case SDL_MOUSEBUTTONUP:
      handleMouse(event.button.x, event.button.y,
                  uint16_t(buttons_ & ~buttonBit(event.button.button)));
      break;
    default:
      break;
  }
}

void WindowHost::handleKeyDown(const SDL_Event& event) {
  updateShiftFlags();
  const SDL_Keysym& key = event.key.keysym;
  if ((key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT) != 0) {
    if (event.key.repeat == 0) toggleFullscreen();
    return;
  }
  if (auto keystroke = keystrokeForKey(key)) machine_.keyboard().push(*keystroke);
}

void WindowHost::updateShiftFlags() {
  machine_.keyboard().setShiftFlags(biosShiftFlags(modifiersFrom(SDL_GetModState())));
}

void WindowHost::toggleFullscreen() {
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  repaint_ = true;
  fitWindowToPicture();
}

Viewport WindowHost::currentViewport() const {
  int width = 0, height = 0;
  SDL_GetWindowSizeInPixels(window_, &width, &height);
  return fitViewport(width, height, pictureWidth_, pictureHeight_);
}

void WindowHost::handleMouse(int windowX, int windowY, uint16_t buttons) {
  buttons_ = buttons;
  if (pictureWidth_ == 0) return;
  // Mouse positions are in window points; the window may have more pixels.
  int pointsWidth = 0, pointsHeight = 0, pixelsWidth = 0, pixelsHeight = 0;
  SDL_GetWindowSize(window_, &pointsWidth, &pointsHeight);
  SDL_GetWindowSizeInPixels(window_, &pixelsWidth, &pixelsHeight);
  if (pointsWidth > 0 && pointsHeight > 0) {
    windowX = int(int64_t(windowX) * pixelsWidth / pointsWidth);
    windowY = int(int64_t(windowY) * pixelsHeight / pointsHeight);
  }
  Viewport viewport = currentViewport();
  machine_.mouse().hostMoved(viewport.pictureX(windowX), viewport.pictureY(windowY), buttons);
}

void WindowHost::followPicture(int width, int height) {
  if (width == pictureWidth_ && height == pictureHeight_) return;
  pictureWidth_ = width;
  pictureHeight_ = height;
  fitWindowToPicture();
  repaint_ = true;
}

// What the window shows depends on nothing else: while it stays the same, no frame is built.
WindowHost::FrameKey WindowHost::frameKey() const {
  const auto& screen = machine_.textScreen();
  FrameKey key;
  key.screenChanges = machine_.video().shownScreenChanges();
  if (machine_.video().showsText()) {
    key.cursorRow = screen.cursorRow();
    key.cursorColumn = screen.cursorColumn();
    key.cursorVisible = screen.cursorVisible();
    key.blink = blinkPhaseAt(now() - startSeconds_);
  }
  return key;
}

void WindowHost::presentFrame() {
  const bool text = machine_.video().showsText();
  // The desktop draws its own pointer.
  int pointer = text ? SDL_ENABLE : SDL_DISABLE;
  if (pointer != pointerShown_) {
    SDL_ShowCursor(pointer);
    pointerShown_ = pointer;
  }
  const FrameKey key = frameKey();
  if (!repaint_ && key == shownKey_) return;
  shownKey_ = key;
  const RgbImage* picture = &renderer_.render();
  if (text) {
    textPicture_ = *picture;
    applyTextBlink(textPicture_, machine_.textScreen(), key.blink);
    picture = &textPicture_;
  }
  followPicture(picture->width, picture->height);
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;  // being resized: the next frame comes with the new surface
  if (repaint_) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  repaint_ = false;
  const Viewport v = fitViewport(surface->w, surface->h, picture->width, picture->height);
  drawPicture(*picture, v, surface);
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

}  // namespace vx::host
