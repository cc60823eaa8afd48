// Runs every case under tests/debug in the terminal debugger (voranex --headless --debug) and
// compares the session with the case's transcript:
//   main.scr        the first script (with any other files the scripts use)
//   transcript.txt  standard error as the debugger writes it: the commands are what follows
//                   each prompt "(debug) " (an empty prompt is where the commands end)
//   args.txt        extra command-line arguments, one a line (optional)
//   stdout.txt      standard output, the echo of the text screen (optional)
//   status.txt      the exit status (optional; 0 when absent)
// The run must leave no copy in temp/.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "support/CaseFolders.h"
#include "support/ScriptText.h"
#include "support/Subprocess.h"
#include "support/TempDir.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

const fs::path kCasesRoot = fs::path(VORANEX_SOURCE_DIR) / "tests" / "debug";
constexpr std::string_view kPrompt = "(debug) ";

// The commands of a transcript: what follows each prompt that has something after it.
std::string commandsOf(const std::string& transcript) {
  std::string commands;
  std::istringstream in(transcript);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(kPrompt, 0) == 0 && line.size() > kPrompt.size()) commands += line.substr(kPrompt.size()) + "\n";
  return commands;
}

class DebugTranscript : public ::testing::TestWithParam<std::string> {};

TEST_P(DebugTranscript, ReadsAsItsTranscript) {
  const fs::path source = kCasesRoot / GetParam();
  TempDir dir;
  for (const auto& entry : fs::directory_iterator(source))
    if (entry.is_regular_file()) fs::copy_file(entry.path(), dir.path() / entry.path().filename());
  std::vector<std::string> args = {"--headless", "--debug"};
  if (fs::exists(source / "args.txt")) {
    std::istringstream in(slurp(source / "args.txt"));
    for (std::string a; std::getline(in, a);)
      if (!a.empty()) args.push_back(a);
  }
  args.push_back("main.scr");
  const std::string transcript = slurp(source / "transcript.txt");
  const ProcessResult result = runProgram(args, dir.path(), commandsOf(transcript));
  EXPECT_EQ(result.err, transcript);
  if (fs::exists(source / "stdout.txt")) {
    EXPECT_EQ(result.out, slurp(source / "stdout.txt"));
  }
  const int status = fs::exists(source / "status.txt") ? std::stoi(slurp(source / "status.txt")) : 0;
  EXPECT_EQ(result.status, status);
  if (fs::exists(dir.path() / "temp"))
    for (const auto& entry : fs::directory_iterator(dir.path() / "temp"))
      ADD_FAILURE() << "a copy is left in temp: " << entry.path().filename();
}

INSTANTIATE_TEST_SUITE_P(Sessions, DebugTranscript, ::testing::ValuesIn(caseFolders(kCasesRoot)),
                         [](const ::testing::TestParamInfo<std::string>& info) { return testNameOf(info.param); });

}  // namespace
}  // namespace vx::test
