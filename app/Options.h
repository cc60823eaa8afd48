#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Program.h"
#include "platform/Expected.h"

namespace vx::app {

enum class FrontEnd { Automatic, Window, Headless };

struct Options {
  FrontEnd frontEnd = FrontEnd::Automatic;
  std::optional<std::string> keys;
  std::optional<std::string> inputFile;
  std::optional<std::string> textDump;
  std::optional<std::string> screenshot;
  std::optional<std::string> font;
  std::optional<std::string> record;  // a recording of the whole run
  std::string captureDir = ".";        // where Ctrl+F5, Ctrl+Alt+F5 and "record start" write
  bool exitAtEnd = false;              // the window closes as the run ends, without lingering
  uint64_t maxPasses = 0;
  double timeoutSeconds = 0;  // 0: none
  core::IdleWaits idleWaits = core::IdleWaits::Automatic;
  uint64_t linesPerSecond = 0;  // --speed; 0: as fast as the lines go
  bool trace = false;
  bool warn = false;                    // --warn: findings about the running scripts on stderr
  std::vector<std::string> checkFiles;  // --check: the scripts to read without running them
  bool check = false;
  bool lsp = false;  // --lsp: the language server on standard input and output
  bool debug = false;  // --debug: the terminal debugger, its commands on standard input
  bool dap = false;    // --dap: the Debug Adapter Protocol on standard input and output
  bool lineCache = true;
  bool compiledLines = true;
  int scale = 0;
  bool fullscreen = false;
  // --speak: what a screen reader needs, as lines on standard output and, unless
  // --speak-lines, spoken through speech-dispatcher when it is there.
  bool speak = false;
  bool speech = true;
  bool highContrast = false;  // --high-contrast: the window shows the screen in high contrast
  bool mouseKeys = false;     // --mouse-keys: the keys move and press the mouse on the desktop
  uint32_t videoMemoryMiB = 16;
  uint32_t extendedMemoryMiB = 256;
  std::optional<std::string> configFile;  // --config: the settings file instead of the default
  bool noConfig = false;
  std::optional<std::string> script;  // the command-line text after the options
  // -C, --directory: the folder the program runs in, as if started there (make -C, git -C).
  std::optional<std::string> directory;
  // --in-script-dir: the run's folder is the one that holds SCRIPT; the files named on the
  // command line are still found from the folder the program was started in.
  bool inScriptDir = false;
  bool watch = false;  // --watch: the run starts again when a file it loaded changes
  bool help = false;
  bool version = false;
};

// The most that --keys and --input may hold.
inline constexpr size_t kLargestInput = size_t(16) << 20;

// Parses the command line over `defaults` (the settings file's); the error is the usage error.
platform::Expected<Options> parseOptions(const std::vector<std::string>& arguments, Options defaults = {});

// The contents of the --input file; the error says why it cannot be read: it is not a regular
// file (a pipe or a device is not waited on), or it holds more than kLargestInput bytes.
platform::Expected<std::string> readInputFile(const std::string& name);

extern const char* const kUsage;

}  // namespace vx::app
