/*
 * Lets a person or a piped list of commands steer the debugger through a file descriptor and an
 * output stream. At each stop, stopped() shows the place and then loops over prompt, readLine and
 * command until a command lets the run go on or input ends. Commands call the Debugger and print
 * the outcome; the step, resume and end commands only set its state, which takes effect once
 * stopped() returns. The selected script, reset at each stop, is what the inspecting commands work
 * on. Input read ahead stays in a buffer from one stop to the next.
 */
#include "debug/Terminal.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <sstream>

#include "core/Interpreter.h"
#include "core/Script.h"
#include "debug/WhatItSees.h"

namespace vx::debug {

namespace {

constexpr const char* kPrompt = "(debug) ";

constexpr const char* kHelp =
    "break FILE:LINE [if CONDITION]   stop before that line runs (LINE alone: the script's file)\n"
    "log FILE:LINE MESSAGE            write MESSAGE when the line runs, {EXPR} by its value\n"
    "hits ID COUNT                    breakpoint ID stops from hit COUNT on (>= > = % COUNT)\n"
    "watch [SCRIPT] NAME              stop when the variable changes\n"
    "delete [ID]                      take breakpoint ID away (all without one)\n"
    "breakpoints                      list them\n"
    "continue, run (c)                go on\n"
    "step (s)                         to the next line of this script (the one looked at)\n"
    "next-pass (np)                   to the first line of the next pass\n"
    "print EXPR (p)                   the value of an expression in this script\n"
    "set NAME = EXPR                  give a variable a value\n"
    "scripts                          the scripts and where each is\n"
    "script N                         look at script N from now on\n"
    "where (bt)                       the line and the open do and for levels\n"
    "variables (vars)                 this script's variables\n"
    "machine                          event, eventid, the desktop, the mouse, the section\n"
    "windows                          the desktop's windows and buttons\n"
    "detach                           go on to the end without stopping\n"
    "kill, quit (q)                   end the run (status 4)\n"
    "Ctrl+C while the run goes on pauses it; twice, it ends the run.\n";

std::string trim(const std::string& s) {
  // Blank text has to be caught here, as substr with npos as its start would throw.
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// The first word, and the rest trimmed.
std::pair<std::string, std::string> split(const std::string& s) {
  const std::string t = trim(s);
  const size_t space = t.find_first_of(" \t");
  if (space == std::string::npos) return {t, {}};
  return {t.substr(0, space), trim(t.substr(space + 1))};
}

// The whole text must be a number: "12a", an empty text and a value too big for int are refused. A
// minus sign is accepted, so callers check the range where it matters.
bool number(const std::string& s, int& out) {
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), out);
  return error == std::errc() && end == s.data() + s.size();
}

std::string reasonText(const Stop& stop) {
  switch (stop.reason) {
    case StopReason::Entry: return "start: ";
    case StopReason::Breakpoint: {
      std::string ids;
      for (int id : stop.breakpoints) ids += (ids.empty() ? "" : ", ") + std::to_string(id);
      // Breakpoints 1 and 3 on one line give "breakpoints 1, 3: ".
      return (stop.breakpoints.size() > 1 ? "breakpoints " : "breakpoint ") + ids + ": ";
    }
    case StopReason::Pause: return "paused: ";
    // A step needs no heading, and for the other two where() has already written a line of its
    // own.
    case StopReason::Step:
    case StopReason::DataBreakpoint:
    case StopReason::FatalError: break;
  }
  return {};
}

}  // namespace

// Input that is not a terminal does not show what is typed, so stopped() writes each command out
// to keep the output readable.
TerminalSession::TerminalSession(int in, std::ostream& out) : in_(in), out_(out), echo_(isatty(in) == 0) {}

std::string TerminalSession::location(int16_t script, const std::string& file, int line, const std::string& text) const {
  return file + ":" + std::to_string(line) + " (script " + std::to_string(script) + "): " + text;
}

void TerminalSession::where(const Stop& stop) {
  if (stop.reason == StopReason::DataBreakpoint) out_ << "watch: " << stop.description << "\n";
  if (stop.reason == StopReason::FatalError) out_ << "fatal error: " << stop.description << "\n";
  // A fatal error can come where no script runs; then there is no line to show.
  if (stop.script == 0) return;
  out_ << reasonText(stop) << location(stop.script, stop.file, stop.line, stop.text) << "\n";
}

void TerminalSession::stopped(const Stop& stop) {
  // A choice made with "script N" lasts until the next stop.
  selected_ = stop.script;
  where(stop);
  // Input can end with a command that resumes, such as a last "c" without a newline. The next stop
  // then has nobody to ask, so the debugger detaches instead of prompting.
  if (ended_) {
    debugger_->detach();
    return;
  }
  for (;;) {
    // The prompt has no newline, so it needs the flush to appear before the read waits.
    out_ << kPrompt << std::flush;
    std::string line;
    if (!readLine(line)) {
      // readLine fails in two ways. When whileWaiting gave up, terminate() has been called already
      // and the run is to end; at the plain end of input it goes on detached.
      if (!debugger_->terminating()) {
        out_ << "\n";
        debugger_->detach();  // no more commands: the run goes on to its end
      }
      return;
    }
    if (echo_) out_ << line << "\n";
    // True means the run's next move is settled, and returning hands control back to
    // Debugger::stop.
    if (command(line, stop)) return;
  }
}

void TerminalSession::ended(const core::RunEnding& ending) {
  const char* way = "";
  switch (ending.way) {
    case core::RunEnding::Way::System: way = "system"; break;
    case core::RunEnding::Way::NoScriptLeft: way = "no script left"; break;
    case core::RunEnding::Way::Fatal: way = "a fatal error"; break;
    case core::RunEnding::Way::LoadFailed: way = "the first script not loaded"; break;
    case core::RunEnding::Way::Stopped: way = "a stop"; break;
  }
  out_ << "the run ended: " << way << ", status " << ending.status << "\n";
}

void TerminalSession::logged(const std::string& text, const Stop&) { out_ << "log: " << text << "\n"; }

bool TerminalSession::readLine(std::string& line) {
  for (;;) {
    // One read may bring several lines; the rest waits in buffer_ for later calls, even for later
    // stops.
    if (const size_t end = buffer_.find('\n'); end != std::string::npos) {
      line = buffer_.substr(0, end);
      buffer_.erase(0, end + 1);
      return true;
    }
    // Text without a final newline still counts as one last command; the call after it returns
    // false.
    if (ended_) {
      if (buffer_.empty()) return false;
      line = std::move(buffer_);
      buffer_.clear();
      return true;
    }
    // Without this callback the read below simply blocks.
    if (whileWaiting) {
      pollfd fd{in_, POLLIN, 0};
      // A timeout of 0 returns at once, so the callback runs again and again until input is there,
      // and the pace of the loop is up to it.
      if (poll(&fd, 1, 0) <= 0) {
        if (!whileWaiting()) {
          // A false from the callback gives up the session: the run is to end, and ended_ keeps
          // later calls from waiting for input.
          debugger_->terminate();
          ended_ = true;
          return false;
        }
        continue;
      }
    }
    char chunk[4096];
    const ssize_t n = read(in_, chunk, sizeof chunk);
    // A signal such as Ctrl+C can interrupt the read; that is not the end of input.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // End of input and other read errors are treated alike. Going round again hands out what is
      // left in the buffer.
      ended_ = true;
      continue;
    }
    buffer_.append(chunk, size_t(n));
  }
}

// Returns true just for the commands that let go of the stop; the others leave the caller
// prompting.
bool TerminalSession::command(const std::string& line, const Stop& stop) {
  const auto [word, args] = split(line);
  Debugger& d = *debugger_;
  // An empty line repeats no earlier command.
  if (word.empty()) return false;
  if (word == "help" || word == "h") {
    out_ << kHelp;
  } else if (word == "break" || word == "b") {
    breakCommand(args, false);
  } else if (word == "log") {
    breakCommand(args, true);
  } else if (word == "hits") {
    const auto [idText, count] = split(args);
    int id = 0;
    // The count is stored as typed. Debugger::hitCountReached reads it at each hit, and one it
    // cannot read stops at every hit.
    if (!number(idText, id) || count.empty() || !d.setHitCondition(id, count))
      out_ << "hits ID COUNT: no breakpoint " << idText << "\n";
    else
      out_ << "breakpoint " << id << " stops at hit " << count << "\n";
  } else if (word == "watch") {
    watchCommand(args);
  } else if (word == "delete" || word == "d") {
    int id = 0;
    if (args.empty()) {
      // Takes the watched variables away too, as they share the list of ids.
      d.removeAllBreakpoints();
      out_ << "all breakpoints deleted\n";
    } else if (number(args, id) && d.removeBreakpoint(id)) {
      out_ << "breakpoint " << id << " deleted\n";
    } else {
      out_ << "no breakpoint " << args << "\n";
    }
  } else if (word == "breakpoints" || word == "info") {
    breakpointsCommand();
  } else if (word == "continue" || word == "c" || word == "run" || word == "r") {
    d.resume();
    return true;
  } else if (word == "step" || word == "s") {
    // Steps in the script looked at, not always the one stopped in: after "script 3" the run goes
    // on to the next line of script 3, or to any script's next line if 3 has ended.
    d.stepLine(selected_);
    return true;
  } else if (word == "next-pass" || word == "np") {
    d.stepPass();
    return true;
  } else if (word == "print" || word == "p") {
    printCommand(args);
  } else if (word == "set") {
    setCommand(args);
  } else if (word == "scripts") {
    scriptsCommand(stop);
  } else if (word == "script") {
    int n = 0;
    // A text that is no number takes the same way as a number without a script.
    const core::Script* s = number(args, n) ? d.interpreter().script(int16_t(n)) : nullptr;
    if (s == nullptr) {
      out_ << "no script " << args << "\n";
    } else {
      selected_ = int16_t(n);
      out_ << "script " << n << ": " << d.fileOf(*s) << (s->running() ? "" : ", ended") << "\n";
    }
  } else if (word == "where" || word == "bt") {
    whereCommand(selected_, stop);
  } else if (word == "variables" || word == "vars") {
    variablesCommand(selected_);
  } else if (word == "machine") {
    for (const Item& item : machineOf(d.interpreter())) out_ << item.name << " = " << item.value << "\n";
  } else if (word == "windows") {
    const auto lines = windowsOf(d.interpreter());
    if (lines.empty()) out_ << "no windows\n";
    for (const auto& l : lines) out_ << l << "\n";
  } else if (word == "detach") {
    d.detach();
    return true;
  } else if (word == "kill" || word == "quit" || word == "q") {
    // The program ends in Debugger::stop after this session returns, not here.
    d.terminate();
    return true;
  } else {
    out_ << "unknown command '" << word << "' (help lists them)\n";
  }
  return false;
}

void TerminalSession::breakCommand(const std::string& args, bool log) {
  Debugger& d = *debugger_;
  auto [place, rest] = split(args);
  Breakpoint b;
  // The last colon separates the line number, so a path with a drive letter works:
  // "C:\main.txt:12" gives "C:\main.txt" and 12.
  const size_t colon = place.rfind(':');
  std::string lineText = colon == std::string::npos ? place : place.substr(colon + 1);
  if (colon != std::string::npos) {
    b.file = place.substr(0, colon);
  } else if (const core::Script* s = d.interpreter().script(selected_ != 0 ? selected_ : 1)) {
    b.file = d.fileOf(*s);
  }
  // The file is empty when the place starts with a colon, or when a bare line number finds no
  // script to belong to. With no script selected, script 1 is tried.
  if (!number(lineText, b.line) || b.line < 1 || b.file.empty()) {
    out_ << "where? " << (log ? "log FILE:LINE MESSAGE" : "break FILE:LINE [if CONDITION]") << "\n";
    return;
  }
  if (log) {
    if (rest.empty()) {
      out_ << "log needs a message\n";
      return;
    }
    b.logMessage = rest;
  } else if (!rest.empty()) {
    // What follows "if" is kept as one text; it is first evaluated when the line runs, so a
    // mistake in it shows then.
    const auto [keyword, condition] = split(rest);
    if (keyword != "if" || condition.empty()) {
      out_ << "break FILE:LINE [if CONDITION]\n";
      return;
    }
    b.condition = condition;
  }
  // Neither file nor line is checked against the loaded scripts. Debugger::linesOf matches them by
  // file name, so a breakpoint may be set before its script is loaded.
  const int id = d.addBreakpoint(b);
  out_ << (log ? "log point " : "breakpoint ") << id << " at " << b.file << ":" << b.line
       << (b.condition.empty() ? "" : " if " + b.condition) << "\n";
}

void TerminalSession::watchCommand(const std::string& args) {
  auto [first, rest] = split(args);
  int script = selected_;
  std::string name = first;
  // A leading number is a script only if a name follows: "watch 2 x%" means script 2, "watch x%"
  // the one looked at.
  if (int n = 0; !rest.empty() && number(first, n)) {
    script = n;
    name = rest;
  }
  int id = 0;
  // A returned text is the reason for refusal, and no watch was added.
  if (auto error = debugger_->addDataBreakpoint(int16_t(script), name, &id)) {
    out_ << *error << "\n";
    return;
  }
  // addDataBreakpoint appends, so the new one is the last. Its name is shown as stored, in lower
  // case.
  const DataBreakpoint& b = debugger_->dataBreakpoints().back();
  out_ << "watch " << id << ": " << b.name << " of script " << script << " = "
       << (b.last ? format(*b.last) : std::string("nothing yet")) << "\n";
}

void TerminalSession::printCommand(const std::string& args) {
  if (args.empty()) {
    out_ << "print EXPR\n";
    return;
  }
  // Evaluated as the selected script, which need not be the one that stopped.
  const auto v = debugger_->interpreter().evaluateFor(selected_, args);
  if (!v.error.empty()) {
    out_ << "error: " << v.error << "\n";
    return;
  }
  out_ << format(Value{v.type, v.integer, v.real, v.text}) << "\n";
}

void TerminalSession::setCommand(const std::string& args) {
  // The first equals sign splits, so the value may hold others: set a$ = "x=y" assigns the text
  // x=y.
  const size_t equals = args.find('=');
  if (equals == std::string::npos) {
    out_ << "set NAME = EXPR\n";
    return;
  }
  const std::string name = trim(args.substr(0, equals));
  core::Interpreter& in = debugger_->interpreter();
  // An empty text means success. A watch on this variable does not fire for the change, because
  // Debugger::stop reads the watched values anew after the session returns.
  if (std::string error = in.assignFor(selected_, name, trim(args.substr(equals + 1))); !error.empty()) {
    out_ << "error: " << error << "\n";
    return;
  }
  // Read back from the interpreter, so the line shows the value it now holds rather than the
  // expression typed.
  const auto v = readVariable(in.variables(), selected_, trim(name));
  std::string lower = name;
  for (char& c : lower) c = char(std::tolower(uint8_t(c)));
  out_ << lower << " = " << (v ? format(*v) : std::string("?")) << "\n";
}

void TerminalSession::whereCommand(int16_t script, const Stop& stop) {
  // The stop's position holds for its own script alone. Others get 0, which is no line's start,
  // since positions count from 1.
  const auto frames = framesOf(*debugger_, script, script == stop.script ? stop.position : 0);
  if (frames.empty()) {
    out_ << "no script " << script << "\n";
    return;
  }
  out_ << location(script, frames[0].file, frames[0].line, frames[0].text) << "\n";
  // Frame 0 is the line itself, written above; the levels around it follow indented.
  for (size_t k = 1; k < frames.size(); ++k)
    out_ << "  " << frames[k].name << " at " << frames[k].file << ":" << frames[k].line << ": " << frames[k].text << "\n";
}

void TerminalSession::scriptsCommand(const Stop& stop) {
  for (const ScriptSeen& s : scriptsOf(*debugger_)) {
    out_ << (s.number == selected_ ? "* " : "  ") << s.number << " " << s.file;
    if (s.running) {
      // As in whereCommand, the stop's position is passed on for the script it belongs to and 0
      // for the rest.
      const auto frames = framesOf(*debugger_, s.number, s.number == stop.script ? stop.position : 0);
      out_ << ", at line " << (frames.empty() ? 0 : frames[0].line);
    } else {
      out_ << ", ended";
    }
    out_ << "\n";
  }
}

void TerminalSession::variablesCommand(int16_t script) {
  bool any = false;
  // Asked for one type at a time, so the list comes in groups: integers, doubles, then strings.
  for (auto type : {core::ValueType::Integer, core::ValueType::Double, core::ValueType::String})
    for (const Variable& v : variablesOf(debugger_->interpreter(), script, type)) {
      out_ << v.name << " = " << format(v.value) << "\n";
      any = true;
    }
  if (!any) out_ << "no variables\n";
}

void TerminalSession::breakpointsCommand() {
  const Debugger& d = *debugger_;
  // Watches count here as well, so the message appears when both lists are empty.
  if (d.breakpoints().empty() && d.dataBreakpoints().empty()) out_ << "no breakpoints\n";
  for (const Breakpoint& b : d.breakpoints()) {
    out_ << b.id << " " << (b.logMessage.empty() ? "break " : "log ") << b.file << ":" << b.line;
    if (!b.condition.empty()) out_ << " if " << b.condition;
    if (!b.hitCondition.empty()) out_ << " hits " << b.hitCondition;
    if (!b.logMessage.empty()) out_ << " " << b.logMessage;
    // Counts the times the line was reached with its condition met, including those where the hit
    // count kept the run going.
    out_ << ", hit " << b.hits << (b.hits == 1 ? " time" : " times") << "\n";
  }
  for (const DataBreakpoint& b : d.dataBreakpoints())
    out_ << b.id << " watch " << b.name << " of script " << b.script << "\n";
}

}  // namespace vx::debug
