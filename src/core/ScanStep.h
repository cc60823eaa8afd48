#pragma once
#include <functional>

namespace vx::core {

// Called at each step of a long piece of work within one line (a token split off, a line a
// forward scan reads), so that the front end can still look for a stop (Console::pace).
using ScanStep = std::function<void()>;

}  // namespace vx::core
