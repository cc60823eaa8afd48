/*
 * Turns DOS names into host paths. A name is cut at its separators and each component is looked up
 * in the directory reached so far, first as spelled and then without regard to case. Looking up an
 * existing file, choosing a path to create and matching a pattern share this walk and differ in
 * how they treat a missing directory and the last component.
 */
#include "platform/DosNames.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <vector>

namespace vx::platform {
namespace fs = std::filesystem;

namespace {

// Empty components are kept: "a\" gives "a" and "". The result therefore has at least one element,
// which the callers' back() relies on.
std::vector<std::string> splitComponents(std::string_view name) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : name) {
    if (c == '\\' || c == '/') {
      parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  parts.push_back(current);
  return parts;
}

bool equalNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The cast keeps bytes above 127 from reaching tolower as negative values, which it
           // does not allow.
           return std::tolower(uint8_t(x)) == std::tolower(uint8_t(y));
         });
}

// Matches one part (base or extension) with "*" and "?" the way DOS does: "*" takes the rest,
// "?" takes one character or nothing at the end.
bool matchPart(std::string_view pattern, std::string_view name) {
  size_t n = 0;
  for (size_t p = 0; p < pattern.size(); ++p) {
    char pc = pattern[p];
    if (pc == '*') return true;
    if (pc == '?') {
      if (n < name.size()) ++n;
      continue;
    }
    if (n >= name.size() || std::tolower(uint8_t(pc)) != std::tolower(uint8_t(name[n]))) return false;
    ++n;
  }
  return n == name.size();
}

void splitExtension(std::string_view s, std::string_view& base, std::string_view& ext) {
  size_t dot = s.rfind('.');
  // A name whose only dot comes first, such as ".profile", is all base.
  if (dot == std::string_view::npos || dot == 0) {
    base = s;
    ext = {};
  } else {
    base = s.substr(0, dot);
    ext = s.substr(dot + 1);
  }
}

}  // namespace

bool DosNames::wildcardMatch(std::string_view pattern, std::string_view name) {
  // Without this, "*" would have an empty extension part and miss "a.txt".
  if (pattern == "*" || pattern == "*.*") return true;
  std::string_view pb, pe, nb, ne;
  splitExtension(pattern, pb, pe);
  splitExtension(name, nb, ne);
  return matchPart(pb, nb) && matchPart(pe, ne);
}

std::optional<fs::path> DosNames::findComponent(const fs::path& dir, std::string_view component) const {
  std::error_code ec;
  // An empty component stays in the directory, so doubled separators do no harm.
  if (component.empty() || component == ".") return dir;
  if (component == "..") return dir / "..";
  fs::path exact = dir / std::string(component);
  if (fs::exists(exact, ec)) return exact;
  // If several entries differ only in case, the first one listed is taken, and that order is
  // unspecified. A directory that cannot be read gives no match.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (equalNoCase(entry, component)) return it->path();
  }
  return std::nullopt;
}

fs::path DosNames::base(std::string_view dosName, std::string_view& rest) const {
  rest = dosName;
  if (!dosName.empty() && (dosName[0] == '\\' || dosName[0] == '/')) {
    rest = dosName.substr(1);
    return fs::path("/");
  }
  return root_;
}

std::optional<fs::path> DosNames::findExisting(std::string_view dosName) const {
  std::string_view rest;
  fs::path dir = base(dosName, rest);
  // A lone separator names no file.
  if (rest.empty()) return std::nullopt;
  for (const std::string& part : splitComponents(rest)) {
    auto found = findComponent(dir, part);
    if (!found) return std::nullopt;
    dir = *found;
  }
  return dir;
}

fs::path DosNames::forCreate(std::string_view dosName) const {
  std::string_view rest;
  fs::path dir = base(dosName, rest);
  std::vector<std::string> parts = splitComponents(rest);
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    auto found = findComponent(dir, parts[i]);
    // A missing directory is kept as spelled; nothing is created here.
    dir = found ? *found : dir / parts[i];
  }
  const std::string& last = parts.back();
  // An existing file is reused under its own spelling, so saving "A.DAT" does not add a second
  // file beside "a.dat".
  if (auto found = findComponent(dir, last); found && !last.empty()) return *found;
  return dir / last;
}

bool DosNames::anyMatch(std::string_view dosPattern) const {
  std::string_view rest;
  fs::path dir = base(dosPattern, rest);
  std::vector<std::string> parts = splitComponents(rest);
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    auto found = findComponent(dir, parts[i]);
    if (!found) return false;
    dir = *found;
  }
  std::string last = parts.back();
  // A pattern ending in a separator asks whether the directory holds any entry.
  if (last.empty()) last = "*.*";
  bool wild = last.find_first_of("*?") != std::string::npos;
  if (!wild) return findComponent(dir, last).has_value();
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (wildcardMatch(last, it->path().filename().string())) return true;
  return false;
}

}  // namespace vx::platform
