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

// Runs the program with the arguments in `directory`, standard input from `input`.
ProcessResult runProgram(const std::vector<std::string>& arguments, const std::filesystem::path& directory,
                         const std::string& input = "");

}  // namespace vx::test
