#include "host/window/WindowHost.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>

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
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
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
  const RgbImage& picture = renderer_.render();
  const int scale = windowScale(0, picture.width, picture.height);
  window_ =
      SDL_CreateWindow(settings_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       picture.width * scale, picture.height * scale, SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) {
    error = SDL_GetError();
    return false;
  }
  sdlRenderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (sdlRenderer_ == nullptr)
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (sdlRenderer_ == nullptr) {
    error = SDL_GetError();
    return false;
  }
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
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (sdlRenderer_ != nullptr) SDL_DestroyRenderer(sdlRenderer_);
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
  if (fullscreen_ || textureWidth_ == 0) return;
  int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  int scale = windowScale(display, textureWidth_, textureHeight_);
  SDL_SetWindowSize(window_, textureWidth_ * scale, textureHeight_ * scale);
}

double WindowHost::now() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

core::PassPlan WindowHost::beforePass(uint64_t pass) {
  constexpr uint64_t kMostPassesBetweenLooks = 256;
  constexpr double kSecondsBetweenLooks = 0.0005;
  double t = now();
  frameIfDue();
  if (stopRequested()) return {true, pass};
  if (!machine_.keyboard().hasKey() && passesIdle && passesIdle()) {
    waitForEvents(nextFrameSeconds_);
    if (stopRequested()) return {true, pass};
    passesBetweenLooks_ = 1;
  } else if (t - lastLookSeconds_ < kSecondsBetweenLooks) {
    // Quick passes: the clock is looked at every so many of them, about twice a millisecond.
    passesBetweenLooks_ = std::min(passesBetweenLooks_ * 2, kMostPassesBetweenLooks);
  } else {
    passesBetweenLooks_ = std::max<uint64_t>(passesBetweenLooks_ / 2, 1);
  }
  lastLookSeconds_ = t;
  return {false, pass + passesBetweenLooks_};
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
  // taken together would be lost, so a second button change waits for the next round.
  bool buttonChanged = false;
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    bool button = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP;
    if (button && buttonChanged) break;
    buttonChanged = buttonChanged || button;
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
  SDL_GetRendererOutputSize(sdlRenderer_, &width, &height);
  return fitViewport(width, height, textureWidth_, textureHeight_);
}

void WindowHost::handleMouse(int windowX, int windowY, uint16_t buttons) {
  buttons_ = buttons;
  if (textureWidth_ == 0) return;
  // Mouse positions are in window points; the renderer's output may have more pixels.
  int pointsWidth = 0, pointsHeight = 0, pixelsWidth = 0, pixelsHeight = 0;
  SDL_GetWindowSize(window_, &pointsWidth, &pointsHeight);
  SDL_GetRendererOutputSize(sdlRenderer_, &pixelsWidth, &pixelsHeight);
  if (pointsWidth > 0 && pointsHeight > 0) {
    windowX = int(int64_t(windowX) * pixelsWidth / pointsWidth);
    windowY = int(int64_t(windowY) * pixelsHeight / pointsHeight);
  }
  Viewport viewport = currentViewport();
  machine_.mouse().hostMoved(viewport.pictureX(windowX), viewport.pictureY(windowY), buttons);
}

void WindowHost::followPicture(int width, int height) {
  if (texture_ != nullptr && width == textureWidth_ && height == textureHeight_) return;
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(sdlRenderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                               width, height);
  textureWidth_ = texture_ != nullptr ? width : 0;
  textureHeight_ = texture_ != nullptr ? height : 0;
  fitWindowToPicture();
}

void WindowHost::presentFrame() {
  const RgbImage& rendered = renderer_.render();
  const bool text = machine_.video().showsText();
  const RgbImage* picture = &rendered;
  if (text) {
    textPicture_ = rendered;
    applyTextBlink(textPicture_, machine_.textScreen(), blinkPhaseAt(now() - startSeconds_));
    picture = &textPicture_;
  }
  // The desktop draws its own pointer.
  int pointer = text ? SDL_ENABLE : SDL_DISABLE;
  if (pointer != pointerShown_) {
    SDL_ShowCursor(pointer);
    pointerShown_ = pointer;
  }
  // An unchanged frame is not shown again: a window that waits costs next to nothing.
  if (!repaint_ && picture->width == shown_.width && picture->height == shown_.height &&
      picture->pixels == shown_.pixels)
    return;
  repaint_ = false;
  shown_ = *picture;
  followPicture(picture->width, picture->height);
  SDL_SetRenderDrawColor(sdlRenderer_, 0, 0, 0, 255);
  SDL_RenderClear(sdlRenderer_);
  if (texture_ != nullptr) {
    SDL_UpdateTexture(texture_, nullptr, picture->pixels.data(),
                      picture->width * int(sizeof(uint32_t)));
    Viewport v = currentViewport();
    SDL_Rect target{v.x, v.y, v.width, v.height};
    SDL_RenderCopy(sdlRenderer_, texture_, nullptr, &target);
  }
  SDL_RenderPresent(sdlRenderer_);
}

}  // namespace vx::host
