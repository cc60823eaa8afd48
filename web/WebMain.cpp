// The module's entry points, called by the page's worker (worker.js): one run at a time, made
// by Run and let go when it ends or is stopped.
#include <emscripten/emscripten.h>

#include <cmath>
#include <exception>
#include <iostream>
#include <limits>
#include <memory>
#include <string>

#include "host/TextDump.h"
#include "host/TextBlink.h"
#include "host/web/WebHost.h"
#include "host/web/WebSession.h"

namespace {

using vx::host::WebFrame;
using vx::host::WebSession;

// The page's run, and what stays on the screen after it.
struct Page {
  std::unique_ptr<WebSession> session;
  vx::core::Slice lastSlice;
  const WebFrame* frame = nullptr;  // the frame taken last
  WebFrame finalFrame;              // kept when the run ends
  bool finalFrameTaken = true;
  std::string text;
};

Page& page() {
  static Page instance;
  return instance;
}

// The key's modifiers as the worker packs them.
enum KeyFlags { kCtrl = 1, kAlt = 2, kNumLock = 4, kCapsLock = 8, kAltGraph = 16 };

}  // namespace

extern "C" {

// Starts the script `script` of the directory `directory`; 1 while it runs, 0 when the run
// has ended already (vx_finish gives its status).
EMSCRIPTEN_KEEPALIVE int vx_run(const char* directory, const char* script) {
  Page& p = page();
  p.session.reset();
  p.frame = nullptr;
  try {
    p.session = std::make_unique<WebSession>(directory, script);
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
  if (!p.session) return 0;
  p.lastSlice = p.session->slice(milliseconds / 1000);
  switch (p.lastSlice.end) {
    case vx::core::Slice::End::Finished: return 0;
    case vx::core::Slice::End::Limit: return 1;
    case vx::core::Slice::End::Idle: return 2;
  }
  return 0;
}

// After a slice that ended waiting: how long the page may wait before the next one, at most
// until the text screen's blinking changes.
EMSCRIPTEN_KEEPALIVE double vx_wait_ms() {
  Page& p = page();
  double seconds = p.lastSlice.waitSeconds;
  if (p.session && p.session->machine().video().showsText()) {
    const double now = p.session->seconds();
    seconds = std::min(seconds, vx::host::nextBlinkChange(now) - now);
  }
  return std::max(0.0, seconds) * 1000;
}

EMSCRIPTEN_KEEPALIVE void vx_stop() {
  if (page().session) page().session->stop();
}

// The clean-up after the run's last slice: its exit status. The run's machine is let go; its
// last frame and text screen stay to be read.
EMSCRIPTEN_KEEPALIVE int vx_finish() {
  Page& p = page();
  if (!p.session) return 0;
  const int status = p.session->finish();
  p.finalFrame = *p.session->host().takeFrame(p.session->seconds(), true);
  p.finalFrameTaken = false;
  p.frame = nullptr;
  p.text = vx::host::textDump(p.session->machine().textScreen());
  p.session.reset();
  return status;
}

EMSCRIPTEN_KEEPALIVE void vx_key(const char* key, const char* code, int down, int flags) {
  Page& p = page();
  if (!p.session) return;
  vx::host::WebKeyEvent event;
  event.key = key;
  event.code = code;
  event.down = down != 0;
  event.ctrl = (flags & kCtrl) != 0;
  event.alt = (flags & kAlt) != 0;
  event.numLock = (flags & kNumLock) != 0;
  event.capsLock = (flags & kCapsLock) != 0;
  event.altGraph = (flags & kAltGraph) != 0;
  p.session->host().key(event);
}

EMSCRIPTEN_KEEPALIVE void vx_mouse(int x, int y, int buttons) {
  if (page().session) page().session->host().mouse(x, y, uint16_t(buttons));
}

EMSCRIPTEN_KEEPALIVE void vx_focus_lost() {
  if (page().session) page().session->host().focusLost();
}

// The frame in RGBA bytes when it changed since the last one taken (or always, with `again`);
// 0 otherwise. vx_frame_width and vx_frame_height give its size.
EMSCRIPTEN_KEEPALIVE const uint8_t* vx_frame(int again) {
  Page& p = page();
  const WebFrame* frame = nullptr;
  if (p.session) {
    frame = p.session->host().takeFrame(p.session->seconds(), again != 0);
  } else if ((!p.finalFrameTaken || again) && p.finalFrame.width > 0) {
    frame = &p.finalFrame;
    p.finalFrameTaken = true;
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
  if (p.session) p.text = vx::host::textDump(p.session->machine().textScreen());
  return p.text.c_str();
}

EMSCRIPTEN_KEEPALIVE double vx_passes() { return page().session ? double(page().session->passes()) : 0; }

EMSCRIPTEN_KEEPALIVE int vx_input_waiting() {
  return page().session ? int(page().session->host().inputWaiting()) : 0;
}

EMSCRIPTEN_KEEPALIVE double vx_beeps() {
  return page().session ? double(page().session->machine().speaker().beeps()) : 0;
}

}  // extern "C"
