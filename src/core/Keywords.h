#pragma once
#include <string_view>

namespace vx::core {

// The statement keywords in the order the dispatcher compares them.
enum class Keyword {
  None,
  Beep, Case, Cls, Color, Def, Do, Draw, End, Exit, For, Get, If, Init, Let, Locate, Loop, Next,
  Open, Out, Poke, Print, Randomize, Reset, Select, Set, Sleep, System, Wait,
};

Keyword keywordOf(std::string_view token);

}  // namespace vx::core
