#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vx::platform {

// DOS file names on a POSIX host: "\" (and "/") separate directories; each component is
// matched exactly first, then without regard to letter case among the directory's entries.
class DosNames {
 public:
  explicit DosNames(std::filesystem::path root) : root_(std::move(root)) {}

  // The host path of an existing file or directory, or nothing.
  std::optional<std::filesystem::path> findExisting(std::string_view dosName) const;
  // The host path under which a file of this name is created: existing directories found as
  // above, the last component as given unless an entry matches it already.
  std::filesystem::path forCreate(std::string_view dosName) const;
  // Whether any entry matches the name, with DOS wildcard rules in its last component.
  bool anyMatch(std::string_view dosPattern) const;

  // DOS wildcard matching of one name ("*" and "?", base and extension apart), any letter case.
  static bool wildcardMatch(std::string_view pattern, std::string_view name);

  const std::filesystem::path& root() const { return root_; }

 private:
  std::optional<std::filesystem::path> findComponent(const std::filesystem::path& dir,
                                                     std::string_view component) const;
  std::filesystem::path base(std::string_view dosName, std::string_view& rest) const;

  std::filesystem::path root_;
};

}  // namespace vx::platform
