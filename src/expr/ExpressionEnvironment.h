#pragma once
#include <cstdint>

namespace vx::expr {

// What the evaluators read from the rest of the interpreter: the script table, the desktop's
// state and the memory segment in force. The interpreter implements it.
class ExpressionEnvironment {
 public:
  virtual ~ExpressionEnvironment() = default;
  // The `status` of script table entry n; a fatal "Subscript out of range" outside the table.
  virtual int16_t procStatus(int n) = 0;
  virtual int16_t eventCode() = 0;      // `EventCode`
  virtual int16_t eventId() = 0;        // `EventId`
  virtual int16_t activeWindow() = 0;   // `ActiveWindow`
  virtual int16_t desktopActive() = 0;  // `DesktopActive`: -1 or 0
  // `MemorySegment`: 0 when no segment was chosen (the program's data segment is in force).
  virtual uint16_t memorySegment() = 0;
};

}  // namespace vx::expr
