/*
 * Joins the emulated machine to a page: key() and mouse() bring input in, beforePass() delivers
 * the waiting mouse reports, and takeFrame() hands pictures out. The constructor makes this object
 * the machine's host link and the destructor takes it away, so the machine must outlive it. Once
 * runEnded() has run, frames and screenshots come from the kept ending picture instead of the
 * renderer, and no new recording can start.
 */
#include "host/web/WebHost.h"

#include <limits>

#include "host/Png.h"
#include "machine/Machine.h"

namespace vx::host {

WebHost::WebHost(machine::Machine& machine, CaptureFolder captures, RecordingFactory recordings,
                 const desktop::Desktop* desktop)
    : machine_(machine), access_(desktop), shown_(machine), captures_(captures),
      recorder_(std::move(recordings), captures, "gif") {
  machine_.setHostLink(this);
}

WebHost::~WebHost() { machine_.setHostLink(nullptr); }

void WebHost::key(const WebKeyEvent& event) {
  // The modifiers come first, for releases too, since the shift flags and both uses of the key
  // below read them.
  modifiers_.follow(event);
  machine_.keyboard().setShiftFlags(biosShiftFlags(modifiers_.held()));
  if (access_.key(event, modifiers_, machine_, mouse_)) return;
  for (auto keystroke : keystrokesFor(event, modifiers_)) machine_.keyboard().push(keystroke);
}

void WebHost::focusLost() {
  modifiers_.release();
  // The release of a held Shift may never reach the page, and the flag would stay set.
  machine_.keyboard().setShiftFlags(0);
}

void WebHost::mouse(int x, int y, uint16_t buttons) { mouse_.push({x, y, buttons}); }

core::PassPlan WebHost::beforePass(uint64_t pass) {
  mouse_.deliver(pass, machine_.mouse());
  const bool everyPass = access_.beforePass(machine_);
  // The largest number means that no later pass needs this call. With a report still waiting at
  // pass 7, the next call is at pass 8.
  const uint64_t nextCall = mouse_.waiting() == 0 && !everyPass ? std::numeric_limits<uint64_t>::max() : pass + 1;
  return {stop_, nextCall};
}

// The picture is taken over from the renderer: a run that ends needs no memory for a copy.
void WebHost::runEnded(const core::RunEnding& ending) {
  endingPicture_ = shown_.takeScreen();
  if (recorder_.recording()) {
    // The last screen goes in before the stop, so the recording ends on it.
    recorder_.frame(endingPicture_, seconds_);
    // The page shows the recording it asked for ended; its file is read back as it is.
    static_cast<void>(recorder_.stop(seconds_));
  }
  ending_ = ending;
}

platform::Expected<std::filesystem::path> saveScreenshot(const CaptureFolder& folder, const RgbImage& picture) {
  auto file = folder.nextFile("png");
  if (!file) return file;
  if (auto written = writePng(*file, picture); !written) return written.error();
  return file;
}

platform::Expected<std::filesystem::path> WebHost::saveScreenshot() {
  // The qualifier is needed because the member function hides the free one of the same name.
  return host::saveScreenshot(captures_, ending_ ? endingPicture_ : shown_.screen());
}

platform::Expected<std::filesystem::path> WebHost::toggleRecording(double seconds) {
  // Read before stop(), so the answer does not depend on what the recorder keeps afterwards.
  const std::filesystem::path file = recorder_.file();
  if (recorder_.recording()) {
    if (auto stopped = recorder_.stop(seconds); !stopped) return stopped.error();
    return file;
  }
  if (ending_) return platform::Error{"the run is over: nothing more to record"};
  if (auto started = recorder_.start(shown_.screen(), seconds); !started) return started.error();
  return recorder_.file();
}

void toWebFrame(const RgbImage& picture, WebFrame& frame) {
  frame.width = picture.width;
  frame.height = picture.height;
  frame.rgba.resize(picture.pixels.size() * 4);
  uint8_t* out = frame.rgba.data();
  // A pixel holds red in bits 16 to 23, then green, then blue: 0x00AA5500 becomes 170, 85, 0 and
  // the opaque alpha 255.
  for (uint32_t pixel : picture.pixels) {
    out[0] = uint8_t(pixel >> 16);
    out[1] = uint8_t(pixel >> 8);
    out[2] = uint8_t(pixel);
    out[3] = 0xFF;
    out += 4;
  }
}

const WebFrame* WebHost::takeFrame(double seconds, bool again) {
  const RgbImage* picture = nullptr;
  if (ending_) {
    // The ending picture is handed out once, and after that only with `again`.
    if (endingTaken_ && !again) return nullptr;
    endingTaken_ = true;
    picture = &endingPicture_;
  } else {
    picture = shown_.changed(seconds, again);
    if (picture == nullptr) return nullptr;
    // The recorder gets the screen itself, without the high contrast that is applied below for the
    // page alone.
    recorder_.frame(shown_.lastScreen(), seconds);
  }
  toWebFrame(access_.shown(*picture), frame_);
  return &frame_;
}

}  // namespace vx::host
