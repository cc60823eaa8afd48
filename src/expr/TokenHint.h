#pragma once
#include <cstddef>
#include <cstdint>

namespace vx::expr {

// What the evaluators remember about one token of a cached line, in one 32-bit word: nothing
// yet, the record that the token found as a variable name, or the value that it reads as a
// literal. A name is remembered with its table, so a token read as two kinds of name never
// finds a record of the other kind. The word's layout is known only here:
//   -1                      nothing
//   0 .. 2^30 - 1           a record: the table in bits 28-29, the record's index below them
//   2^30 + (0 .. 65535)     a literal: its 16-bit value
class TokenHint {
 public:
  enum class Table : uint8_t { Integer, Double, String };

  // A record whose index does not fit is not remembered; its look-ups search every time.
  void setRecord(Table table, size_t record) {
    if (record <= kRecordMask) word_ = int32_t(uint32_t(table) << kTableShift) | int32_t(record);
  }
  // The record remembered for `table`, or false.
  bool record(Table table, size_t& record) const {
    // "Nothing" (all bits set) and literals (2^30 and above) have no table's number there.
    if ((uint32_t(word_) >> kTableShift) != uint32_t(table)) return false;
    record = size_t(word_ & kRecordMask);
    return true;
  }

  void setLiteral(int16_t value) { word_ = kLiteralBase + int32_t(uint16_t(value)); }
  bool isLiteral() const { return word_ >= kLiteralBase; }
  int16_t literal() const { return int16_t(uint16_t(word_ - kLiteralBase)); }

 private:
  static constexpr int kTableShift = 28;
  static constexpr int32_t kRecordMask = (int32_t(1) << kTableShift) - 1;
  static constexpr int32_t kLiteralBase = int32_t(1) << 30;

  int32_t word_ = -1;
};

}  // namespace vx::expr
