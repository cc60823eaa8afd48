#include "host/PassRecording.h"

#include <algorithm>
#include <iostream>

#include "machine/Machine.h"

namespace vx::host {

bool PassRecording::start(std::string& error, const std::filesystem::path& file) {
  if (recorder_.recording()) return true;
  sampledChanges_ = machine_.video().shownScreenChanges();
  if (!recorder_.start(renderer_.render(), secondsAt(pass_), error, file)) return false;
  startPass_ = pass_;
  return true;
}

bool PassRecording::stop(std::string& error) {
  if (recorder_.stop(secondsAt(pass_), error)) return true;
  lost_ = true;
  return false;
}

void PassRecording::sample() {
  const uint64_t changes = machine_.video().shownScreenChanges();
  if (changes == sampledChanges_) return;
  sampledChanges_ = changes;
  recorder_.frame(renderer_.render(), secondsAt(pass_));
}

core::PassPlan PassRecording::beforePass(uint64_t pass) {
  pass_ = pass;
  const bool wasRecording = recorder_.recording();
  core::PassPlan plan = inner_.beforePass(pass);  // may start or stop the recording (a replay)
  if (!recorder_.recording()) return plan;
  if (wasRecording && (pass - startPass_) % kPassesPerFrame == 0) sample();
  const uint64_t nextSample = startPass_ + ((pass - startPass_) / kPassesPerFrame + 1) * kPassesPerFrame;
  plan.nextCall = std::min(plan.nextCall, nextSample);
  return plan;
}

// The screen as the last pass left it is the recording's last frame.
void PassRecording::runEnded(const core::RunEnding& ending) {
  if (recorder_.recording()) {
    pass_ = ending.passes + 1;
    sample();
    std::string error;
    if (!stop(error)) std::cerr << "voranex: " << error << "\n";
  }
  inner_.runEnded(ending);
}

}  // namespace vx::host
