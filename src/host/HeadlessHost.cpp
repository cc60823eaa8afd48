#include "host/HeadlessHost.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <limits>

#include "host/CodePage437.h"
#include "machine/Machine.h"

namespace vx::host {

HeadlessHost::HeadlessHost(machine::Machine& machine, std::vector<ReplayEvent> replay, StopSignal stop, bool echo)
    : machine_(machine), replay_(std::move(replay)), stop_(stop), echo_(echo), output_(stop) {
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

void HeadlessHost::onText(std::string_view codes) {
  if (!echo_ || codes.empty()) return;
  if (beforeEcho) beforeEcho();
  lineOpen_ = true;
  if (std::all_of(codes.begin(), codes.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
    write(codes);  // printable ASCII is its own UTF-8
    return;
  }
  echoed_.clear();
  for (char code : codes) appendCp437AsUtf8(echoed_, uint8_t(code));
  write(echoed_);
}

void HeadlessHost::onNewline() {
  if (!echo_) return;
  if (beforeEcho) beforeEcho();
  write("\n");
  lineOpen_ = false;
}

void HeadlessHost::writeLine(std::string_view line) {
  if (lineOpen_) write("\n");
  lineOpen_ = false;
  write(line);
  write("\n");
}

void HeadlessHost::write(std::string_view text) {
  if (echoTo)
    echoTo(text);
  else
    output_.write(text);
}

core::PassPlan HeadlessHost::beforePass(uint64_t pass) {
  if (stopRequested()) return {true, pass};
  while (next_ < replay_.size() && replay_[next_].pass <= pass) apply(replay_[next_++]);
  if (next_ < replay_.size()) return {false, replay_[next_].pass};
  return {};
}

// A terminal in the background can still bring keys once it is brought to the foreground.
bool HeadlessHost::inputPossible() { return next_ < replay_.size() || !stdinEnded_; }

// Replayed input comes by pass number, so waiting brings none of it: the wait ends at once.
void HeadlessHost::waitForInput(double seconds) {
  if (stopRequested() || next_ < replay_.size()) return;
  output_.flush();
  const int milliseconds = int(std::ceil(std::clamp(seconds, 0.0, 1.0) * 1000));
  if (standardInputLive())
    pollStandardInput(milliseconds);
  else
    pollInSlices(false, milliseconds);
}

// A wait inside a statement: the time itself (a retrace to come), to the microsecond, with the
// keys typed meanwhile; replayed events wait for their pass.
void HeadlessHost::waitInStatement(double seconds) {
  if (stopRequested()) return;
  output_.flush();
  const bool onInput = standardInputLive() && !machine_.keyboard().hasKey();
  if (waitPrecisely(onInput, seconds) && onInput) pollStandardInput(0);
}

// ppoll() on standard input, or on nothing, until `seconds` have passed (infinity: until a
// signal), in slices between which a stop is looked for. True when standard input can be read.
bool HeadlessHost::waitPrecisely(bool onInput, double seconds) const {
  using namespace std::chrono;
  constexpr double kSecondsBetweenLooks = 0.02;
  const auto start = steady_clock::now();
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  for (;;) {
    const double left = seconds - duration<double>(steady_clock::now() - start).count();
    if (left <= 0) return false;
    const double slice = std::min(left, kSecondsBetweenLooks);
    timespec wait{0, long(slice * 1e9)};
    if (ppoll(onInput ? &fd : nullptr, onInput ? 1 : 0, &wait, nullptr) > 0) return true;
    if (signalled()) return false;
  }
}

// Standard input can still bring keys: it has not ended, and a terminal is read only while
// the program is in its foreground (a background read would stop the program).
bool HeadlessHost::standardInputLive() const {
  if (stdinEnded_) return false;
  return !stdinIsTerminal_ || tcgetpgrp(STDIN_FILENO) == getpgrp();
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
    case ReplayEvent::Kind::Record:
      if (onRecord) onRecord(event.start);
      break;
    case ReplayEvent::Kind::TextDump:
      if (onTextDump) onTextDump(event.file);
      break;
  }
}

// poll() on standard input, or on nothing (a plain wait), for up to `milliseconds` (-1: no
// limit), in slices between which a stop is looked for: a signal that came just before the poll
// would not interrupt it. True when standard input can be read.
bool HeadlessHost::pollInSlices(bool onInput, int milliseconds) const {
  constexpr int kMillisecondsBetweenLooks = 20;
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  for (int left = milliseconds;;) {
    const int slice = left < 0 ? kMillisecondsBetweenLooks : std::min(left, kMillisecondsBetweenLooks);
    if (poll(onInput ? &fd : nullptr, onInput ? 1 : 0, slice) > 0) return true;
    if (signalled() || (left >= 0 && (left -= slice) <= 0)) return false;
  }
}

void HeadlessHost::pollStandardInput(int milliseconds) {
  if (stdinEnded_ || (milliseconds >= 0 && !standardInputLive())) return;
  if (!pollInSlices(true, milliseconds)) return;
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

bool HeadlessHost::finishOutput() {
  output_.flush();
  return !output_.failed();
}

bool HeadlessHost::service() {
  if (stopRequested()) return false;
  output_.flush();
  if (!machine_.keyboard().hasKey()) pollStandardInput(0);
  return true;
}

bool HeadlessHost::keysPossible() {
  if (machine_.keyboard().hasKey()) return true;
  for (size_t i = next_; i < replay_.size(); ++i)
    if (replay_[i].kind == ReplayEvent::Kind::Key) return true;
  pollStandardInput(0);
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
  pollStandardInput(-1);
  return machine_.keyboard().hasKey() || !stdinEnded_;
}

}  // namespace vx::host
