/*
 * Runs the program from different directories and checks which folder each file name is resolved
 * against. The fixture lays out a games folder, whose script needs a key file and a helper beside
 * it, and an empty folder to start from. Matching output shows that the script's files were found;
 * the place of the text dump shows where names from the command line lead.
 */
#include <gtest/gtest.h>

#include "support/Subprocess.h"
#include "support/TempDir.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

// A script in a folder of its own that starts a second one and reads a key file, all named
// from that folder, as the examples are. (readinf$ prints its key's token before it looks.)
constexpr const char* kOutput = "\"name\"\nfrom the script's folder\nhelper ran\n";

class RunFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The file is Main.scr, while the tests ask for main.scr and MAIN.SCR, so finding it also
    // depends on names matching without regard to case. The loop holds the script back from system
    // until procstatus 2 is 0.
    dir.write("games/Main.scr",
              "begin\r\nk$ = readinf$(\"data\\settings.inf\", \"name\")\r\nprint k$\r\nopen \"helper.scr\" as script\r\n"
              "do\r\nloop until procstatus 2 = 0\r\nsystem\r\n");
    dir.write("games/helper.scr", "begin\r\nprint \"helper ran\"\r\nend\r\n");
    dir.write("games/data/settings.inf", "name=from the script's folder\r\n");
    fs::create_directory(dir.path() / "elsewhere");
  }
  TempDir dir;
};

TEST_F(RunFolder, InScriptDirRunsWhereTheScriptLivesAndNamesTheCommandLinesFilesFromHere) {
  const fs::path games = dir.path() / "games";
  // One path is absolute and one relative, since both must still lead to the script from
  // elsewhere.
  for (const std::string& script : {(games / "main.scr").string(), std::string("../games/MAIN.SCR")}) {
    ProcessResult r = runProgram({"--headless", "--in-script-dir", "--text-dump", "screen.txt", script},
                                 dir.path() / "elsewhere");
    EXPECT_EQ(r.status, 0) << script << ": " << r.err;
    EXPECT_EQ(r.out, kOutput) << script;
    EXPECT_TRUE(dir.exists("elsewhere/screen.txt")) << script;
    EXPECT_FALSE(dir.exists("elsewhere/temp")) << script;
  }
  // Without it, the same script run from elsewhere finds neither its file nor its helper.
  ProcessResult here = runProgram({"--headless", "../games/main.scr"}, dir.path() / "elsewhere");
  // The token with its line end takes 7 characters, and the empty k$ adds a bare line end as the
  // eighth. What follows is not compared.
  EXPECT_EQ(here.out.substr(0, 8), "\"name\"\n\n");
}

TEST_F(RunFolder, DirectoryRunsAsIfStartedThere) {
  for (const char* option : {"-C", "--directory"}) {
    ProcessResult r = runProgram({option, "games", "--headless", "--text-dump", "screen.txt", "main.scr"}, dir.path());
    EXPECT_EQ(r.status, 0) << option << ": " << r.err;
    EXPECT_EQ(r.out, kOutput) << option;
    EXPECT_TRUE(dir.exists("games/screen.txt")) << option;
    // Removed so that the second spelling of the option has to write the dump itself.
    fs::remove(dir.path() / "games/screen.txt");
  }
  dir.write("games/check.scr", "begin\r\nprnt 1\r\n");
  ProcessResult check = runProgram({"-C", "games", "--check", "check.scr"}, dir.path());
  EXPECT_EQ(check.status, 5) << check.err;
}

TEST_F(RunFolder, UsageErrors) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  const Case cases[] = {
      {{"-C", "nowhere", "main.scr"}, "voranex: cannot run in nowhere: No such file or directory\n"},
      {{"-C"}, "voranex: -C needs a value\n"},
      {{"--in-script-dir"}, "voranex: --in-script-dir needs SCRIPT\n"},
      {{"--headles", "main.scr"}, "voranex: unknown option --headles (did you mean --headless?)\n"},
      {{"--text-dumb", "x", "main.scr"}, "voranex: unknown option --text-dumb (did you mean --text-dump?)\n"},
      {{"--in-script-folder", "main.scr"}, "voranex: unknown option --in-script-folder (did you mean --in-script-dir?)\n"},
      {{"--colour", "main.scr"}, "voranex: unknown option --colour\n"},
  };
  for (const Case& c : cases) {
    ProcessResult r = runProgram(c.arguments, dir.path());
    EXPECT_EQ(r.status, 2) << c.arguments[0];
    // Only the first line is compared. Without any line end, npos + 1 wraps to 0 and the empty
    // string fails the check.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), c.error) << c.arguments[0];
  }
}

}  // namespace
}  // namespace vx::test
