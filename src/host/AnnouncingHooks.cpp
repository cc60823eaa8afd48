#include "host/AnnouncingHooks.h"

#include "host/Ending.h"
#include "machine/Machine.h"

namespace vx::host {

namespace {
constexpr auto kTextLookEvery = std::chrono::milliseconds(100);
}

AnnouncingHooks::AnnouncingHooks(core::RunHooks& inner, const machine::Machine& machine, DesktopView desktop, Say say)
    : RelayHooks(inner), machine_(machine), desktop_(desktop), say_(std::move(say)) {}

core::PassPlan AnnouncingHooks::beforePass(uint64_t pass) {
  core::PassPlan plan = inner_.beforePass(pass);
  const bool changed = lookAtDesktop();
  lookAtText(false);
  if (changed) plan.nextCall = pass + 1;
  return plan;
}

void AnnouncingHooks::runEnded(const core::RunEnding& ending) {
  lookAtDesktop();
  lookAtText(true);
  say_(endingText(ending), false);
  inner_.runEnded(ending);
}

// Whether the desktop changed or the mouse reported since the last look before a pass.
bool AnnouncingHooks::lookAtDesktop() {
  const bool changed = announcer_.lookBeforePass(desktop_, machine_.mouse(), said_);
  sayAll(false);
  return changed;
}

void AnnouncingHooks::lookNow() {
  const auto& mouse = machine_.mouse();
  announcer_.lookAtDesktop(desktop_, {mouse.x(), mouse.y()}, said_);
  sayAll(false);
}

// The text screen when its characters or its cursor changed (a line written just before the
// desktop starts is heard too).
void AnnouncingHooks::lookAtText(bool now) {
  const uint64_t marks = machine_.video().shownScreenChanges() + machine_.textScreen().cursorChanges();
  if (marks == textMarks_) return;
  const auto clock = std::chrono::steady_clock::now();
  if (!now && clock < nextTextLook_) return;
  nextTextLook_ = clock + kTextLookEvery;
  textMarks_ = marks;
  announcer_.lookAtText(machine_.textScreen(), said_);
  sayAll(true);
}

void AnnouncingHooks::sayAll(bool screenText) {
  for (const std::string& text : said_) say_(text, screenText);
  said_.clear();
}

}  // namespace vx::host
