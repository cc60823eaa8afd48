#pragma once
#include <filesystem>
#include <optional>

#include "host/FrameRenderer.h"

namespace vx::host {

// Writes the picture as an 8-bit RGB PNG file; false when the file cannot be written.
bool writePng(const std::filesystem::path& path, const RgbImage& image);
// Reads a PNG file back into 0x00RRGGBB pixels (alpha dropped); nothing when unreadable.
std::optional<RgbImage> readPng(const std::filesystem::path& path);

}  // namespace vx::host
