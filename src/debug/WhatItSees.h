#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "debug/Values.h"

namespace vx::core {
class Interpreter;
}

namespace vx::debug {

class Debugger;

// A script as the debugger lists it.
struct ScriptSeen {
  int16_t number = 0;
  std::string file;
  bool running = false;
};
std::vector<ScriptSeen> scriptsOf(const Debugger& debugger);

// Where a script is: the line it runs next (`position`, or its copy's position), then the
// "do" and "for" lines of its open loop levels, the innermost first.
struct Frame {
  std::string name;  // "line" for the first, else "do" or "for"
  std::string file;
  int line = 0;
  std::string text;
};
std::vector<Frame> framesOf(const Debugger& debugger, int16_t script, uint32_t position = 0);

// A script's variables of one type, in the order they were made (a name once, as the first
// record holds it).
struct Variable {
  std::string name;
  Value value;
};
std::vector<Variable> variablesOf(const core::Interpreter& interpreter, int16_t script, core::ValueType type);

// What the scripts see of the machine besides their variables: the event, the desktop, the
// mouse, the active window, the exclusive section.
struct Item {
  std::string name;
  std::string value;
};
std::vector<Item> machineOf(core::Interpreter& interpreter);
// The desktop's windows, the top one first, each with its buttons (a line each).
std::vector<std::string> windowsOf(core::Interpreter& interpreter);

}  // namespace vx::debug
