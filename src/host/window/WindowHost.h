#pragma once
#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/RunHooks.h"
#include "host/FrameRenderer.h"
#include "host/TextBlink.h"
#include "host/Viewport.h"
#include "machine/HostLink.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace vx::machine {
class Machine;
}

namespace vx::host {

class WindowBeeper;

struct WindowSettings {
  std::string title = "voranex";
  int scale = 0;  // 0: the largest whole scale that fits the display
  bool fullscreen = false;
};

// The front end in a window: shows what the adapter shows, at most 60 frames a second, with
// the text screen's cursor and blinking; types keys into the keyboard buffer, keeps the shift
// flags, reports the pointer to the mouse driver in mode pixels and beeps. The host's events
// are handled from the main loop and never hold it up, except while nothing runs.
// Closing the window ends the program as "system" does, with status 4.
class WindowHost : public machine::HostLink, public core::RunHooks {
 public:
  // Opens the window; nothing, with `error` set, when no window can be opened.
  // `stopFlag` is raised by the signal handlers (Ctrl+C, SIGTERM); it may be null.
  static std::unique_ptr<WindowHost> open(machine::Machine& machine, const WindowSettings& settings,
                                          const volatile std::sig_atomic_t* stopFlag,
                                          std::string& error);
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // HostLink
  bool service() override;
  bool awaitInput() override;
  // RunHooks
  core::PassPlan beforePass(uint64_t pass) override;
  bool userCanAct() override { return !closed_ && !xConnectionLost_; }
  bool stopRequested() const override {
    return closed_ || xConnectionLost_ || (stopFlag_ != nullptr && *stopFlag_ != 0);
  }
  void waitForInput(double seconds) override;

 private:
  WindowHost(machine::Machine& machine, const WindowSettings& settings,
             const volatile std::sig_atomic_t* stopFlag);
  bool create(std::string& error);

  // What decides the frame: the adapter's count of changes and, on the text screen, the cursor
  // and the blinking.
  struct FrameKey {
    uint64_t screenChanges = 0;
    int cursorRow = 0, cursorColumn = 0;
    bool cursorVisible = false;
    BlinkPhase blink;
    bool operator==(const FrameKey&) const = default;
  };

  void frameIfDue();
  FrameKey frameKey() const;
  void presentFrame();
  void drawPicture(const RgbImage& picture, const Viewport& viewport, SDL_Surface* surface);
  void followPicture(int width, int height);
  // The scale asked for, or the largest that fits the display.
  int windowScale(int display, int pictureWidth, int pictureHeight) const;
  void fitWindowToPicture();
  void waitForEvents(double untilSeconds);
  void pumpEvents();
  void handle(const SDL_Event& event);
  void handleKeyDown(const SDL_Event& event);
  void handleMouse(int windowX, int windowY, uint16_t buttons);
  void updateShiftFlags();
  void toggleFullscreen();
  Viewport currentViewport() const;
  double now() const;

  machine::Machine& machine_;
  WindowSettings settings_;
  const volatile std::sig_atomic_t* stopFlag_;
  FrameRenderer renderer_;
  RgbImage textPicture_;
  FrameKey shownKey_;    // of the frame in the window now
  bool repaint_ = true;  // the window needs the frame again (exposed, resized)
  std::unique_ptr<WindowBeeper> beeper_;
  SDL_Window* window_ = nullptr;
  int pictureWidth_ = 0, pictureHeight_ = 0;
  bool fullscreen_ = false;
  int pointerShown_ = -1;  // unknown at start
  double startSeconds_ = 0;
  double nextFrameSeconds_ = 0;
  bool closed_ = false;
  bool xConnectionLost_ = false;  // the X server went away: SDL must not touch the window again
  uint64_t upcomingPass_ = 0;     // the pass the main loop runs next
  bool buttonDelivered_ = false;  // a button change was handed on before that pass
  uint16_t buttons_ = 0;  // bit 0 left, 1 right, 2 middle
  bool videoStarted_ = false;
};

}  // namespace vx::host
