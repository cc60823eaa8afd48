#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "machine/Clock.h"
#include "machine/HostLink.h"
#include "machine/Keyboard.h"
#include "machine/MouseDriver.h"
#include "machine/Registers.h"
#include "machine/PortBus.h"
#include "machine/RealMemory.h"
#include "machine/Retrace.h"
#include "machine/Speaker.h"
#include "machine/TextScreen.h"
#include "machine/VesaModes.h"
#include "machine/VideoAdapter.h"
#include "machine/XmsDriver.h"

namespace vx::machine {

struct MachineConfig {
  uint32_t videoMemoryMiB = 16;
  uint32_t extendedMemoryMiB = 256;
  // The adapter's memory window steps in units of this many KB (1 to 64, a power of two).
  uint16_t windowGranularityKiB = 64;
  // The adapter's VESA mode list; nothing: the standard list.
  std::optional<std::vector<VesaModeSpec>> vesaModes;
  // A PSF font file of 8 x 16 glyphs in code page 437 order; empty: the console font.
  std::string romFont16Path;
};

// The emulated PC: exactly the parts of a DOS machine that the system uses. A test makes a
// fresh one; nothing here is global.
class Machine {
 public:
  explicit Machine(MachineConfig config = {});
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  RealMemory& memory() { return memory_; }
  PortBus& ports() { return ports_; }
  Keyboard& keyboard() { return keyboard_; }
  TextScreen& textScreen() { return textScreen_; }
  Clock& clock() { return clock_; }
  Speaker& speaker() { return speaker_; }
  VideoAdapter& video() { return video_; }
  const VideoAdapter& video() const { return video_; }
  const TextScreen& textScreen() const { return textScreen_; }
  const MachineConfig& config() const { return config_; }
  MouseDriver& mouse() { return mouse_; }
  const MouseDriver& mouse() const { return mouse_; }
  XmsDriver& xms() { return xms_; }

  // Software interrupts: `int vector` with the registers. An interrupt no device serves
  // leaves the registers as they were.
  void interrupt(uint8_t vector, Registers& registers);
  void setInterruptService(uint8_t vector, InterruptService* service) { interrupts_[vector] = service; }
  // Far calls into driver entry points (segment << 16 | offset).
  void farCall(uint32_t entry, Registers& registers);
  void setFarCallService(uint32_t entry, InterruptService* service) { farCalls_[entry] = service; }

  // Brings the facts in the BIOS data area that change on their own up to date: the tick count
  // at 0040:006C, and the keyboard ring after a program moved its pointers. The devices keep
  // their other fields up to date as they change (BiosDataArea.h).
  void refreshBiosData();

  void setHostLink(HostLink* link) { host_ = link ? link : &noHost_; }
  HostLink& host() { return *host_; }

 private:
  MachineConfig config_;
  RealMemory memory_;
  PortBus ports_;
  Clock clock_;
  Speaker speaker_;
  Keyboard keyboard_;
  TextScreen textScreen_;
  RetraceStatus retrace_;
  VideoAdapter video_;
  std::map<uint8_t, InterruptService*> interrupts_;
  std::map<uint32_t, InterruptService*> farCalls_;
  MouseDriver mouse_{*this};
  XmsDriver xms_;
  HostLink noHost_;
  HostLink* host_ = &noHost_;
};

}  // namespace vx::machine
