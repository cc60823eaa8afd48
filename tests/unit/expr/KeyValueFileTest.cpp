#include "expr/KeyValueFile.h"
#include "unit/expr/EvaluatorFixture.h"

namespace vx::expr::test {
namespace {

TEST_F(EvaluatorTest, ReadInfValueFindsTheFirstLineBeginningWithTheKey) {
  writeFile("box.inf", "Name = Box\r\nsize=10\r\n  title =   A title  \r\nflag\r\ncolor=red\r\ncol=1\r\nx");
  const struct {
    const char* file;
    const char* key;
    const char* expected;
  } cases[] = {
      {"box.inf", "name", "Box"},
      {"BOX.INF", "SIZE", "10"},
      {"box.inf", "title", "A title  "},  // leading spaces go, trailing ones stay
      {"box.inf", "flag", "flag"},        // no "=": the whole line
      {"box.inf", "col", "red"},          // only the key's length is compared
      {"box.inf", "x", "x"},              // a last line without its end
      {"box.inf", "depth", ""},
      {"box.inf", "", ""},
      {"missing.inf", "name", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadInfValue(platform.files(), c.file, c.key), c.expected) << c.key;
}

TEST_F(EvaluatorTest, ReadInfSearchesForTheEqualsSignFromTheKeysLength) {
  // The search starts at position n of the line as read, leading spaces included.
  writeFile("odd.inf", "   ab=c\r\n");
  EXPECT_EQ(ReadInfValue(platform.files(), "odd.inf", "ab"), "c");
  writeFile("eq.inf", "a=b=c\r\n");
  EXPECT_EQ(ReadInfValue(platform.files(), "eq.inf", "a=b"), "c");
}

TEST_F(EvaluatorTest, ReadInfFunctionShowsTheKeyTokenThenAppendsTheValue) {
  writeFile("box.inf", "Name = Box\r\n");
  variables.SetStringVariable("k$", "name");
  EXPECT_EQ(str({"\"<\"", "readinf$", "\"box.inf\"", "k$", "\">\""}), "<Box>");
  EXPECT_EQ(machine.textScreen().rowText(0).substr(0, 3), "k$ ");
  EXPECT_EQ(str({"readinf$", "\"none.inf\"", "\"name\""}), "");
  EXPECT_EQ(machine.textScreen().rowText(1).substr(0, 7), "\"name\" ");
  EXPECT_EQ(platform.console().cursorRow(), 3);
  EXPECT_EQ(integer({"freefile"}), 1);  // the file is closed again
}

TEST_F(EvaluatorTest, ReadInfOnAnEntryThatCannotBeReadIsFatal) {
  std::filesystem::create_directory(root / "dir.inf");
  EXPECT_NE(fatalMessage([&] { ReadInfValue(platform.files(), "dir.inf", "a"); }), "");
}

}  // namespace
}  // namespace vx::expr::test
