#pragma once
#include <functional>
#include <ostream>
#include <string>

#include "debug/Debugger.h"

namespace vx::debug {

// The debugger at a terminal (voranex --debug): a prompt on `out` whenever the run stops, and
// commands read from the file descriptor `in`, a line each (help lists them). Commands that
// do not come from a terminal are written after the prompt, so that the output reads as a
// session. The end of the commands lets the run go on to its end without stopping again.
class TerminalSession final : public Session {
 public:
  TerminalSession(int in, std::ostream& out);
  void attach(Debugger& debugger) { debugger_ = &debugger; }
  // Called while a command is awaited, every few hundredths of a second (a window stays
  // alive: it repaints and sees a close); false ends the run.
  std::function<bool()> whileWaiting;

  void stopped(const Stop& stop) override;
  void logged(const std::string& text, const Stop& where) override;
  void ended(const core::RunEnding& ending) override;

 private:
  bool readLine(std::string& line);
  // One command; true when it resumes the run.
  bool command(const std::string& line, const Stop& stop);
  void breakCommand(const std::string& args, bool log);
  void watchCommand(const std::string& args);
  void printCommand(const std::string& args);
  void setCommand(const std::string& args);
  void whereCommand(int16_t script, const Stop& stop);
  void scriptsCommand(const Stop& stop);
  void variablesCommand(int16_t script);
  void breakpointsCommand();
  void where(const Stop& stop);
  std::string location(int16_t script, const std::string& file, int line, const std::string& text) const;

  int in_;
  std::ostream& out_;
  bool echo_;
  std::string buffer_;
  bool ended_ = false;
  Debugger* debugger_ = nullptr;
  int16_t selected_ = 0;  // the script that print, set, where and variables look at
  std::string selectedFile_;
};

}  // namespace vx::debug
