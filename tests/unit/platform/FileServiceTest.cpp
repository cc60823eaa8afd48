/*
 * Checks DOS-style file access on a case-sensitive file system: names and wildcards are resolved
 * without regard to letter case, and numbered files are read and written line by line.
 */
#include <gtest/gtest.h>

#include "platform/FileService.h"
#include "support/TempDir.h"

namespace vx::platform {
namespace {

TEST(DosNames, ComponentsMatchExactlyThenWithoutLetterCase) {
  test::TempDir dir;
  dir.write("Data/8bit.Wgd", "x");
  dir.write("demo.scr", "y");
  DosNames names(dir.path());
  EXPECT_EQ(names.findExisting("DEMO.SCR"), dir.path() / "demo.scr");
  EXPECT_EQ(names.findExisting("data\\8BIT.WGD"), dir.path() / "Data" / "8bit.Wgd");
  EXPECT_FALSE(names.findExisting("data\\missing"));
  // The directory's existing spelling is kept, while the new file's name is taken as given.
  EXPECT_EQ(names.forCreate("DATA\\New.txt"), dir.path() / "Data" / "New.txt");
}

struct WildcardCase {
  const char* pattern;
  const char* name;
  bool match;
};

TEST(DosNames, WildcardsFollowTheDosRules) {
  // A ? may match nothing at the end of the name part, so demo?.scr takes demo.scr, but not before
  // a further letter, as in demo.s?r. A pattern without a dot matches only names without an
  // extension.
  const WildcardCase cases[] = {
      {"*.scr", "demo.scr", true},  {"*.scr", "demo.txt", false}, {"d?mo.scr", "DEMO.SCR", true},
      {"demo?.scr", "demo.scr", true}, {"de*", "demo", true},   {"de*", "demo.scr", false},
      {"*.*", "anything", true},    {"?.s*", "a.scr", true},     {"demo.s?r", "demo.sr", false},
  };
  for (const auto& c : cases) EXPECT_EQ(DosNames::wildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(FileService, LinesEndAtCrOrLfAndWritesEndWithCrLf) {
  test::TempDir dir;
  // All three line ends occur. CR LF counts as one, or an empty line would follow "one".
  dir.write("in.txt", "one\r\ntwo\nthree\rfour");
  FileService files(dir.path());
  ASSERT_TRUE(files.openInput(1, "IN.TXT"));
  std::vector<std::string> lines;
  while (!files.atEnd(1)) lines.push_back(files.readLine(1));
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four"}));
  files.setPosition(1, 6);  // 1-based: the "t" of two
  EXPECT_EQ(files.readLine(1), "two");
  // Number 1 is still open, so 2 is the lowest free one.
  EXPECT_EQ(files.freeFile(), 2);
  ASSERT_TRUE(files.openOutput(2, "out.txt"));
  files.writeLine(2, "a");
  files.close(2);
  EXPECT_EQ(dir.read("out.txt"), "a\r\n");
  EXPECT_EQ(files.freeFile(), 2);
  EXPECT_TRUE(files.exists("*.TXT"));
  EXPECT_TRUE(files.remove("OUT.TXT"));
  EXPECT_FALSE(files.exists("out.txt"));
}

}  // namespace
}  // namespace vx::platform
