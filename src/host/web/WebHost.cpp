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
  modifiers_.follow(event);
  machine_.keyboard().setShiftFlags(biosShiftFlags(modifiers_.held()));
  if (access_.key(event, modifiers_, machine_, mouse_)) return;
  for (auto keystroke : keystrokesFor(event, modifiers_)) machine_.keyboard().push(keystroke);
}

void WebHost::focusLost() {
  modifiers_.release();
  machine_.keyboard().setShiftFlags(0);
}

void WebHost::mouse(int x, int y, uint16_t buttons) { mouse_.push({x, y, buttons}); }

core::PassPlan WebHost::beforePass(uint64_t pass) {
  mouse_.deliver(pass, machine_.mouse());
  const bool everyPass = access_.beforePass(machine_);
  const uint64_t nextCall = mouse_.waiting() == 0 && !everyPass ? std::numeric_limits<uint64_t>::max() : pass + 1;
  return {stop_, nextCall};
}

void WebHost::runEnded(const core::RunEnding& ending) {
  endingPicture_ = shown_.screen();
  if (recorder_.recording()) {
    recorder_.frame(endingPicture_, seconds_);
    std::string error;
    recorder_.stop(seconds_, error);
  }
  ending_ = ending;
}

std::optional<std::filesystem::path> saveScreenshot(const CaptureFolder& folder, const RgbImage& picture,
                                                    std::string& error) {
  const std::filesystem::path file = folder.nextFile("png", error);
  if (file.empty()) return std::nullopt;
  if (!writePng(file, picture)) {
    error = "cannot write " + file.string();
    return std::nullopt;
  }
  return file;
}

std::optional<std::filesystem::path> WebHost::saveScreenshot(std::string& error) {
  return host::saveScreenshot(captures_, ending_ ? endingPicture_ : shown_.screen(), error);
}

std::optional<std::filesystem::path> WebHost::toggleRecording(double seconds, std::string& error) {
  const std::filesystem::path file = recorder_.file();
  if (recorder_.recording()) {
    if (!recorder_.stop(seconds, error)) return std::nullopt;
    return file;
  }
  if (ending_) {
    error = "the run is over: nothing more to record";
    return std::nullopt;
  }
  if (!recorder_.start(shown_.screen(), seconds, error)) return std::nullopt;
  return recorder_.file();
}

void toWebFrame(const RgbImage& picture, WebFrame& frame) {
  frame.width = picture.width;
  frame.height = picture.height;
  frame.rgba.resize(picture.pixels.size() * 4);
  uint8_t* out = frame.rgba.data();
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
    if (endingTaken_ && !again) return nullptr;
    endingTaken_ = true;
    picture = &endingPicture_;
  } else {
    picture = shown_.changed(seconds, again);
    if (picture == nullptr) return nullptr;
    recorder_.frame(shown_.lastScreen(), seconds);
  }
  toWebFrame(access_.shown(*picture), frame_);
  return &frame_;
}

}  // namespace vx::host
