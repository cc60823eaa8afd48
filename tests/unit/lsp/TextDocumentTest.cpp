// An open document's text and its positions: lines as the loader finds them, characters in
// UTF-16 units or in bytes, and changes in place.
#include <gtest/gtest.h>

#include "lsp/TextDocument.h"

namespace vx::test {
namespace {

using lsp::Encoding;

TEST(TextDocument, LinesEndAsTheLoaderEndsThem) {
  const lsp::TextDocument d("a\r\nbb\rccc\n\ndd", 1);
  ASSERT_EQ(d.lineCount(), 5);
  EXPECT_EQ(d.line(0), "a");
  EXPECT_EQ(d.line(1), "bb");
  EXPECT_EQ(d.line(2), "ccc");
  EXPECT_EQ(d.line(3), "");
  EXPECT_EQ(d.line(4), "dd");
  EXPECT_EQ(d.line(5), "");
  EXPECT_EQ(lsp::TextDocument("x\n", 1).lineCount(), 2);
}

TEST(TextDocument, CharactersInUtf16UnitsOrBytes) {
  // "é" is 2 bytes and 1 unit, "😀" 4 bytes and 2 units, a byte that begins nothing 1 and 1.
  const lsp::TextDocument d("a\xc3\xa9\xf0\x9f\x98\x80\xff" "b", 1);
  const struct {
    int character;
    size_t utf16Byte;
  } kUtf16[] = {{0, 0}, {1, 1}, {2, 3}, {3, 3}, {4, 7}, {5, 8}, {6, 9}, {99, 9}};
  for (const auto& c : kUtf16) EXPECT_EQ(d.byteOf(0, c.character, Encoding::Utf16), c.utf16Byte) << c.character;
  const struct {
    size_t byte;
    int utf16;
  } kBack[] = {{0, 0}, {1, 1}, {3, 2}, {7, 4}, {8, 5}, {9, 6}};
  for (const auto& c : kBack) EXPECT_EQ(d.characterOf(0, c.byte, Encoding::Utf16), c.utf16) << c.byte;
  EXPECT_EQ(d.byteOf(0, 5, Encoding::Utf8), 5u);
  EXPECT_EQ(d.characterOf(0, 7, Encoding::Utf8), 7);
}

TEST(TextDocument, ChangesReplaceTheirRange) {
  const struct {
    const char* text;
    lsp::Range range;
    const char* by;
    const char* result;
  } kCases[] = {
      {"print 1\nprint 2\n", {{1, 6}, {1, 7}}, "3", "print 1\nprint 3\n"},
      {"ab\r\ncd", {{0, 2}, {1, 0}}, " ", "ab cd"},                      // across a CR LF
      {"\xf0\x9f\x98\x80x", {{0, 2}, {0, 3}}, "y", "\xf0\x9f\x98\x80y"},  // after a pair of units
      {"abc", {{0, 9}, {5, 0}}, "!", "abc!"},                            // beyond the end: at the end
      {"abc", {{0, 2}, {0, 1}}, "", "ac"},                               // ends given the wrong way round
  };
  for (const auto& c : kCases) {
    lsp::TextDocument d(c.text, 1);
    d.change(c.range, c.by, Encoding::Utf16);
    EXPECT_EQ(d.text(), c.result) << c.text;
  }
}

}  // namespace
}  // namespace vx::test
