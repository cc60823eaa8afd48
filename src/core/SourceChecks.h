#pragma once
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/StatementTable.h"
#include "expr/TokenBuffer.h"
#include "platform/Diagnostics.h"
#include "platform/DosNames.h"

// The findings that the checker (--check) and the running interpreter (--warn) make alike,
// in one place: what the loader sees of a line as it copies it, the declarations, and what a
// statement finds in its fixed places.
namespace vx::core::check {

// The longest name the variable tables keep, its type character included.
inline constexpr size_t kLongestName = 10;

// A line of a script file as written (`raw`) and as the loader leaves it (`normalised`):
// quoted text with capitals, which the loader lower-cases, and a statement that begins with
// "rem" and is therefore a comment.
void sourceLine(std::string_view raw, std::string_view normalised, platform::Diagnostics& out);
// The same for the line as written alone, normalised only where that can find something.
void sourceLine(std::string_view raw, platform::Diagnostics& out);

// A line of the declarations split at its spaces (`words`, as the declaration pass splits
// it): a "dim" line that declares nothing or another name than it seems to, a statement that
// never runs. Returns the name a "dim" line declares, as the variable tables keep it.
std::optional<std::string> declarationLine(const expr::TokenBuffer& words,
                                           platform::Diagnostics& out);

// A body line as its statement sees it: its tokens and keyword; for the checker also its
// number, its text and whether the tokenizer met a comparison character on it.
struct BodyLine {
  const expr::TokenBuffer& tokens;
  Keyword keyword = keywordNamed("");
  int number = 0;
  std::string_view text = {};
  bool hasComparison = true;
  std::string_view token(int k) const { return tokens.get(k); }
  int count() const { return tokens.count(); }
};

// The directories in which a file named by a literal is looked for.
struct Places {
  const std::vector<platform::DosNames>& roots;
  bool hold(std::string_view dosName) const;
};

// The look at a line's form: its reads of fixed places in the order the statement makes
// them, the first read beyond the line's last token being a finding, and the words it takes.
class Form {
 public:
  Form(const BodyLine& line, platform::Diagnostics& out, const Places* places)
      : line_(line), out_(out), places_(places) {}

  void read(int k);
  void reads(std::initializer_list<int> positions) {
    for (int k : positions) read(k);
  }
  // Reads token k, which must be one of `words` for the statement to do what it says.
  bool word(int k, std::initializer_list<std::string_view> words, std::string_view statement,
            std::string_view expected);
  // A colour operand at `at` as the desktop reads it: a number, or "rgb" and three numbers.
  // Returns the position after it.
  int colour(int at);
  // A file named by the literals of tokens first to last, which no place holds.
  void file(std::string_view what, int first, int last);
  // The checker looks (with places), not the running interpreter.
  bool checking() const { return places_ != nullptr; }
  // The row the line is read by, as the table's words choose it.
  Statement chosen = Statement::Nothing;

 private:
  const BodyLine& line_;
  platform::Diagnostics& out_;
  const Places* places_;
  bool reported_ = false;
};

// What the line's statement finds in its fixed places: a first token that is no statement,
// words it does not know, and the quiet corners of its form. With `places` (the checker)
// also the operands it reads beyond the line's end and the files named by literals that no
// place holds; a running statement finds those itself as it reads.
void statementForm(const BodyLine& line, platform::Diagnostics& out,
                   const Places* places = nullptr);

}  // namespace vx::core::check
