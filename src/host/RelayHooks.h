#pragma once
#include "core/RunHooks.h"

namespace vx::host {

// A front end's hooks with something done on the way: every call goes on to the front end.
class RelayHooks : public core::RunHooks {
 public:
  explicit RelayHooks(core::RunHooks& inner) : inner_(inner) {}

  core::PassPlan beforePass(uint64_t pass) override { return inner_.beforePass(pass); }
  bool userCanAct() override { return inner_.userCanAct(); }
  bool stopRequested() const override { return inner_.stopRequested(); }
  bool inputPossible() override { return inner_.inputPossible(); }
  void waitForInput(double seconds) override { inner_.waitForInput(seconds); }
  void waitInStatement(double seconds) override { inner_.waitInStatement(seconds); }
  bool waitsInPlace() const override { return inner_.waitsInPlace(); }
  void runEnded(const core::RunEnding& ending) override { inner_.runEnded(ending); }
  void fatalErrorComes(const std::string& message) noexcept override { inner_.fatalErrorComes(message); }

 protected:
  core::RunHooks& inner_;
};

}  // namespace vx::host
