#pragma once
#include <filesystem>

#include "platform/Console.h"
#include "platform/Diagnostics.h"
#include "platform/FileService.h"
#include "platform/MachineAccess.h"
#include "platform/MouseCalls.h"
#include "platform/MouseInput.h"
#include "platform/VideoBios.h"
#include "platform/Waits.h"
#include "platform/Xms.h"

namespace vx::machine {
class Machine;
}

namespace vx::platform {

// The services the system gets from the PC and its operating system, in one place.
class Platform {
 public:
  Platform(machine::Machine& machine, std::filesystem::path root)
      : files_(std::move(root), [this] { console_.serviceHost(); }), console_(machine), waits_(machine, console_), access_(machine), video_(machine), mouse_(machine),
        mouseInput_(machine), xms_(machine), machine_(machine) {}
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  FileService& files() { return files_; }
  Console& console() { return console_; }
  Waits& waits() { return waits_; }
  MachineAccess& access() { return access_; }
  VideoBios& video() { return video_; }
  MouseCalls& mouse() { return mouse_; }
  MouseInput& mouseInput() { return mouseInput_; }
  Xms& xms() { return xms_; }

  // Counts the changes of the PC: what the system did to it (the screen and video memory,
  // memory and ports written, keys taken, beeps, extended memory) and what its user did (keys
  // typed, shift keys, the mouse). Unchanged means that nothing the PC shows, sounds or holds
  // has changed, and no input came (files are the interpreter's to follow).
  uint64_t changes() const;

  // Where findings about the running script go; nothing while warnings are off.
  Diagnostics* warnings() const { return warnings_; }
  void setWarnings(Diagnostics* sink) { warnings_ = sink; }

 private:
  FileService files_;
  Console console_;
  Waits waits_;
  MachineAccess access_;
  VideoBios video_;
  MouseCalls mouse_;
  MouseInput mouseInput_;
  Xms xms_;
  machine::Machine& machine_;
  Diagnostics* warnings_ = nullptr;
};

}  // namespace vx::platform
