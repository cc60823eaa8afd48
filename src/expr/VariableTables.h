#pragma once
#include <bit>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>


namespace vx::expr {

// The index of a variable's record, found already.
struct KnownRecord {
  size_t index;
};

struct IntegerVariable {
  std::string name;
  int16_t value = 0;
  int16_t owner = 0;
};

struct DoubleVariable {
  std::string name;
  double value = 0.0;
  int16_t owner = 0;
};

struct StringVariable {
  std::string name;
  int16_t owner = 0;
};

// The three variable tables. Every variable belongs to one script (its owner); records are
// only appended and never removed; look-up takes the first record of an (owner, name) pair,
// so a script that later gets the same number finds the earlier script's variables.
// Names are kept whole.
class VariableTables {
 public:
  int16_t GetIntegerVariable(int16_t owner, std::string_view name) {
    return integers_[locate(integers_, integerIndex_, owner, name)].value;
  }
  double GetDoubleVariable(int16_t owner, std::string_view name) {
    return doubles_[locate(doubles_, doubleIndex_, owner, name)].value;
  }
  const std::string& GetStringVariable(int16_t owner, std::string_view name) {
    return stringValues_[locate(strings_, stringIndex_, owner, name)];
  }
  void SetIntegerVariable(int16_t owner, std::string_view name, int16_t value) {
    IntegerVariable& r = integers_[locate(integers_, integerIndex_, owner, name)];
    if (r.value != value) ++changes_;
    r.value = value;
  }
  void SetDoubleVariable(int16_t owner, std::string_view name, double value) {
    DoubleVariable& r = doubles_[locate(doubles_, doubleIndex_, owner, name)];
    if (std::bit_cast<uint64_t>(r.value) != std::bit_cast<uint64_t>(value)) ++changes_;
    r.value = value;
  }
  void SetStringVariable(int16_t owner, std::string_view name, std::string_view value) {
    store(stringValues_[locate(strings_, stringIndex_, owner, name)], value);
  }

  // The same for a compiled operand's variable: its record is found (and made) by the first
  // look-up, as above, and then by the index kept in `record`. A record never moves to another
  // index, name or owner, and a compiled line runs only for the script that compiled it.
  int16_t GetIntegerVariable(int16_t owner, std::string_view name, int32_t& record) {
    return recordOf(integers_, integerIndex_, owner, name, record).value;
  }
  double GetDoubleVariable(int16_t owner, std::string_view name, int32_t& record) {
    return recordOf(doubles_, doubleIndex_, owner, name, record).value;
  }
  const std::string& GetStringVariable(int16_t owner, std::string_view name, int32_t& record) {
    recordOf(strings_, stringIndex_, owner, name, record);
    return stringValues_[size_t(record)];
  }
  void SetIntegerVariable(int16_t owner, std::string_view name, int16_t value, int32_t& record) {
    IntegerVariable& r = recordOf(integers_, integerIndex_, owner, name, record);
    if (r.value != value) ++changes_;
    r.value = value;
  }
  void SetDoubleVariable(int16_t owner, std::string_view name, double value, int32_t& record) {
    DoubleVariable& r = recordOf(doubles_, doubleIndex_, owner, name, record);
    if (std::bit_cast<uint64_t>(r.value) != std::bit_cast<uint64_t>(value)) ++changes_;
    r.value = value;
  }
  void SetStringVariable(int16_t owner, std::string_view name, std::string_view value, int32_t& record) {
    recordOf(strings_, stringIndex_, owner, name, record);
    store(stringValues_[size_t(record)], value);
  }

  // The same for a variable whose record is found already (KnownRecord).
  int16_t GetIntegerVariable(int16_t, std::string_view, KnownRecord r) const { return integers_[r.index].value; }
  double GetDoubleVariable(int16_t, std::string_view, KnownRecord r) const { return doubles_[r.index].value; }
  const std::string& GetStringVariable(int16_t, std::string_view, KnownRecord r) const { return stringValues_[r.index]; }
  void SetIntegerVariable(int16_t, std::string_view, int16_t value, KnownRecord r) {
    IntegerVariable& v = integers_[r.index];
    if (v.value != value) ++changes_;
    v.value = value;
  }
  void SetDoubleVariable(int16_t, std::string_view, double value, KnownRecord r) {
    DoubleVariable& v = doubles_[r.index];
    if (std::bit_cast<uint64_t>(v.value) != std::bit_cast<uint64_t>(value)) ++changes_;
    v.value = value;
  }
  void SetStringVariable(int16_t, std::string_view, std::string_view value, KnownRecord r) {
    store(stringValues_[r.index], value);
  }

  // The declaration of a "dim" line: type word "integer", "double" or "string" (any other
  // declares nothing); the suffix is appended unless the name ends with it; a new record is
  // always appended, owned by `owner`.
  void DeclareVariable(std::string_view name, std::string_view typeWord, int16_t owner);

  const std::vector<IntegerVariable>& integerTable() const { return integers_; }
  const std::vector<DoubleVariable>& doubleTable() const { return doubles_; }
  const std::vector<StringVariable>& stringTable() const { return strings_; }
  const std::deque<std::string>& stringValueTable() const { return stringValues_; }
  // Bytes held by all string values (the string storage that "fre" reports on).
  size_t stringBytes() const { return stringBytes_; }
  // Counts the changes of the tables: a variable given a different value, a record added.
  // Storing the value a variable already holds is no change.
  uint64_t changes() const { return changes_; }

 private:
  struct Key {
    int16_t owner;
    std::string name;
    bool operator==(const Key&) const = default;
  };
  // Look-ups go by (owner, name view), without copying the name.
  struct KeyView {
    int16_t owner;
    std::string_view name;
  };
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(const KeyView& k) const {
      return std::hash<std::string_view>()(k.name) * 31 + std::hash<int16_t>()(k.owner);
    }
    size_t operator()(const Key& k) const { return (*this)(KeyView{k.owner, k.name}); }
  };
  struct KeyEqual {
    using is_transparent = void;
    static KeyView view(const Key& k) { return {k.owner, k.name}; }
    static KeyView view(const KeyView& k) { return k; }
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
      return view(a).owner == view(b).owner && view(a).name == view(b).name;
    }
  };
  using Index = std::unordered_map<Key, size_t, KeyHash, KeyEqual>;

  template <typename Record>
  [[gnu::always_inline]] Record& recordOf(std::vector<Record>& table, Index& index, int16_t owner,
                                          std::string_view name, int32_t& record) {
    if (record < 0) [[unlikely]]
      firstLookUp(table, index, owner, name, record);
    return table[size_t(record)];
  }
  template <typename Record>
  [[gnu::noinline, gnu::cold]] void firstLookUp(std::vector<Record>& table, Index& index, int16_t owner,
                                                std::string_view name, int32_t& record) {
    record = int32_t(locate(table, index, owner, name));
  }
  // A string variable's new value, copied into its own string, whose room is used again.
  void store(std::string& stored, std::string_view value) {
    if (stored != value) ++changes_;
    stringBytes_ = stringBytes_ - stored.size() + value.size();
    stored.assign(value);
  }

  // The record of (owner, name) in `table`, created with the zero value when missing.
  template <typename Record>
  [[gnu::noinline]] size_t locate(std::vector<Record>& table, Index& index, int16_t owner, std::string_view name);

  // Index of the first record of (owner, name), or -1.
  static long find(const Index& index, int16_t owner, std::string_view name);
  static void remember(Index& index, int16_t owner, std::string_view name, size_t record);

  std::vector<IntegerVariable> integers_;
  std::vector<DoubleVariable> doubles_;
  std::vector<StringVariable> strings_;
  // A deque, so that a value stays in place while an evaluation creates further variables.
  std::deque<std::string> stringValues_;
  Index integerIndex_, doubleIndex_, stringIndex_;
  size_t stringBytes_ = 0;
  uint64_t changes_ = 0;
};

// The variables of one script, as its lines read and assign them.
class ScriptVariables {
 public:
  ScriptVariables(VariableTables& tables, int16_t owner) : tables_(&tables), owner_(owner) {}

  int16_t owner() const { return owner_; }
  VariableTables& tables() const { return *tables_; }

  int16_t GetIntegerVariable(std::string_view name) const { return tables_->GetIntegerVariable(owner_, name); }
  double GetDoubleVariable(std::string_view name) const { return tables_->GetDoubleVariable(owner_, name); }
  const std::string& GetStringVariable(std::string_view name) const {
    return tables_->GetStringVariable(owner_, name);
  }
  void SetIntegerVariable(std::string_view name, int16_t value) const {
    tables_->SetIntegerVariable(owner_, name, value);
  }
  void SetDoubleVariable(std::string_view name, double value) const { tables_->SetDoubleVariable(owner_, name, value); }
  void SetStringVariable(std::string_view name, std::string_view value) const {
    tables_->SetStringVariable(owner_, name, value);
  }
  int16_t GetIntegerVariable(std::string_view name, int32_t& record) const {
    return tables_->GetIntegerVariable(owner_, name, record);
  }
  double GetDoubleVariable(std::string_view name, int32_t& record) const {
    return tables_->GetDoubleVariable(owner_, name, record);
  }
  const std::string& GetStringVariable(std::string_view name, int32_t& record) const {
    return tables_->GetStringVariable(owner_, name, record);
  }
  void SetIntegerVariable(std::string_view name, int16_t value, int32_t& record) const {
    tables_->SetIntegerVariable(owner_, name, value, record);
  }
  void SetDoubleVariable(std::string_view name, double value, int32_t& record) const {
    tables_->SetDoubleVariable(owner_, name, value, record);
  }
  void SetStringVariable(std::string_view name, std::string_view value, int32_t& record) const {
    tables_->SetStringVariable(owner_, name, value, record);
  }
  int16_t GetIntegerVariable(std::string_view name, KnownRecord r) const { return tables_->GetIntegerVariable(owner_, name, r); }
  double GetDoubleVariable(std::string_view name, KnownRecord r) const { return tables_->GetDoubleVariable(owner_, name, r); }
  void SetIntegerVariable(std::string_view name, int16_t value, KnownRecord r) const {
    tables_->SetIntegerVariable(owner_, name, value, r);
  }
  void SetDoubleVariable(std::string_view name, double value, KnownRecord r) const {
    tables_->SetDoubleVariable(owner_, name, value, r);
  }
  void SetStringVariable(std::string_view name, std::string_view value, KnownRecord r) const {
    tables_->SetStringVariable(owner_, name, value, r);
  }

 private:
  VariableTables* tables_;
  int16_t owner_;
};

}  // namespace vx::expr
