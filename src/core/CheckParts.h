#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/Keywords.h"
#include "expr/TokenBuffer.h"
#include "platform/Diagnostics.h"
#include "platform/DosNames.h"

// The pieces of the checker (Checker.cpp walks the file and hands each body line to them).
namespace vx::core::check {

// A body line as the checker hands it on: its number, its text as the loader leaves it, and
// its tokens.
struct BodyLine {
  int number = 0;
  std::string_view text;
  const expr::TokenBuffer& tokens;
  Keyword keyword = Keyword::None;
  bool hasComparison = false;  // the tokenizer met "<", "=" or ">" on this line
  std::string_view token(int k) const { return tokens.get(k); }
  int count() const { return tokens.count; }
};

// The directories in which a file named by a literal is looked for.
struct Places {
  const std::vector<platform::DosNames>& roots;
  bool hold(std::string_view dosName) const;
};

// What each statement reads of its line, checked without running it: the words in its fixed
// places, the operands beyond the line's end, and the quiet corners of its form.
void CheckStatementForm(const BodyLine& line, const Places& places, platform::Diagnostics& out);

// The blocks of the body (if, select, do, for) as their statements open and close them, and
// the lines that a skip, which looks only at how lines begin, counts otherwise.
class BlockCheck {
 public:
  void line(const BodyLine& line, platform::Diagnostics& out);
  // At the end of the file: the blocks left open, each reported at its own line.
  template <typename At>
  void finish(At reportAt) const {
    for (const Open& open : open_) reportAt(open.line, open.kind);
  }

  enum class Kind { If, Select, Do, For };
  static std::string_view openingText(Kind kind);
  static std::string_view closingText(Kind kind);

 private:
  struct Open {
    Kind kind;
    int line;
  };
  void close(Kind kind, const BodyLine& line, platform::Diagnostics& out);
  void exitLoop(Kind kind, const BodyLine& line, platform::Diagnostics& out);
  void prefixTraps(const BodyLine& line, platform::Diagnostics& out) const;
  bool isOpen(Kind kind) const;

  std::vector<Open> open_;
};

}  // namespace vx::core::check
