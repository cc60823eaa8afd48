#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Program.h"

namespace vx::app {

enum class FrontEnd { Automatic, Window, Headless };

struct Options {
  FrontEnd frontEnd = FrontEnd::Automatic;
  std::optional<std::string> keys;
  std::optional<std::string> inputFile;
  std::optional<std::string> textDump;
  std::optional<std::string> screenshot;
  std::optional<std::string> font;
  uint64_t maxPasses = 0;
  double timeoutSeconds = 0;  // 0: none
  core::IdleWaits idleWaits = core::IdleWaits::Automatic;
  bool trace = false;
  bool lineCache = true;
  bool compiledLines = true;
  int scale = 0;
  uint32_t videoMemoryMiB = 16;
  uint32_t extendedMemoryMiB = 256;
  std::optional<std::string> script;  // the command-line text after the options
  bool help = false;
  bool version = false;
};

// Parses the command line; on a usage error returns nothing and sets `error`.
std::optional<Options> parseOptions(const std::vector<std::string>& arguments, std::string& error);

extern const char* const kUsage;

}  // namespace vx::app
