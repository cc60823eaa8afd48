#pragma once
#include <string>

namespace vx::platform {

// A fatal run-time error of a script ("Illegal function call", "Overflow", ...). The
// interpreter reports it with the script and line and ends the program with status 3.
struct RuntimeError {
  std::string message;
};

// The program ends with this exit status (after the clean-up of every exit path).
struct ProgramEnd {
  int status = 0;
};

namespace exit_status {
inline constexpr int kSystem = 0;
inline constexpr int kLoadFailed = 1;
inline constexpr int kUsage = 2;
inline constexpr int kFatal = 3;
inline constexpr int kStopped = 4;
}  // namespace exit_status

inline constexpr const char* kIllegalFunctionCall = "Illegal function call";
inline constexpr const char* kOverflow = "Overflow";
inline constexpr const char* kSubscriptOutOfRange = "Subscript out of range";

}  // namespace vx::platform
