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
    {"speak-lines", true}, {"mouse-keys", true}, {"high-contrast", true}, {"speed", false},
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

// The settings of the file in the order of their first lines, each with its last value; the
// error names a line that is not "name = value" of a known name.
platform::Expected<std::vector<Setting>> readSettings(std::string_view text, const std::string& fileName) {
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
    if (equals == std::string_view::npos)
      return platform::Error{where + "expected \"name = value\", found \"" + std::string(line) + "\""};
    std::string_view name = trimmed(line.substr(0, equals));
    const SettingsName* known = findName(name);
    if (known == nullptr) return platform::Error{where + "no setting is called \"" + std::string(name) + "\""};
    Setting setting{known, std::string(trimmed(line.substr(equals + 1))), where};
    auto same = std::find_if(settings.begin(), settings.end(), [&](const Setting& s) { return s.name == known; });
    if (same != settings.end())
      *same = std::move(setting);
    else
      settings.push_back(std::move(setting));
  }
  return settings;
}

// The command-line arguments of one setting; the error names a value that is not one.
platform::Expected<std::vector<std::string>> arguments(const Setting& setting) {
  std::string option = "--" + std::string(setting.name->name);
  if (setting.name->isSwitch) {
    auto on = switchValue(setting.value);
    if (!on)
      return platform::Error{setting.where + std::string(setting.name->name) + " is yes or no, not \"" + setting.value + "\""};
    if (*on) return std::vector<std::string>{option};
    return std::vector<std::string>{};
  }
  if (setting.value.empty())
    return platform::Error{setting.where + std::string(setting.name->name) + " needs a value"};
  return std::vector<std::string>{option, setting.value};
}

// The whole of a settings file, or why it cannot be read. A missing file is no error when
// `mayBeMissing`: then the text is empty.
platform::Expected<std::string> readSettingsFile(const std::filesystem::path& file, bool mayBeMissing) {
  std::error_code ec;
  if (mayBeMissing && !std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return std::string();
  auto text = platform::readRegularFile(file, kLargestSettingsFile);
  if (!text) return platform::Error{"cannot read the settings file " + file.string() + ": " + text.message()};
  return text;
}

}  // namespace

std::optional<std::filesystem::path> defaultSettingsFile(const Environment& environment) {
  const char* xdg = environment("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::filesystem::path(xdg) / "voranex" / "voranex.conf";
  const char* home = environment("HOME");
  if (home != nullptr && home[0] != 0) return std::filesystem::path(home) / ".config" / "voranex" / "voranex.conf";
  return std::nullopt;
}

platform::Expected<Options> applySettings(std::string_view text, const std::string& fileName, Options options) {
  auto settings = readSettings(text, fileName);
  if (!settings) return settings.error();
  for (const Setting& setting : *settings) {
    auto args = arguments(setting);
    if (!args) return args.error();
    auto next = parseOptions(*args, std::move(options));
    if (!next) {
      // The parser names the option ("--scale needs ..."); the file names the setting.
      std::string why = next.message();
      if (why.rfind("--", 0) == 0) why.erase(0, 2);
      return platform::Error{setting.where + why};
    }
    options = std::move(*next);
  }
  return options;
}

platform::Expected<Options> loadOptions(const std::vector<std::string>& arguments, const Environment& environment) {
  auto commandLine = parseOptions(arguments);
  if (!commandLine || commandLine->help || commandLine->version) return commandLine;
  if (commandLine->noConfig && commandLine->configFile)
    return platform::Error{"--config and --no-config exclude each other"};
  if (commandLine->noConfig) return commandLine;
  std::optional<std::filesystem::path> file = commandLine->configFile;
  // -C: the file is named from the folder the run takes place in.
  if (file && commandLine->directory && file->is_relative()) file = *commandLine->directory / *file;
  if (!file) file = defaultSettingsFile(environment);
  if (!file) return commandLine;
  auto text = readSettingsFile(*file, !commandLine->configFile);
  if (!text) return text.error();
  auto settings = applySettings(*text, file->string(), Options{});
  if (!settings) return settings;
  return parseOptions(arguments, std::move(*settings));
}

}  // namespace vx::app
