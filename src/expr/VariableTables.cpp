/*
 * Finds, creates and declares variable records. Records sit in one vector per type, with a hash
 * index from owner and name to the position in that vector. Look-ups go through locate, which
 * appends a zero record on a miss, whereas DeclareVariable appends without looking. Both must keep
 * strings_ and stringValues_ the same length, since one position serves both.
 */
#include "expr/VariableTables.h"

#include <bit>
#include <cstdint>
#include <type_traits>

namespace vx::expr {

long VariableTables::find(const Index& index, int16_t owner, std::string_view name) {
  auto it = index.find(KeyView{owner, name});
  return it == index.end() ? -1 : long(it->second);
}

void VariableTables::remember(Index& index, int16_t owner, std::string_view name, size_t record) {
  index.emplace(Key{owner, std::string(name)}, record);  // keeps the first record of a pair
}

template <typename Record>
size_t VariableTables::locate(std::vector<Record>& table, Index& index, int16_t owner, std::string_view name) {
  long k = find(index, owner, name);
  if (k < 0) {
    Record record{};
    record.name = std::string(name);
    record.owner = owner;
    table.push_back(std::move(record));
    ++changes_;
    k = long(table.size()) - 1;
    remember(index, owner, name, size_t(k));
    // A string's value lives outside its record, so the new record needs its empty value at the
    // same position.
    if constexpr (std::is_same_v<Record, StringVariable>) stringValues_.emplace_back();
  }
  return size_t(k);
}

void VariableTables::DeclareVariable(std::string_view name, std::string_view typeWord, int16_t owner) {
  char suffix;
  if (typeWord == "integer") suffix = '%';
  else if (typeWord == "double") suffix = '#';
  else if (typeWord == "string") suffix = '$';
  else return;
  std::string full(name);
  // "n" as integer becomes "n%" and "n%" stays, but "n$" becomes "n$%".
  if (full.empty() || full.back() != suffix) full += suffix;
  ++changes_;
  switch (suffix) {
    case '%':
      integers_.push_back({full, 0, owner});
      // When the pair is declared already, the index keeps the earlier record, so look-ups by name
      // still reach that one and not the new one.
      remember(integerIndex_, owner, full, integers_.size() - 1);
      break;
    case '#':
      doubles_.push_back({full, 0.0, owner});
      remember(doubleIndex_, owner, full, doubles_.size() - 1);
      break;
    default:
      strings_.push_back({full, owner});
      stringValues_.emplace_back();
      remember(stringIndex_, owner, full, strings_.size() - 1);
  }
}


// locate is defined here but called from inline methods in the header, so its three instantiations
// must be emitted here for other sources to link.
template size_t VariableTables::locate<IntegerVariable>(std::vector<IntegerVariable>&, Index&, int16_t,
                                                         std::string_view);
template size_t VariableTables::locate<DoubleVariable>(std::vector<DoubleVariable>&, Index&, int16_t,
                                                        std::string_view);
template size_t VariableTables::locate<StringVariable>(std::vector<StringVariable>&, Index&, int16_t,
                                                        std::string_view);

}  // namespace vx::expr
