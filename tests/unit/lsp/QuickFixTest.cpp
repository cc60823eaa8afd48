// Quick fixes: a finding that carries the checker's suggested change becomes a code action
// that makes it, for the lines asked about; one without a suggestion gives none.
#include <gtest/gtest.h>

#include "lsp/Features.h"

namespace vx::test {
namespace {

TEST(QuickFix, AFindingsReplacementIsItsAction) {
  const lsp::Reference reference;
  const lsp::Features features(reference, lsp::Encoding::Utf16, ".");
  const lsp::ScriptDocument document("file:///s.scr", "begin\n\xc3\xa9 prnit \"x\"\n", 1);
  lsp::Finding suggested{1, lsp::Place{1, 3, 5}, "unknown statement 'prnit'", lsp::Replacement{{1, 3, 5}, "print"}};
  const lsp::Finding plain{1, std::nullopt, "something else", std::nullopt};
  const lsp::Json asked = {{"start", {{"line", 1}, {"character", 0}}}, {"end", {{"line", 1}, {"character", 0}}}};
  const lsp::Json actions = features.codeActions(document, {suggested, plain}, asked);
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0]["title"], "Write 'print'");
  EXPECT_EQ(actions[0]["kind"], "quickfix");
  EXPECT_EQ(actions[0]["diagnostics"][0]["message"], "unknown statement 'prnit'");
  const lsp::Json range = {{"start", {{"line", 1}, {"character", 2}}}, {"end", {{"line", 1}, {"character", 7}}}};
  EXPECT_EQ(actions[0]["edit"]["changes"]["file:///s.scr"],
            lsp::Json::array({{{"range", range}, {"newText", "print"}}}));
  // Lines that have no finding get none.
  const lsp::Json other = {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 0}, {"character", 5}}}};
  EXPECT_TRUE(features.codeActions(document, {suggested}, other).empty());
}

}  // namespace
}  // namespace vx::test
