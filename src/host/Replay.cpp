/*
 * Reads a replay script into events ordered by pass. parseReplay takes the text line by line, cuts
 * off comments and peels words from the front of what is left; the argument of a key event goes to
 * parseKeys, which resolves its backslash escapes. The first malformed line ends the parse with an
 * error naming its number, and the events read before it are dropped.
 */
#include "host/Replay.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace vx::host {

namespace {

machine::Keystroke keyOf(uint8_t ascii) { return {ascii, machine::Keyboard::scanCodeFor(ascii)}; }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The whole of `s` must be the number: an empty word, "12x", "+5" and a value too large for long
// long are all refused.
bool parseNumber(std::string_view s, long long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Takes the next word off the front of `rest`: from "at 5 key" it returns "at" and leaves " 5
// key". With only blanks left it returns an empty word, which callers then reject as a missing
// field.
std::string_view nextWord(std::string_view& rest) {
  size_t start = rest.find_first_not_of(" \t");
  if (start == std::string_view::npos) {
    rest = {};
    return {};
  }
  size_t end = rest.find_first_of(" \t", start);
  std::string_view word = rest.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  return word;
}

std::string_view trimmed(std::string_view s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string_view::npos) return {};
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

}  // namespace

std::optional<std::vector<machine::Keystroke>> parseKeys(std::string_view text) {
  std::vector<machine::Keystroke> keys;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\\') {
      keys.push_back(keyOf(uint8_t(c)));
      continue;
    }
    // Steps onto the character after the backslash; a backslash that ends the text is malformed.
    if (++i >= text.size()) return std::nullopt;
    switch (text[i]) {
      case 'r': case 'n': keys.push_back(keyOf(13)); break;
      case 'e': keys.push_back(keyOf(27)); break;
      case 't': keys.push_back(keyOf(9)); break;
      case '\\': keys.push_back(keyOf('\\')); break;
      case 'x': {
        // `i` is at the 'x', and both digits must lie within the text. "\x1b" gives 1 * 16 + 11 =
        // 27, the same key as "\e". The step of 2 ends on the last digit, and the loop moves past
        // it.
        if (i + 2 >= text.size()) return std::nullopt;
        int hi = hexDigit(text[i + 1]), lo = hexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        keys.push_back(keyOf(uint8_t(hi * 16 + lo)));
        i += 2;
        break;
      }
      default: return std::nullopt;
    }
  }
  return keys;
}

platform::Expected<std::vector<ReplayEvent>> parseReplay(std::string_view text) {
  std::vector<ReplayEvent> events;
  size_t lineNumber = 0;
  size_t offset = 0;
  while (offset <= text.size()) {
    size_t end = text.find('\n', offset);
    std::string_view raw = text.substr(offset, end == std::string_view::npos ? std::string_view::npos : end - offset);
    // Going one past the size ends the loop after a last line without a newline. An offset equal
    // to the size still runs once more, for an empty line that is skipped.
    offset = end == std::string_view::npos ? text.size() + 1 : end + 1;
    ++lineNumber;
    std::string_view line = raw;
    // "#" at the start of a line or after a blank starts a comment (a key text writes \x23).
    for (size_t i = 0; i < line.size(); ++i)
      if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
        line = line.substr(0, i);
        break;
      }
    line = trimmed(line);
    if (line.empty() || line[0] == '#') continue;
    auto fail = [&](const std::string& why) { return platform::Error{"line " + std::to_string(lineNumber) + ": " + why}; };
    std::string_view rest = line;
    long long pass = 0;
    // The order of the tests matters, since each nextWord consumes a word. Passes count from 1.
    if (nextWord(rest) != "at" || !parseNumber(nextWord(rest), pass) || pass < 1)
      return fail("expected \"at N EVENT\"");
    ReplayEvent event;
    event.pass = uint64_t(pass);
    std::string_view kind = nextWord(rest);
    // The rest of the line as one piece, so file names and key texts may hold blanks inside; a key
    // text that begins or ends with one writes \x20. `rest` itself is not advanced, which lets the
    // mouse event go on taking words from it.
    std::string_view argument = trimmed(rest);
    if (kind == "key") {
      event.kind = ReplayEvent::Kind::Key;
      auto keys = parseKeys(argument);
      if (!keys) return fail("malformed key escape");
      event.keys = std::move(*keys);
    } else if (kind == "mouse") {
      event.kind = ReplayEvent::Kind::Mouse;
      long long x, y, b;
      if (!parseNumber(nextWord(rest), x) || !parseNumber(nextWord(rest), y) || !parseNumber(nextWord(rest), b) ||
          !trimmed(rest).empty())
        return fail("expected \"mouse X Y BUTTONS\"");
      event.x = int(x);
      event.y = int(y);
      event.buttons = int(b);
    } else if (kind == "screenshot" || kind == "textdump") {
      event.kind = kind == "screenshot" ? ReplayEvent::Kind::Screenshot : ReplayEvent::Kind::TextDump;
      if (argument.empty()) return fail("expected a file name");
      event.file = std::string(argument);
    } else if (kind == "record") {
      event.kind = ReplayEvent::Kind::Record;
      if (argument != "start" && argument != "stop") return fail("expected \"record start\" or \"record stop\"");
      event.start = argument == "start";
    } else {
      return fail("unknown event \"" + std::string(kind) + "\"");
    }
    events.push_back(std::move(event));
  }
  // Lines may come in any order of passes. The sort is stable, so events of the same pass keep the
  // order they were written in, such as a key before a screenshot.
  std::stable_sort(events.begin(), events.end(), [](const ReplayEvent& a, const ReplayEvent& b) { return a.pass < b.pass; });
  return events;
}

}  // namespace vx::host
