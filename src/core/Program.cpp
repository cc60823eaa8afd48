#include "core/Program.h"

#include <cstdio>
#include <iostream>

#include "core/Interpreter.h"
#include "core/RunHooks.h"
#include "platform/Errors.h"
#include "platform/Platform.h"

namespace vx::core {

std::string Program::startScriptName(const std::string& argument) {
  size_t first = argument.find_first_not_of(" \t");
  std::string name = first == std::string::npos ? std::string() : argument.substr(first);
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return name;
}

int Program::run(const StartOptions& options) {
  const int status = runUntilItEnds(options);
  cleanUp();
  return status;
}

// Every way out of the run comes back here with its exit status: the last script ended,
// "system", a stop, a fatal error, or any other exception, which only the exhaustion of
// memory can raise and which is reported as the fatal error "Out of memory".
int Program::runUntilItEnds(const StartOptions& options) {
  std::string name;
  try {
    if (!loadFirstScript(options, name)) return failedFirstLoad(name);
    mainLoop(options.maxPasses);
    return stopWins(platform::exit_status::kSystem);
  } catch (const platform::RuntimeError& error) {
    if (!hooks_.stopRequested()) reportFatal(error);
    return stopWins(error.status);
  } catch (const platform::ProgramExit& exit) {
    return stopWins(exit.status);
  } catch (...) {
    if (!hooks_.stopRequested()) reportFatal(platform::RuntimeError(platform::kOutOfMemory));
    return stopWins(platform::exit_status::kFatal);
  }
}

// A stop that came while a line ran wins over what the rest of that line or a later one did
// (a "system", a fatal error): the user asked to stop first.
int Program::stopWins(int status) const {
  return hooks_.stopRequested() ? platform::exit_status::kStopped : status;
}

bool Program::loadFirstScript(const StartOptions& options, std::string& name) {
  auto& console = platform_.console();
  console.clearScreen();
  if (options.scriptArgument && !options.scriptArgument->empty())
    name = startScriptName(*options.scriptArgument);
  else
    name = console.readLine("Please enter File name to load: ");
  return interpreter_.LoadScript(name) != 0;
}

int Program::failedFirstLoad(const std::string& name) {
  if (!interpreter_.loadFailure().empty())
    std::cerr << "voranex: cannot load " << (name.empty() ? "the script" : name) << ": "
              << interpreter_.loadFailure() << std::endl;
  auto& console = platform_.console();
  if (console.cursorColumn() != 1) console.writeText("", true);
  console.writeText("Error: File not found or is corrupted", true);
  console.writeText("Press any key to exit", true);
  waitForAKey();
  return platform::exit_status::kLoadFailed;
}

// No key can come, or the user stopped the program: the wait ends, and what came before it
// is the outcome.
void Program::waitForAKey() {
  try {
    platform_.console().waitKey();
  } catch (const platform::ProgramEnd&) {
  }
}

void Program::mainLoop(uint64_t maxPasses) {
  uint64_t pass = 0;
  uint64_t nextHookPass = 1;
  auto runPass = [&] {
    if (++pass > maxPasses && maxPasses != 0) platform::stopProgram();
    if (pass >= nextHookPass) {
      const PassPlan plan = hooks_.beforePass(pass);
      if (plan.stop) platform::stopProgram();
      nextHookPass = plan.nextCall;
    }
    interpreter_.RunPass();
  };
  for (;;) {
    runPass();
    if (interpreter_.desktopActive() == -1) {
      // Passes and desktop steps alternate; after a pass that left the desktop, passes run
      // back to back again.
      do {
        runPass();
        if (interpreter_.desktopActive() != -1) break;
        interpreter_.desktop().DesktopStep();
        // With no script left, the user can still drag windows while he can act at all.
        if (!interpreter_.anyScriptRunning() && !hooks_.userCanAct()) return;
      } while (true);
      continue;
    }
    // With no script left to run and no desktop, nothing can ever change.
    if (!interpreter_.anyScriptRunning()) return;
    // Every script waits on "sleep" for a key that can never come: a wait that cannot be
    // satisfied.
    if (interpreter_.sleepsLastPass() == interpreter_.linesLastPass() && interpreter_.linesLastPass() > 0 &&
        !platform_.console().keysPossible())
      platform::stopProgram();
  }
}

// The one clean-up path: back to text mode, files flushed and closed, the copies of the
// scripts still running deleted. Each step is tried even when one before it failed.
void Program::cleanUp() noexcept {
  try {
    interpreter_.desktop().shutdown();  // back to text mode, the mouse routine and the store let go
  } catch (...) {
  }
  try {
    auto& files = platform_.files();
    files.flush();
    files.closeAll();
  } catch (...) {
  }
  try {
    interpreter_.deleteRunningCopies();
  } catch (...) {
  }
}

// The text screen shows the message with the script and line (the display's own messages
// stand alone, as they are written); standard error always has both.
void Program::reportFatal(const platform::RuntimeError& error) noexcept {
  try {
    interpreter_.desktop().shutdown();  // the report appears on the text screen
    const std::string where = interpreter_.whereText();
    const std::string located = error.message + (where.empty() ? std::string() : " in " + where);
    auto& console = platform_.console();
    if (console.cursorColumn() != 1) console.writeText("", true);
    console.writeText(error.messageAlone ? error.message : located, true);
    std::cerr << "voranex: " << located << std::endl;
    if (error.waitForKey) waitForAKey();
  } catch (...) {
    // Not even the report could be made (memory is exhausted): the message alone, unformatted.
    std::fputs("voranex: ", stderr);
    std::fputs(error.message.c_str(), stderr);
    std::fputs("\n", stderr);
  }
}

}  // namespace vx::core
