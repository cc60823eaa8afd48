#include <gtest/gtest.h>

#include "expr/VariableTables.h"

namespace vx::expr {
namespace {

TEST(VariableTables, EachScriptSeesOnlyItsOwnRecords) {
  int16_t current = 1;
  VariableTables v(current);
  EXPECT_EQ(v.GetIntegerVariable("n%"), 0);  // a first read creates the record
  EXPECT_EQ(v.integerTable().size(), 1u);
  v.GetIntegerVariable("n%");
  EXPECT_EQ(v.integerTable().size(), 1u);
  v.SetIntegerVariable("n%", 5);
  current = 2;
  EXPECT_EQ(v.GetIntegerVariable("n%"), 0);
  v.SetIntegerVariable("n%", 9);
  current = 1;
  EXPECT_EQ(v.GetIntegerVariable("n%"), 5);
  EXPECT_EQ(v.GetDoubleVariable("n#"), 0.0);  // another table, another variable
}

TEST(VariableTables, FirstRecordOfAPairWins) {
  int16_t current = 3;
  VariableTables v(current);
  v.DeclareVariable("x", "integer", 3);
  v.DeclareVariable("x", "integer", 3);
  ASSERT_EQ(v.integerTable().size(), 2u);
  v.SetIntegerVariable("x%", 7);
  EXPECT_EQ(v.integerTable()[0].value, 7);
  EXPECT_EQ(v.integerTable()[1].value, 0);
  // A later script with the same number finds the earlier script's records with their values.
  EXPECT_EQ(v.GetIntegerVariable("x%"), 7);
}

TEST(VariableTables, LongNamesKeepTheirValues) {
  int16_t current = 1;
  VariableTables v(current);
  v.SetIntegerVariable("abcdefghij%", 12);
  EXPECT_EQ(v.GetIntegerVariable("abcdefghij%"), 12);
  v.SetStringVariable("s$", "hello");
  EXPECT_EQ(v.GetStringVariable("s$"), "hello");
  EXPECT_EQ(v.stringBytes(), 5u);
  v.DeclareVariable("t", "text", 1);
  EXPECT_EQ(v.stringTable().size(), 1u);
}

}  // namespace
}  // namespace vx::expr
