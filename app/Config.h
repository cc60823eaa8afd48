#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Options.h"

namespace vx::app {

// Looks up an environment variable; null when it is not set.
using Environment = std::function<const char*(const char*)>;

// The settings file read when the command line names none: $XDG_CONFIG_HOME/voranex/voranex.conf,
// or ~/.config/voranex/voranex.conf when XDG_CONFIG_HOME is unset, empty or relative. Nothing
// when neither variable gives a directory.
std::optional<std::filesystem::path> defaultSettingsFile(const Environment& environment);

// Applies the lines of a settings file over `options`: "name = value", where the name is a long
// option without its dashes and the value what the option takes (yes or no for a switch); blank
// lines and lines starting with "#" are skipped, and the last line of a name counts. The lines
// go through the command-line parser. The error names the file and the line of a malformed one.
platform::Expected<Options> applySettings(std::string_view text, const std::string& fileName, Options options);

// The program's options: the settings file (the default one, the one --config names, or none
// with --no-config), then the command line over it; the error is the usage error.
platform::Expected<Options> loadOptions(const std::vector<std::string>& arguments, const Environment& environment);

}  // namespace vx::app
