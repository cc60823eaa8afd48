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
// go through the command-line parser. On a malformed line returns nothing and sets `error` to
// a message that names the file and the line.
std::optional<Options> applySettings(std::string_view text, const std::string& fileName, Options options,
                                     std::string& error);

// The program's options: the settings file (the default one, the one --config names, or none
// with --no-config), then the command line over it.
std::optional<Options> loadOptions(const std::vector<std::string>& arguments, const Environment& environment,
                                   std::string& error);

}  // namespace vx::app
