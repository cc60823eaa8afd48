#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/ScriptEntry.h"
#include "core/Tokenizer.h"
#include "desktop/DesktopTables.h"

namespace vx::platform {
class Platform;
}

namespace vx::core {

class Interpreter;

// When the main loop may wait between passes.
//
// Timing is no part of a script's meaning (the PC it was written for ran at any speed), so the
// loop may wait between two passes whenever no script could tell the wait from none. That holds
// when the passes since the last change have come round in a cycle:
//
//  1. They changed nothing. No variable took another value (storing the value it already holds
//     is no change) and no variable record was added; nothing was written to the screen (video
//     memory, the text screen and its cursor, the palette, the display start, the mode), to
//     memory, to the ports or to extended memory; no key was taken from the keyboard buffer;
//     nothing beeped.
//  2. Everything else that decides what the scripts do next is back where it was at an earlier
//     look: every script's status, file position, loop stack, colours and text position, the
//     highest script number, the token buffer (leftovers included) and the tokenizer's values,
//     the exclusive section, the memory segment, the random generator, and the desktop's state,
//     event, mouse reading, active window and window count.
//
// Such passes only looked (at "event", "eventid", "inkey$", the mouse, the shift flags, memory,
// the clock) and found nothing new; run again with the same input and the same clock they
// would do the same nothing again. So the loop may wait until input arrives (a key, the mouse,
// a closed window, a signal), or until what the scripts read of the clock would read
// differently ("time$" at its next rounded second, "date$" at midnight, the BIOS tick count at
// 0040:006C at its next tick, 18.2 a second; "randomize timer" at once), or for kLongestWait,
// whichever comes first. A script that computes changes something on every round, so it never
// waits; nor does one that walks through lines without coming round.
//
// The cycle is found with Brent's method: the state at an anchor look is compared with the
// state at each later look; the anchor moves on after 1, 2, 4, 8, ... looks, and any change
// sets it afresh. A cycle of any length is found within about twice its length (plus the lines
// before it) after the last change.
class IdleRule {
 public:
  // The longest single wait: the bound on how late anything the rule cannot see (a file another
  // program changes, a clock that jumps) is noticed.
  static constexpr double kLongestWait = 0.1;

  IdleRule(Interpreter& interpreter, platform::Platform& platform);
  ~IdleRule();
  IdleRule(const IdleRule&) = delete;
  IdleRule& operator=(const IdleRule&) = delete;

  // Looks at the loop between passes (after the desktop step that follows a pass). True when
  // the passes since the last change have come round without changing anything: a wait is due.
  bool allowsWait();
  // Seconds until what the scripts read of the clock during the cycle would read differently;
  // infinity when they read nothing of it.
  double secondsUntilClockChange() const;
  // After a wait: the cycle must come round again, and its reading of the clock is watched
  // afresh, before the next wait.
  void waited();

 private:
  // What decides the scripts' next steps, beside what the change counts follow.
  struct State {
    std::vector<ScriptEntry> scripts;
    std::vector<uint32_t> positions;  // of the running scripts, 0 for the others
    int16_t highestScript = 0;
    LineState line;
    uint16_t memorySegment = 0;
    uint32_t random = 0;
    std::vector<std::string> tokens;
    int tokenCount = 0;
    desktop::DesktopStatus desktop;
    int16_t activeWindow = 0, windowCount = 0;
    bool operator==(const State& other) const;
  };

  uint64_t changes() const;
  State capture() const;
  void anchorAt(State state);

  Interpreter& interpreter_;
  platform::Platform& platform_;
  uint64_t lastChanges_ = 0;
  bool anchored_ = false;
  State anchor_;
  uint64_t power_ = 1, looksSinceAnchor_ = 0;
};

}  // namespace vx::core
