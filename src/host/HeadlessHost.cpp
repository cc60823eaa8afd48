#include "host/HeadlessHost.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <system_error>
#include <fstream>

#include "host/CodePage437.h"
#include "host/TextDump.h"
#include "machine/Machine.h"

namespace vx::host {

HeadlessHost::HeadlessHost(machine::Machine& machine, std::vector<ReplayEvent> replay,
                           const volatile std::sig_atomic_t* stopFlag, bool echo)
    : machine_(machine), replay_(std::move(replay)), stopFlag_(stopFlag), echo_(echo) {
  stdinIsTerminal_ = isatty(STDIN_FILENO) != 0;
  machine_.setHostLink(this);
  machine_.textScreen().setListener(this);
  bool bell = isatty(STDOUT_FILENO) != 0;
  machine_.speaker().setListener([bell] {
    if (bell) std::fputc('\a', stdout);
  });
}

HeadlessHost::~HeadlessHost() {
  std::fflush(stdout);
  machine_.textScreen().setListener(nullptr);
  machine_.setHostLink(nullptr);
  machine_.speaker().setListener(nullptr);
}

void HeadlessHost::onChar(uint8_t code) {
  if (echo_) noteOutput(std::fputs(cp437ToUtf8(code).c_str(), stdout) != EOF);
}

void HeadlessHost::onNewline() {
  if (echo_) noteOutput(std::fputc('\n', stdout) != EOF);
}

// Output nobody can take any more (a closed pipe: EPIPE) ends the program as a stop; so does
// any other failure to write it, which is reported.
void HeadlessHost::noteOutput(bool written) {
  if (written || outputError_ != 0) return;
  outputError_ = errno != 0 ? errno : EIO;
  if (outputError_ != EPIPE && !signalled())
    std::cerr << "voranex: cannot write to standard output: " << std::system_category().message(outputError_)
              << std::endl;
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
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  if (poll(&fd, 1, block ? -1 : 0) <= 0) return;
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
  noteOutput(std::fflush(stdout) == 0);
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
  noteOutput(std::fflush(stdout) == 0);
  pollStandardInput(true);
  return machine_.keyboard().hasKey() || !stdinEnded_;
}

}  // namespace vx::host
