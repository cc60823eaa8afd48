// Writes the words of the script language for the page's editor as a JavaScript module
// (script-words.mjs), from the program's own tables: the statement table's keywords, the words
// in the fixed places of the statements' forms (as the language server has them, held against
// the table by its tests) and the evaluators' function names. The page's build runs it, so
// that the editor's words are always the program's; the tests run it again to compare.
//   usage: write-script-words OUTPUT       writes the module
//          write-script-words --same FILE  exits 1, saying so, when FILE holds another module
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "core/StatementTable.h"
#include "expr/FunctionNames.h"
#include "lsp/Vocabulary.h"

namespace {

using Words = std::set<std::string_view>;

Words statements() {
  Words words;
  for (const vx::core::table::Row& row : vx::core::table::kRows)
    if (!row.keyword.empty()) words.insert(row.keyword);
  return words;
}

Words fixedWords() {
  Words words;
  for (const vx::lsp::Word& w : vx::lsp::vocabulary())
    if (w.kind == vx::lsp::WordKind::FixedWord) words.insert(w.text);
  return words;
}

Words functions() {
  const auto names = vx::expr::functionNames();
  return Words(names.begin(), names.end());
}

// A set of the words, as a line of code wraps them: two blanks in, up to 100 characters a line.
void writeSet(std::ostream& out, std::string_view name, const Words& words) {
  out << "export const " << name << " = new Set([\n";
  std::string line;
  for (std::string_view w : words) {
    const std::string item = "'" + std::string(w) + "',";
    if (!line.empty() && line.size() + 1 + item.size() > 100) {
      out << line << "\n";
      line.clear();
    }
    line += (line.empty() ? "  " : " ") + item;
  }
  out << line << "\n]);\n";
}

std::string module() {
  std::ostringstream out;
  out << "// The words of the script language, written by the build (web/ScriptWords.cpp) from the\n"
         "// program's own tables: the statement keywords, the words in their forms' fixed places\n"
         "// and the built-in functions.\n";
  writeSet(out, "kStatements", statements());
  writeSet(out, "kFixedWords", fixedWords());
  writeSet(out, "kFunctions", functions());
  return out.str();
}

std::string contentsOf(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string words = module();
  if (argc == 3 && std::string_view(argv[1]) == "--same") {
    if (contentsOf(argv[2]) == words) return 0;
    std::cerr << argv[2] << " does not hold the program's words, which are:\n" << words;
    return 1;
  }
  if (argc != 2) {
    std::cerr << "usage: write-script-words OUTPUT | write-script-words --same FILE\n";
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << words;
  out.close();
  if (!out) {
    std::cerr << "write-script-words: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
