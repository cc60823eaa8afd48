/*
 * Each call reads the file afresh and scans it from the top, stopping at the first matching line.
 * The result is an own copy, independent of the text read.
 */
#include "expr/KeyValueFile.h"

#include <optional>

#include "platform/Errors.h"
#include "platform/FileService.h"

namespace vx::expr {
namespace {

constexpr const char* kFileAccessError = "Path/File access error";

char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Text of nothing but spaces gives an empty view; substr with npos would throw.
std::string_view withoutLeadingSpaces(std::string_view text) {
  size_t start = text.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

// Whether text begins with key (already lower case), without regard to case.
bool beginsWith(std::string_view text, std::string_view key) {
  if (text.size() < key.size()) return false;
  for (size_t k = 0; k < key.size(); ++k)
    if (lower(text[k]) != key[k]) return false;
  return true;
}

}  // namespace

std::string ReadInfValue(platform::FileService& files, std::string_view fileName, std::string_view key) {
  if (!files.exists(fileName)) return {};
  // Besides giving the empty result, this keeps lowerKey.size() - 1 below from wrapping around.
  if (key.empty()) return {};
  std::string lowerKey(key);
  for (char& c : lowerKey) c = lower(c);

  auto contents = files.readWhole(fileName);
  if (!contents) throw platform::RuntimeError{kFileAccessError};
  std::string_view text = *contents;
  size_t offset = 0;
  while (offset < text.size()) {
    std::string_view line = platform::nextLine(text, offset);
    // Only the beginning is compared, so the key "port" also matches a line "ports = 3".
    if (!beginsWith(withoutLeadingSpaces(line), lowerKey)) continue;
    // The "=" is searched from position n of the line as read, leading spaces included.
    size_t equals = line.find('=', lowerKey.size() - 1);
    if (equals == std::string_view::npos) return std::string(withoutLeadingSpaces(line));
    // For the key "port" and the line "  port = 80" the search starts at index 3 and finds "=" at
    // 7; the rest, " 80", gives "80".
    return std::string(withoutLeadingSpaces(line.substr(equals + 1)));
  }
  return {};
}

}  // namespace vx::expr
