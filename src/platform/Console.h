#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "machine/Keyboard.h"

namespace vx::machine {
class Machine;
}

namespace vx::platform {

// The text screen, keyboard, clock and speaker as the interpreter uses them.
// Rows and columns are 1-based.
class Console {
 public:
  explicit Console(machine::Machine& machine) : machine_(machine) {}

  void clearScreen();
  void moveCursor(int row, int column);
  int cursorRow() const;
  int cursorColumn() const;
  // Text-mode colour numbers: foreground 0-15 (16-31 blink), background 0-7.
  void setColours(int foreground, int background);
  void writeText(std::string_view text, bool lineBreak);

  // Shows the prompt and reads one typed line (Enter ends it; the text comes back as typed).
  // A line cut short because no more input can come is returned as far as it was typed.
  std::string readLine(std::string_view prompt);
  // The keys waiting, typed into `line` as readLine types them (Backspace rubs out, extended
  // keys type nothing); true once Enter came (the line ended on the screen). Never blocks.
  bool typeLine(std::string& line);

  // A waiting key, taken out of the buffer; nothing when none waits. Never blocks.
  std::optional<machine::Keystroke> takeKey();
  // The text of a keystroke as "inkey$" gives it: one character, or NUL and the scan code.
  static std::string keyText(machine::Keystroke key);
  // Blocks until a key is pressed; ends the program (status 4) when none can ever come.
  machine::Keystroke waitKey();
  // Ends the program (status 4) when the user asked to stop; otherwise lets the host run.
  void serviceHost();
  // One step of a long piece of work within a line (a token evaluated, a line skipped): every
  // so many steps the host runs, so that a stop is answered within a few milliseconds even in
  // the middle of a line that runs for seconds.
  void pace() {
    if (++stepsSinceService_ >= kStepsBetweenServices) {
      stepsSinceService_ = 0;
      serviceHost();
    }
  }
  // So many steps at once (lines run back to back, counted as they went).
  void pace(int steps) {
    stepsSinceService_ += steps;
    if (stepsSinceService_ >= kStepsBetweenServices) {
      stepsSinceService_ = 0;
      serviceHost();
    }
  }
  // Whether a key can still arrive at all.
  bool keysPossible();

  double secondsSinceMidnight();
  std::string timeText();  // hh:mm:ss, hundredths of 50 or more round the seconds up
  std::string dateText();  // mm-dd-yyyy
  // The three readings above note when what they read would read differently; this is the
  // time until the first of those moments since the watch was last cleared (0 when it has
  // passed; infinity when nothing was read).
  double secondsUntilClockChange();
  void clearClockWatch();
  void beep();

 private:
  static constexpr int kStepsBetweenServices = 8192;

  machine::Machine& machine_;
  int stepsSinceService_ = 0;
};

}  // namespace vx::platform
