// libFuzzer target: a hostile script. The input is the script file; it is checked as --check
// reads it, then loaded and run for a bounded number of passes on a fresh PC (with warnings on
// for every other input, as --warn runs it), with a front end that asks the program to stop
// after a while, so that waits on ports and endless loops inside a section end as well.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include <unistd.h>

#include "core/Checker.h"
#include "core/Interpreter.h"
#include "core/Program.h"
#include "core/RunHooks.h"
#include "machine/Machine.h"
#include "platform/Platform.h"

namespace {

using namespace vx;

// A front end with no input that lets the program run only so long.
class PatientHost final : public machine::HostLink, public core::RunHooks {
 public:
  bool service() override { return ++services_ < 20000; }
  bool awaitInput() override { return false; }
  bool keysPossible() override { return false; }

 private:
  long services_ = 0;
};

const std::filesystem::path& directory() {
  static const std::filesystem::path dir = [] {
    std::string d = (std::filesystem::temp_directory_path() / "script_fuzz.XXXXXX").string();
    if (mkdtemp(d.data()) == nullptr) std::abort();
    return std::filesystem::path(d);
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& dir = directory();
  {
    std::ofstream out(dir / "main.scr", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  machine::MachineConfig config;
  config.videoMemoryMiB = 4;
  config.extendedMemoryMiB = 16;
  machine::Machine machine(config);
  PatientHost host;
  machine.setHostLink(&host);
  platform::Platform platform(machine, dir);
  core::CheckScript(std::string_view(reinterpret_cast<const char*>(data), size), {platform::DosNames(dir)});
  core::InterpreterOptions options;
  std::ostream nowhere(nullptr);  // the warnings are made, and not written
  options.warn = size % 2 == 1;
  options.warningsTo = &nowhere;
  core::Interpreter interpreter(platform, options);
  core::Program program(platform, interpreter, host);
  core::StartOptions start;
  start.scriptArgument = "main.scr";
  start.maxPasses = 3000;
  program.run(start);
  machine.setHostLink(nullptr);
  return 0;
}
