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
  EXPECT_EQ(f.platform.files().position(1), copy.find("print \"hello\"") + 1);
  ASSERT_EQ(f.in().variables.integerTable().size(), 1u);
  EXPECT_EQ(f.in().variables.integerTable()[0].name, "total%");
  EXPECT_EQ(f.in().variables.integerTable()[0].owner, 1);
  EXPECT_EQ(f.in().ScriptTable[1].status, -1);
  EXPECT_EQ(f.in().ScriptTable[1].foreColour, 7);
}

TEST(LoadScript, DeclarationPassTakesOnlyDimLinesOfTheKnownTypes) {
  ScriptFixture f;
  f.script("d.scr",
           "dim a as integer\r\ndim b% as integer\r\ndim s as string\r\ndim r as double\r\n"
           "dim v# as string\r\ndim x as long\r\ndim y\r\ndim  z as integer\r\ndim c of integer\r\n"
           "begin\r\ndim late as integer\r\n");
  ASSERT_EQ(f.in().LoadScript("d.scr"), 1);
  const auto& v = f.in().variables;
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
  EXPECT_EQ(f.in().HighestScript, 0);
  EXPECT_EQ(f.in().ScriptTable.size(), 1u);
}

TEST(LoadScript, StopsAtTwentyFiveNumbersAndReusesFreedOnes) {
  ScriptFixture f;
  f.script("a.scr", "begin\r\nx% = 1\r\n");
  for (int n = 1; n <= 3; ++n) ASSERT_EQ(f.in().LoadScript("a.scr"), n);
  // Script 2 ends: its number is given to the next script, with a fresh entry.
  f.in().ScriptTable[2].loopDepth = 3;
  f.in().CurrentScript = 2;
  f.in().TokenBuffer.count = 1;
  f.in().TokenBuffer.at(1) = "end";
  f.in().ExecuteStatement();
  EXPECT_FALSE(f.dir.exists("temp/Temp2.tmp"));
  EXPECT_EQ(f.in().ScriptTable[2].status, 0);
  ASSERT_EQ(f.in().LoadScript("a.scr"), 2);
  EXPECT_EQ(f.in().ScriptTable[2].loopDepth, 0);
  EXPECT_EQ(f.in().ScriptTable[1].status, -1);
  EXPECT_EQ(f.in().ScriptTable[3].status, -1);
  for (int n = 4; n <= 25; ++n) ASSERT_EQ(f.in().LoadScript("a.scr"), n);
  EXPECT_EQ(f.in().HighestScript, 25);
  EXPECT_EQ(f.in().LoadScript("a.scr"), 0);
}

TEST(LoadScript, EmptyFileAndMissingBeginEndTheScriptAtItsFirstTurn) {
  for (const char* text : {"", "dim a as integer\r\nprint 1\r\n"}) {
    ScriptFixture f;
    f.script("e.scr", text);
    ASSERT_EQ(f.in().LoadScript("e.scr"), 1);
    f.in().RunPass();
    EXPECT_EQ(f.in().ScriptTable[1].status, 0) << text;
    EXPECT_FALSE(f.dir.exists("temp/Temp1.tmp"));
  }
}

}  // namespace
}  // namespace vx::test
