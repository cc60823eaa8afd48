#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/ScriptOutline.h"
#include "platform/DosNames.h"

namespace vx::lsp {

// A change the checker suggests for a finding ("did you mean"): the text to put in a place.
struct Replacement {
  Place place;
  std::string text;
};

// A finding of the checker (--check) as the editor shows it: its line (from 0) and, where the
// checker gives one, its place in the line; the checker's message; the change it suggests.
struct Finding {
  int line = 0;
  std::optional<Place> place;
  std::string message;
  std::optional<Replacement> replacement;
};

// What --check finds in `text`, files named by literals looked for in `places`.
std::vector<Finding> findingsOf(std::string_view text, const std::vector<platform::DosNames>& places);

}  // namespace vx::lsp
