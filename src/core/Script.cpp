/*
 * Turns a loaded script's name and byte position into a file path and line number.
 */
#include "core/Script.h"

namespace vx::core {

std::string scriptFileName(const platform::DosNames& names, const std::string& loadedAs) {
  const auto found = names.findExisting(loadedAs);
  if (!found) return loadedAs;
  const std::filesystem::path relative = found->lexically_relative(names.root());
  return relative.empty() || *relative.begin() == ".." ? found->string() : relative.string();
}

int ScriptCopy::lineNumberAt(uint32_t position) const {
  size_t offset = 0;
  int number = 1;
  while (offset < text_.size() && offset + 1 < position) {
    platform::nextLine(text_, offset);
    if (offset + 1 <= position) ++number;
  }
  return number;
}

}  // namespace vx::core
