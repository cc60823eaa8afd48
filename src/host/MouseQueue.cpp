/*
 * Feeds waiting reports to the driver, stopping short of a button change if anything has already
 * gone before this pass; the flags last across repeated calls for the same pass.
 */
#include "host/MouseQueue.h"

#include "machine/MouseDriver.h"

namespace vx::host {

void MouseQueue::deliver(uint64_t pass, machine::MouseDriver& mouse) {
  if (pass != upcomingPass_) delivered_ = buttonDelivered_ = false;  // a step has seen them
  upcomingPass_ = pass;
  while (!waiting_.empty() && !buttonDelivered_) {
    const Report report = waiting_.front();
    const bool button = report.buttons != mouse.buttons();
    if (button && delivered_) break;
    delivered_ = true;
    buttonDelivered_ = button;
    mouse.hostMoved(report.x, report.y, report.buttons);
    waiting_.pop_front();
  }
}

}  // namespace vx::host
