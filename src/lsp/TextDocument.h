#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vx::lsp {

// How the client counts the characters of a line: in UTF-16 code units (the protocol's
// default) or in UTF-8 bytes (when the client offers it).
enum class Encoding { Utf16, Utf8 };

// A place as the protocol gives it: a line from 0 and a character of that line in the
// client's units.
struct Position {
  int line = 0;
  int character = 0;
};
struct Range {
  Position start;
  Position end;
};

// The text of an open document as the editor holds it, with its lines found as the loader
// finds them (a line ends at CR LF, a lone CR or a lone LF).
class TextDocument {
 public:
  TextDocument(std::string text, int version);

  const std::string& text() const { return text_; }
  int version() const { return version_; }
  void setVersion(int version) { version_ = version; }

  void replace(std::string text);
  // Replaces what `range` covers with `text` (an incremental change).
  void change(const Range& range, std::string_view text, Encoding encoding);

  int lineCount() const { return int(starts_.size()); }
  // Line n (from 0) without its line break; empty beyond the last.
  std::string_view line(int n) const;

  // The byte of the text at a position (one beyond a line's end is its end; a line beyond the
  // last is the text's end).
  size_t offsetOf(Position p, Encoding encoding) const;
  // The byte of line n that a character of the client's units falls in.
  size_t byteOf(int n, int character, Encoding encoding) const;
  // The character in the client's units that byte `b` of line n starts.
  int characterOf(int n, size_t b, Encoding encoding) const;

 private:
  void findLines();

  std::string text_;
  int version_ = 0;
  std::vector<size_t> starts_;  // where each line begins
  std::vector<size_t> ends_;    // where each ends, before its line break
};

}  // namespace vx::lsp
