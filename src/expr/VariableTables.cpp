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

template <int Table, typename Record>
size_t VariableTables::locate(std::vector<Record>& table, Index& index, std::string_view name, int32_t* hint) {
  constexpr int32_t tag = int32_t(Table) << kHintTableShift;
  constexpr int32_t recordMask = (int32_t(1) << kHintTableShift) - 1;
  if (const Record* r = hinted(table, Table, hint)) return size_t(r - table.data());
  long k = find(index, currentScript_, name);
  if (k < 0) {
    Record record{};
    record.name = std::string(name);
    record.owner = currentScript_;
    table.push_back(std::move(record));
    ++changes_;
    k = long(table.size()) - 1;
    remember(index, currentScript_, name, size_t(k));
    if constexpr (std::is_same_v<Record, StringVariable>) stringValues_.emplace_back();
  }
  if (hint != nullptr && k <= recordMask) *hint = tag | int32_t(k);
  return size_t(k);
}

double VariableTables::GetDoubleVariable(std::string_view name, int32_t* hint) {
  return doubles_[locate<1>(doubles_, doubleIndex_, name, hint)].value;
}

const std::string& VariableTables::GetStringVariable(std::string_view name, int32_t* hint) {
  return stringValues_[locate<2>(strings_, stringIndex_, name, hint)];
}

void VariableTables::SetDoubleVariable(std::string_view name, double value, int32_t* hint) {
  double& stored = doubles_[locate<1>(doubles_, doubleIndex_, name, hint)].value;
  if (std::bit_cast<uint64_t>(stored) != std::bit_cast<uint64_t>(value)) ++changes_;
  stored = value;
}

void VariableTables::SetStringVariable(std::string_view name, std::string value, int32_t* hint) {
  std::string& stored = stringValues_[locate<2>(strings_, stringIndex_, name, hint)];
  if (stored != value) ++changes_;
  stringBytes_ = stringBytes_ - stored.size() + value.size();
  stored = std::move(value);
}

void VariableTables::DeclareVariable(std::string_view name, std::string_view typeWord, int16_t owner) {
  char suffix;
  if (typeWord == "integer") suffix = '%';
  else if (typeWord == "double") suffix = '#';
  else if (typeWord == "string") suffix = '$';
  else return;
  std::string full(name);
  if (full.empty() || full.back() != suffix) full += suffix;
  ++changes_;
  switch (suffix) {
    case '%':
      integers_.push_back({full, 0, owner});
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



template size_t VariableTables::locate<0, IntegerVariable>(std::vector<IntegerVariable>&, Index&, std::string_view,
                                                            int32_t*);
}  // namespace vx::expr
