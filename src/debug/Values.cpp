/*
 * Reads script variables straight out of the interpreter's tables and turns values into text.
 * readVariable takes the type from the name, searches that type's table for the owner and name,
 * and can hand back the record's index so that a later look goes through recordValue without a
 * search. A string's text sits in a second table, under the same index as its record.
 */
#include "debug/Values.h"

#include <charconv>

#include "expr/VariableTables.h"

namespace vx::debug {

namespace {

// Searches from the front, so the earliest of several matching records wins; `index` is written
// only on a match.
template <typename Record>
const Record* firstOf(const std::vector<Record>& table, int16_t owner, std::string_view name, size_t& index) {
  for (size_t k = 0; k < table.size(); ++k)
    if (table[k].owner == owner && table[k].name == name) {
      index = k;
      return &table[k];
    }
  return nullptr;
}

}  // namespace

std::string format(const Value& value) {
  switch (value.type) {
    case core::ValueType::Integer: return std::to_string(value.integer);
    case core::ValueType::Double: {
      char text[32];
      // Gives the shortest digits that read back as the same double, without a terminating null,
      // hence the use of `end`.
      const auto [end, error] = std::to_chars(text, text + sizeof text, value.real);
      return error == std::errc() ? std::string(text, end) : std::string("?");
    }
    case core::ValueType::String: break;
  }
  std::string quoted = "\"";
  for (char c : value.text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::optional<Value> readVariable(const expr::VariableTables& tables, int16_t owner, std::string_view name,
                                  size_t* record) {
  const std::optional<core::ValueType> type = core::assignedType(name);
  if (!type) return std::nullopt;
  size_t k = 0;
  // The remembered index is not compared with `name` or `owner` again, so keep one index per
  // variable.
  if (record != nullptr && *record != kNoRecord) return recordValue(tables, *type, *record);
  Value v;
  v.type = *type;
  switch (*type) {
    case core::ValueType::Integer:
      if (auto* r = firstOf(tables.integerTable(), owner, name, k)) v.integer = r->value; else return std::nullopt;
      break;
    case core::ValueType::Double:
      if (auto* r = firstOf(tables.doubleTable(), owner, name, k)) v.real = r->value; else return std::nullopt;
      break;
    case core::ValueType::String:
      if (firstOf(tables.stringTable(), owner, name, k) == nullptr) return std::nullopt;
      v.text = tables.stringValueTable()[k];
      break;
  }
  if (record != nullptr) *record = k;
  return v;
}

// `record` is not range-checked and must be an index into the table of `type`.
Value recordValue(const expr::VariableTables& tables, core::ValueType type, size_t record) {
  Value v;
  v.type = type;
  switch (type) {
    case core::ValueType::Integer: v.integer = tables.integerTable()[record].value; break;
    case core::ValueType::Double: v.real = tables.doubleTable()[record].value; break;
    case core::ValueType::String: v.text = tables.stringValueTable()[record]; break;
  }
  return v;
}

}  // namespace vx::debug
