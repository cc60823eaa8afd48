#pragma once
#include <functional>

namespace vx::machine {

// The PC speaker. A front end that can make sound listens for beeps.
class Speaker {
 public:
  void beep() {
    ++beeps_;
    if (listener_) listener_();
  }
  long beeps() const { return beeps_; }
  void setListener(std::function<void()> l) { listener_ = std::move(l); }

 private:
  long beeps_ = 0;
  std::function<void()> listener_;
};

}  // namespace vx::machine
