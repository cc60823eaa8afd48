// libFuzzer target: a hostile script. The input is the script file; it is checked as --check
// reads it, then run three times on a fresh PC each time — once with every line read and
// tokenized anew and its operands evaluated by the walk over the tokens (the plain path with
// the tests' oracle; with warnings on for every other input, as --warn runs it), once the
// fastest way (the line cache, the forward jumps it keeps and the compiled lines), and once
// the fastest way with the debugger attached (breakpoints on some lines, some with hit counts,
// a data breakpoint, steps of lines and of passes, everything read at each stop) — for a
// bounded number of passes, with a front end that asks the program to stop after a while, so
// that waits on ports and endless loops inside a section end as well. Besides not crashing,
// runs that ended by themselves must end alike: the same exit status, text screen and
// cursor, real memory, video memory and variables. Any difference is a fault of the fast path;
// the input is kept as a crash. (A stop the front end asks for comes after so many of its
// calls, which the paths make at different moments within long lines: such runs are not
// compared.)
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "core/Checker.h"
#include "core/Interpreter.h"
#include "core/Program.h"
#include "core/RunHooks.h"
#include "core/Script.h"
#include "debug/DebugHooks.h"
#include "debug/Debugger.h"
#include "debug/WhatItSees.h"
#include "machine/Clock.h"
#include "machine/Machine.h"
#include "oracle/TokenWalk.h"
#include "platform/Platform.h"

namespace {

using namespace vx;

// A front end with no input that lets the program run only so long.
class PatientHost final : public machine::HostLink, public core::RunHooks {
 public:
  bool service() override {
    stopped_ = stopped_ || ++services_ >= 20000;
    return !stopped_;
  }
  bool awaitInput() override { return false; }
  bool keysPossible() override { return false; }
  bool stopped() const { return stopped_; }

 private:
  long services_ = 0;
  bool stopped_ = false;
};

// The debugger's front end in the fuzzer: at each stop it reads everything a user could and
// changes nothing, then goes on in turn by continuing, stepping the script's line and stepping
// the pass; after so many stops it lets the run go.
class ReadingSession final : public debug::Session {
 public:
  explicit ReadingSession(std::string_view script) : script_(script) {}
  debug::Debugger* debugger = nullptr;

  void stopped(const debug::Stop& stop) override {
    debug::Debugger& d = *debugger;
    core::Interpreter& in = d.interpreter();
    if (stops_ == 0) watchFirstName(stop.script);
    for (const debug::ScriptSeen& s : debug::scriptsOf(d)) {
      debug::framesOf(d, s.number, s.number == stop.script ? stop.position : 0);
      for (auto type : {core::ValueType::Integer, core::ValueType::Double, core::ValueType::String})
        debug::variablesOf(in, s.number, type);
    }
    debug::machineOf(in);
    debug::windowsOf(in);
    switch (++stops_ % 3) {
      case 0: d.resume(); break;
      case 1: d.stepLine(stop.script); break;
      default: d.stepPass(); break;
    }
    if (stops_ > 300) d.detach();
  }
  void logged(const std::string&, const debug::Stop&) override {}

 private:
  // A data breakpoint on the first integer name of the script, if it has one.
  void watchFirstName(int16_t script) {
    for (size_t i = 0; i < script_.size(); ++i) {
      if (script_[i] != '%') continue;
      size_t start = i;
      while (start > 0 && script_[start - 1] >= 'a' && script_[start - 1] <= 'z') --start;
      if (start < i) {
        debugger->addDataBreakpoint(script, std::string(script_.substr(start, i - start + 1)));
        return;
      }
    }
  }

  std::string_view script_;
  int stops_ = 0;
};

const std::filesystem::path& directory() {
  static const std::filesystem::path dir = [] {
    std::string d = (std::filesystem::temp_directory_path() / "script_fuzz.XXXXXX").string();
    if (mkdtemp(d.data()) == nullptr) std::abort();
    return std::filesystem::path(d);
  }();
  return dir;
}

uint64_t digest(const uint8_t* bytes, size_t count) {
  return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(bytes), count));
}

// What a run left behind, in a form two runs can be compared by.
struct Outcome {
  bool stopped = false;  // by the front end
  int status = 0;
  std::string screen;  // the characters and attributes, then the cursor
  uint64_t realMemory = 0, videoMemory = 0;
  std::string variables;

  bool operator==(const Outcome& o) const {
    return status == o.status && screen == o.screen && realMemory == o.realMemory && videoMemory == o.videoMemory &&
           variables == o.variables;
  }
};

std::string variablesOf(const expr::VariableTables& tables) {
  std::string text;
  for (const auto& v : tables.integerTable()) text += v.name + "/" + std::to_string(v.owner) + "=" + std::to_string(v.value) + "\n";
  for (const auto& v : tables.doubleTable()) {
    char value[40];
    std::snprintf(value, sizeof value, "%a", v.value);
    text += v.name + "/" + std::to_string(v.owner) + "=" + value + "\n";
  }
  for (size_t k = 0; k < tables.stringTable().size(); ++k) {
    const auto& v = tables.stringTable()[k];
    text += v.name + "/" + std::to_string(v.owner) + "=" + tables.stringValueTable()[k] + "\n";
  }
  return text;
}

// `walked`: every operand evaluated by the walk over the tokens (tests/oracle); `script`, when
// given: the debugger attached, with breakpoints on the lines chosen by it.
Outcome run(const core::InterpreterOptions& options, bool walked = false, const std::string_view* script = nullptr) {
  machine::MachineConfig config;
  config.videoMemoryMiB = 4;
  config.extendedMemoryMiB = 16;
  machine::Machine machine(config);
  // Both runs see the same time; the BIOS tick count was written at start from the host's.
  machine.clock().setSource(std::make_unique<machine::FixedClock>(12 * 3600.0, machine::CalendarDate{1995, 6, 1}));
  machine.refreshBiosData();
  PatientHost host;
  machine.setHostLink(&host);
  platform::Platform platform(machine, directory());
  std::ostream nowhere(nullptr);  // warnings are made, and not written
  core::InterpreterOptions withNowhere = options;
  withNowhere.warningsTo = &nowhere;
  test::TokenWalk walk;
  if (walked) withNowhere.oracle = &walk;
  std::optional<ReadingSession> session;
  std::optional<debug::Debugger> debugger;
  if (script != nullptr) {
    session.emplace(*script);
    debugger.emplace(*session);
    session->debugger = &*debugger;
    withNowhere.lineHook = &*debugger;
    // Every fifth line, every other one of them stopping at every second hit only.
    int line = 1;
    for (char c : *script)
      if (c == '\n' && ++line % 5 == 0)
        debugger->addBreakpoint({0, "main.scr", line, {}, line % 2 == 0 ? "% 2" : "", {}, 0});
  }
  core::Interpreter interpreter(platform, withNowhere);
  walk.readFrom(interpreter.tokens());
  if (debugger) debugger->attach(interpreter);
  std::optional<debug::DebugHooks> debugHooks;
  if (debugger) debugHooks.emplace(host, *debugger);
  core::Program program(platform, interpreter, debugHooks ? static_cast<core::RunHooks&>(*debugHooks) : host);
  core::StartOptions start;
  start.scriptArgument = "main.scr";
  start.maxPasses = 3000;

  Outcome outcome;
  outcome.status = program.run(start);
  outcome.stopped = host.stopped();
  const machine::TextScreen& screen = machine.textScreen();
  for (int row = 0; row < machine::TextScreen::kRows; ++row)
    for (int column = 0; column < machine::TextScreen::kColumns; ++column) {
      outcome.screen += char(screen.charAt(row, column));
      outcome.screen += char(screen.attributeAt(row, column));
    }
  outcome.screen += std::to_string(screen.cursorRow()) + "," + std::to_string(screen.cursorColumn());
  outcome.realMemory = digest(machine.memory().ram(), 1u << 20);
  outcome.videoMemory = digest(machine.video().videoMemory(), machine.video().videoMemorySize());
  outcome.variables = variablesOf(interpreter.variables());
  machine.setHostLink(nullptr);
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& dir = directory();
  {
    std::ofstream out(dir / "main.scr", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  core::CheckScript(std::string_view(reinterpret_cast<const char*>(data), size), {platform::DosNames(dir)});
  core::InterpreterOptions plain;
  plain.lineCache = false;
  plain.warn = size % 2 == 1;
  const Outcome reference = run(plain, true);
  const Outcome fastest = run(core::InterpreterOptions{});
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  const Outcome debugged = run(core::InterpreterOptions{}, false, &script);
  if (!fastest.stopped && !debugged.stopped && !(debugged == fastest)) {
    std::fprintf(stderr, "script_fuzz: the run with the debugger attached differs:%s%s%s%s%s\n",
                 debugged.status != fastest.status ? " exit status" : "",
                 debugged.screen != fastest.screen ? " text screen" : "",
                 debugged.realMemory != fastest.realMemory ? " real memory" : "",
                 debugged.videoMemory != fastest.videoMemory ? " video memory" : "",
                 debugged.variables != fastest.variables ? " variables" : "");
    std::abort();
  }
  if (!reference.stopped && !fastest.stopped && !(fastest == reference)) {
    std::fprintf(stderr, "script_fuzz: the fast path differs from the plain path:%s%s%s%s%s\n",
                 fastest.status != reference.status ? " exit status" : "",
                 fastest.screen != reference.screen ? " text screen" : "",
                 fastest.realMemory != reference.realMemory ? " real memory" : "",
                 fastest.videoMemory != reference.videoMemory ? " video memory" : "",
                 fastest.variables != reference.variables ? " variables" : "");
    if (fastest.variables != reference.variables)
      std::fprintf(stderr, "--- plain\n%s--- fastest\n%s", reference.variables.c_str(), fastest.variables.c_str());
    std::abort();
  }
  return 0;
}
