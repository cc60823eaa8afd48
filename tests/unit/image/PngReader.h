/*
 * Loads a PNG through libpng's simplified API into packed 24-bit pixels that tests can compare as
 * 0xRRGGBB numbers.
 */
#pragma once
// Reference renderings for the picture tests, decoded with libpng.
#include <png.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vx::image::testing {

struct RgbImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes a pixel, rows top first
  // In a picture 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 3 = 27. Neither coordinate is
  // checked.
  uint32_t at(int x, int y) const {
    const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
    return uint32_t(p[0]) << 16 | p[1] << 8 | p[2];
  }
};

inline std::optional<RgbImage> ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  // Must come before PNG_IMAGE_SIZE, which works out the buffer size from the format.
  image.format = PNG_FORMAT_RGB;
  RgbImage out;
  out.width = int(image.width);
  out.height = int(image.height);
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return out;
}

}  // namespace vx::image::testing
