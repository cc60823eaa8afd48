#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace vx::test {

// The folders below `root` by name, sorted: each one case of a table of cases.
std::vector<std::string> caseFolders(const std::filesystem::path& root);
// A file's bytes (empty when it cannot be read).
std::string slurp(const std::filesystem::path& file);

}  // namespace vx::test
