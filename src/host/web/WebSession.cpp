/*
 * Owns one run of a script and lets the page take it in slices: start(), then slice() until it
 * answers Finished, then finish() for the status. The parts are built from the machine up to the
 * program, each from earlier ones, so the members must be declared in that order. `over_` ends the
 * slices, and `finished_` lets the program be finished only once.
 */
#include "host/web/WebSession.h"

#include <chrono>

#include "host/web/WebHost.h"
#include "platform/Platform.h"

namespace vx::host {

namespace {

// The clock of the main loop's deadlines.
double monotonicSeconds() {
  using namespace std::chrono;
  // The steady clock does not jump when the system's time is set, which would shift deadlines and
  // the run's seconds.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

core::InterpreterOptions interpreterOptions(const WebRunOptions& options) {
  core::InterpreterOptions result;
  result.warn = options.warn;
  result.warningsTo = options.warningsTo;
  return result;
}

}  // namespace

WebSession::WebSession(const std::filesystem::path& directory, const std::string& script, WebRunOptions options,
                       machine::MachineConfig config)
    : script_(script),
      linesPerSecond_(options.linesPerSecond),
      machine_(std::make_unique<machine::Machine>(std::move(config))),
      platform_(std::make_unique<platform::Platform>(*machine_, directory)),
      interpreter_(std::make_unique<core::Interpreter>(*platform_, interpreterOptions(options))),
      host_(std::make_unique<WebHost>(*machine_, CaptureFolder(directory, CaptureFolder::stemFor(script)),
                                      std::move(options.recordings), &interpreter_->desktop())),
      program_(std::make_unique<core::Program>(*platform_, *interpreter_, *host_)),
      startSeconds_(monotonicSeconds()) {}

WebSession::~WebSession() { finish(); }

bool WebSession::start() {
  core::StartOptions options;
  options.scriptArgument = script_;
  options.linesPerSecond = linesPerSecond_;
  // A failed start counts as over, so slice() answers Finished without running anything.
  over_ = !program_->start(options);
  return !over_;
}

core::Slice WebSession::slice(double seconds) {
  if (over_) return {core::Slice::End::Finished, 0};
  core::SliceLimits limits;
  // The deadline is a point on the clock, not a length: 0.05 asks for an end 50 milliseconds from
  // now.
  limits.deadline = monotonicSeconds() + seconds;
  // The parameter hides the member function, hence `this`; the host needs the time since the run's
  // start, not the slice's length.
  host_->setSeconds(this->seconds());
  const core::Slice result = program_->runSlice(limits);
  over_ = result.end == core::Slice::End::Finished;
  return result;
}

void WebSession::stop() {
  host_->requestStop();
  // A slice that starts sees the stop at its first look.
  while (!over_) slice(1.0);
}

int WebSession::finish() {
  // Later calls, the destructor's among them, return the status kept from the first.
  if (!finished_) {
    finished_ = true;
    over_ = true;
    status_ = program_->finish();
  }
  return status_;
}

double WebSession::seconds() const { return monotonicSeconds() - startSeconds_; }

}  // namespace vx::host
