#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace vx::app {

// Where a run takes place: the folder in which the scripts, their pictures and temp\ are
// found, and the script argument as it is named from there.
struct RunPlace {
  std::filesystem::path folder;
  std::optional<std::string> script;
};

// The current folder and the script argument as given; with `inScriptDir`, the folder that
// holds the script (found from the current folder as DOS names are: exactly, else without
// regard to letter case), which is then named by its file name alone. A script that cannot be
// found is left as given, in the current folder, for the load to report.
RunPlace runPlace(const std::optional<std::string>& script, bool inScriptDir, const std::filesystem::path& current);

}  // namespace vx::app
