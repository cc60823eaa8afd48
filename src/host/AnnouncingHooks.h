#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/Announcer.h"
#include "host/DesktopView.h"
#include "host/RelayHooks.h"

namespace vx::machine {
class Machine;
}

namespace vx::host {

// The screen reader's mode of a front end (--speak): the desktop is looked at whenever the main
// loop looks up between passes (its marks compared; described only when they changed), and
// before every pass after one that brought a mouse report or changed the desktop, so that a
// press and its release one step later are both heard (only a press comes and goes within a
// step or two, and only the mouse brings one); the text screen is looked at when it changed,
// at most ten times a second; and how the run ended is said last. What is said goes
// to `say`, with whether it is a line of the text screen. Nothing the scripts see is changed;
// without the mode the front end runs without this relay and pays nothing.
class AnnouncingHooks : public RelayHooks {
 public:
  using Say = std::function<void(const std::string& text, bool screenText)>;

  AnnouncingHooks(core::RunHooks& inner, const machine::Machine& machine, DesktopView desktop, Say say);

  core::PassPlan beforePass(uint64_t pass) override;
  // A look at the desktop now, between two passes' looks (before the headless echo).
  void lookNow();
  void runEnded(const core::RunEnding& ending) override;

 private:
  bool lookAtDesktop();
  void lookAtText(bool now);
  void sayAll(bool screenText);

  const machine::Machine& machine_;
  DesktopView desktop_;
  Say say_;
  Announcer announcer_;
  std::vector<std::string> said_;
  uint64_t textMarks_ = ~uint64_t(0);
  std::chrono::steady_clock::time_point nextTextLook_{};
};

}  // namespace vx::host
