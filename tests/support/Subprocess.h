#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace vx::test {

struct ProcessResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the program with the arguments in `directory`, standard input from `input`. The program
// reads no settings file of the user's: XDG_CONFIG_HOME points into the directory unless
// `environment` (NAME=VALUE entries, set last) says otherwise.
ProcessResult runProgram(const std::vector<std::string>& arguments, const std::filesystem::path& directory,
                         const std::string& input = "", const std::vector<std::string>& environment = {});

}  // namespace vx::test
