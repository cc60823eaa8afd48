/*
 * Gives a program its text screen, keyboard, clock and beep by passing each request to the
 * machine's devices. Waits for keys alternate between servicing the host and sleeping in
 * awaitInput, and call stopProgram when service returns false. Each clock reading also registers
 * the moment its result goes out of date, which secondsUntilClockChange turns into a delay until
 * clearClockWatch drops it.
 */
#include "platform/Console.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "machine/Machine.h"
#include "platform/Errors.h"

namespace vx::platform {

void Console::clearScreen() { machine_.textScreen().clear(); }

void Console::moveCursor(int row, int column) { machine_.textScreen().setCursor(row - 1, column - 1); }

int Console::cursorRow() const { return machine_.textScreen().cursorRow() + 1; }

int Console::cursorColumn() const { return machine_.textScreen().cursorColumn() + 1; }

// Foregrounds 16 to 31 are colours 0 to 15 with the top attribute bit set: foreground 20 on
// background 1 gives 94h.
void Console::setColours(int foreground, int background) {
  uint8_t attribute = uint8_t(((background & 7) << 4) | (foreground & 15) | ((foreground & 16) ? 0x80 : 0));
  machine_.textScreen().setAttribute(attribute);
}

void Console::writeText(std::string_view text, bool lineBreak) {
  machine_.textScreen().write(text);
  if (lineBreak) machine_.textScreen().newline();
}

// The line outlives each typeLine call, so typing resumes where the keys ran out. When no more
// input can come, the text typed so far is returned.
std::string Console::readLine(std::string_view prompt) {
  machine_.textScreen().write(prompt);
  std::string line;
  while (!typeLine(line)) {
    if (!machine_.host().service()) stopProgram();
    if (!machine_.host().awaitInput()) {
      machine_.textScreen().newline();
      break;
    }
  }
  return line;
}

bool Console::typeLine(std::string& line) {
  auto& screen = machine_.textScreen();
  while (std::optional<machine::Keystroke> key = takeKey()) {
    if (key->ascii == '\r') {
      screen.newline();
      return true;
    }
    if (key->ascii == 8) {
      // Backspace on an empty line does nothing, which keeps the prompt from being erased.
      if (!line.empty()) {
        line.pop_back();
        screen.write("\b \b");
      }
      continue;
    }
    if (key->ascii == 0) continue;  // extended keys type nothing
    line += char(key->ascii);
    screen.write(std::string_view(line).substr(line.size() - 1));
  }
  return false;
}

std::optional<machine::Keystroke> Console::takeKey() {
  if (!machine_.keyboard().hasKey()) machine_.host().service();
  return machine_.keyboard().take();
}

std::string Console::keyText(machine::Keystroke key) {
  if (key.ascii != 0) return std::string(1, char(key.ascii));
  // The braces build a string of two characters, so the leading zero is kept.
  return std::string{'\0', char(key.scan)};
}

machine::Keystroke Console::waitKey() {
  for (;;) {
    if (auto key = machine_.keyboard().take()) return *key;
    if (!machine_.host().service()) stopProgram();
    // The service call may have queued a key; sleeping now would leave it waiting for further
    // input.
    if (machine_.keyboard().hasKey()) continue;
    if (!machine_.host().awaitInput()) stopProgram();
  }
}

bool Console::keysPossible() { return machine_.host().keysPossible(); }

void Console::serviceHost() {
  if (!machine_.host().service()) stopProgram();
}

double Console::secondsSinceMidnight() {
  double now = machine_.clock().secondsSinceMidnight();
  machine_.clock().watchUntil(now);  // reads differently at once
  return now;
}

std::string Console::timeText() {
  auto& clock = machine_.clock();
  // Rounds to the nearest second, so the text next changes half a second after the rounded value:
  // 10.2 shows 10 and is watched until 10.5.
  const double rounded = std::floor(clock.secondsSinceMidnight() + 0.5);
  clock.watchUntil(rounded + 0.5);
  // 86399.6 rounds up to 86400, which the remainder turns into 00:00:00.
  long seconds = std::lround(rounded) % 86400;
  char text[16];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

std::string Console::dateText() {
  machine_.clock().watchUntil(86400);  // the next midnight
  machine::CalendarDate d = machine_.clock().date();
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", d.month % 100, d.day % 100, d.year % 10000);
  return text;
}

double Console::secondsUntilClockChange() {
  auto& clock = machine_.clock();
  const double watched = clock.watchedChange();
  if (watched == std::numeric_limits<double>::infinity()) return watched;
  // A watched moment that has already passed gives 0, not a negative delay.
  return std::max(0.0, watched - clock.secondsSinceMidnight());
}

void Console::clearClockWatch() { machine_.clock().clearWatch(); }

void Console::beep() { machine_.speaker().beep(); }

}  // namespace vx::platform
