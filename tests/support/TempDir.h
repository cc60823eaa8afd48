/*
 * Gives a test a place for its files, each named relative to the directory.
 */
#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace vx::test {

// A fresh directory for one test, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path write(const std::string& name, std::string_view contents) const;
  // A file that cannot be opened reads as the empty string; exists() tells it from an empty one.
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

 private:
  std::filesystem::path path_;
};

}  // namespace vx::test
