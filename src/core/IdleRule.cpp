/*
 * Tells whether the scripts are going round without effect, by comparing snapshots of the
 * interpreter and desktop taken between passes. allowsWait checks the change counters first, and
 * only when they stand still does it capture a state and compare it with the anchor. After a wait,
 * waited has to be called so that the search for a cycle starts again.
 */
#include "core/IdleRule.h"

#include <limits>

#include "core/Interpreter.h"
#include "platform/Platform.h"

namespace vx::core {

namespace {

// The whole loop stack is compared, including what closed levels left above loopDepth. Such
// remains can delay a match but cannot cause a false one.
bool sameEntry(const ScriptEntry& a, const ScriptEntry& b) {
  return a.status == b.status && a.foreColour == b.foreColour && a.backColour == b.backColour &&
         a.loopStack == b.loopStack && a.loopDepth == b.loopDepth && a.textX == b.textX && a.textY == b.textY;
}

bool sameLine(const LineState& a, const LineState& b) {
  return a.comparisonIndex == b.comparisonIndex && a.exclusiveScript == b.exclusiveScript &&
         a.semicolonSeen == b.semicolonSeen;
}

}  // namespace

bool IdleRule::State::operator==(const State& o) const {
  // The sizes must agree before the loop, which indexes both vectors with the same i.
  if (scripts.size() != o.scripts.size()) return false;
  for (size_t i = 0; i < scripts.size(); ++i)
    if (!sameEntry(scripts[i], o.scripts[i])) return false;
  return positions == o.positions && highestScript == o.highestScript && sameLine(line, o.line) &&
         memorySegment == o.memorySegment && random == o.random && tokens == o.tokens &&
         tokenCount == o.tokenCount && desktop == o.desktop && activeWindow == o.activeWindow &&
         windowCount == o.windowCount;
}

// changes() reads both references, so they must stay declared ahead of lastChanges_ in the class.
IdleRule::IdleRule(Interpreter& interpreter, platform::Platform& platform)
    : interpreter_(interpreter), platform_(platform), lastChanges_(changes()) {}

IdleRule::~IdleRule() = default;

uint64_t IdleRule::changes() const { return platform_.changes() + interpreter_.variables().changes(); }

IdleRule::State IdleRule::capture() const {
  Interpreter& in = interpreter_;
  State s;
  s.highestScript = in.highestScript();
  for (int16_t n = 1; n <= s.highestScript; ++n) {
    const Script* script = in.script(n);
    // A number without a script still gets a default entry, which keeps index n - 1 standing for
    // script n in both vectors.
    s.scripts.push_back(script != nullptr ? script->entry : ScriptEntry{});
    s.positions.push_back(script != nullptr && script->running() ? script->copy.position() : 0);
  }
  s.line = in.lineState();
  s.memorySegment = in.memorySegment();
  s.random = in.random().state();
  const expr::TokenBuffer& tokens = in.tokens();
  s.tokens.reserve(size_t(tokens.size()));
  // Runs to size(), not count(), to take in the leftovers, and copies the text because the
  // buffer's tokens may refer to a line that is soon gone.
  for (int k = 0; k < tokens.size(); ++k) s.tokens.emplace_back(tokens.get(k));
  s.tokenCount = tokens.count();
  s.desktop = in.desktop().status();
  s.activeWindow = in.desktop().tables().activeWindow;
  s.windowCount = in.desktop().tables().windowCount;
  return s;
}

void IdleRule::anchorAt(State state) {
  anchor_ = std::move(state);
  looksSinceAnchor_ = 0;
  // What the cycle reads of the clock is watched from its start.
  platform_.console().clearClockWatch();
}

// With a cycle of three passes and no changes, look 1 sets the anchor, look 2 moves it with power
// 2, and look 4 moves it with power 4. Look 7 then equals look 4 and the answer is true.
bool IdleRule::allowsWait() {
  const uint64_t now = changes();
  // Returning before capture() spares busy scripts the cost of a snapshot on every pass.
  if (now != lastChanges_) {
    lastChanges_ = now;
    anchored_ = false;
    return false;
  }
  State state = capture();
  if (!anchored_) {
    anchored_ = true;
    power_ = 1;
    anchorAt(std::move(state));
    return false;
  }
  if (state == anchor_) return true;
  if (++looksSinceAnchor_ == power_) {
    power_ *= 2;
    anchorAt(std::move(state));
  }
  return false;
}

double IdleRule::secondsUntilClockChange() const { return platform_.console().secondsUntilClockChange(); }

// The cycle is found afresh: whatever the wait let in is seen by at least one more round.
void IdleRule::waited() {
  anchored_ = false;
  platform_.console().clearClockWatch();
}

}  // namespace vx::core
