#pragma once
#include <filesystem>
#include <optional>

#include "host/FrameRenderer.h"
#include "platform/Expected.h"

namespace vx::host {

// Writes the picture as an 8-bit RGB PNG file (see OutputFile); the error says why it could not.
platform::Expected<void> writePng(const std::filesystem::path& path, const RgbImage& image);
// Reads a PNG file back into 0x00RRGGBB pixels (alpha dropped); nothing when unreadable.
std::optional<RgbImage> readPng(const std::filesystem::path& path);

}  // namespace vx::host
