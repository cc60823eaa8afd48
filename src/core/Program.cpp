#include "core/Program.h"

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
  auto& console = platform_.console();
  try {
    console.clearScreen();
    std::string name;
    if (options.scriptArgument && !options.scriptArgument->empty())
      name = startScriptName(*options.scriptArgument);
    else
      name = console.readLine("Please enter File name to load: ");
    if (interpreter_.LoadScript(name) == 0) return failedFirstLoad(name);
    mainLoop(options.maxPasses);
  } catch (const platform::ProgramEnd& end) {
    endLikeSystem();
    return stopWins(end.status);
  } catch (const platform::RuntimeError& error) {
    if (!hooks_.stopRequested()) reportFatal(error);
    endLikeSystem();
    return stopWins(platform::exit_status::kFatal);
  }
  endLikeSystem();
  return stopWins(platform::exit_status::kSystem);
}

// A stop that came while a line ran wins over what the rest of that line or a later one did
// (a "system", a fatal error): the user asked to stop first.
int Program::stopWins(int status) const {
  return hooks_.stopRequested() ? platform::exit_status::kStopped : status;
}

int Program::failedFirstLoad(const std::string& name) {
  if (!interpreter_.loadFailure().empty())
    std::cerr << "voranex: cannot load " << (name.empty() ? "the script" : name) << ": "
              << interpreter_.loadFailure() << std::endl;
  auto& console = platform_.console();
  if (console.cursorColumn() != 1) console.writeText("", true);
  console.writeText("Error: File not found or is corrupted", true);
  console.writeText("Press any key to exit", true);
  try {
    console.waitKey();
  } catch (const platform::ProgramEnd&) {
    // No key can come (or the user stopped the program): the failed load is the outcome.
  }
  return platform::exit_status::kLoadFailed;
}

void Program::mainLoop(uint64_t maxPasses) {
  uint64_t pass = 0;
  uint64_t nextHookPass = 1;
  auto runPass = [&] {
    if (++pass > maxPasses && maxPasses != 0) throw platform::ProgramEnd{platform::exit_status::kStopped};
    if (pass >= nextHookPass) nextHookPass = hooks_.beforePass(pass);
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
        interpreter_.desktop.DesktopStep();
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
      throw platform::ProgramEnd{platform::exit_status::kStopped};
  }
}

void Program::endLikeSystem() {
  interpreter_.desktop.Shutdown();  // back to text mode, the mouse routine and the store let go
  auto& files = platform_.files();
  files.flush();
  files.closeAll();
  interpreter_.deleteRunningCopies();
}

void Program::reportFatal(const platform::RuntimeError& error) {
  interpreter_.desktop.Shutdown();  // the report appears on the text screen
  std::string where = interpreter_.whereText();
  std::string report = error.message + (where.empty() ? std::string() : " in " + where);
  auto& console = platform_.console();
  if (console.cursorColumn() != 1) console.writeText("", true);
  console.writeText(report, true);
  std::cerr << "voranex: " << report << std::endl;
}

}  // namespace vx::core
