#include "lsp/Findings.h"

#include "core/Checker.h"

namespace vx::lsp {

std::vector<Finding> findingsOf(std::string_view text, const std::vector<platform::DosNames>& places) {
  std::vector<Finding> findings;
  for (core::CheckFinding& f : core::CheckScript(text, places)) {
    Finding finding;
    finding.line = f.line - 1;
    finding.message = std::move(f.message);
    // A finding about a token covers it; a misspelt one's suggestion replaces it.
    if (f.column > 0) finding.place = Place{finding.line, size_t(f.column - 1), size_t(f.length)};
    if (finding.place && !f.meant.empty()) finding.replacement = Replacement{*finding.place, std::move(f.meant)};
    findings.push_back(std::move(finding));
  }
  return findings;
}

}  // namespace vx::lsp
