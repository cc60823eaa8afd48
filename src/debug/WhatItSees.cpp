/*
 * Collects what the debugger shows of a stopped run: scripts, their place in the code, variables,
 * machine state and windows. The functions walk the interpreter's and the desktop's live state and
 * return copies, so a result does not change when the run goes on. Script positions become line
 * numbers through the debugger and line text through the script's own copy.
 */
#include "debug/WhatItSees.h"

#include <set>

#include "core/Interpreter.h"
#include "core/Script.h"
#include "debug/Debugger.h"
#include "host/DesktopView.h"

namespace vx::debug {

namespace {

std::string lineText(const core::Script& script, uint32_t position) {
  uint32_t next = 0;
  return std::string(script.copy.lineAt(position, next));
}

std::string boxText(const host::ScreenBox& b) {
  return std::to_string(b.left) + "," + std::to_string(b.top) + " to " + std::to_string(b.right) + "," +
         std::to_string(b.bottom);
}

// Window titles are kept filled with spaces to 20 characters; without this the filling would show
// inside the quotation marks.
std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

// Numbers start at 1 and may have gaps: an empty slot or a script without a name is skipped, the
// others keep their numbers.
std::vector<ScriptSeen> scriptsOf(const Debugger& debugger) {
  const core::Interpreter& in = debugger.interpreter();
  std::vector<ScriptSeen> seen;
  for (int16_t n = 1; n <= in.highestScript(); ++n)
    if (const core::Script* s = in.script(n); s != nullptr && !s->name.empty())
      seen.push_back({n, debugger.fileOf(*s), s->running()});
  return seen;
}

std::vector<Frame> framesOf(const Debugger& debugger, int16_t number, uint32_t position) {
  std::vector<Frame> frames;
  const core::Script* s = debugger.interpreter().script(number);
  if (s == nullptr) return frames;
  const std::string file = debugger.fileOf(*s);
  // Position 0 means "not given", so the copy's own position is used instead.
  const uint32_t at = position != 0 ? position : s->copy.position();
  frames.push_back({"line", file, debugger.lineOf(*s, at), s->copy.endsBefore(at) ? std::string() : lineText(*s, at)});
  // Levels count from 1, so a depth of 2 reads loopStack[2], then loopStack[1]. A depth above
  // kLoopLevels fails the test at once and gives no loop frames, which keeps the index inside the
  // stack.
  for (int level = s->entry.loopDepth; level >= 1 && level <= core::ScriptEntry::kLoopLevels; --level) {
    const uint32_t p = s->entry.loopStack[size_t(level)];
    const std::string text = lineText(*s, p);
    // Only the start of the line is tested; whatever does not begin with "for" is listed as "do".
    frames.push_back({text.rfind("for", 0) == 0 ? "for" : "do", file, debugger.lineOf(*s, p), text});
  }
  return frames;
}

std::vector<Variable> variablesOf(const core::Interpreter& interpreter, int16_t script, core::ValueType type) {
  const expr::VariableTables& tables = interpreter.variables();
  std::vector<Variable> out;
  std::set<std::string> seen;
  // The set only filters repeated names, while `out` keeps the table's order. The first record of
  // a name wins, which is also the one readVariable finds.
  auto add = [&](const std::string& name, size_t record) {
    if (seen.insert(name).second) out.push_back({name, recordValue(tables, type, record)});
  };
  switch (type) {
    case core::ValueType::Integer:
      for (size_t k = 0; k < tables.integerTable().size(); ++k)
        if (tables.integerTable()[k].owner == script) add(tables.integerTable()[k].name, k);
      break;
    case core::ValueType::Double:
      for (size_t k = 0; k < tables.doubleTable().size(); ++k)
        if (tables.doubleTable()[k].owner == script) add(tables.doubleTable()[k].name, k);
      break;
    case core::ValueType::String:
      for (size_t k = 0; k < tables.stringTable().size(); ++k)
        if (tables.stringTable()[k].owner == script) add(tables.stringTable()[k].name, k);
      break;
  }
  return out;
}

std::vector<Item> machineOf(core::Interpreter& in) {
  desktop::Desktop& d = in.desktop();
  const desktop::DesktopStatus& st = d.status();
  std::vector<Item> items;
  items.push_back({"event", std::to_string(d.eventCode())});
  items.push_back({"eventid", std::to_string(d.eventId())});
  // desktopActive is -1 while the desktop runs; the value then reads like 640x480x8.
  items.push_back({"desktop", d.desktopActive() == -1 ? std::to_string(st.screenWidth) + "x" + std::to_string(st.screenHeight) +
                                                            "x" + std::to_string(st.screenBits)
                                                      : std::string("off")});
  items.push_back({"mouse", std::to_string(st.mouseX) + "," + std::to_string(st.mouseY) + " buttons " +
                                std::to_string(st.mouseButtons)});
  items.push_back({"active window", std::to_string(d.activeWindow())});
  // Scripts are numbered from 1, which leaves 0 free to mean that no script holds the section.
  const int16_t exclusive = in.lineState().exclusiveScript;
  items.push_back({"exclusive section", exclusive == 0 ? std::string("none") : "script " + std::to_string(exclusive)});
  return items;
}

std::vector<std::string> windowsOf(core::Interpreter& in) {
  const host::DesktopSeen seen = host::DesktopView(in.desktop()).describe();
  std::vector<std::string> lines;
  for (const host::WindowSeen& w : seen.windows) {
    lines.push_back("window " + std::to_string(w.number) + " \"" + trimmed(w.title) + "\" " + boxText(w.box) +
                    (w.active ? " (active)" : ""));
    for (const host::ButtonSeen& b : w.buttons)
      lines.push_back("  button " + std::to_string(b.id) + " \"" + trimmed(b.label) + "\" " + boxText(b.box) +
                      (b.pressed ? " (pressed)" : ""));
  }
  return lines;
}

}  // namespace vx::debug
