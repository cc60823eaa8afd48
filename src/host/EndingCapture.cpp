#include "host/EndingCapture.h"

namespace vx::host {

void EndingCapture::runEnded(const core::RunEnding& ending) {
  picture_ = renderer_.render();
  taken_ = true;
  inner_.runEnded(ending);
}

const RgbImage& EndingCapture::picture() { return taken_ ? picture_ : renderer_.render(); }

}  // namespace vx::host
