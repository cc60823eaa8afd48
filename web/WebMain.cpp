// The module's entry points, called by the page's worker (worker.js): one run at a time, made
// by Run and let go when it ends or is stopped; the screen it ended on and its text screen stay
// to be shown, read and captured.
#include <emscripten/emscripten.h>

#include <cmath>
#include <exception>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "core/Checker.h"
#include "host/Ending.h"
#include "host/HighContrast.h"
#include "host/TextBlink.h"
#include "host/TextDump.h"
#include "host/gif/GifRecording.h"
#include "host/web/WebHost.h"
#include "host/web/WebSession.h"

namespace {

using vx::host::WebFrame;
using vx::host::WebSession;

// What the last run left.
struct Ended {
  vx::core::RunEnding ending;
  vx::host::RgbImage picture;  // the screen it ended on ...
  WebFrame frame;              // ... for the canvas
  bool frameTaken = false;
  std::string textScreen;
  vx::host::CaptureFolder captures{".", "voranex"};
  std::string said;                        // what the run said last, not yet taken
  std::optional<std::string> description;  // and how it left the screen
};

// The page's run, or what the last one left.
struct Page {
  std::unique_ptr<WebSession> session;
  std::optional<Ended> ended;
  vx::core::Slice lastSlice;
  const WebFrame* frame = nullptr;  // the frame taken last
  std::ostringstream warnings;      // --warn's findings not yet taken
  std::string text;                 // what the last call that gives text gave
  vx::host::WebAccess::Switches access;  // the page's switches for access
  vx::host::HighContrast contrast;       // for the screen a run ended on
  WebFrame contrastFrame;
};

Page& page() {
  static Page instance;
  return instance;
}

// The session while it runs.
WebSession* running() { return page().session.get(); }

// The key's modifiers as the worker packs them.
enum KeyFlags { kCtrl = 1, kAlt = 2, kNumLock = 4, kCapsLock = 8, kAltGraph = 16 };

}  // namespace

extern "C" {

// Starts the script `script` in the directory `directory` (its current directory), with
// --warn's findings kept for vx_warnings when `warn`, at `speed` lines a second (0: as fast as
// they go); 1 while it runs, 0 when the run has ended already (vx_finish gives its status), -1
// when the machine could not be made.
EMSCRIPTEN_KEEPALIVE int vx_run(const char* directory, const char* script, int warn, double speed) {
  Page& p = page();
  p.session.reset();
  p.ended.reset();
  p.frame = nullptr;
  p.warnings.str("");
  vx::host::WebRunOptions options;
  options.warn = warn != 0;
  options.linesPerSecond = speed > 0 ? speed : 0;
  options.warningsTo = &p.warnings;
  options.recordings = vx::host::openGifRecording;
  try {
    p.session = std::make_unique<WebSession>(directory, script, std::move(options));
    p.session->host().access().set(p.access);
  } catch (const std::exception& e) {
    std::cerr << "voranex: " << e.what() << std::endl;
    return -1;
  }
  return p.session->start() ? 1 : 0;
}

// Runs the main loop for at most `milliseconds`: 0 the run is over, 1 it goes on, 2 it waits
// for input (vx_wait_ms says how long at most).
EMSCRIPTEN_KEEPALIVE int vx_slice(double milliseconds) {
  Page& p = page();
  if (!running()) return 0;
  p.lastSlice = p.session->slice(milliseconds / 1000);
  switch (p.lastSlice.end) {
    case vx::core::Slice::End::Finished: return 0;
    case vx::core::Slice::End::Limit: return 1;
    case vx::core::Slice::End::Idle:
    case vx::core::Slice::End::Waiting: return 2;
  }
  return 0;
}

// After a slice that ended waiting: how long the page may wait before the next one, at most
// until the text screen's blinking changes.
EMSCRIPTEN_KEEPALIVE double vx_wait_ms() {
  Page& p = page();
  double seconds = p.lastSlice.waitSeconds;
  if (running() && p.session->machine().video().showsText()) {
    const double now = p.session->seconds();
    seconds = std::min(seconds, vx::host::nextBlinkChange(now) - now);
  }
  return std::max(0.0, seconds) * 1000;
}

EMSCRIPTEN_KEEPALIVE void vx_stop() {
  if (WebSession* session = running()) session->stop();
}

// The clean-up after the run's last slice: its exit status. The run's machine is let go (the
// next run fits into the same memory); the screen it ended on and its text screen stay. The
// ending's picture is taken over, and its frame made once the machine has gone: a run never
// holds the memory of two pictures more than it ran with.
EMSCRIPTEN_KEEPALIVE int vx_finish() {
  Page& p = page();
  if (!p.session) return 0;
  const int status = p.session->finish();
  Ended ended;
  vx::host::WebHost& host = p.session->host();
  if (host.ending() != nullptr) ended.ending = *host.ending();
  ended.picture = host.takeEndingPicture();
  ended.textScreen = vx::host::textDump(p.session->machine().textScreen());
  ended.captures = host.captures();
  ended.said = host.access().takeSaid(p.session->machine());
  ended.description = host.access().takeDescription(p.session->machine());
  p.frame = nullptr;
  p.session.reset();
  vx::host::toWebFrame(ended.picture, ended.frame);
  p.ended = std::move(ended);
  return status;
}

// How the last run ended, in words, with its status: "stopped (status 4)".
EMSCRIPTEN_KEEPALIVE const char* vx_ending() {
  Page& p = page();
  p.text = p.ended ? vx::host::endingText(p.ended->ending) : "";
  return p.text.c_str();
}

EMSCRIPTEN_KEEPALIVE void vx_key(const char* key, const char* code, int down, int flags) {
  WebSession* session = running();
  if (session == nullptr) return;
  vx::host::WebKeyEvent event;
  event.key = key;
  event.code = code;
  event.down = down != 0;
  event.ctrl = (flags & kCtrl) != 0;
  event.alt = (flags & kAlt) != 0;
  event.numLock = (flags & kNumLock) != 0;
  event.capsLock = (flags & kCapsLock) != 0;
  event.altGraph = (flags & kAltGraph) != 0;
  session->host().key(event);
}

EMSCRIPTEN_KEEPALIVE void vx_mouse(int x, int y, int buttons) {
  if (WebSession* session = running()) session->host().mouse(x, y, uint16_t(buttons));
}

EMSCRIPTEN_KEEPALIVE void vx_focus_lost() {
  if (WebSession* session = running()) session->host().focusLost();
}

// The frame in RGBA bytes when it changed since the last one taken (or always, with `again`);
// 0 otherwise. vx_frame_width and vx_frame_height give its size.
EMSCRIPTEN_KEEPALIVE const uint8_t* vx_frame(int again) {
  Page& p = page();
  const WebFrame* frame = nullptr;
  if (p.session) {
    frame = p.session->host().takeFrame(p.session->seconds(), again != 0);
  } else if (p.ended && (!p.ended->frameTaken || again) && p.ended->frame.width > 0) {
    frame = &p.ended->frame;
    p.ended->frameTaken = true;
    if (p.access.highContrast) {
      vx::host::RgbImage contrasted;
      p.contrast.apply(p.ended->picture, contrasted);
      vx::host::toWebFrame(contrasted, p.contrastFrame);
      frame = &p.contrastFrame;
    }
  }
  if (frame == nullptr) return nullptr;
  p.frame = frame;
  return frame->rgba.data();
}

EMSCRIPTEN_KEEPALIVE int vx_frame_width() { return page().frame ? page().frame->width : 0; }
EMSCRIPTEN_KEEPALIVE int vx_frame_height() { return page().frame ? page().frame->height : 0; }

// The text screen as 25 lines of UTF-8.
EMSCRIPTEN_KEEPALIVE const char* vx_text_screen() {
  Page& p = page();
  p.text = p.session ? vx::host::textDump(p.session->machine().textScreen()) : p.ended ? p.ended->textScreen : "";
  return p.text.c_str();
}

EMSCRIPTEN_KEEPALIVE double vx_passes() { return running() ? double(running()->passes()) : 0; }

EMSCRIPTEN_KEEPALIVE int vx_input_waiting() { return running() ? int(running()->host().inputWaiting()) : 0; }

EMSCRIPTEN_KEEPALIVE double vx_beeps() { return running() ? double(running()->machine().speaker().beeps()) : 0; }

// --warn's findings since the last call, one "FILE:LINE: warning: MESSAGE" a line.
EMSCRIPTEN_KEEPALIVE const char* vx_warnings() {
  Page& p = page();
  p.text = p.warnings.str();
  p.warnings.str("");
  return p.text.c_str();
}

// What --check finds in the script `text`, whose files are looked for in `directory`: one
// "LINE<tab>MESSAGE" a line.
EMSCRIPTEN_KEEPALIVE const char* vx_check(const char* directory, const char* text) {
  Page& p = page();
  p.text.clear();
  for (const vx::core::CheckFinding& finding : vx::core::CheckScript(text, {vx::platform::DosNames(directory)}))
    p.text += std::to_string(finding.line) + "\t" + finding.message + "\n";
  return p.text.c_str();
}

// Ctrl+F5: a PNG of the screen into the next numbered file of the run's directory; Record: a
// recording started into the next numbered file, or stopped. The file's path, or "!" and why
// not.
EMSCRIPTEN_KEEPALIVE const char* vx_screenshot() {
  Page& p = page();
  vx::platform::Expected<std::filesystem::path> file = vx::platform::Error{"nothing has run yet"};
  if (p.session)
    file = p.session->host().saveScreenshot();
  else if (p.ended)
    file = vx::host::saveScreenshot(p.ended->captures, p.ended->picture);
  p.text = file ? file->string() : "!" + file.message();
  return p.text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* vx_record() {
  Page& p = page();
  const auto file = running() ? running()->host().toggleRecording(running()->seconds())
                              : vx::platform::Expected<std::filesystem::path>(vx::platform::Error{"nothing runs"});
  p.text = file ? file->string() : "!" + file.message();
  return p.text.c_str();
}

// The page's switches for those who cannot see the screen or hold a mouse (WebAccess), for
// this run and the next ones.
EMSCRIPTEN_KEEPALIVE void vx_access(int speak, int mouseKeys, int highContrast) {
  Page& p = page();
  p.access = {speak != 0, mouseKeys != 0, highContrast != 0};
  if (running()) running()->host().access().set(p.access);
}

// With the screen reader's switch: what was said since the last call, a line each.
EMSCRIPTEN_KEEPALIVE const char* vx_said() {
  Page& p = page();
  if (running()) {
    p.text = running()->host().access().takeSaid(running()->machine());
  } else if (p.ended) {
    p.text = std::move(p.ended->said);
    p.ended->said.clear();
  } else {
    p.text.clear();
  }
  return p.text.c_str();
}

// The desktop's windows and buttons and the text screen as JSON, when they changed since the
// last call; "" otherwise.
EMSCRIPTEN_KEEPALIVE const char* vx_described() {
  Page& p = page();
  std::optional<std::string> described;
  if (running()) described = running()->host().access().takeDescription(running()->machine());
  else if (p.ended) described = std::exchange(p.ended->description, std::nullopt);
  p.text = described.value_or("");
  return p.text.c_str();
}

// The page's tree: presses the button `id` (0: the title bar of window `window`); 1 when it
// could be reached.
EMSCRIPTEN_KEEPALIVE int vx_press(int id, int window) {
  return running() && running()->host().press(id, window) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int vx_recording() { return running() && running()->host().recording() ? 1 : 0; }

}  // extern "C"
