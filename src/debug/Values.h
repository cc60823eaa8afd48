#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/Values.h"

namespace vx::expr {
class VariableTables;
}

namespace vx::debug {

// A value of one of the language's three types, as the debugger shows it.
struct Value {
  core::ValueType type = core::ValueType::Integer;
  int16_t integer = 0;
  double real = 0.0;
  std::string text;
  bool operator==(const Value&) const = default;
};

// 3, 2.5, "text" (a quotation mark in the text doubled, as the language cannot write it).
std::string format(const Value& value);

// The variable `name` of script `owner` as its first record holds it; nothing when the script
// has not made it yet (looking makes nothing). With `record`, the record found is kept there
// and read straight on the next look (records never move).
inline constexpr size_t kNoRecord = ~size_t(0);
std::optional<Value> readVariable(const expr::VariableTables& tables, int16_t owner, std::string_view name,
                                  size_t* record = nullptr);
Value recordValue(const expr::VariableTables& tables, core::ValueType type, size_t record);

}  // namespace vx::debug
