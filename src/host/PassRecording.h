#pragma once
#include <filesystem>
#include <string>

#include "host/FrameRenderer.h"
#include "host/Recording.h"
#include "host/RelayHooks.h"

namespace vx::host {

// Records the shown screen of a run by its passes, for the front end without a window: the
// screen is looked at before every kPassesPerFrame-th pass since the recording started, and
// the time of a pass is its number at the nominal rate of kNominalPassesPerSecond. So a
// replay gives the same recording on any machine at any speed.
class PassRecording : public RelayHooks {
 public:
  static constexpr double kNominalPassesPerSecond = 1000;
  static constexpr uint64_t kPassesPerFrame = 20;  // 50 frames a second

  PassRecording(core::RunHooks& inner, const machine::Machine& machine, Recorder& recorder)
      : RelayHooks(inner), machine_(machine), recorder_(recorder), renderer_(machine) {}

  // Starts a recording with the screen as it is before the pass about to run (into `file`,
  // or the next numbered file of the capture folder); the error says why it cannot.
  platform::Expected<void> start(const std::filesystem::path& file = {});
  // Stops it; the error says why its file could not be written.
  platform::Expected<void> stop();
  // Whether a recording could not be written.
  bool lost() const { return lost_; }

  core::PassPlan beforePass(uint64_t pass) override;
  void runEnded(const core::RunEnding& ending) override;

 private:
  static double secondsAt(uint64_t pass) { return double(pass - 1) / kNominalPassesPerSecond; }
  void sample();

  const machine::Machine& machine_;
  Recorder& recorder_;
  FrameRenderer renderer_;
  uint64_t pass_ = 1;  // the pass about to run
  uint64_t startPass_ = 1;
  uint64_t sampledChanges_ = 0;
  bool lost_ = false;
};

}  // namespace vx::host
