/*
 * Starts the desktop, fills and saves its background and clears the waiting event; both saves use
 * the one handle in status_.
 */
#include "desktop/Desktop.h"

namespace vx::desktop {

void Desktop::InitGui(int16_t width, int16_t height, int16_t bits) {
  StartDesktop(width, height, bits);
  // Corners are inclusive: a width of 640 saves columns 0 to 639.
  store_.SaveRect(0, 0, int16_t(width - 1), int16_t(height - 1), status_.backgroundHandle);
}

void Desktop::paintBackground(gfx::ColourValue colour) { display_.ClearView(colour); }

void Desktop::saveBackground() {
  store_.SaveRect(0, 0, int16_t(status_.screenWidth - 1), int16_t(status_.screenHeight - 1),
                  status_.backgroundHandle);
}

void Desktop::resetEvent() {
  status_.eventCode = event_code::kNone;
  status_.eventId = 0;
}

}  // namespace vx::desktop
