/*
 * Finds the folders that name test cases and reads whole files for comparison.
 */
#include "support/CaseFolders.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace vx::test {

std::vector<std::string> caseFolders(const std::filesystem::path& root) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(root))
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  // directory_iterator promises no order; sorting gives the cases the same one on every run.
  std::sort(names.begin(), names.end());
  return names;
}

std::string slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace vx::test
