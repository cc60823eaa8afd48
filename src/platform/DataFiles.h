#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx::platform {

class FileService;

// The directories searched for the system's own data files (the palette file) when they are
// not found relative to the current directory: the installed data directory, then the
// executable's directory, its data/ (the build tree keeps a copy there) and its
// ../share/voranex.
std::vector<std::filesystem::path> dataDirectories();

// A data file by its DOS name ("data\8bit.Wgd"): from the current directory first, then
// by its last component from each data directory. Nothing when it is in none of them.
std::optional<std::string> readDataFile(const FileService& files, std::string_view dosName);

}  // namespace vx::platform
