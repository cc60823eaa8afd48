#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/RunHooks.h"
#include "host/Captures.h"
#include "host/Recording.h"
#include "host/MouseQueue.h"
#include "host/ShownFrame.h"
#include "host/web/WebAccess.h"
#include "host/web/WebKeys.h"
#include "machine/HostLink.h"

namespace vx::machine {
class Machine;
}

namespace vx::host {

// A frame for the page's canvas: RGBA bytes, rows top to bottom.
struct WebFrame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// The picture as the frame's RGBA bytes (its buffer kept when it is large enough).
void toWebFrame(const RgbImage& picture, WebFrame& frame);

// A PNG of `picture` into the next numbered file of `folder`: the file, or why not.
platform::Expected<std::filesystem::path> saveScreenshot(const CaptureFolder& folder, const RgbImage& picture);

// The front end in a browser page. The page runs the main loop in slices and hands over, between
// them, what the visitor did on the canvas: keys go into the keyboard buffer at once, the
// mouse reaches the mouse driver before the next pass (what follows a change of the buttons
// only before the pass after, since the desktop reads the mouse once a step). The page
// takes the frames and shows them. A page cannot block: the waits of statements, of the speed
// and for a key (the prompt, "Press any key to exit") end their slices, and the page sleeps
// until the next (waitsInPlace). The page's Stop ends the run at the next look between passes,
// or at the next slice of a wait, as a closed window does. Screenshots and recordings go to numbered files of the capture
// folder, as in the window; the screen the run ended on stays to be shown and captured.
class WebHost : public machine::HostLink, public core::RunHooks {
 public:
  // `desktop` is the run's, which the page's switches for access read (WebAccess).
  explicit WebHost(machine::Machine& machine, CaptureFolder captures = {".", "voranex"},
                   RecordingFactory recordings = {}, const desktop::Desktop* desktop = nullptr);
  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  // What the visitor did.
  void key(const WebKeyEvent& event);
  // The pointer over the screen's pixel (x, y) with the buttons held (bit 0 left, 1 right, 2
  // middle).
  void mouse(int x, int y, uint16_t buttons);
  // The page lost the keyboard: no modifier key stays held.
  void focusLost();
  void requestStop() { stop_ = true; }
  WebAccess& access() { return access_; }
  // The page's tree: a press of a button (`id`) or of a window's title bar (`id` 0), as a hand gives it.
  bool press(int id, int window) { return access_.press(id, window, machine_, mouse_); }

  // The frame when something it shows has changed since the last one taken (or always, with
  // `again`); nullptr otherwise. `seconds` counts from the run's start, for the blinking.
  const WebFrame* takeFrame(double seconds, bool again = false);
  // Input handed over and not yet delivered to the emulated PC (mouse events waiting a pass).
  size_t inputWaiting() const { return mouse_.waiting(); }

  // A PNG of the emulated screen (the one the run ended on, once it has) into the next
  // numbered file; the file, or why not.
  platform::Expected<std::filesystem::path> saveScreenshot();
  // Starts a recording into the next numbered file at `seconds` of the run, or stops the one
  // under way; the recording's file, or why not. Once the run has ended there is nothing more
  // to record.
  platform::Expected<std::filesystem::path> toggleRecording(double seconds);
  bool recording() const { return recorder_.recording(); }
  const core::RunEnding* ending() const { return ending_ ? &*ending_ : nullptr; }
  // The screen the run ended on (once it has ended), and where its captures go.
  const RgbImage& endingPicture() const { return endingPicture_; }
  RgbImage takeEndingPicture() { return std::move(endingPicture_); }
  const CaptureFolder& captures() const { return captures_; }

  // HostLink
  bool service() override { return !stop_; }
  bool awaitInput() override { return false; }
  // RunHooks
  core::PassPlan beforePass(uint64_t pass) override;
  bool userCanAct() override { return !stop_; }
  bool waitsInPlace() const override { return false; }
  // Keeps the screen as the run left it (the clean-up returns to the text screen) and ends a
  // recording with it. `seconds` of the run is set by the session before each slice.
  void runEnded(const core::RunEnding& ending) override;
  void setSeconds(double seconds) { seconds_ = seconds; }

 private:
  machine::Machine& machine_;
  WebModifiers modifiers_;
  MouseQueue mouse_;
  WebAccess access_;
  ShownFrame shown_;
  WebFrame frame_;
  bool stop_ = false;
  CaptureFolder captures_;
  Recorder recorder_;
  double seconds_ = 0;
  std::optional<core::RunEnding> ending_;
  RgbImage endingPicture_;
  bool endingTaken_ = false;
};

}  // namespace vx::host
