#include "lsp/Findings.h"

#include "core/Checker.h"

namespace vx::lsp {

std::vector<Finding> findingsOf(std::string_view text, const std::vector<platform::DosNames>& places) {
  std::vector<Finding> findings;
  for (core::CheckFinding& f : core::CheckScript(text, places)) {
    Finding finding;
    finding.line = f.line - 1;
    finding.message = std::move(f.message);
    findings.push_back(std::move(finding));
  }
  return findings;
}

}  // namespace vx::lsp
