#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx::lsp {

// A stretch of one line, in bytes of the line as written (lines counted from 0).
struct Place {
  int line = 0;
  size_t column = 0;
  size_t length = 0;
};

// A token as the interpreter reads it (lower-cased), and where it stands in the line.
struct Token {
  std::string text;
  size_t column = 0;
};

struct OutlineLine {
  bool body = false;     // after the "begin" line
  bool comment = false;  // empty, or beginning with "rem"
  // A body line's tokens (1: the statement) as the tokenizer splits it; a declaration's
  // words as the declaration pass splits it, at every space.
  std::vector<Token> tokens;
  size_t length = 0;  // of the line as written
  std::string_view statement() const { return tokens.empty() ? std::string_view() : std::string_view(tokens[0].text); }
  std::string_view token(int k) const {
    return k >= 1 && k <= int(tokens.size()) ? std::string_view(tokens[size_t(k - 1)].text) : std::string_view();
  }
};

// What an editor shows of a script's structure: the windows and buttons it makes, nested
// in its blocks.
struct Symbol {
  enum class Kind { Window, Button, Block };
  Kind kind = Kind::Block;
  std::string name;
  std::string detail;
  int firstLine = 0;
  int lastLine = 0;
  Place selection;  // the place that names it
  std::vector<Symbol> children;
};

// A file that a literal of the script names: a script it opens or a picture it shows.
struct FileName {
  Place place;          // the name, without its quotation marks
  std::string dosName;  // as the statement reads it
};

// A script read once for the editor's questions, line by line as the loader and the
// tokenizer read it.
class ScriptOutline {
 public:
  explicit ScriptOutline(std::string_view text);

  const std::vector<OutlineLine>& lines() const { return lines_; }
  const OutlineLine* line(int n) const {
    return n >= 0 && n < int(lines_.size()) ? &lines_[size_t(n)] : nullptr;
  }
  // The token of line n (from 1) in which byte `b` falls, or that ends right before it;
  // 0 for none.
  int tokenAt(int n, size_t b) const;
  Place placeOf(int n, int token) const;

  // Where a variable is declared ("dim"), and where it is first set.
  std::optional<Place> declaration(std::string_view name) const;
  std::optional<Place> firstAssignment(std::string_view name) const;
  // The "dim" line of a name, as written (for the hover).
  std::optional<int> declarationLine(std::string_view name) const;
  // Every variable name the script uses or declares, sorted.
  std::vector<std::string> variables() const;

  std::vector<Symbol> symbols() const;
  std::vector<FileName> fileNames() const;

 private:
  struct Declared {
    std::string name;
    Place place;
  };
  void readDeclaration(int n, std::string_view raw, std::string_view normalised);

  std::vector<OutlineLine> lines_;
  std::vector<Declared> declared_;
  std::vector<std::pair<int, int>> sections_;  // exclusive sections: the lines of "{" and "}"
};

// Whether a token is a variable's name: a letter first, a type character last, and no
// function's name.
bool isVariableName(std::string_view token);

}  // namespace vx::lsp
