/*
 * Renders once, at the ending or at an earlier request for the picture, before passing the ending
 * on to the inner hooks.
 */
#include "host/EndingCapture.h"

namespace vx::host {

void EndingCapture::runEnded(const core::RunEnding& ending) {
  picture_ = &renderer_.render();
  inner_.runEnded(ending);
}

const RgbImage& EndingCapture::picture() {
  if (picture_ == nullptr) picture_ = &renderer_.render();
  return *picture_;
}

}  // namespace vx::host
