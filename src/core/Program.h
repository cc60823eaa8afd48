#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace vx::platform {
class Platform;
struct RuntimeError;
}

namespace vx::core {

class Interpreter;
class RunHooks;

struct StartOptions {
  // The command-line text after the program name; nothing means: ask at the prompt.
  std::optional<std::string> scriptArgument;
  uint64_t maxPasses = 0;  // 0: no limit
};

// Start-up and the main loop: obtains the first script's name, loads it, then runs scheduler
// passes until the program ends. Returns the exit status. Every way out, whatever ends the
// run, takes the one clean-up path, which deletes the copies of the scripts still running.
class Program {
 public:
  Program(platform::Platform& platform, Interpreter& interpreter, RunHooks& hooks)
      : platform_(platform), interpreter_(interpreter), hooks_(hooks) {}

  int run(const StartOptions& options);

  // The name the start-up rule makes of the command-line text: leading blanks removed,
  // a-z upper-cased.
  static std::string startScriptName(const std::string& argument);

 private:
  int runUntilItEnds(const StartOptions& options);
  bool loadFirstScript(const StartOptions& options, std::string& name);
  int failedFirstLoad(const std::string& name);
  int stopWins(int status) const;
  void waitForAKey();
  void mainLoop(uint64_t maxPasses);
  void cleanUp() noexcept;
  void reportFatal(const platform::RuntimeError& error) noexcept;

  platform::Platform& platform_;
  Interpreter& interpreter_;
  RunHooks& hooks_;
};

}  // namespace vx::core
