// --warn: the findings of running scripts on standard error, "FILE:LINE[:COLUMN]: warning: ...", each
// once however often its line runs, at the line it belongs to; and --check as the command
// line gives it. (That --warn changes nothing else of a run, the script cases show: each runs
// with and without it.)
#include <gtest/gtest.h>

#include <filesystem>

#include "support/ScriptText.h"
#include "support/Subprocess.h"
#include "support/TempDir.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

// Runs the program as a process of its own on small scripts and compares everything it writes to
// standard error with the text expected. Each row of the table gives one script and that text; the
// parameterized test builds a directory with the script, a second script and a picture, and only
// then starts the run, since the script looks for those files while it goes. The last test leaves
// the table and pins the exit statuses of --check: 0 for nothing found, 5 for findings, 2 when no
// script is given. No state passes between tests, as each makes its own directory.
struct WarnCase {
  // Free text for the reader; the test's name is made from it, so two rows must not come out
  // alike.
  const char* name;
  const char* script;    // main.scr, lines joined by \n
  // Holds the run's error lines as well as its warnings: the 'next' without a 'for' expects both.
  // The order is the one in which they are written, not that of the lines: the loader case expects
  // 2:7, 4, 1:12, 2:1.
  const char* warnings;  // standard error, exactly
};

// What only a run can find: operands of the wrong kind, files that are not there, blocks that
// close nothing as the script goes, and what the loader sees.
const WarnCase kCases[] = {
    {"operands of the wrong kind",
     "begin\na% = 5\nprint \"total \" + a%\nprint a% + \"x\"\nb% = c#\nd% = foo\ne% = 7 mod 2\nf# "
     "= .5 + 1\n"
     "print hex$(peek(73))\nsystem",
     "main.scr:3:18: warning: the number 'a%' stands where a string is read: it adds nothing (str$ "
     "makes a string of a "
     "number)\n"
     "main.scr:4:12: warning: the string '\"x\"' stands where a number is read: it reads as 0\n"
     "main.scr:5:6: warning: the double 'c#' stands where an integer is read: it reads as 0\n"
     "main.scr:6:6: warning: 'foo' is no number, integer name or function: it reads as 0\n"
     "main.scr:7:8: warning: 'mod' divides as '/' does (the rounded quotient), it gives no "
     "remainder. Write instead: q% = a% / b%, p% = q% * b% (less b% when that is above a%), r% = a% - p%\n"
     "main.scr:8:6: warning: '.5' is read as an integer and rounded: a double literal begins with a "
     "digit\n"},
    {"files that cannot be found or read",
     "begin\nopen \"nothere.scr\" as script\nk$ = readinf$(\"none.inf\", \"key\")\ninit gui 320 "
     "200 32\n"
     "set background image \"none.bmp\"\nset background image \"main.scr\"\nexit gui\nsystem",
     "main.scr:2: warning: the script 'nothere.scr' is not loaded: no such file\n"
     "main.scr:3: warning: the key file 'none.inf' is not found: readinf$ gives the empty string\n"
     "main.scr:5: warning: the picture 'none.bmp' is not shown: cannot open the file\n"
     "main.scr:6: warning: the picture 'main.scr' is not shown: not a BMP file\n"},
    {"a picture's palette on an 8-bit desktop",
     "begin\ninit gui 320 200 8\nset background image \"checker1.bmp\"\nexit gui\nsystem",
     "main.scr:3: warning: the picture 'checker1.bmp' loads a palette of its own: on this 8-bit "
     "desktop the colours "
     "of everything already drawn change with it\n"},
    {"blocks as the script runs them",
     "begin\nend if\nend select\nexit\nx% = rnd\nselect case 2\ncase 1,2\nend select\nif 1 = "
     "1\nend if\nif 1 = 2",
     "main.scr:2: warning: 'end if' with no 'if' open\n"
     "main.scr:3: warning: 'end select' with no 'select' open\n"
     "main.scr:4: warning: missing operand: 'exit' reads token 2, but the line has 1 token (what "
     "an earlier line "
     "left there is used)\n"
     "main.scr:5: warning: missing operand: the assignment to 'x%' reads token 4, but the line has "
     "3 tokens (what an "
     "earlier line left there is used)\n"
     "main.scr:7:8: warning: the comma swallows the '2' after it: write a blank after a comma\n"
     "main.scr:11: warning: no 'end if' closes this block: the skip reached the end of the script, "
     "and the script goes "
     "on with the next line\n"},
    {"a select that nothing closes", "begin\nselect case 3\ncase 1\nprint 1",
     "main.scr:2: warning: no 'end select' closes this 'select': the search for the matching case "
     "reached the end of "
     "the script\n"},
    {"a loop that nothing opened", "begin\nprint 1\nnext",
     "main.scr:3: warning: 'next' with no 'for' open\nmain.scr:3: error: Subscript out of range\n"},
    {"once for each place, however often it runs",
     "begin\nfor i% = 0 to 50\nprnt i%\ndraw circle 1 2 3\nnext\n}\nsystem",
     "main.scr:3:1: warning: unknown statement 'prnt' (did you mean 'print'?)\n"
     "main.scr:4:6: warning: 'draw' does not know 'circle' as token 2: it takes box or fillbox\n"
     "main.scr:6: warning: '}' with no '{' open\n"},
    {"what the loader sees", "dim big as long\nprint \"Never\"\nbegin\nremaining% = 1\nsystem",
     "main.scr:2:7: warning: quoted text is lower-cased: \"Never\" runs as \"never\"\n"
     "main.scr:4: warning: 'remaining% = 1' begins with 'rem': the whole line is a comment\n"
     "main.scr:1:12: warning: 'dim' declares nothing: word 4 is 'long', not integer, double or string "
     "(the words are "
     "split at every blank)\n"
     "main.scr:2:1: warning: 'print' before the 'begin' line never runs\n"},
    {"columns in the file's lines and the words most likely meant",
     "begin\n   prnit \"x\"\ny% = lne(\"ab\")\n  z$ = ucas$(\"ab\")\nsystem",
     "main.scr:2:4: warning: unknown statement 'prnit' (did you mean 'print'?)\n"
     "main.scr:3:6: warning: 'lne' is no number, integer name or function: it reads as 0 (did you mean 'len'?)\n"
     "main.scr:3:10: warning: the string '\"ab\"' stands where a number is read: it reads as 0\n"
     "main.scr:4:8: warning: 'ucas$' is no function but a variable, and the '(' after it does nothing (did you mean "
     "'ucase$'?)\n"},
    {"habits of BASIC", "begin\nprint \"a\" : n$ = \"b\"\nx% = a%(2)\nsystem",
     "main.scr:2:11: warning: ':' does not separate statements: it and what follows are more tokens of this one. "
     "Write instead: each statement on a line of its own\n"
     "main.scr:3:6: warning: there are no arrays: 'a%' is one variable, and the '(' after it picks no element. "
     "Write instead: a variable for each element (a1%, a2%, ...), or the values in memory with poke and peek\n"},
    {"the file of each script",
     "begin\nopen \"sub\\other.scr\" as script\nfor i% = 0 to 5\nnext\nsystem",
     "sub/Other.scr:2:1: warning: unknown statement 'prnt' (did you mean 'print'?)\n"},
};

// Adds nothing to the base class but the row type, so that each row runs and fails as a test of
// its own.
class Warnings : public ::testing::TestWithParam<WarnCase> {};

TEST_P(Warnings, ReportsEachFindingOnceAtItsLine) {
  const WarnCase& c = GetParam();
  // The table counts on nothere.scr, none.inf and none.bmp being absent, so no file of these names
  // may be put here.
  TempDir dir;
  dir.write("main.scr", scriptText(c.script));
  fs::create_directories(dir.path() / "sub");
  // Written for every row, but only the last one opens it, as sub\other.scr. The capital O shows
  // that the warning gives the name found on disk, not the one in the script.
  dir.write("sub/Other.scr", "begin\r\nprnt\r\nend\r\n");
  // A real picture is needed: the row for the 8-bit desktop expects a warning about the palette
  // that this one brings along.
  fs::copy_file(fs::path(VORANEX_SOURCE_DIR) / "examples" / "pictures" / "checker1.bmp",
                dir.path() / "checker1.bmp");
  // The first script is named as on DOS; its warnings name the file as it is found.
  ProcessResult r =
      runProgram({"--headless", "--warn", "--max-passes", "500", "MAIN.SCR"}, dir.path());
  // The whole text is compared, so a warning that is missing, doubled, out of order or new fails
  // the row. The loop from 0 to 50 meets 'prnt' again and again, yet its row allows one line for
  // it.
  EXPECT_EQ(r.err, c.warnings);
}

// GoogleTest takes only letters, digits and underscores in these names, and they must differ
// within the suite; testNameOf has to make such a name from the row's free text.
INSTANTIATE_TEST_SUITE_P(Runs, Warnings, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WarnCase>& info) {
                           return testNameOf(info.param.name);
                         });

TEST(Check, ReadsTheScriptsGivenAndEndsWithFiveWhenItFoundSomething) {
  TempDir dir;
  dir.write("good.scr", "begin\r\nprint 1\r\n");
  // The 'b' is at column 10: 'print' takes 1 to 5, a blank 6, 'a%' 7 and 8, the comma 9.
  dir.write("bad.scr", "begin\r\nprint a%,b%\r\n");
  ProcessResult clean = runProgram({"--check", "good.scr"}, dir.path());
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.err, "");
  // One script with a finding is enough for status 5, though a sound one comes before it.
  ProcessResult found = runProgram({"--check", "good.scr", "bad.scr"}, dir.path());
  EXPECT_EQ(found.status, 5);
  EXPECT_EQ(
      found.err,
      "bad.scr:2:10: warning: the comma swallows the 'b' after it: write a blank after a comma\n");
  // Findings go to standard error alone; and as good.scr would print 1 if it ran, empty output
  // also shows that it did not.
  EXPECT_EQ(found.out, "");
  EXPECT_FALSE(fs::exists(dir.path() / "temp")) << "a check runs nothing";
  EXPECT_EQ(runProgram({"--check"}, dir.path()).status, 2);
}

}  // namespace
}  // namespace vx::test
