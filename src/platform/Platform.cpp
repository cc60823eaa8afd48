/*
 * Adds up separate activity counters into one number, meant for comparing two readings rather than
 * for its size.
 */
#include "platform/Platform.h"

#include "machine/Machine.h"

namespace vx::platform {

uint64_t Platform::changes() const {
  machine::Machine& m = machine_;
  return m.video().shownScreenChanges() + m.ports().writes() + m.keyboard().takes() + uint64_t(m.speaker().beeps()) +
         m.xms().changes() + access_.writes() + m.keyboard().arrivals() + m.mouse().reports();
}

}  // namespace vx::platform
