#include <gtest/gtest.h>

#include "expr/VariableTables.h"

namespace vx::expr {
namespace {

TEST(VariableTables, EachScriptSeesOnlyItsOwnRecords) {
  VariableTables tables;
  ScriptVariables one(tables, 1), two(tables, 2);
  EXPECT_EQ(one.GetIntegerVariable("n%"), 0);  // a first read creates the record
  EXPECT_EQ(tables.integerTable().size(), 1u);
  one.GetIntegerVariable("n%");
  EXPECT_EQ(tables.integerTable().size(), 1u);
  one.SetIntegerVariable("n%", 5);
  EXPECT_EQ(two.GetIntegerVariable("n%"), 0);
  two.SetIntegerVariable("n%", 9);
  EXPECT_EQ(one.GetIntegerVariable("n%"), 5);
  EXPECT_EQ(one.GetDoubleVariable("n#"), 0.0);  // another table, another variable
}

TEST(VariableTables, FirstRecordOfAPairWins) {
  VariableTables tables;
  ScriptVariables v(tables, 3);
  tables.DeclareVariable("x", "integer", 3);
  tables.DeclareVariable("x", "integer", 3);
  ASSERT_EQ(tables.integerTable().size(), 2u);
  v.SetIntegerVariable("x%", 7);
  EXPECT_EQ(tables.integerTable()[0].value, 7);
  EXPECT_EQ(tables.integerTable()[1].value, 0);
  // A later script with the same number finds the earlier script's records with their values.
  EXPECT_EQ(v.GetIntegerVariable("x%"), 7);
}

TEST(VariableTables, LongNamesKeepTheirValues) {
  VariableTables tables;
  ScriptVariables v(tables, 1);
  v.SetIntegerVariable("abcdefghij%", 12);
  EXPECT_EQ(v.GetIntegerVariable("abcdefghij%"), 12);
  v.SetStringVariable("s$", "hello");
  EXPECT_EQ(v.GetStringVariable("s$"), "hello");
  EXPECT_EQ(tables.stringBytes(), 5u);
  tables.DeclareVariable("t", "text", 1);
  EXPECT_EQ(tables.stringTable().size(), 1u);
}

// A token's hint finds its record again only for the script and the table it was made for.
TEST(VariableTables, HintsAreCheckedBeforeTheyAreUsed) {
  VariableTables tables;
  ScriptVariables one(tables, 1), two(tables, 2);
  TokenHint hint;
  one.SetIntegerVariable("n%", 4, &hint);
  EXPECT_EQ(one.GetIntegerVariable("n%", &hint), 4);
  EXPECT_EQ(two.GetIntegerVariable("n%", &hint), 0);  // another owner: searched, not taken
  EXPECT_EQ(one.GetDoubleVariable("n%", &hint), 0.0);  // another table
  EXPECT_EQ(one.GetIntegerVariable("n%", &hint), 4);
  hint.setLiteral(-5);
  EXPECT_TRUE(hint.isLiteral());
  EXPECT_EQ(hint.literal(), -5);
  EXPECT_EQ(one.GetIntegerVariable("n%", &hint), 4);  // a literal's note names no record
}

}  // namespace
}  // namespace vx::expr
