#pragma once
#include <string_view>
#include <vector>

#include "core/SourceChecks.h"

namespace vx::core::check {

// The blocks of a script's body (if, select, do, for) as their statements open and close them,
// read without running: closing lines that close nothing or close across another block, "case"
// and "exit" outside their blocks, and the lines that a skip, which looks only at how lines
// begin, counts otherwise than their statements say.
class BlockCheck {
 public:
  enum class Kind { If, Select, Do, For };

  void line(const BodyLine& line, platform::Diagnostics& out);
  // At the end of the file: the blocks left open, each with the line that opened it.
  template <typename At>
  void finish(At reportAt) const {
    for (const Open& open : open_) reportAt(open.line, open.kind);
  }

  static std::string_view openingText(Kind kind);
  static std::string_view closingText(Kind kind);

 private:
  struct Open {
    Kind kind;
    int line;
  };
  void close(Kind kind, platform::Diagnostics& out);
  void exitLoop(Kind kind, platform::Diagnostics& out);
  void prefixTraps(const BodyLine& line, platform::Diagnostics& out) const;
  bool isOpen(Kind kind) const;

  std::vector<Open> open_;
};

}  // namespace vx::core::check
