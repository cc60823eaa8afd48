/*
 * Gathers the words from three sources into one list and answers the lookups from it. allWords
 * runs once, at the first call of vocabulary(), and the later calls return a view of the same
 * vector. isStatement, isFunction and isFixedWord walk that list and compare exactly, so a token
 * in another letter case than the list's is not found. The words are views, so the tables they
 * point into must outlive the list.
 */
#include "lsp/Vocabulary.h"

#include <array>
#include <vector>

#include "core/StatementTable.h"
#include "expr/FunctionNames.h"

namespace vx::lsp {

namespace {

// Positions count the statement itself as token 1: in "for i = 1 to 9 step 2", "to" is token 5 and
// "step" token 7.
constexpr Word fixed(std::string_view statement, int position, std::string_view text) {
  return {text, WordKind::FixedWord, statement, position};
}
// The words of the statements' forms (docs/LANGUAGE.md, section 7), the words that only fill
// a place ("to", "as") too, since the forms show them.
constexpr std::array kFixedWords = {
    fixed("case", 2, "is"), fixed("case", 2, "else"),
    fixed("color", 0, "rgb"),
    fixed("def", 2, "seg"),
    fixed("draw", 2, "box"), fixed("draw", 2, "fillbox"), fixed("draw", 7, "rgb"),
    fixed("end", 2, "if"), fixed("end", 2, "select"),
    fixed("exit", 2, "for"), fixed("exit", 2, "do"), fixed("exit", 2, "gui"),
    fixed("for", 5, "to"), fixed("for", 7, "step"),
    fixed("get", 4, "active"), fixed("get", 5, "window"),
    fixed("init", 2, "gui"),
    fixed("loop", 2, "until"), fixed("loop", 2, "while"),
    fixed("open", 3, "as"), fixed("open", 4, "script"),
    fixed("randomize", 2, "timer"), fixed("randomize", 2, "seed"),
    fixed("reset", 2, "event"),
    fixed("select", 2, "case"),
    fixed("set", 2, "window"), fixed("set", 2, "button"), fixed("set", 2, "active"),
    fixed("set", 2, "background"), fixed("set", 3, "window"), fixed("set", 3, "color"),
    fixed("set", 3, "image"), fixed("set", 4, "rgb"), fixed("set", 5, "stretch"), fixed("set", 5, "center"),
};

// The statement table's keywords, the statements' words, then the evaluators' function names.
std::vector<Word> allWords() {
  std::vector<Word> words;
  for (size_t k = 0; k < core::table::kStatements; ++k) {
    const std::string_view keyword = core::table::kRows[k].keyword;
    // Rows are numbered as core::Keyword is. A row without a keyword, or whose spelling is looked
    // up as another row, is left out, so a spelling is listed as a statement once at most.
    if (!keyword.empty() && core::keywordSpelled(keyword) == core::Keyword(k)) words.push_back({keyword, WordKind::Statement});
  }
  words.insert(words.end(), kFixedWords.begin(), kFixedWords.end());
  for (std::string_view name : expr::functionNames()) words.push_back({name, WordKind::Function});
  return words;
}

// The kind is compared too, since one spelling may be listed under several kinds.
bool isOne(WordKind kind, std::string_view token) {
  for (const Word& w : vocabulary())
    if (w.kind == kind && w.text == token) return true;
  return false;
}

}  // namespace

std::span<const Word> vocabulary() {
  static const std::vector<Word> kWords = allWords();
  return kWords;
}

// A word may have several entries, as "window" has for "set" at 2 and 3, so a wrong position does
// not end the search. ("color", 4, "rgb") matches through position 0, but ("set", 3, "rgb") does
// not, since only 4 is listed.
bool isFixedWord(std::string_view statement, int position, std::string_view token) {
  for (const Word& w : vocabulary())
    if (w.kind == WordKind::FixedWord && w.statement == statement && w.text == token &&
        (w.position == 0 || w.position == position))
      return true;
  return false;
}

bool isStatement(std::string_view token) { return isOne(WordKind::Statement, token); }
bool isFunction(std::string_view token) { return isOne(WordKind::Function, token); }

}  // namespace vx::lsp
