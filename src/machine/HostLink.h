#pragma once

namespace vx::machine {

// What the emulated PC needs from whatever shows it. The machine never knows which front end
// that is; the front end implements this.
class HostLink {
 public:
  virtual ~HostLink() = default;
  // Lets the host deliver pending input and keep its window alive; never blocks.
  // False when the user asked the program to stop.
  virtual bool service() { return true; }
  // Blocks until more input may have arrived (a key, a mouse event).
  // False when no input can ever arrive, or the user asked to stop.
  virtual bool awaitInput() { return false; }
  // Whether a key can still arrive at all (never blocks).
  virtual bool keysPossible() { return true; }
};

}  // namespace vx::machine
