/*
 * Tests how a script file is loaded and given a number. Loading writes a normalised copy to
 * temp/TempN.tmp, enters the dim lines before the begin line in the variable tables and leaves the
 * copy's position after that line, from where RunPass takes the script on line by line. Ending a
 * script deletes its copy and frees its number for the next load. The scripts and their copies lie
 * in the directory of a fixture.
 */
#include <gtest/gtest.h>

#include "support/ScriptFixture.h"

namespace vx::test {
namespace {

using core::Interpreter;

TEST(LoadScript, WritesTheNormalisedCopyAndStopsAfterTheBeginLine) {
  ScriptFixture f;
  f.script("demo.scr",
           "  Dim Total As Integer  \r\nREM a comment\r\n\tprint 1\r\nbegin here\r\nPrint \"Hello\"\nlast");
  ASSERT_EQ(f.in().LoadScript("DEMO.SCR"), 1);  // found without regard to letter case
  EXPECT_EQ(f.dir.read("temp/Temp1.tmp"),
            "dim total as integer\r\nrem a comment\r\n\tprint 1\r\nbegin here\r\nprint \"hello\"\r\nlast\r\n");
  const std::string copy = f.dir.read("temp/Temp1.tmp");
  // Positions in the copy count from 1 while find counts from 0, hence the 1 added. 'begin here'
  // is taken as the begin line despite its second word.
  EXPECT_EQ(f.in().script(1)->copy.position(), copy.find("print \"hello\"") + 1);
  ASSERT_EQ(f.in().variables().integerTable().size(), 1u);
  EXPECT_EQ(f.in().variables().integerTable()[0].name, "total%");
  EXPECT_EQ(f.in().variables().integerTable()[0].owner, 1);
  EXPECT_EQ(f.in().script(1)->entry.status, -1);
  EXPECT_EQ(f.in().script(1)->entry.foreColour, 7);
}

TEST(LoadScript, DeclarationPassTakesOnlyDimLinesOfTheKnownTypes) {
  ScriptFixture f;
  // Among the lines not taken, long is no known type, 'dim y' ends too early, the second space
  // before z puts the words out of place, and 'late' comes after the begin line. 'dim c of
  // integer' is taken, so its third word does not matter.
  f.script("d.scr",
           "dim a as integer\r\ndim b% as integer\r\ndim s as string\r\ndim r as double\r\n"
           "dim v# as string\r\ndim x as long\r\ndim y\r\ndim  z as integer\r\ndim c of integer\r\n"
           "begin\r\ndim late as integer\r\n");
  ASSERT_EQ(f.in().LoadScript("d.scr"), 1);
  const auto& v = f.in().variables();
  std::vector<std::string> integers, strings, doubles;
  for (auto& r : v.integerTable()) integers.push_back(r.name);
  for (auto& r : v.stringTable()) strings.push_back(r.name);
  for (auto& r : v.doubleTable()) doubles.push_back(r.name);
  EXPECT_EQ(integers, (std::vector<std::string>{"a%", "b%", "c%"}));
  EXPECT_EQ(strings, (std::vector<std::string>{"s$", "v#$"}));
  EXPECT_EQ(doubles, (std::vector<std::string>{"r#"}));
}

TEST(LoadScript, RefusesWithoutTakingANumber) {
  ScriptFixture f;
  f.script("a.scr", "begin\r\n");
  EXPECT_EQ(f.in().LoadScript("missing.scr"), 0);
  EXPECT_EQ(f.in().LoadScript(""), 0);  // the directory is not empty, yet an empty name loads nothing
  EXPECT_EQ(f.in().highestScript(), 0);
  EXPECT_EQ(f.in().script(1), nullptr);  // no entry was made
}

TEST(LoadScript, StopsAtTwentyFiveNumbersAndReusesFreedOnes) {
  ScriptFixture f;
  f.script("a.scr", "begin\r\ndo\r\ndo\r\ndo\r\nx% = 1\r\n");
  for (int n = 1; n <= 3; ++n) ASSERT_EQ(f.in().LoadScript("a.scr"), n);
  // Loading has already used up the begin line, so three passes run the three 'do' lines, one in
  // each pass.
  for (int pass = 1; pass <= 3; ++pass) f.in().RunPass();  // three loop levels open in each
  ASSERT_EQ(f.in().script(2)->entry.loopDepth, 3);
  // Script 2 ends: its number is given to the next script, with a fresh entry.
  f.in().runStatement(2, "end");
  EXPECT_FALSE(f.dir.exists("temp/Temp2.tmp"));
  EXPECT_EQ(f.in().script(2)->entry.status, 0);
  ASSERT_EQ(f.in().LoadScript("a.scr"), 2);
  EXPECT_EQ(f.in().script(2)->entry.loopDepth, 0);
  EXPECT_EQ(f.in().script(1)->entry.status, -1);
  EXPECT_EQ(f.in().script(3)->entry.status, -1);
  for (int n = 4; n <= 25; ++n) ASSERT_EQ(f.in().LoadScript("a.scr"), n);
  EXPECT_EQ(f.in().highestScript(), 25);
  // Numbers 1 to 25 are in use, so one more script is refused with 0, just as a missing file is.
  EXPECT_EQ(f.in().LoadScript("a.scr"), 0);
}

TEST(LoadScript, EmptyFileAndMissingBeginEndTheScriptAtItsFirstTurn) {
  // Both texts load as script 1, yet neither leaves a line to run, so the first pass ends the
  // script.
  for (const char* text : {"", "dim a as integer\r\nprint 1\r\n"}) {
    ScriptFixture f;
    f.script("e.scr", text);
    ASSERT_EQ(f.in().LoadScript("e.scr"), 1);
    f.in().RunPass();
    EXPECT_EQ(f.in().script(1)->entry.status, 0) << text;
    EXPECT_FALSE(f.dir.exists("temp/Temp1.tmp"));
  }
}

}  // namespace
}  // namespace vx::test
