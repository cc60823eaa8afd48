/*
 * Maps the way a run ended to a phrase and appends the status, adding the message only for a fatal
 * error; every way except Stopped keeps the window open.
 */
#include "host/Ending.h"

namespace vx::host {

using Way = core::RunEnding::Way;

std::string endingText(const core::RunEnding& ending) {
  std::string text;
  switch (ending.way) {
    case Way::System: text = "ended"; break;
    case Way::NoScriptLeft: text = "ended, no script left running"; break;
    case Way::Fatal: text = "fatal error: " + ending.message; break;
    case Way::LoadFailed: text = "could not load the first script"; break;
    case Way::Stopped: text = "stopped"; break;
  }
  return text + " (status " + std::to_string(ending.status) + ")";
}

bool endingLingers(const core::RunEnding& ending) { return ending.way != Way::Stopped; }

}  // namespace vx::host
