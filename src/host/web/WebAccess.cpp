/*
 * Turns keys and the page's button presses into mouse reports, gathers lines to be spoken,
 * describes the screen as JSON and swaps frames for high contrast. All but press() depend on a
 * switch. beforePass() and takeSaid() add to the same list of lines, which takeSaid() hands over
 * and empties. takeDescription() does not look at the desktop itself but uses what the announcer
 * holds, so it belongs after takeSaid().
 */
#include "host/web/WebAccess.h"

#include "host/TextChanges.h"
#include "machine/Machine.h"

namespace vx::host {

namespace {

// Quotes, backslashes and control characters are escaped: a newline, code 10, gives the hex digits
// 0 and a, so it ends in 000a. Bytes from 0x80 up pass unchanged, so the text must already be
// UTF-8.
void appendJsonString(std::string& out, const std::string& text) {
  out += '"';
  for (char c : text) {
    // Where char is signed, a byte from 0x80 up would be negative and count as a control character
    // without this cast.
    const auto code = uint8_t(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (code < 0x20) {
      static const char* kHex = "0123456789abcdef";
      out += "\\u00";
      out += kHex[code >> 4];
      out += kHex[code & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

std::string describedAsJson(const DesktopSeen& desktop, const machine::Machine& machine) {
  std::string out = "{\"desktop\":{\"shown\":";
  out += desktop.shown ? "true" : "false";
  out += ",\"windows\":[";
  for (size_t w = 0; w < desktop.windows.size(); ++w) {
    const WindowSeen& window = desktop.windows[w];
    if (w > 0) out += ',';
    out += "{\"number\":" + std::to_string(window.number) + ",\"title\":";
    appendJsonString(out, window.title);
    out += ",\"active\":";
    out += window.active ? "true" : "false";
    out += ",\"buttons\":[";
    for (size_t b = 0; b < window.buttons.size(); ++b) {
      const ButtonSeen& button = window.buttons[b];
      if (b > 0) out += ',';
      out += "{\"id\":" + std::to_string(button.id) + ",\"label\":";
      appendJsonString(out, button.label);
      out += ",\"pressed\":";
      out += button.pressed ? "true" : "false";
      out += ",\"reachable\":";
      // A button without a press point is one that press() answers with false.
      out += button.pressPoint ? "true" : "false";
      out += '}';
    }
    out += "]}";
  }
  const auto& screen = machine.textScreen();
  out += "]},\"showsText\":";
  out += machine.video().showsText() ? "true" : "false";
  out += ",\"cursor\":{\"row\":" + std::to_string(screen.cursorRow()) + ",\"column\":" +
         std::to_string(screen.cursorColumn()) + "},\"text\":[";
  const std::vector<std::string> lines = textLines(screen);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += ',';
    appendJsonString(out, lines[i]);
  }
  out += "]}";
  return out;
}

}  // namespace

WebAccess::WebAccess(const desktop::Desktop* desktop) {
  // Without a desktop the view stays empty, and key(), press() and beforePass() return false.
  if (desktop != nullptr) desktop_.emplace(*desktop);
}

bool WebAccess::key(const WebKeyEvent& event, const WebModifiers& modifiers, const machine::Machine& machine,
                    MouseQueue& queue) {
  // False leaves the key to the caller, which then types it; on the text screen the keys therefore
  // keep typing.
  if (!switches_.mouseKeys || !desktop_ || machine.video().showsText()) return false;
  const auto pointerKey = pointerKeyFor(specialKeyOf(event), event.key == " ", modifiers.held());
  if (!pointerKey) return false;
  const DesktopSeen seen = desktop_->describe();
  if (!seen.shown) return false;
  if (event.down) keys_.press(*pointerKey, modifiers.held().shift(), seen, machine.mouse(), queue);
  return true;  // its release too is no key of the scripts'
}

bool WebAccess::press(int id, int window, const machine::Machine& machine, MouseQueue& queue) {
  if (!desktop_) return false;
  const DesktopSeen seen = desktop_->describe();
  std::optional<ScreenPoint> point;
  for (const WindowSeen& w : seen.windows) {
    // Id 0 is kept for title bars, so a button with that id is never matched. A window or button
    // without a point leaves nothing to press.
    if (id == 0 && w.number == window) point = w.titlePoint;
    for (const ButtonSeen& b : w.buttons)
      if (id != 0 && b.id == id) point = b.pressPoint;
  }
  if (!point) return false;
  // The move must not change the buttons, so it repeats those of the last report in the queue, or
  // the mouse's present ones when none waits. Taking the present ones while reports wait could
  // undo a press or release still to come.
  const MouseQueue::Report* waiting = queue.last();
  const uint16_t buttons = waiting != nullptr ? waiting->buttons : machine.mouse().buttons();
  queue.push({point->x, point->y, buttons});
  // The click is queued after the move, so the pointer is on the target when the button goes down.
  keys_.press(PointerKey::Click, false, seen, machine.mouse(), queue);
  return true;
}

bool WebAccess::beforePass(const machine::Machine& machine) {
  if (!switches_.speak || !desktop_) return false;
  return announcer_.lookBeforePass(*desktop_, machine.mouse(), said_);
}

std::string WebAccess::takeSaid(const machine::Machine& machine) {
  std::string out;
  if (!switches_.speak) return out;
  const auto& mouse = machine.mouse();
  if (desktop_) announcer_.lookAtDesktop(*desktop_, {mouse.x(), mouse.y()}, said_);
  announcer_.lookAtText(machine.textScreen(), said_);
  // Each line ends with a newline, the last one too; an empty string means nothing was said.
  for (const std::string& line : said_) out += line + "\n";
  said_.clear();
  return out;
}

std::optional<std::string> WebAccess::takeDescription(const machine::Machine& machine) {
  if (!switches_.speak) return std::nullopt;
  std::string now = describedAsJson(announcer_.desktop(), machine);
  // The JSON is never empty, so the first call with `speak` on always returns a description.
  if (now == described_) return std::nullopt;
  described_ = now;
  return now;
}

// The result refers either to the argument or to a member that the next high-contrast call
// overwrites, so it has to be used before then.
const RgbImage& WebAccess::shown(const RgbImage& picture) {
  if (!switches_.highContrast) return picture;
  contrast_.apply(picture, contrastPicture_);
  return contrastPicture_;
}

}  // namespace vx::host
