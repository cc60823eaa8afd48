#pragma once
#include "host/FrameRenderer.h"
#include "host/RelayHooks.h"

namespace vx::host {

// Keeps the picture the screen showed when the run ended, which --screenshot writes: the
// desktop if it was shown, the fatal error's report, not the empty text screen the clean-up
// returns to.
class EndingCapture : public RelayHooks {
 public:
  EndingCapture(core::RunHooks& inner, const machine::Machine& machine) : RelayHooks(inner), renderer_(machine) {}

  void runEnded(const core::RunEnding& ending) override;
  // The picture at the ending (before the run has ended, the one shown now).
  const RgbImage& picture();

 private:
  FrameRenderer renderer_;
  const RgbImage* picture_ = nullptr;  // the renderer's, rendered at the ending
};

}  // namespace vx::host
