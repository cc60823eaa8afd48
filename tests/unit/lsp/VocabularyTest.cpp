// The words the server completes and explains, held against what the interpreter recognises
// and against the reference's statement table.
#include <gtest/gtest.h>

#include <set>

#include "core/StatementTable.h"
#include "expr/FunctionNames.h"
#include "lsp/Reference.h"
#include "lsp/Vocabulary.h"

namespace vx::test {
namespace {

std::set<std::string> wordsOf(lsp::WordKind kind) {
  std::set<std::string> words;
  for (const lsp::Word& w : lsp::vocabulary())
    if (w.kind == kind) words.emplace(w.text);
  return words;
}

TEST(Vocabulary, TheStatementsAreTheInterpretersAndTheTables) {
  const lsp::Reference reference;
  std::set<std::string> table;
  for (const lsp::Word& w : lsp::vocabulary())
    if (w.kind == lsp::WordKind::Statement) {
      EXPECT_NE(core::keywordOf(w.text), core::keywordNamed("")) << w.text;
      EXPECT_FALSE(reference.statementRows(w.text).empty()) << w.text;
    }
  // Every keyword of the interpreter's table, and nothing else.
  std::set<std::string> keywords;
  for (const core::table::Row& row : core::table::kRows)
    if (!row.keyword.empty()) keywords.emplace(row.keyword);
  EXPECT_EQ(wordsOf(lsp::WordKind::Statement), keywords);
}

// The page's editor takes the statements from the table and the words of their forms from
// here: each word a row of the table needs in a fixed place is one of its statement's words.
TEST(Vocabulary, TheTablesWordsAreItsStatementsWords) {
  std::set<std::string> keywords;
  for (const core::table::Row& row : core::table::kRows) {
    if (row.keyword.empty()) continue;
    keywords.emplace(row.keyword);
    for (size_t k = 0; k < row.wordCount; ++k)
      EXPECT_TRUE(lsp::isFixedWord(row.keyword, row.words[k].position, row.words[k].text))
          << row.keyword << " " << row.words[k].text;
    for (size_t k = 0; k < row.operandCount; ++k)
      for (std::string_view word : row.operands[k].words) {
        if (word.empty()) continue;
        EXPECT_TRUE(lsp::isFixedWord(row.keyword, row.operands[k].first, word)) << row.keyword << " " << word;
      }
  }
  EXPECT_EQ(wordsOf(lsp::WordKind::Statement), keywords);
}

TEST(Vocabulary, TheFunctionsAreTheEvaluators) {
  const std::vector<std::string_view> names = expr::functionNames();
  EXPECT_EQ(wordsOf(lsp::WordKind::Function), std::set<std::string>(names.begin(), names.end()));
  EXPECT_TRUE(lsp::isFunction("mid$"));
  EXPECT_FALSE(lsp::isFunction("mod"));
}

// The statement's entry (its forms and their sections) shows the word in code, after the
// statement: "`set window", "`case else", "`end if`".
TEST(Vocabulary, EachFixedWordStandsInItsStatementsEntry) {
  const lsp::Reference reference;
  for (const lsp::Word& w : lsp::vocabulary()) {
    if (w.kind != lsp::WordKind::FixedWord) continue;
    const std::string entry = *reference.statementEntry(w.statement, w.position == 2 ? w.text : "");
    const std::string text(w.text);
    EXPECT_TRUE(entry.find(" " + text) != std::string::npos || entry.find("`" + text) != std::string::npos)
        << w.statement << " " << w.text;
  }
  EXPECT_TRUE(lsp::isFixedWord("set", 2, "window"));
  EXPECT_TRUE(lsp::isFixedWord("set", 3, "window"));
  EXPECT_FALSE(lsp::isFixedWord("set", 4, "window"));
  EXPECT_TRUE(lsp::isFixedWord("color", 5, "rgb"));
}

}  // namespace
}  // namespace vx::test
