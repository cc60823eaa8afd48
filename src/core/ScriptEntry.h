#pragma once
#include <array>
#include <cstdint>

namespace vx::core {

// One entry of the script table, numbered by script number.
struct ScriptEntry {
  static constexpr int kLoopLevels = 10;  // slots 1 to 10; slot 0 is never written

  int16_t status = 0;       // -1 running, 0 ended
  int32_t foreColour = 0;   // text-mode colour number, or a colour value on the desktop
  int32_t backColour = 0;
  std::array<uint32_t, kLoopLevels + 1> loopStack{};  // line positions of open "do"/"for" lines
  int16_t loopDepth = 0;
  int16_t textX = 0;  // desktop text offset from the active window's corner ("locate")
  int16_t textY = 0;
};

}  // namespace vx::core
