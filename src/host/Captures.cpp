/*
 * Picks names for capture files and enlarges pictures by whole factors. The numbering lives in the
 * folder itself: nextFile scans it on every call and keeps no counter. It only chooses a name, so
 * until a file of that name exists a second call gives the same one.
 */
#include "host/Captures.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <system_error>

#include "host/Viewport.h"

namespace vx::host {

namespace fs = std::filesystem;

CaptureFolder::CaptureFolder(fs::path folder, std::string stem) : folder_(std::move(folder)), stem_(std::move(stem)) {
  // An empty path names no directory, so nextFile would fail on it; "." is the current one.
  if (folder_.empty()) folder_ = ".";
}

// Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept.
std::string CaptureFolder::stemFor(const std::string& scriptName) {
  // The name may be a DOS path ("GAMES\\DEMO.SCR"): the last part, up to its dot.
  std::string name = scriptName.substr(std::min(scriptName.size(), scriptName.find_last_of("\\/") + 1));
  name = name.substr(0, name.find('.'));
  std::string stem;
  for (char c : name) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    // Works byte by byte: "MY DEMO.SCR" gives "my_demo", and a two-byte UTF-8 letter gives two
    // underscores.
    stem += plain ? c : '_';
  }
  return stem.empty() ? "voranex" : stem;
}

platform::Expected<fs::path> CaptureFolder::nextFile(const std::string& extension) const {
  std::error_code failure;
  fs::create_directories(folder_, failure);
  if (!fs::is_directory(folder_, failure)) return platform::Error{"cannot make the capture folder " + folder_.string()};
  const std::string prefix = stem_ + "-", suffix = "." + extension;
  unsigned highest = 0;
  for (const auto& entry : fs::directory_iterator(folder_, failure)) {
    const std::string name = entry.path().filename().string();
    // The name must be longer than prefix and suffix together, which leaves at least one character
    // for the number.
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    unsigned number = 0;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size() - suffix.size();
    auto [end, ec] = std::from_chars(first, last, number);
    // Only a number that fills the whole gap counts: with stem "demo", "demo-0007.png" gives 7,
    // while "demo-7a.png" or an overflowing number is ignored. Gaps are not refilled: 1 and 5 lead
    // to 6.
    if (ec == std::errc() && end == last) highest = std::max(highest, number);
  }
  char number[16];
  std::snprintf(number, sizeof number, "%04u", highest + 1);
  return fs::path(folder_ / (prefix + number + suffix));
}

RgbImage scaledPicture(const RgbImage& picture, int scale) {
  scale = std::max(1, scale);
  RgbImage out;
  out.width = picture.width * scale;
  out.height = picture.height * scale;
  out.pixels.resize(size_t(out.width) * size_t(out.height));
  Viewport whole;
  whole.scale = scale;
  whole.width = out.width;
  whole.height = out.height;
  drawScaled(picture, whole, out.pixels.data(), out.width, out.width, out.height);
  return out;
}

}  // namespace vx::host
