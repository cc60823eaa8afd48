#pragma once
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "debug/Debugger.h"
#include "lsp/Transport.h"

namespace vx::dap {

using Json = nlohmann::json;

// What "launch" asked for.
struct Launch {
  std::string script;
  std::vector<std::string> arguments;  // further command-line options of the run
  bool headless = true;
  std::string cwd;  // the run's folder (empty: the adapter's own)
  bool stopOnEntry = false;
};

// The Debug Adapter Protocol over a pair of file descriptors (voranex --dap): the editor's
// requests answered from the debugger, its events sent as the run goes. One script is one
// thread, numbered as the script; a thread's frames are its next line and then its open loop
// levels; a frame's scopes are the script's integers, doubles and strings and the machine.
// The requests are read by a thread of their own, so that a pause or a breakpoint set while
// the run goes on is heard between passes; they are all answered on the run's thread.
class Adapter final : public debug::Session {
 public:
  Adapter(int in, int out);
  ~Adapter() override;

  debug::Debugger& debugger() { return debugger_; }

  // The conversation up to "configurationDone": the launch asked for, or nothing when the
  // editor went (or disconnected) first.
  std::optional<Launch> awaitLaunch();
  // The launch could not start a run (a usage error): said to the editor, which ends.
  void launchFailed(const std::string& message);
  // The run's folder, for the sources' paths.
  void setFolder(std::filesystem::path folder) { folder_ = std::move(folder); }
  // The text echo of the run, sent as output events.
  void echo(std::string_view text);
  // After the run: "exited" with its status, "terminated", then the requests until the
  // editor disconnects.
  void finish(int status);

  // debug::Session
  void stopped(const debug::Stop& stop) override;
  void logged(const std::string& text, const debug::Stop& where) override;
  void between() override;
  void scriptStarted(int16_t number, const std::string& file) override;
  void scriptEnded(int16_t number) override;
  // While a request is awaited at a stop, every few hundredths of a second (a window stays
  // alive); false ends the run.
  std::function<bool()> whileWaiting;

 private:
  enum class Phase { Configuring, Running, Stopped, Finished };
  // The next request; waits up to `seconds` (negative: until one comes). Nothing at the end.
  std::optional<Json> next(double seconds, bool& ended);
  // Answers one request; true when it resumes a stopped run.
  bool handle(const Json& request);
  bool answer(const Json& request);
  void respond(const Json& request, Json body = Json::object(), bool success = true, const std::string& message = {});
  void event(const std::string& name, Json body = Json::object());
  void send(const Json& message);
  void flushOutput();
  Json stackTrace(const Json& arguments);
  Json scopes(const Json& arguments);
  Json variables(const Json& arguments);
  Json evaluate(const Json& arguments, std::string& error);
  Json setBreakpoints(const Json& arguments);
  Json setDataBreakpoints(const Json& arguments);
  Json dataBreakpointInfo(const Json& arguments);
  Json setVariable(const Json& arguments, std::string& error);
  Json source(const std::string& file) const;
  int16_t scriptOfFrame(int frameId) const { return int16_t(frameId / 16); }
  bool attached() const { return phase_ == Phase::Running || phase_ == Phase::Stopped; }

  // The requests read and not yet answered, shared with the reader, which may outlive the
  // adapter (an editor that keeps the input open after disconnecting is not waited for).
  struct Inbox {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<Json> queue;
    bool ended = false;
  };
  static void readRequests(lsp::Transport reader, std::shared_ptr<Inbox> inbox);
  std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
  lsp::Transport writer_;

  debug::Debugger debugger_;
  Phase phase_ = Phase::Configuring;
  int sequence_ = 1;
  std::optional<Launch> launch_;
  bool configured_ = false;
  bool disconnected_ = false;
  std::filesystem::path folder_;
  std::string output_;  // echoed, not sent yet
  const debug::Stop* stop_ = nullptr;  // while stopped
};

}  // namespace vx::dap
