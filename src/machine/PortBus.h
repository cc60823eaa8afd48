#pragma once
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace vx::machine {

// A device that owns some I/O ports.
class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual uint8_t readPort(uint16_t port) = 0;
  virtual void writePort(uint16_t port, uint8_t value) = 0;
  // The first moment after `now` (the clock's monotonic seconds) at which a read of `port`
  // may give another value, when reads leave the device as it was and only the clock changes
  // what they give; `now` when a read itself changes the device or the moment is not known
  // (a wait on it keeps reading).
  virtual double nextChange(uint16_t, double now) { return now; }
};

// The 65536 byte-wide I/O ports. A port no device owns remembers the last byte written to it.
class PortBus {
 public:
  PortBus() : latch_(65536, 0xFF) {}
  uint8_t read(uint16_t port);
  // As PortDevice::nextChange; a port no device owns changes only when written (infinity).
  double nextChange(uint16_t port, double now) const;
  void write(uint16_t port, uint8_t value);
  void attach(uint16_t port, PortDevice* device) { devices_[port] = device; }
  void detach(uint16_t port) { devices_.erase(port); }
  // Counts every write, to any port.
  uint64_t writes() const { return writes_; }

 private:
  std::vector<uint8_t> latch_;
  std::unordered_map<uint16_t, PortDevice*> devices_;
  uint64_t writes_ = 0;
};

}  // namespace vx::machine
