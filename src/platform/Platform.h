#pragma once
#include <filesystem>

#include "platform/Console.h"
#include "platform/FileService.h"
#include "platform/MachineAccess.h"
#include "platform/MouseCalls.h"
#include "platform/VideoBios.h"

namespace vx::machine {
class Machine;
}

namespace vx::platform {

// The services the system gets from the PC and its operating system, in one place.
class Platform {
 public:
  Platform(machine::Machine& machine, std::filesystem::path root)
      : machine_(machine), files_(std::move(root)), console_(machine), access_(machine), video_(machine), mouse_(machine) {}

  FileService& files() { return files_; }
  Console& console() { return console_; }
  MachineAccess& access() { return access_; }
  VideoBios& video() { return video_; }
  MouseCalls& mouse() { return mouse_; }

 private:
  machine::Machine& machine_;
  FileService files_;
  Console console_;
  MachineAccess access_;
  VideoBios video_;
  MouseCalls mouse_;
};

}  // namespace vx::platform
