#include "platform/DataFiles.h"

#include "platform/FileService.h"
#include "platform/RegularFile.h"

namespace vx::platform {

namespace {

std::optional<std::string> readHostFile(const std::filesystem::path& path) {
  auto text = readRegularFile(path);
  if (!text) return std::nullopt;
  return std::move(*text);
}

}  // namespace

std::vector<std::filesystem::path> dataDirectories() {
  std::vector<std::filesystem::path> dirs;
#ifdef VORANEX_DATA_DIR
  dirs.emplace_back(VORANEX_DATA_DIR);
#endif
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // For /opt/v/bin/x these are /opt/v/bin, /opt/v/bin/data and /opt/v/share/voranex.
    dirs.push_back(exe.parent_path());
    dirs.push_back(exe.parent_path() / "data");
    dirs.push_back(exe.parent_path().parent_path() / "share" / "voranex");
  }
  return dirs;
}

std::optional<std::string> readDataFile(const FileService& files, std::string_view dosName) {
  if (auto data = files.readWhole(dosName)) return std::move(*data);
  size_t cut = dosName.find_last_of("\\/");
  std::string leaf(cut == std::string_view::npos ? dosName : dosName.substr(cut + 1));
  if (leaf.empty()) return std::nullopt;
  for (const auto& dir : dataDirectories())
    if (auto data = readHostFile(dir / leaf)) return data;
  return std::nullopt;
}

}  // namespace vx::platform
