#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "core/Interpreter.h"
#include "core/Program.h"
#include "host/Recording.h"
#include "machine/Machine.h"

namespace vx::platform {
class Platform;
}
namespace vx::host {

class WebHost;

// What the page asks of a run beyond its script.
struct WebRunOptions {
  bool warn = false;                   // --warn's findings ...
  std::ostream* warningsTo = nullptr;  // ... written here
  RecordingFactory recordings;         // none: the run makes no recordings
  double linesPerSecond = 0;           // --speed; 0: no limit
};

// One run in the page, from Run to its end or Stop: the emulated PC, the system and the main
// loop, made fresh for the run and let go with it, so that Run can start again at once.
class WebSession {
 public:
  // Runs the script `script` (a name as the command line gives it) of the directory
  // `directory`, the run's current directory, which also gets its screenshots and
  // recordings. Throws std::runtime_error when the machine cannot be made (a ROM font is
  // missing).
  WebSession(const std::filesystem::path& directory, const std::string& script, WebRunOptions options = {},
             machine::MachineConfig config = {});
  ~WebSession();
  WebSession(const WebSession&) = delete;
  WebSession& operator=(const WebSession&) = delete;

  // Loads the first script; false when the run has ended already (it could not be loaded).
  bool start();
  // Runs passes for at most `seconds` of the clock, or until the run ends or may wait.
  core::Slice slice(double seconds);
  // The page's Stop: the run ends at the next look between passes, through the same clean-up
  // as every end (text mode, files closed, the scripts' copies deleted), with status 4.
  void stop();
  // The clean-up after the last slice; the exit status.
  int finish();

  // Seconds since the run started (the text screen's blinking counts from there).
  double seconds() const;
  WebHost& host() { return *host_; }
  machine::Machine& machine() { return *machine_; }
  uint64_t passes() const { return program_->passes(); }

 private:
  std::string script_;
  double linesPerSecond_;
  std::unique_ptr<machine::Machine> machine_;
  std::unique_ptr<platform::Platform> platform_;
  std::unique_ptr<core::Interpreter> interpreter_;
  std::unique_ptr<WebHost> host_;
  std::unique_ptr<core::Program> program_;
  double startSeconds_ = 0;
  bool over_ = false;
  bool finished_ = false;
  int status_ = 0;
};

}  // namespace vx::host
