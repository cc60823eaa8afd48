// The language reference as the editor shows it: built in from docs/LANGUAGE.md as it stands,
// with an entry for every word of the language that an editor explains.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "lsp/Reference.h"
#include "lsp/Vocabulary.h"

namespace vx::test {
namespace {

TEST(Reference, TheProgramHoldsTheReferenceAsItStands) {
  std::ifstream in(std::string(VORANEX_SOURCE_DIR) + "/docs/LANGUAGE.md", std::ios::binary);
  std::stringstream file;
  file << in.rdbuf();
  EXPECT_EQ(lsp::languageReferenceText(), file.str());
}

TEST(Reference, EveryStatementAndFunctionHasItsEntry) {
  const lsp::Reference reference;
  for (const lsp::Word& w : lsp::vocabulary()) {
    if (w.kind == lsp::WordKind::FixedWord) continue;
    const std::optional<std::string> entry =
        w.kind == lsp::WordKind::Statement ? reference.statementEntry(w.text) : reference.functionEntry(w.text);
    ASSERT_TRUE(entry) << w.text;
    EXPECT_EQ(entry->find("]("), std::string::npos) << w.text << ": a link of the page is left";
    EXPECT_EQ(entry->find("!["), std::string::npos) << w.text << ": a picture is left";
  }
  EXPECT_FALSE(reference.statementEntry("prnt"));
  EXPECT_FALSE(reference.functionEntry("print"));
}

TEST(Reference, AStatementsEntryIsItsRowsAndTheirSections) {
  const lsp::Reference reference;
  const std::string entry = *reference.statementEntry("exit", "gui");
  EXPECT_EQ(entry.find("`exit for`|`do`|`gui`\n\nOperands by token number: 2 `for`, `do` or `gui`"), 0u) << entry;
  EXPECT_NE(entry.find("### exit for and exit do\n\n`exit for` leaves the innermost open loop"), std::string::npos);
  EXPECT_NE(entry.find("### exit gui\n\n`exit gui` leaves the desktop"), std::string::npos);
  // A statement of several forms: the one token 2 chooses, or all the forms alone.
  EXPECT_EQ(reference.statementEntry("set", "button")->find("`set button` *name*"), 0u);
  EXPECT_EQ(reference.statementEntry("set", "button")->find("### set window"), std::string::npos);
  EXPECT_EQ(reference.statementEntry("set", "")->find("### "), std::string::npos);
  // "end if" is the "if" block's.
  EXPECT_EQ(reference.statementEntry("end", "if")->find("`if` *a* *operator* *b*"), 0u);
  // The examples are scripts of the language; what the program shows is text.
  const std::string print = *reference.statementEntry("print");
  EXPECT_NE(print.find("```voranex\nbegin\nprint \"total:\" ;"), std::string::npos);
  EXPECT_NE(print.find("```text\ntotal: 7"), std::string::npos);
}

TEST(Reference, AFunctionsEntryIsItsRow) {
  const lsp::Reference reference;
  EXPECT_EQ(*reference.functionEntry("pos"),
            "`pos(x)`: integer function; arguments: none; integer (ignored)\n\n"
            "the text cursor's row and column, from 1");
  // The numeric ones also read doubles in a double expression.
  EXPECT_NE(reference.functionEntry("sqr")->find("In a double expression"), std::string::npos);
  EXPECT_EQ(reference.functionEntry("asc")->find("In a double expression"), std::string::npos);
}

TEST(Reference, HeadingsAnchorAsThePageLinksThem) {
  EXPECT_EQ(lsp::Reference::anchorOf("if ... end if"), "if--end-if");
  EXPECT_EQ(lsp::Reference::anchorOf("{ and }"), "-and-");
  EXPECT_EQ(lsp::Reference::anchorOf("7. Statements"), "7-statements");
  EXPECT_TRUE(lsp::Reference().sectionEntry("{ and }"));
}

}  // namespace
}  // namespace vx::test
