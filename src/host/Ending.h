#pragma once
#include <string>

#include "core/RunHooks.h"

namespace vx::host {

// How a run ended, in words for a title bar, with the exit status: "ended (status 0)",
// "fatal error: Overflow in MAIN.SCR line 7 (status 3)".
std::string endingText(const core::RunEnding& ending);

// Whether a window stays open on the ending until the user closes it: the endings the
// program came to itself. A stop (asked for by the user, a signal or a limit) closes at once.
bool endingLingers(const core::RunEnding& ending);

}  // namespace vx::host
