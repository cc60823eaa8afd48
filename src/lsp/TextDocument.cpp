/*
 * Keeps a text together with an index of its lines, and converts between byte offsets and the
 * client's line and character pairs. Each replacement or change of the text rebuilds the whole
 * index, so starts_ and ends_ match text_ between calls. offsetOf clamps the line and leaves the
 * character to byteOf; characterOf goes the other way.
 */
#include "lsp/TextDocument.h"

#include <algorithm>
#include <cstdint>

namespace vx::lsp {

namespace {

// The length of the UTF-8 sequence that begins with `lead`, and the UTF-16 units of its
// character; a byte that begins no valid sequence is one character of one unit.
struct Sequence {
  size_t bytes;
  int units;
};

Sequence sequenceAt(std::string_view s, size_t k) {
  const auto lead = uint8_t(s[k]);
  size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
  // This must come before the loop, which would otherwise read past the end of a sequence cut
  // short.
  if (n == 0 || k + n > s.size()) return {1, 1};
  for (size_t j = 1; j < n; ++j)
    if ((uint8_t(s[k + j]) & 0xc0) != 0x80) return {1, 1};
  // Four bytes hold a character above U+FFFF, a surrogate pair in UTF-16: F0 9F 98 80 gives {4,
  // 2}, while C3 A9 gives {2, 1}.
  return {n, n == 4 ? 2 : 1};
}

}  // namespace

TextDocument::TextDocument(std::string text, int version) : text_(std::move(text)), version_(version) {
  findLines();
}

void TextDocument::replace(std::string text) {
  text_ = std::move(text);
  findLines();
}

void TextDocument::change(const Range& range, std::string_view text, Encoding encoding) {
  // Both ends are looked up before the text changes, since the index describes the old text.
  size_t from = offsetOf(range.start, encoding);
  size_t to = offsetOf(range.end, encoding);
  if (to < from) std::swap(from, to);
  text_.replace(from, to - from, text);
  findLines();
}

void TextDocument::findLines() {
  starts_.assign(1, 0);
  ends_.clear();
  for (size_t k = 0; k < text_.size(); ++k) {
    if (text_[k] != '\r' && text_[k] != '\n') continue;
    ends_.push_back(k);
    // CR LF is one break: "a\r\nb" gives starts 0 and 3, ends 1 and 4.
    if (text_[k] == '\r' && k + 1 < text_.size() && text_[k + 1] == '\n') ++k;
    starts_.push_back(k + 1);
  }
  // The last line has no break to end it; adding its end here keeps both vectors equally long, and
  // makes an empty text one empty line.
  ends_.push_back(text_.size());
}

std::string_view TextDocument::line(int n) const {
  if (n < 0 || n >= lineCount()) return {};
  return std::string_view(text_).substr(starts_[size_t(n)], ends_[size_t(n)] - starts_[size_t(n)]);
}

size_t TextDocument::byteOf(int n, int character, Encoding encoding) const {
  const std::string_view s = line(n);
  if (character <= 0) return 0;
  if (encoding == Encoding::Utf8) return std::min(size_t(character), s.size());
  size_t k = 0;
  int units = 0;
  while (k < s.size()) {
    const Sequence q = sequenceAt(s, k);
    if (units + q.units > character) break;  // the middle of a pair falls in its character
    units += q.units;
    k += q.bytes;
  }
  return k;
}

int TextDocument::characterOf(int n, size_t b, Encoding encoding) const {
  const std::string_view s = line(n);
  b = std::min(b, s.size());
  if (encoding == Encoding::Utf8) return int(b);
  int units = 0;
  // A byte inside a sequence counts its whole character: b = 2 in a line beginning with a
  // four-byte character gives 2.
  for (size_t k = 0; k < b;) {
    const Sequence q = sequenceAt(s, k);
    units += q.units;
    k += q.bytes;
  }
  return units;
}

size_t TextDocument::offsetOf(Position p, Encoding encoding) const {
  if (p.line < 0) return 0;
  if (p.line >= lineCount()) return text_.size();
  return starts_[size_t(p.line)] + byteOf(p.line, p.character, encoding);
}

}  // namespace vx::lsp
