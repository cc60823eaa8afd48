/*
 * Makes a test's own directory under the system's temporary path, fills it and reads it back. The
 * process id and a random number in the name keep tests that run at once apart.
 */
#include "support/TempDir.h"

#include <atomic>
#include <random>
#include <sstream>

#include <unistd.h>

namespace vx::test {

TempDir::TempDir() {
  std::random_device rd;
  std::ostringstream name;
  name << "voranex-test-" << getpid() << "-" << rd();
  path_ = std::filesystem::temp_directory_path() / name.str();
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // With an error code a failed removal is ignored instead of throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::write(const std::string& name, std::string_view contents) const {
  auto p = path_ / name;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << contents;
  return p;
}

std::string TempDir::read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace vx::test
