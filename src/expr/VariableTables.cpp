#include "expr/VariableTables.h"

namespace vx::expr {

long VariableTables::find(const Index& index, int16_t owner, std::string_view name) {
  auto it = index.find(KeyView{owner, name});
  return it == index.end() ? -1 : long(it->second);
}

void VariableTables::remember(Index& index, int16_t owner, std::string_view name, size_t record) {
  index.emplace(Key{owner, std::string(name)}, record);  // keeps the first record of a pair
}

int16_t VariableTables::GetIntegerVariable(std::string_view name) {
  long k = find(integerIndex_, currentScript_, name);
  if (k >= 0) return integers_[size_t(k)].value;
  SetIntegerVariable(name, 0);
  return 0;
}

double VariableTables::GetDoubleVariable(std::string_view name) {
  long k = find(doubleIndex_, currentScript_, name);
  if (k >= 0) return doubles_[size_t(k)].value;
  SetDoubleVariable(name, 0.0);
  return 0.0;
}

const std::string& VariableTables::GetStringVariable(std::string_view name) {
  long k = find(stringIndex_, currentScript_, name);
  if (k < 0) {
    SetStringVariable(name, std::string());
    k = long(strings_.size()) - 1;
  }
  return stringValues_[size_t(k)];
}

void VariableTables::SetIntegerVariable(std::string_view name, int16_t value) {
  long k = find(integerIndex_, currentScript_, name);
  if (k >= 0) {
    integers_[size_t(k)].value = value;
    return;
  }
  integers_.push_back({std::string(name), value, currentScript_});
  remember(integerIndex_, currentScript_, name, integers_.size() - 1);
}

void VariableTables::SetDoubleVariable(std::string_view name, double value) {
  long k = find(doubleIndex_, currentScript_, name);
  if (k >= 0) {
    doubles_[size_t(k)].value = value;
    return;
  }
  doubles_.push_back({std::string(name), value, currentScript_});
  remember(doubleIndex_, currentScript_, name, doubles_.size() - 1);
}

void VariableTables::SetStringVariable(std::string_view name, std::string value) {
  long k = find(stringIndex_, currentScript_, name);
  if (k >= 0) {
    stringBytes_ = stringBytes_ - stringValues_[size_t(k)].size() + value.size();
    stringValues_[size_t(k)] = std::move(value);
    return;
  }
  stringBytes_ += value.size();
  strings_.push_back({std::string(name), currentScript_});
  stringValues_.push_back(std::move(value));
  remember(stringIndex_, currentScript_, name, strings_.size() - 1);
}

void VariableTables::DeclareVariable(std::string_view name, std::string_view typeWord, int16_t owner) {
  char suffix;
  if (typeWord == "integer") suffix = '%';
  else if (typeWord == "double") suffix = '#';
  else if (typeWord == "string") suffix = '$';
  else return;
  std::string full(name);
  if (full.empty() || full.back() != suffix) full += suffix;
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

}  // namespace vx::expr
