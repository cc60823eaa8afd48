/*
 * Feeds a Recorder from the pass loop, using pass numbers as its clock. beforePass sets pass_
 * ahead of calling the inner hooks, because they may call start or stop, which read it.
 */
#include "host/PassRecording.h"

#include <algorithm>
#include <iostream>

#include "machine/Machine.h"

namespace vx::host {

platform::Expected<void> PassRecording::start(const std::filesystem::path& file) {
  if (recorder_.recording()) return {};
  sampledChanges_ = machine_.video().shownScreenChanges();
  if (auto started = recorder_.start(renderer_.render(), secondsAt(pass_), file); !started) return started;
  startPass_ = pass_;
  return {};
}

platform::Expected<void> PassRecording::stop() {
  auto stopped = recorder_.stop(secondsAt(pass_));
  if (!stopped) lost_ = true;
  return stopped;
}

void PassRecording::sample() {
  const uint64_t changes = machine_.video().shownScreenChanges();
  // No change since the last picture, so the rendering is spared.
  if (changes == sampledChanges_) return;
  sampledChanges_ = changes;
  recorder_.frame(renderer_.render(), secondsAt(pass_));
}

core::PassPlan PassRecording::beforePass(uint64_t pass) {
  pass_ = pass;
  const bool wasRecording = recorder_.recording();
  core::PassPlan plan = inner_.beforePass(pass);  // may start or stop the recording (a replay)
  if (!recorder_.recording()) return plan;
  // A recording started during this very call already has its first picture from start().
  if (wasRecording && (pass - startPass_) % kPassesPerFrame == 0) sample();
  // Started at pass 5 and now at 30: 5 + (25 / 20 + 1) * 20 = 45. The minimum keeps an earlier
  // call the inner hooks asked for.
  const uint64_t nextSample = startPass_ + ((pass - startPass_) / kPassesPerFrame + 1) * kPassesPerFrame;
  plan.nextCall = std::min(plan.nextCall, nextSample);
  return plan;
}

// The screen as the last pass left it is the recording's last frame.
void PassRecording::runEnded(const core::RunEnding& ending) {
  if (recorder_.recording()) {
    pass_ = ending.passes + 1;
    sample();
    if (auto stopped = stop(); !stopped) std::cerr << "voranex: " << stopped.message() << "\n";
  }
  inner_.runEnded(ending);
}

}  // namespace vx::host
