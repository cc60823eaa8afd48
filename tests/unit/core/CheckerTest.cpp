// The checker (--check): what it finds in scripts it reads without running them, by line, and
// that it finds nothing in scripts that are sound, the project's examples among them.
#include <gtest/gtest.h>

#include <sstream>

#include "core/Checker.h"
#include "platform/Errors.h"
#include "support/ScriptText.h"
#include "support/TempDir.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

// Calls the checker directly, without starting the program, and compares what it finds with what
// each script must give. CheckScript takes a script's text and the places to look for files, and
// returns findings; the table tests their lines and messages, a separate test their columns,
// lengths and suggested words. CheckScripts takes file names, writes the findings as text and
// returns a status, which the last two tests look at. The table shows that findings appear, the
// sound script and the examples that none appear without cause, so a new check has to satisfy both
// sides.
struct Expected {
  int line;
  // Found anywhere in the message, so it may leave out the start or the end. It can't show that
  // something is absent: "unknown statement 'frobnicate'" would also match a message with a
  // suggestion after it, which is why a later test compares that message whole.
  std::string fragment;  // a part of the message that says what was found
};

struct CheckCase {
  const char* name;
  const char* script;  // lines joined by \n
  // In the order the checker returns them; they are compared by position, so a finding that is
  // added or moved shifts those after it.
  std::vector<Expected> findings;
};

// Each case is a script and every finding it must give, in order; nothing else may be found.
const CheckCase kCases[] = {
    {"statements nobody knows",
     "begin\nprnt \"x\"\n\tprint \"tab\"\ndim n as integer\n{ x% = 1\n}\n(x%) = 1\nv = 5",
     {{2, "unknown statement 'prnt'"},
      {3, "unknown statement '<tab>print': a line indented with a tab"},
      {4, "'dim' after the 'begin' line declares nothing"},
      {5, "the ' ' right after '{' is not looked at"},
      {7, "parentheses do not group"},
      {7, "the line begins with an empty token"},
      {8, "the assignment to 'v' does nothing"}}},
    {"words in fixed places",
     "begin\nset windw\ninit gu 1 2 3\nexit fro\ndraw circle 1 2 3\nreset evnt\nget v% = actve "
     "window 1\n"
     "def sg\nopen \"b.scr\" as scrpt\nset active windw 1\nset background imge\n"
     "set background image \"pic.bmp\" strech\nset window w% = 1 2 3 4 \"t\"",
     {{2, "'set' does not know 'windw' as token 2: it takes window, button, active or background"},
      {3, "'init' does not know 'gu'"},
      {4, "'exit' does not know 'fro'"},
      {5, "'draw' does not know 'circle'"},
      {6, "'reset' does not know 'evnt'"},
      {7, "'get' does not know 'actve' as token 4"},
      {8, "'def' does not know 'sg'"},
      {9, "'open' does not know 'scrpt' as token 4"},
      {10, "'set' does not know 'windw' as token 3"},
      {11, "'set' does not know 'imge' as token 3"},
      {12, "'set' does not know 'strech' as token 5"}}},
    {"operands beyond the end of the line",
     "begin\nlocate 3\nset window w%\ndraw box 1 2 3\ncolor 4\nget v%\nexit\nselect "
     "case\ncase\nend select",
     {{2, "missing operand: 'locate' reads token 3, but the line has 2 tokens"},
      {3, "'set' reads token 5, but the line has 3 tokens"},
      {4, "'draw' reads token 6"},
      {5, "'color' reads token 3"},
      {6, "'get' reads token 4"},
      {7, "'exit' reads token 2, but the line has 1 token"},
      {8, "'select' reads token 3"},
      {9, "'case' reads token 2"}}},
    {"characters the tokenizer swallows",
     "begin\nprint a%,b%\nprint \"a\";\nprint \"open\nx% = 2 * (3 + 4)\ny% = rnd(5) + len "
     "(\"ab\")\n"
     "print mid$(\"hello\", 2, 3)",
     {{2, "the comma swallows the 'b' after it"},
      {3, "the ';' right after a closing quotation mark is swallowed"},
      {4, "a quotation mark without a closing one"},
      {5, "parentheses do not group"}}},
    {"blocks that do not close or close nothing",
     "begin\nend if\nloop\nnext\nend select\ncase 1\nexit do\nfor i% = 1 to 2\nif i% = "
     "1\nnext\ndo\nexit for\nloop\n"
     "}\n{\nif 1 = 2",
     {{2, "'end if' with no 'if' open"},
      {3, "'loop' with no 'do' open"},
      {4, "'next' with no 'for' open"},
      {5, "'end select' with no 'select' open"},
      {6, "'case' with no 'select' open"},
      {7, "'exit do' with no loop open"},
      {10, "'next' closes the 'for' of line 8 while the 'if' of line 9 is still open"},
      {12, "'exit for' inside the 'do' of line 11: it closes that loop's level"},
      {14, "'}' with no '{' open"},
      {16, "no 'end if' closes this 'if'"},
      {15, "no '}' closes the exclusive section opened here"}}},
    {"lines that a skip counts by how they begin",
     "begin\ndo\ndone% = 1\nloops% = 2\nloop\nif 1 = 1\nend  if\nend if\nselect case 1\ncases% = "
     "1\nend select",
     {{3,
       "'done% = 1' begins with 'do': skipping to the 'loop' of the open 'do' counts it as a "
       "nested 'do'"},
      {4, "'loops% = 2' begins with 'loop': skipping through the open 'do' stops here"},
      {7, "'end  if' does not begin with 'end if': a skip does not count it"},
      {8, "'end if' with no 'if' open"},
      {10, "'cases% = 1' begins with 'case'"}}},
    {"declarations",
     "dim big as long\ndim v# as string\ndim abcdefghij as integer\ndim x\nprint \"never\"\nbegin\n"
     "x% = 1",
     {{1, "'dim' declares nothing: word 4 is 'long'"},
      {2, "'dim' declares 'v#$'"},
      {3, "'dim' declares 'abcdefghij%', a name longer than 10 characters (its type character included): it is "
          "kept whole here, so what is stored under it is found again"},
      {4, "missing operand: 'dim' reads token 4, but the line has 2 tokens"},
      {5, "'print' before the 'begin' line never runs"}}},
    {"a script without a begin line",
     "print 1\nsystem",
     {{1, "'print' before the 'begin' line never runs"},
      {2, "'system' before the 'begin' line never runs"},
      {1, "no 'begin' line"}}},
    {"names and their declarations",
     "dim count as integer\nbegin\ncount$ = \"x\"\ncount% = 1\nabcdefghijk% = 3\nprint "
     "left$(\"ab\", 1)",
     {{3, "'count$' is not the 'count%' declared at line 1"},
      {5, "the name 'abcdefghijk%' is longer than 10 characters (its type character included): it is kept "
          "whole here"}}},
    {"files named by literals",
     "begin\nopen \"nothere.scr\" as script\nopen \"here.scr\" as script\nopen \"sub\\there.scr\" "
     "as script\n"
     "open name$ as script\nset background image \"pictures\\none.bmp\"\nset background image "
     "\"pic.bmp\" center",
     {{2, "the script 'nothere.scr' is not found beside this script or in the current directory"},
      {6, "the picture 'pictures\\none.bmp' is not found"}}},
    {"the quiet corners of statements",
     "begin\nremaining% = 3\nprint \"Hello\"\nopen \"HERE.SCR\" as script  ' a file's name in "
     "capitals is found all the same\nfor i% = 0 to 6 step 2 ' even\nnext\nfor n = 1 to "
     "3\nnext\n"
     "if a% + 1 = 3\nend if\nif x = 1\nend if\ndo\nloop while n% < 3\ndo\nloop until "
     "done\nrandomize 7\n"
     "def seg 47104\nend ' done\nwait 1\nx% = 7 mod 2",
     {{2, "'remaining% = 3' begins with 'rem': the whole line is a comment"},
      {3, "quoted text is lower-cased: \"Hello\" runs as \"hello\""},
      {5,
       "the step is not read: a 'for' line has its step only when it has exactly 8 tokens, this "
       "one has 9"},
      {7, "the counter 'n' is an integer variable whatever its name"},
      {9, "'if' compares nothing, so the block always runs: token 3 '+' is no comparison operator"},
      {11, "token 2 'x' has no type character"},
      {14, "'loop while' ends the loop when its condition holds"},
      {16, "the 'loop' condition has no comparison operator"},
      {17,
       "'randomize' seeds with token 3 on, so this line seeds with 0: write 'randomize seed 7'"},
      {18, "write 'def seg = 47104'"},
      {19, "'end' with more on its line does not end the script"},
      {20, "'wait' takes a port and one or two masks"},
      {21, "'mod' divides as '/' does (the rounded quotient), it gives no remainder. Write instead: "}}},
    {"the words most likely meant",
     "begin\nprnit \"x\"\nset backgrond image \"pic.bmp\"\nset active windw 1\nexit fro\n"
     "z$ = ucas$(\"ab\")\nfrobnicate 1\ndraw circle 1 2 3",
     {{2, "unknown statement 'prnit' (did you mean 'print'?)"},
      {3, "'set' does not know 'backgrond' as token 2: it takes window, button, active or background (did you "
          "mean 'background'?)"},
      {4, "'windw' as token 3: it takes window (after active) (did you mean 'window'?)"},
      {5, "it takes for, do or gui (did you mean 'for'?)"},
      {6, "'ucas$' is no function but a variable, and the '(' after it does nothing (did you mean 'ucase$'?)"},
      {7, "unknown statement 'frobnicate'"},
      {8, "it takes box or fillbox"}}},
    {"habits of BASIC",
     "dim a(3) as integer\nbegin\nprint \"a\" : n% = 1\nx% = a%(2)\nr% = 7 mod 2",
     {{1, "there are no arrays: 'a(3)' is one name, its parentheses and all. Write instead: a variable for each "
          "element"},
      {3, "':' does not separate statements: it and what follows are more tokens of this one. Write instead: "},
      {4, "there are no arrays: 'a%' is one variable, and the '(' after it picks no element. Write instead: "},
      {5, "'mod' divides as '/' does"}}},
};

// Carries no state; it binds the table's row type to the tests made from it.
class Checker : public ::testing::TestWithParam<CheckCase> {};

TEST_P(Checker, FindsWhatTheScriptHolds) {
  const CheckCase& c = GetParam();
  TempDir dir;
  // The files that the scripts may name and find. The scripts nothere.scr and pictures\none.bmp
  // must stay unwritten, because the case about literals expects them to be reported.
  dir.write("here.scr", "begin\r\n");
  fs::create_directories(dir.path() / "Sub");
  dir.write("Sub/There.scr", "begin\r\n");  // found without regard to letter case
  // Empty, and still no finding is expected for it: that the picture exists is enough here, its
  // content is not judged.
  dir.write("pic.bmp", "");
  // The one directory in which names are looked up. It is built after the files are written, so
  // that they are there whenever the names are read.
  const std::vector<platform::DosNames> places = {platform::DosNames(dir.path())};
  const std::vector<core::CheckFinding> found = core::CheckScript(scriptText(c.script), places);
  // Every finding goes into one text that each assertion prints, since a single wrong line seldom
  // tells what the checker made of the script.
  std::ostringstream all;
  for (const auto& f : found) all << f.line << ": " << f.message << "\n";
  // Must stop the test, not just fail it: the loop below runs over the findings and would index
  // past the end of the expected ones if there were more.
  ASSERT_EQ(found.size(), c.findings.size()) << all.str();
  for (size_t k = 0; k < found.size(); ++k) {
    EXPECT_EQ(found[k].line, c.findings[k].line) << all.str();
    // npos is what find gives when the fragment is nowhere in the message.
    EXPECT_NE(found[k].message.find(c.findings[k].fragment), std::string::npos) << all.str();
  }
}

// A finding about a token has its column in the file's line (the blanks the loader removes
// counted) and its length; a misspelt one the word meant. Nothing suggested for a word that
// is far from every word it could be.
TEST(CheckerFindings, PlaceTheirTokenAndTheWordMeant) {
  struct Placed {
    int line, column, length;
    const char* meant;
  };
  // Columns count from 1 in the line as written. In '  set backgrond image' the two blanks take 1
  // and 2, 'set' 3 to 5, a blank 6, so the misspelt word begins at 7 and is 9 long. In 'x% =
  // a%(2)' the finding is about 'a%', at 6 with length 2, without its parenthesis. The 'end if'
  // finding concerns the whole line and no token, hence column 0 and length 0. An empty last field
  // means that no word is suggested.
  const Placed expected[] = {{2, 4, 5, "print"}, {3, 7, 9, "background"}, {4, 6, 2, ""}, {5, 1, 10, ""}, {6, 0, 0, ""}};
  const auto found = core::CheckScript(
      scriptText("begin\n   prnit \"x\"\n  set backgrond image\nx% = a%(2)\nfrobnicate\nend if"), {});
  // Both lists are walked with one index below, so a different count has to end the test here.
  ASSERT_EQ(found.size(), std::size(expected));
  for (size_t k = 0; k < found.size(); ++k) {
    // Adds the message to any failure in this round, as the bare numbers would not say which
    // finding is meant.
    SCOPED_TRACE(found[k].message);
    EXPECT_EQ(found[k].line, expected[k].line);
    EXPECT_EQ(found[k].column, expected[k].column);
    EXPECT_EQ(found[k].length, expected[k].length);
    EXPECT_EQ(found[k].meant, expected[k].meant);
  }
  EXPECT_EQ(found[3].message, "unknown statement 'frobnicate'");
}

// The other table of warnings also has a case called 'habits of BASIC'; the names do not clash,
// because each suite has its own.
INSTANTIATE_TEST_SUITE_P(Scripts, Checker, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CheckCase>& info) {
                           return testNameOf(info.param.name);
                         });

// A script that uses every statement as it is meant to be used gives nothing to report.
TEST(CheckerOnSoundScripts, FindsNothingInASoundScriptOrInTheExamples) {
  // Anything added here has to keep clear of what the table reports. That is why the quoted text
  // is in small letters, a blank follows each comma and stands before the ';' after s$, and the
  // 'for' line has exactly 8 tokens, without which its step would not be read.
  const char* sound =
      "rem every statement, written as it works\ndim n as integer\ndim s as string\nbegin\n"
      "s$ = \"two words\" + str$(n%) + mid$(s$, 2, 3)\nprint s$ ;\nprint len(s$) + rnd(10)\nlocate "
      "2 3\ncls\nbeep\n"
      "color 7 0\nrandomize timer\nrandomize seed 7\ndef seg = 47104\npoke 1 2\nout 97 3\nwait 986 "
      "8\n"
      "for n% = 0 to 10 step 2\nif n% > 4\nexit for\nend if\nnext\ndo\nn% = n% - 1\nloop until n% "
      "< 0\n"
      "select case s$\ncase \"a\", \"b\"\nprint \"ab\"\ncase is > \"c\"\nprint \"c\"\ncase "
      "else\nend select\n"
      "{\nlet n% = 1\n}\ninit gui 640 480 32\nset background color rgb 1 2 3\nset window w% = 1 2 "
      "3 4 \"t\"\n"
      "set button b% = 1 2 3 20 4 w% \"b\"\nset active window w%\nget a% = active window "
      "activewin\n"
      "draw fillbox 1 2 3 4 rgb 5 6 7\ncolor rgb 1 2 3 -1\nreset event\nexit gui\nopen s$ as "
      "script\nsleep\nend";
  // No places are needed, since the only 'open' takes its name from s$ and the checker looks up
  // literal names.
  EXPECT_TRUE(core::CheckScript(scriptText(sound), {}).empty());

  std::vector<std::string> examples;
  // Looks at the folder itself and not at those inside it, and takes the extension in small
  // letters only. The order of the entries is not fixed, which does no harm as no output is
  // expected.
  for (const auto& entry : fs::directory_iterator(fs::path(VORANEX_SOURCE_DIR) / "examples"))
    if (entry.path().extension() == ".scr") examples.push_back(entry.path().string());
  // With an empty list the check below would find nothing and pass without having read a script.
  ASSERT_FALSE(examples.empty());
  std::ostringstream out;
  // kSystem is the status for no findings at all. If an example does give one, the comparison of
  // the text after it shows the file, the line and the message.
  EXPECT_EQ(core::CheckScripts(examples, VORANEX_SOURCE_DIR, out), platform::exit_status::kSystem);
  EXPECT_EQ(out.str(), "");
}

TEST(CheckerOnFiles, WritesEachFindingAsFileLineWarningAndSaysWhetherItFoundAny) {
  TempDir dir;
  const fs::path bad = dir.write("bad.scr", "begin\r\nprnt\r\n");
  const fs::path good = dir.write("good.scr", "begin\r\nprint 1\r\n");
  std::ostringstream out;
  // Three kinds of file in one call: one with a finding, a sound one, and one that was never
  // written. The finding in the first does not keep the others from being read.
  EXPECT_EQ(core::CheckScripts({bad.string(), good.string(), (dir.path() / "none.scr").string()},
                               dir.path(), out),
            platform::exit_status::kCheckFound);
  // Names are written as they were passed in, here with their directory. The sound script leaves
  // no trace, and the unreadable one is reported without line or column, as there is no text to
  // point into.
  EXPECT_EQ(out.str(), bad.string() + ":2:1: warning: unknown statement 'prnt' (did you mean 'print'?)\n" +
                           (dir.path() / "none.scr").string() +
                           ": warning: cannot read the script: no such file\n");
  // A stream of its own, so that the text of the first call can't hide in the comparison.
  std::ostringstream clean;
  EXPECT_EQ(core::CheckScripts({good.string()}, dir.path(), clean), platform::exit_status::kSystem);
  EXPECT_EQ(clean.str(), "");
}

}  // namespace
}  // namespace vx::test
