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

// A compiled operand keeps the record its first look-up found (or made): the first record of
// its owner and name, which later look-ups by name find too.
TEST(VariableTables, KeptRecordsAreTheFirstOfTheirOwnerAndName) {
  VariableTables tables;
  ScriptVariables one(tables, 1), two(tables, 2);
  tables.DeclareVariable("n", "integer", 1);
  tables.DeclareVariable("n", "integer", 1);  // a second record of the same name is never found
  int32_t record = -1;
  one.SetIntegerVariable("n%", 4, record);
  EXPECT_EQ(record, 0);
  EXPECT_EQ(one.GetIntegerVariable("n%"), 4);
  int32_t other = -1;
  EXPECT_EQ(two.GetIntegerVariable("n%", other), 0);  // another owner: a record of its own
  EXPECT_EQ(other, 2);
  EXPECT_EQ(one.GetIntegerVariable("n%", KnownRecord{size_t(record)}), 4);
}

}  // namespace
}  // namespace vx::expr
