#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vx::expr {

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
  // Look-ups and assignments use the script whose line runs as the owner.
  explicit VariableTables(const int16_t& currentScript) : currentScript_(currentScript) {}

  // `hint` (optional) is a token's note of the record it found last time; it is checked
  // before it is used and brought up to date, so look-ups of a cached line skip the search.
  int16_t GetIntegerVariable(std::string_view name, int32_t* hint = nullptr);
  double GetDoubleVariable(std::string_view name, int32_t* hint = nullptr);
  const std::string& GetStringVariable(std::string_view name, int32_t* hint = nullptr);
  void SetIntegerVariable(std::string_view name, int16_t value, int32_t* hint = nullptr);
  void SetDoubleVariable(std::string_view name, double value, int32_t* hint = nullptr);
  void SetStringVariable(std::string_view name, std::string value, int32_t* hint = nullptr);

  // A hint names its table in its top bits (so a token used as two kinds of name never finds
  // a record of the other kind) and the record below them. Hints at or above
  // kFirstForeignHint belong to other notes (the integer value of a literal).
  static constexpr int32_t kFirstForeignHint = 0x40000000;
  static constexpr int32_t kHintTableShift = 28;

  // The declaration of a "dim" line: type word "integer", "double" or "string" (any other
  // declares nothing); the suffix is appended unless the name ends with it; a new record is
  // always appended, owned by `owner`.
  void DeclareVariable(std::string_view name, std::string_view typeWord, int16_t owner);

  const std::vector<IntegerVariable>& integerTable() const { return integers_; }
  const std::vector<DoubleVariable>& doubleTable() const { return doubles_; }
  const std::vector<StringVariable>& stringTable() const { return strings_; }
  const std::vector<std::string>& stringValueTable() const { return stringValues_; }
  // Bytes held by all string values (the string storage that "fre" reports on).
  size_t stringBytes() const { return stringBytes_; }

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

  // The record of (current script, name) in `table`, created with the zero value when missing.
  template <int Table, typename Record>
  size_t locate(std::vector<Record>& table, Index& index, std::string_view name, int32_t* hint);

  // Index of the first record of (owner, name), or -1.
  static long find(const Index& index, int16_t owner, std::string_view name);
  static void remember(Index& index, int16_t owner, std::string_view name, size_t record);

  const int16_t& currentScript_;
  std::vector<IntegerVariable> integers_;
  std::vector<DoubleVariable> doubles_;
  std::vector<StringVariable> strings_;
  std::vector<std::string> stringValues_;
  Index integerIndex_, doubleIndex_, stringIndex_;
  size_t stringBytes_ = 0;
};

}  // namespace vx::expr
