#include "Config.h"

#include <algorithm>
#include <system_error>

#include "platform/RegularFile.h"

namespace vx::app {

namespace {

// The long options that make sense as defaults, each a name of the settings file; an option
// added to the command line becomes a name here with one more line. A switch (an option
// without a value) is set with yes or no.
struct SettingsName {
  std::string_view name;
  bool isSwitch;
};
constexpr SettingsName kSettingsNames[] = {
    {"scale", false}, {"fullscreen", true}, {"font", false},        {"vram", false},
    {"xms", false},   {"warn", true},       {"capture-dir", false}, {"speak", true},
    {"speak-lines", true}, {"mouse-keys", true}, {"high-contrast", true},
};

constexpr uintmax_t kLargestSettingsFile = 1 << 20;

std::string_view trimmed(std::string_view s) {
  const char* blanks = " \t\r\f\v";
  size_t first = s.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

std::optional<bool> switchValue(std::string_view value) {
  std::string v(value);
  std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (v == "yes" || v == "true" || v == "on" || v == "1") return true;
  if (v == "no" || v == "false" || v == "off" || v == "0") return false;
  return std::nullopt;
}

const SettingsName* findName(std::string_view name) {
  for (const auto& entry : kSettingsNames)
    if (entry.name == name) return &entry;
  return nullptr;
}

struct Setting {
  const SettingsName* name;
  std::string value;
  std::string where;  // "FILE:LINE: "
};

// The settings of the file in the order of their first lines, each with its last value; nothing,
// with `error` set, for a line that is not "name = value" of a known name.
std::optional<std::vector<Setting>> readSettings(std::string_view text, const std::string& fileName,
                                                 std::string& error) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a UTF-8 byte order mark
  std::vector<Setting> settings;
  size_t lineNumber = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = trimmed(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++lineNumber;
    if (line.empty() || line.front() == '#') continue;
    std::string where = fileName + ":" + std::to_string(lineNumber) + ": ";
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      error = where + "expected \"name = value\", found \"" + std::string(line) + "\"";
      return std::nullopt;
    }
    std::string_view name = trimmed(line.substr(0, equals));
    const SettingsName* known = findName(name);
    if (known == nullptr) {
      error = where + "no setting is called \"" + std::string(name) + "\"";
      return std::nullopt;
    }
    Setting setting{known, std::string(trimmed(line.substr(equals + 1))), where};
    auto same = std::find_if(settings.begin(), settings.end(), [&](const Setting& s) { return s.name == known; });
    if (same != settings.end())
      *same = std::move(setting);
    else
      settings.push_back(std::move(setting));
  }
  return settings;
}

// The command-line arguments of one setting; nothing, with `error` set, for a value that is
// not one.
std::optional<std::vector<std::string>> arguments(const Setting& setting, std::string& error) {
  std::string option = "--" + std::string(setting.name->name);
  if (setting.name->isSwitch) {
    auto on = switchValue(setting.value);
    if (!on) {
      error = setting.where + std::string(setting.name->name) + " is yes or no, not \"" + setting.value + "\"";
      return std::nullopt;
    }
    if (*on) return std::vector<std::string>{option};
    return std::vector<std::string>{};
  }
  if (setting.value.empty()) {
    error = setting.where + std::string(setting.name->name) + " needs a value";
    return std::nullopt;
  }
  return std::vector<std::string>{option, setting.value};
}

// The whole of a settings file; nothing, with `error` set, when it cannot be read. A missing
// file is not an error when `mayBeMissing`: then the text is empty.
std::optional<std::string> readSettingsFile(const std::filesystem::path& file, bool mayBeMissing,
                                            std::string& error) {
  std::error_code ec;
  if (mayBeMissing && !std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return std::string();
  auto text = platform::readRegularFile(file, kLargestSettingsFile);
  if (!text) {
    error = "cannot read the settings file " + file.string() + ": " + text.message();
    return std::nullopt;
  }
  return std::move(*text);
}

}  // namespace

std::optional<std::filesystem::path> defaultSettingsFile(const Environment& environment) {
  const char* xdg = environment("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::filesystem::path(xdg) / "voranex" / "voranex.conf";
  const char* home = environment("HOME");
  if (home != nullptr && home[0] != 0) return std::filesystem::path(home) / ".config" / "voranex" / "voranex.conf";
  return std::nullopt;
}

std::optional<Options> applySettings(std::string_view text, const std::string& fileName, Options options,
                                     std::string& error) {
  auto settings = readSettings(text, fileName, error);
  if (!settings) return std::nullopt;
  for (const Setting& setting : *settings) {
    auto args = arguments(setting, error);
    if (!args) return std::nullopt;
    std::string parseError;
    auto next = parseOptions(*args, parseError, std::move(options));
    if (!next) {
      // The parser names the option ("--scale needs ..."); the file names the setting.
      if (parseError.rfind("--", 0) == 0) parseError.erase(0, 2);
      error = setting.where + parseError;
      return std::nullopt;
    }
    options = std::move(*next);
  }
  return options;
}

std::optional<Options> loadOptions(const std::vector<std::string>& arguments, const Environment& environment,
                                   std::string& error) {
  auto commandLine = parseOptions(arguments, error);
  if (!commandLine || commandLine->help || commandLine->version) return commandLine;
  if (commandLine->noConfig && commandLine->configFile) {
    error = "--config and --no-config exclude each other";
    return std::nullopt;
  }
  if (commandLine->noConfig) return commandLine;
  std::optional<std::filesystem::path> file = commandLine->configFile;
  if (!file) file = defaultSettingsFile(environment);
  if (!file) return commandLine;
  auto text = readSettingsFile(*file, !commandLine->configFile, error);
  if (!text) return std::nullopt;
  auto settings = applySettings(*text, file->string(), Options{}, error);
  if (!settings) return std::nullopt;
  return parseOptions(arguments, error, std::move(*settings));
}

}  // namespace vx::app
