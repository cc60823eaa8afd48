#pragma once
#include <string>
#include <utility>

namespace vx::platform {

namespace exit_status {
inline constexpr int kSystem = 0;
inline constexpr int kLoadFailed = 1;
inline constexpr int kUsage = 2;
inline constexpr int kFatal = 3;
inline constexpr int kStopped = 4;
inline constexpr int kCheckFound = 5;  // --check found something in the scripts it read
}  // namespace exit_status

// Every way the program ends before its scripts run out is thrown as one of these. The
// program's run catches them, and anything else, and leaves through its one clean-up path.
struct ProgramExit {
  int status;  // the exit status

 protected:
  explicit ProgramExit(int exitStatus) : status(exitStatus) {}
};

// An end that is no error: "system" (status 0), or a stop (status 4: the user asked for it,
// the pass limit was reached, or a key is waited for that can never come).
struct ProgramEnd : ProgramExit {
  explicit ProgramEnd(int exitStatus) : ProgramExit(exitStatus) {}
};

// A fatal error ("Illegal function call", "Overflow", "VESA: Mode not found", ...). The
// program reports it with the script and line and ends with status 3.
struct RuntimeError : ProgramExit {
  explicit RuntimeError(std::string text) : ProgramExit(exit_status::kFatal), message(std::move(text)) {}

  // The display's own failures: the text screen shows the message as it stands, without the
  // script and line, and the program waits for a key first when asked to.
  static RuntimeError displayFailure(std::string text, bool waitForKey) {
    RuntimeError error(std::move(text));
    error.messageAlone = true;
    error.waitForKey = waitForKey;
    return error;
  }

  std::string message;
  bool messageAlone = false;
  bool waitForKey = false;
};

// The stop the user asked for (Ctrl+C, SIGTERM, a closed window), as every part that sees one
// reports it.
[[noreturn]] inline void stopProgram() { throw ProgramEnd(exit_status::kStopped); }

inline constexpr const char* kIllegalFunctionCall = "Illegal function call";
inline constexpr const char* kOverflow = "Overflow";
inline constexpr const char* kSubscriptOutOfRange = "Subscript out of range";
// Memory exhausted, or any other failure that no part of the program expected.
inline constexpr const char* kOutOfMemory = "Out of memory";

}  // namespace vx::platform
