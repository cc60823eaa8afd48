#include "host/HeadlessHost.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "host/CodePage437.h"
#include "host/TextDump.h"
#include "machine/Machine.h"

namespace vx::host {

HeadlessHost::HeadlessHost(machine::Machine& machine, std::vector<ReplayEvent> replay,
                           const volatile std::sig_atomic_t* stopFlag, bool echo)
    : machine_(machine), replay_(std::move(replay)), stopFlag_(stopFlag), echo_(echo), output_(stopFlag) {
  stdinIsTerminal_ = isatty(STDIN_FILENO) != 0;
  machine_.setHostLink(this);
  machine_.textScreen().setListener(this);
  bool bell = isatty(STDOUT_FILENO) != 0;
  machine_.speaker().setListener([this, bell] {
    if (bell) output_.write("\a");
  });
}

HeadlessHost::~HeadlessHost() {
  output_.flush();
  machine_.textScreen().setListener(nullptr);
  machine_.setHostLink(nullptr);
  machine_.speaker().setListener(nullptr);
}

void HeadlessHost::onChar(uint8_t code) {
  if (echo_) output_.write(cp437ToUtf8(code));
}

void HeadlessHost::onNewline() {
  if (echo_) output_.write("\n");
}

core::PassPlan HeadlessHost::beforePass(uint64_t pass) {
  constexpr uint64_t kPassesBetweenStopChecks = 256;
  if (stopRequested()) return {true, pass};
  while (next_ < replay_.size() && replay_[next_].pass <= pass) apply(replay_[next_++]);
  uint64_t next = pass + kPassesBetweenStopChecks;
  if (next_ < replay_.size() && replay_[next_].pass < next) next = replay_[next_].pass;
  return {false, next};
}

void HeadlessHost::apply(const ReplayEvent& event) {
  switch (event.kind) {
    case ReplayEvent::Kind::Key:
      for (auto key : event.keys) machine_.keyboard().push(key);
      break;
    case ReplayEvent::Kind::Mouse:
      if (onMouse) onMouse(event.x, event.y, event.buttons);
      break;
    case ReplayEvent::Kind::Screenshot:
      if (onScreenshot) onScreenshot(event.file);
      break;
    case ReplayEvent::Kind::TextDump: {
      std::ofstream out(event.file, std::ios::binary);
      out << textDump(machine_.textScreen());
      break;
    }
  }
}

void HeadlessHost::pollStandardInput(bool block) {
  if (stdinEnded_ || (stdinIsTerminal_ && !block)) return;
  // A blocking wait looks for a stop every few milliseconds: a signal that came just before it
  // would not interrupt it.
  constexpr int kMillisecondsBetweenLooks = 20;
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  while (poll(&fd, 1, block ? kMillisecondsBetweenLooks : 0) <= 0)
    if (!block || signalled()) return;
  char buffer[4096];
  ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
  if (n < 0 && errno == EINTR) return;  // a signal: looked at by the caller
  if (n <= 0) {
    stdinEnded_ = true;
    return;
  }
  for (ssize_t i = 0; i < n; ++i) {
    uint8_t c = uint8_t(buffer[i]);
    if (c == '\n') {
      if (i > 0 && buffer[i - 1] == '\r') continue;
      c = '\r';
    }
    machine_.keyboard().push({c, machine::Keyboard::scanCodeFor(c)});
  }
}

bool HeadlessHost::service() {
  if (stopRequested()) return false;
  output_.flush();
  if (!machine_.keyboard().hasKey()) pollStandardInput(false);
  return true;
}

bool HeadlessHost::keysPossible() {
  if (machine_.keyboard().hasKey()) return true;
  for (size_t i = next_; i < replay_.size(); ++i)
    if (replay_[i].kind == ReplayEvent::Kind::Key) return true;
  pollStandardInput(false);
  return machine_.keyboard().hasKey() || !stdinEnded_;
}

bool HeadlessHost::awaitInput() {
  if (stopRequested()) return false;
  // While the program waits for a key, the passes stand still: the next replayed key comes now.
  for (size_t i = next_; i < replay_.size(); ++i) {
    if (replay_[i].kind != ReplayEvent::Kind::Key) continue;
    while (next_ <= i) apply(replay_[next_++]);
    return true;
  }
  output_.flush();
  pollStandardInput(true);
  return machine_.keyboard().hasKey() || !stdinEnded_;
}

}  // namespace vx::host
