#pragma once
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/RunHooks.h"
#include "host/Captures.h"
#include "host/Paste.h"
#include "host/Recording.h"
#include "host/ShownFrame.h"
#include "host/TextDump.h"
#include "host/Viewport.h"
#include "host/window/StopWake.h"
#include "host/window/WindowAccess.h"
#include "machine/HostLink.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace vx::machine {
class Machine;
}

namespace vx::host {

class WindowBeeper;
class XWindowWatch;

struct WindowSettings {
  std::string title = "voranex";
  int scale = 0;  // 0: the largest whole scale that fits the display
  bool fullscreen = false;
  // Where Ctrl+F5 and Ctrl+Alt+F5 put their files, and the name they share.
  CaptureFolder captures{".", "voranex"};
  RecordingFactory recordings;  // none: no recordings
  bool lingers = true;          // linger() keeps the ending on show (without --exit)
  // Mouse keys and high contrast at start (Ctrl+F7 and Ctrl+F8 switch them); mouse keys need
  // the desktop, which they read.
  const desktop::Desktop* desktop = nullptr;
  bool mouseKeys = false;
  bool highContrast = false;
  std::function<void(const std::string&)> tellScreenReader;  // the window's notes, for --speak
};

// The front end in a window: shows what the adapter shows, at most 60 frames a second, with
// the text screen's cursor and blinking; types keys into the keyboard buffer, keeps the shift
// flags, reports the pointer to the mouse driver in mode pixels and beeps. The host's events
// are handled from the main loop and never hold it up, except while nothing runs.
//
// Its own keys: Alt+Enter full screen; Ctrl+Break (Ctrl+Pause, or Ctrl+Scroll Lock) stops the
// program; Ctrl+F5 writes a screenshot (with Shift at the window's scale), Ctrl+Alt+F5 (or
// Ctrl+F6) starts and stops a recording; Shift+Insert, and the middle button over the text screen, paste;
// Ctrl+F7, Ctrl+F8 and the zoom keys (WindowAccess).
// Closing the window ends the program as "system" does, with status 4. When the program ends
// by itself, linger() keeps its last screen until a key, a click or the close button.
class WindowHost : public machine::HostLink, public core::RunHooks {
 public:
  // Opens the window; the error says why no window can be opened. The window is
  // shown as soon as the window system grants it; when it is still not shown a few seconds
  // later, standard error says so and the run goes on (a stop ends it as always).
  // `stop` is raised by the signal handlers (Ctrl+C, SIGTERM); its flag may be null.
  static platform::Expected<std::unique_ptr<WindowHost>> open(machine::Machine& machine,
                                                              const WindowSettings& settings, StopSignal stop);
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Shows another machine from now on, for a new run (--watch); the machine before is let go.
  // The window must let go of a machine before it goes.
  void attach(machine::Machine& machine);
  void detach();
  // The desktop of the run attached, which mouse keys read (none: mouse keys do nothing).
  void setDesktop(const desktop::Desktop* desktop) { access_.setDesktop(desktop); }
  // Whether the user ended the program: closed the window (or lost it), asked for the stop,
  // or closed a window that lingered.
  bool closedByUser() const;
  // Says something in the title for a moment ("reloaded").
  void announce(const std::string& text);

  // Records from now on into `file` (--record); the error says why it cannot.
  platform::Expected<void> startRecording(const std::filesystem::path& file);
  // After the run: shows how it ended, with its last screen, until the user closes the window
  // (at once after a stop, which needs no showing).
  void linger();
  // Whether a screenshot or a recording the user asked for could not be written.
  bool outputLost() const { return outputLost_; }

  // HostLink
  bool service() override;
  bool awaitInput() override;
  // RunHooks
  core::PassPlan beforePass(uint64_t pass) override;
  bool userCanAct() override { return !closed_ && !xConnectionLost_ && !windowGone_; }
  bool stopRequested() const override {
    return closed_ || breakPressed_ || xConnectionLost_ || windowGone_ || stop_.raised();
  }
  void waitForInput(double seconds) override;
  void waitInStatement(double seconds) override;
  void runEnded(const core::RunEnding& ending) override;

 private:
  WindowHost(machine::Machine& machine, const WindowSettings& settings, StopSignal stop);
  platform::Expected<void> create();
  void show();
  void warnIfNotShown(double t);

  void frameIfDue();
  void presentFrame();
  void drawPicture(const RgbImage& picture, const Viewport& viewport, SDL_Surface* surface);
  void followPicture(int width, int height);
  // The scale asked for, or the largest that fits the display.
  int windowScale(int display, int pictureWidth, int pictureHeight);
  double pixelDensity() const;
  void fitWindowToPicture();
  void waitForEvents(double untilSeconds);
  void pumpEvents();
  void handle(const SDL_Event& event);
  void handleKeyDown(const SDL_Event& event);
  bool handleOwnKey(const SDL_Event& event);
  void handleMouse(int windowX, int windowY, uint16_t buttons);
  void handleLingering(const SDL_Event& event);
  void physicalCtrlAltF5();
  void updateShiftFlags();
  void toggleFullscreen();
  Viewport currentViewport(double* pixelsPerPoint = nullptr);
  // Where the picture lies in the window's pixels: at the largest scale that fits, or zoomed.
  Viewport viewportFor(int width, int height, const RgbImage& picture);
  bool overPicture(int windowX, int windowY);
  double now() const;

  // The picture of the emulated screen now (the ending's while the window lingers).
  const RgbImage& screenPicture();
  void saveScreenshot(bool atWindowScale);
  void toggleRecording();
  void stopRecording();
  void paste(bool primarySelection);
  bool showsText() const;
  std::optional<TextCell> cellAt(int windowX, int windowY);
  bool handleSelection(const SDL_Event& event);
  void copyScreen();
  void copy(const std::string& text, const std::string& what);
  bool feedPaste();
  // The title: the script, how the run ended or the recording under way, and a note for a moment.
  void note(const std::string& text);
  std::string stateText() const;
  void reportLostOutput(const std::string& error);
  void showTitle();

  machine::Machine* machine_;
  bool attached_ = false;
  WindowSettings settings_;
  StopSignal stop_;
  std::unique_ptr<StopWake> stopWake_;
  std::optional<ShownFrame> shown_;
  bool repaint_ = true;  // the window needs the frame again (exposed, resized)
  std::unique_ptr<WindowBeeper> beeper_;
  SDL_Window* window_ = nullptr;
  int pictureWidth_ = 0, pictureHeight_ = 0;
  bool fullscreen_ = false;
  bool scaleWarned_ = false;
  int pointerShown_ = -1;  // unknown at start
  double startSeconds_ = 0;
  double nextFrameSeconds_ = 0;
  bool closed_ = false;
  bool breakPressed_ = false;
  bool xConnectionLost_ = false;  // the X server went away: SDL must not touch the window again
  bool windowGone_ = false;       // another client destroyed the window
  std::unique_ptr<XWindowWatch> xWatch_;
  uint64_t upcomingPass_ = 0;     // the pass the main loop runs next
  bool buttonDelivered_ = false;  // a button change was handed on before that pass
  bool holdButtons_ = true;       // button changes wait for a desktop step (not in a key wait)
  uint16_t buttons_ = 0;  // bit 0 left, 1 right, 2 middle
  uint16_t textKeyModifiers_ = 0;  // SDL's modifiers of the last key down
  bool videoStarted_ = false;
  bool windowShown_ = false;  // the window system has shown the window
  bool notShownWarned_ = false;

  Recorder recorder_;
  PasteQueue paste_;
  WindowAccess access_;
  Viewport shownViewport_;
  int unzoomedScale_ = 1;  // the scale before the zoom
  std::optional<core::RunEnding> ending_;
  RgbImage endingPicture_;
  bool endingShowsText_ = false;
  std::optional<TextSelection> selection_;  // shown until the next key or click
  bool selecting_ = false;                  // the left button is down with it
  bool shiftHeld_ = false;                  // as the events handled so far say
  RgbImage highlighted_;
  bool lingering_ = false;
  bool outputLost_ = false;
  bool closeAsked_ = false;  // a key or a click since the run ended
  std::string note_;
  std::string noteState_;  // the state the note was given in
  std::string announcement_;
  double announcementUntil_ = 0;
  double noteUntil_ = 0;
  std::string shownTitle_;
};

}  // namespace vx::host
