#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include "platform/Expected.h"

namespace vx::platform {

// Called between the slices of a long read or write, so that a stop is still answered.
using SliceStep = std::function<void()>;

// Reads a file the program was given by name, whole. The open never waits (a pipe without a
// writer, a device), and only a regular file is read: anything else is the error "not a
// regular file" ("it is a directory" for a directory, "no such file" when there is none).
// More than `mostBytes` is the error "it holds more than N MiB" (N: mostBytes in MiB). The file
// is read a slice at a time, `step` called between the slices.
Expected<std::string> readRegularFile(const std::filesystem::path& path,
                                      uint64_t mostBytes = std::numeric_limits<uint64_t>::max(),
                                      const SliceStep& step = {});

// The reason for an errno as the program reports it ("no such file" for ENOENT).
std::string reasonOf(int error);

}  // namespace vx::platform
