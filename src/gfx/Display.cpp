#include "gfx/Display.h"

#include "platform/Platform.h"

namespace vx::gfx {

Display::Display(platform::Platform& platform) : platform_(platform) {}
Display::~Display() = default;

}  // namespace vx::gfx
