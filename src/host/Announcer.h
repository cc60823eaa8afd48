#pragma once
#include <string>
#include <vector>

#include "host/DesktopView.h"
#include "host/TextChanges.h"

namespace vx::machine {
class MouseDriver;
class TextScreen;
}

namespace vx::host {

// What a screen reader hears, from what the system knows: the desktop's changes in words
// (a window opened, made active, moved; a button added, pressed; what the pointer is on) and
// the text screen's new lines. Each look says only what changed since the one before; a look
// at an unchanged desktop costs a comparison of its marks.
class Announcer {
 public:
  // The desktop's changes, with `pointer` where the mouse is, added to `said`; whether the
  // desktop changed since the last look.
  bool lookAtDesktop(const DesktopView& view, ScreenPoint pointer, std::vector<std::string>& said);
  // The same with the pointer where the mouse driver has it, before a pass: whether the
  // desktop changed or the mouse reported since the last such look, after which the next pass
  // is to be looked at too (a press may come and go within a step or two, and only the mouse
  // brings one).
  bool lookBeforePass(const DesktopView& view, const machine::MouseDriver& mouse, std::vector<std::string>& said);
  // The text screen's new and changed lines (TextChanges), added to `said`.
  void lookAtText(const machine::TextScreen& screen, std::vector<std::string>& said) { text_.look(screen, said); }

  // The desktop as the last look saw it.
  const DesktopSeen& desktop() const { return seen_; }

 private:
  void sayChanges(const DesktopSeen& now, std::vector<std::string>& said) const;
  void sayPointer(ScreenPoint pointer, std::vector<std::string>& said);

  bool looked_ = false;
  DesktopMarks marks_;
  DesktopSeen seen_;
  int pointerOn_ = 0;  // what the pointer was on: a button's id, minus a title bar's window
  uint64_t mouseReports_ = 0;
  TextChanges text_;
};

}  // namespace vx::host
