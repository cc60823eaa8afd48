#pragma once
#include <csignal>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/RunHooks.h"
#include "host/Replay.h"
#include "host/StandardOutput.h"
#include "host/StopSignal.h"
#include "machine/HostLink.h"
#include "machine/TextScreen.h"

namespace vx::machine {
class Machine;
}

namespace vx::host {

// The front end without a window: text written to the text screen is echoed to standard
// output, standard input is typed at the keyboard, and replayed input arrives by pass number.
// It never hangs on a key: once no key is queued, no replayed key is left and standard input
// has ended, a wait for a key ends the program. While the scripts only poll, it waits on
// standard input (or, when that has ended, for the clock) instead of spinning.
class HeadlessHost : public machine::HostLink, public core::RunHooks, public machine::TextListener {
 public:
  // `stop` is raised by the signal handlers (Ctrl+C, SIGTERM), or for a reason of its own.
  HeadlessHost(machine::Machine& machine, std::vector<ReplayEvent> replay, StopSignal stop, bool echo = true);
  ~HeadlessHost() override;

  // HostLink
  bool service() override;
  bool awaitInput() override;
  bool keysPossible() override;
  // RunHooks
  core::PassPlan beforePass(uint64_t pass) override;
  bool userCanAct() override { return next_ < replay_.size(); }
  bool inputPossible() override;
  void waitForInput(double seconds) override;
  void waitInStatement(double seconds) override;
  // TextListener
  void onText(std::string_view codes) override;
  void onNewline() override;

  // What the events that need the graphics and the mouse do (set once those exist).
  std::function<void(int x, int y, int buttons)> onMouse;
  std::function<void(const std::string& file)> onScreenshot;
  std::function<void(const std::string& file)> onTextDump;
  std::function<void(bool start)> onRecord;
  // Where the echo goes instead of standard output (--dap: to the editor), when set.
  std::function<void(std::string_view text)> echoTo;
  // Called before text is echoed (--speak looks at the desktop then, so that what it says
  // keeps its place beside the text).
  std::function<void()> beforeEcho;

  // A line of its own on standard output beside the echo (--speak): when the echo has left a
  // line unfinished (a prompt), the line break comes first.
  void writeLine(std::string_view line);

  bool stopRequested() const override { return signalled() || output_.failed(); }
  // Standard input belongs to someone else (the debugger's commands): no key comes from it.
  void leaveStandardInput() { stdinEnded_ = true; }
  // Writes out what standard output still holds; false when any of it was lost.
  bool finishOutput();

 private:
  bool signalled() const { return stop_.raised(); }
  void apply(const ReplayEvent& event);
  void write(std::string_view text);
  // Reads what standard input has within `milliseconds` (-1: blocks until it has something).
  bool pollInSlices(bool onInput, int milliseconds) const;
  void pollStandardInput(int milliseconds);
  bool waitPrecisely(bool onInput, double seconds) const;
  bool standardInputLive() const;

  machine::Machine& machine_;
  std::vector<ReplayEvent> replay_;
  size_t next_ = 0;
  StopSignal stop_;
  bool echo_;
  bool stdinEnded_ = false;
  bool stdinIsTerminal_ = false;
  StandardOutput output_;
  std::string echoed_;  // the UTF-8 of the text being echoed
  bool lineOpen_ = false;  // the echo has written a line without its end
};

}  // namespace vx::host
