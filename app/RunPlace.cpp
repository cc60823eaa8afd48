/*
 * Settles which folder a run uses and what its script is called from there, falling back to the
 * values given.
 */
#include "RunPlace.h"

#include "core/Program.h"
#include "platform/DosNames.h"

namespace vx::app {

RunPlace runPlace(const std::optional<std::string>& script, bool inScriptDir, const std::filesystem::path& current) {
  RunPlace place{current, script};
  if (!inScriptDir || !script) return place;
  const platform::DosNames names(current);
  const size_t first = script->find_first_not_of(" \t");
  const std::string named = first == std::string::npos ? std::string() : script->substr(first);
  auto found = names.findExisting(named);
  // The name as typed goes first; only if that fails is startScriptName's form tried.
  if (!found) found = names.findExisting(core::Program::startScriptName(named));
  if (!found) return place;
  if (!found->has_filename()) return place;
  return {found->parent_path(), found->filename().string()};
}

}  // namespace vx::app
