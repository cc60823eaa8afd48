#pragma once
#include <chrono>

#include "debug/Debugger.h"
#include "host/RelayHooks.h"

namespace vx::debug {

// The run's hooks with the debugger on the way: between passes it hears what its session
// was asked while the run goes on; it stops at a fatal error before the report; a stop the
// session asked for ends the run.
class DebugHooks final : public host::RelayHooks {
 public:
  DebugHooks(core::RunHooks& inner, Debugger& debugger) : RelayHooks(inner), debugger_(debugger) {}

  core::PassPlan beforePass(uint64_t pass) override {
    debugger_.between();
    core::PassPlan plan = inner_.beforePass(pass);
    plan.stop = plan.stop || debugger_.terminating();
    return plan;
  }
  bool stopRequested() const override { return debugger_.terminating() || inner_.stopRequested(); }
  // The wait is cut short now and then, so that a request that comes during it is heard.
  void waitForInput(double seconds) override {
    using Clock = std::chrono::steady_clock;
    constexpr double kLongestSlice = 0.05;
    const Clock::time_point until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (!stopRequested() && !debugger_.stopsSoon()) {
      const double left = std::chrono::duration<double>(until - Clock::now()).count();
      if (left <= 0) return;
      const double slice = left < kLongestSlice ? left : kLongestSlice;
      const Clock::time_point start = Clock::now();
      inner_.waitForInput(slice);
      debugger_.between();
      // The front end returned before its time: input may have come.
      if (std::chrono::duration<double>(Clock::now() - start).count() < slice * 0.9) return;
    }
  }
  void runEnded(const core::RunEnding& ending) override {
    debugger_.runEnded(ending);
    inner_.runEnded(ending);
  }
  void fatalErrorComes(const std::string& message) noexcept override {
    try {
      debugger_.fatalErrorComes(message);
    } catch (...) {
    }
    inner_.fatalErrorComes(message);
  }

 private:
  Debugger& debugger_;
};

}  // namespace vx::debug
