/*
 * Turns the difference between two looks at the desktop into phrases to be spoken. A look
 * describes the desktop anew only when its marks differ from the stored ones, compares that
 * description with the stored one, and then stores it. The pointer is checked last, against the
 * description just stored, so both kinds of phrase speak of the same desktop.
 */
#include "host/Announcer.h"

#include <algorithm>

#include "machine/MouseDriver.h"

namespace vx::host {

namespace {

const ButtonSeen* findButton(const WindowSeen& window, int id) {
  for (const ButtonSeen& b : window.buttons)
    if (b.id == id) return &b;
  return nullptr;
}

// The windows in the order they were opened (their numbers), for saying what is new.
std::vector<const WindowSeen*> byNumber(const DesktopSeen& desktop) {
  // The pointers lead into the caller's desktop, which must outlive the list.
  std::vector<const WindowSeen*> windows;
  for (const WindowSeen& w : desktop.windows) windows.push_back(&w);
  std::sort(windows.begin(), windows.end(), [](auto* a, auto* b) { return a->number < b->number; });
  return windows;
}

const WindowSeen* activeWindow(const DesktopSeen& desktop) {
  for (const WindowSeen& w : desktop.windows)
    if (w.active) return &w;
  return nullptr;
}

}  // namespace

bool Announcer::lookAtDesktop(const DesktopView& view, ScreenPoint pointer, std::vector<std::string>& said) {
  const DesktopMarks marks = view.marks();
  // The first look counts as a change even if the marks equal their default values.
  const bool changed = !looked_ || marks != marks_;
  if (changed) {
    DesktopSeen now = view.describe();
    // This must come before seen_ is replaced, because the old description is what the new one is
    // compared with.
    sayChanges(now, said);
    seen_ = std::move(now);
    marks_ = marks;
    looked_ = true;
  }
  // Runs on an unchanged desktop too, since the pointer can move by itself; its phrases do not
  // affect the result.
  sayPointer(pointer, said);
  return changed;
}

bool Announcer::lookBeforePass(const DesktopView& view, const machine::MouseDriver& mouse,
                               std::vector<std::string>& said) {
  const bool changed = lookAtDesktop(view, {mouse.x(), mouse.y()}, said);
  const bool reported = mouse.reports() != mouseReports_;
  mouseReports_ = mouse.reports();
  return changed || reported;
}

void Announcer::sayChanges(const DesktopSeen& now, std::vector<std::string>& said) const {
  if (!now.shown) {
    if (seen_.shown) said.push_back("desktop closed");
    return;
  }
  if (!seen_.shown) said.push_back("desktop opened");
  for (const WindowSeen* w : byNumber(now)) {
    const WindowSeen* before = seen_.window(w->number);
    if (before == nullptr) said.push_back("window opened: " + w->title);
    else if (before->box != w->box) said.push_back("window moved: " + w->title);
    for (const ButtonSeen& b : w->buttons) {
      // In a new window every button counts as added, and one already held down is also said as
      // pressed.
      const ButtonSeen* was = before != nullptr ? findButton(*before, b.id) : nullptr;
      if (was == nullptr) said.push_back("button added: " + b.label + ", in " + w->title);
      if (b.pressed && (was == nullptr || !was->pressed)) said.push_back("button pressed: " + b.label);
    }
  }
  const WindowSeen* active = activeWindow(now);
  const WindowSeen* wasActive = activeWindow(seen_);
  const int number = active != nullptr ? active->number : 0;
  // Number 0 stands for no active window. A window that opens already active gets only its opening
  // phrase.
  if (number == (wasActive != nullptr ? wasActive->number : 0)) return;
  if (active == nullptr) said.push_back("no window active");
  else if (seen_.window(number) != nullptr) said.push_back("window active: " + active->title);
}

// What the pointer has come onto: a button, or a window's title bar.
void Announcer::sayPointer(ScreenPoint pointer, std::vector<std::string>& said) {
  const DesktopSeen::Spot spot = seen_.spotAt(pointer);
  // The sign keeps the two kinds apart: the title bar of window 3 gives -3, a button its own id.
  // Leaving both stores 0 silently, so coming back is said again.
  const int on = spot.button != nullptr ? spot.button->id : spot.titleBar ? -spot.window->number : 0;
  if (on == pointerOn_) return;
  pointerOn_ = on;
  if (spot.button != nullptr)
    said.push_back("pointer on button: " + spot.button->label + ", in " + spot.window->title);
  else if (spot.titleBar)
    said.push_back("pointer on title bar: " + spot.window->title);
}

}  // namespace vx::host
