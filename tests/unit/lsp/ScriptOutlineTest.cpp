// A script read for the editor: its tokens where they stand in the lines as written, its
// declarations, and the files its literals name.
#include <gtest/gtest.h>

#include "lsp/ScriptOutline.h"

namespace vx::test {
namespace {

std::vector<std::pair<std::string, size_t>> tokens(const lsp::ScriptOutline& o, int n) {
  std::vector<std::pair<std::string, size_t>> out;
  for (const lsp::Token& t : o.line(n)->tokens) out.emplace_back(t.text, t.column);
  return out;
}

TEST(ScriptOutline, TokensStandWhereTheLineHasThem) {
  const lsp::ScriptOutline o("DIM  N AS INTEGER\nbegin\n   PRINT a%,b% \"X\";(1)\nrem x\n\tcls\n");
  EXPECT_FALSE(o.line(0)->body);
  EXPECT_EQ(tokens(o, 0), (std::vector<std::pair<std::string, size_t>>{{"dim", 0}, {"", 4}, {"n", 5}, {"as", 7}, {"integer", 10}}));
  EXPECT_TRUE(o.line(2)->body);
  // The comma swallows the "b", the quotation mark's token keeps its marks, ")" leaves an
  // empty last token.
  EXPECT_EQ(tokens(o, 2), (std::vector<std::pair<std::string, size_t>>{
                              {"print", 3}, {"a%", 9}, {"%", 13}, {"\"x\"", 15}, {"", 19}, {"1", 20}, {"", 22}}));
  EXPECT_TRUE(o.line(3)->comment);
  EXPECT_EQ(o.line(4)->statement(), "\tcls");
  // The empty line after the last line break is a line too.
  ASSERT_NE(o.line(5), nullptr);
  EXPECT_TRUE(o.line(5)->body);
  EXPECT_EQ(o.tokenAt(2, 3), 1);
  EXPECT_EQ(o.tokenAt(2, 8), 1);  // right after a token: that token
  EXPECT_EQ(o.tokenAt(2, 17), 4);
  EXPECT_EQ(o.tokenAt(2, 0), 0);
}

TEST(ScriptOutline, DeclarationsAreNamedAsTheTablesKeepThem) {
  const lsp::ScriptOutline o("dim count as integer\ndim v# as string\ndim big as long\nbegin\ncount% = 1\nx$ = \"a\"\n");
  EXPECT_EQ(o.declaration("count%")->line, 0);
  EXPECT_EQ(o.declaration("count%")->column, 4u);
  EXPECT_EQ(o.declaration("v#$")->line, 1);
  EXPECT_FALSE(o.declaration("big%"));
  EXPECT_FALSE(o.declaration("x$"));
  EXPECT_EQ(o.firstAssignment("x$")->line, 5);
  EXPECT_EQ(o.variables(), (std::vector<std::string>{"count%", "v#$", "x$"}));
}

TEST(ScriptOutline, TheFilesNamedByLiterals) {
  const lsp::ScriptOutline o(
      "begin\nopen \"Other.scr\" as script\nopen name$ as script\nset background image \"pictures\\a.bmp\" center\n"
      "open \"x.scr\" as file\n");
  const std::vector<lsp::FileName> names = o.fileNames();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].dosName, "other.scr");
  EXPECT_EQ(names[0].place.line, 1);
  EXPECT_EQ(names[0].place.column, 6u);
  EXPECT_EQ(names[0].place.length, 9u);
  EXPECT_EQ(names[1].dosName, "pictures\\a.bmp");
}

}  // namespace
}  // namespace vx::test
