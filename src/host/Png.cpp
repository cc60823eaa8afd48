/*
 * Converts between packed pixels and the three-byte RGB rows of libpng's simplified png_image
 * interface. Writing goes through an OutputFile, which is abandoned if encoding fails, while
 * reading gives up with an empty result at the first step that fails.
 */
#include "host/Png.h"

#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/OutputFile.h"

namespace vx::host {

platform::Expected<void> writePng(const std::filesystem::path& path, const RgbImage& image) {
  if (image.width <= 0 || image.height <= 0) return platform::Error{"cannot write " + path.string() + ": no picture"};
  std::vector<uint8_t> rgb(size_t(image.width) * size_t(image.height) * 3);
  // The buffer is sized by width and height but filled by the pixel count, so the two must agree.
  // 0x00102030 becomes the bytes 10, 20, 30 (hex).
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    uint32_t p = image.pixels[i];
    rgb[3 * i] = uint8_t(p >> 16);
    rgb[3 * i + 1] = uint8_t(p >> 8);
    rgb[3 * i + 2] = uint8_t(p);
  }
  // Through a stream of our own: libpng's own file writing removes the path it was given when
  // the write fails, whatever was there.
  auto file = OutputFile::open(path);
  if (!file) return file.error();
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = uint32_t(image.width);
  png.height = uint32_t(image.height);
  png.format = PNG_FORMAT_RGB;
  // A row stride of 0 tells libpng that the rows follow one another without padding.
  const bool encoded = png_image_write_to_stdio(&png, file->stream(), 0, rgb.data(), 0, nullptr) != 0;
  const std::string why = png.message;
  png_image_free(&png);
  if (!encoded) return file->abandon(why);
  return file->close();
}

std::optional<RgbImage> readPng(const std::filesystem::path& path) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return std::nullopt;
  png.format = PNG_FORMAT_RGB;
  // Checked once the header is read and before the buffer is allocated, so that a file's claimed
  // size cannot ask for more than 16384 * 16384 * 3 bytes, about 805 MB.
  if (png.width == 0 || png.height == 0 || png.width > 16384 || png.height > 16384) {
    png_image_free(&png);
    return std::nullopt;
  }
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&png);
    return std::nullopt;
  }
  RgbImage image;
  image.width = int(png.width);
  image.height = int(png.height);
  image.pixels.resize(size_t(image.width) * size_t(image.height));
  for (size_t i = 0; i < image.pixels.size(); ++i)
    image.pixels[i] = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
  return image;
}

}  // namespace vx::host
