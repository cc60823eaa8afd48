/*
 * Runs the program headless in a fresh temporary directory and checks how a run starts and ends,
 * by exit status, output and what is left on disk. Status 0 is a script that ran to its end, 1 a
 * script that could not be loaded, 2 a refused command line and 4 a run stopped by its pass limit.
 */
#include <gtest/gtest.h>

#include "support/Subprocess.h"
#include "support/TempDir.h"

namespace vx::test {
namespace {

TEST(Startup, CommandLineNameIsUpperCasedAndFoundWithoutLetterCase) {
  TempDir dir;
  dir.write("demo.scr", "begin\r\nsystem\r\n");
  // The two leading blanks are not part of the file's name, yet the script must still load.
  ProcessResult r = runProgram({"--headless", "  demo.scr"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "temp")) << "the temp directory the run made goes with it";
}

TEST(Startup, FailedFirstLoadReportsAndEndsWithStatusOne) {
  TempDir dir;
  ProcessResult r = runProgram({"--headless", "missing.scr"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Error: File not found or is corrupted\nPress any key to exit\n");
  EXPECT_EQ(r.err, "voranex: cannot load MISSING.SCR: no such file\n");
  // The name now exists but cannot be read as a script, so only the reason on standard error
  // differs.
  std::filesystem::create_directory(dir.path() / "folder.scr");
  r = runProgram({"--headless", "folder.scr"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "voranex: cannot load FOLDER.SCR: it is a directory\n");
}

TEST(Startup, OneScriptArgumentWhoseNameMayHoldBlanks) {
  TempDir dir;
  dir.write("my demo.scr", "begin\r\nprint \"ran\"\r\nsystem\r\n");
  ProcessResult one = runProgram({"--headless", "my demo.scr"}, dir.path());
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out, "ran\n");
  // The words are not joined into the existing "my demo.scr": two arguments are refused before
  // anything is printed.
  ProcessResult two = runProgram({"--headless", "my", "demo.scr"}, dir.path());
  EXPECT_EQ(two.status, 2);
  EXPECT_EQ(two.out, "");
}

TEST(Startup, PromptReadsTheNameAsTyped) {
  TempDir dir;
  dir.write("Mixed.scr", "begin\r\nsystem\r\n");
  ProcessResult typed = runProgram({"--headless"}, dir.path(), "Mixed.scr\n");
  EXPECT_EQ(typed.status, 0);
  EXPECT_EQ(typed.out, "Please enter File name to load: Mixed.scr\n");
  // An empty answer counts as a failed load; the prompt is not repeated.
  ProcessResult empty = runProgram({"--headless"}, dir.path(), "\n");
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.out,
            "Please enter File name to load: \nError: File not found or is corrupted\nPress any key to exit\n");
}

TEST(Startup, UsageErrorsAndStoppedRuns) {
  TempDir dir;
  EXPECT_EQ(runProgram({"--bogus"}, dir.path()).status, 2);
  EXPECT_EQ(runProgram({"--max-passes"}, dir.path()).status, 2);
  // Zero, a negative, a non-number, exponent notation and too large a value are each refused.
  for (const char* seconds : {"0", "-1", "x", "1e3", "20000000"})
    EXPECT_EQ(runProgram({"--timeout", seconds}, dir.path()).status, 2) << seconds;
  EXPECT_EQ(runProgram({"--idle-waits", "sometimes"}, dir.path()).status, 2);
  dir.write("loop.scr", "begin\r\ndo\r\nloop\r\n");
  // The script loops forever, so only the limit of 50 passes ends it.
  ProcessResult r = runProgram({"--headless", "--max-passes", "50", "loop.scr"}, dir.path());
  EXPECT_EQ(r.status, 4);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "temp"));
}

}  // namespace
}  // namespace vx::test
