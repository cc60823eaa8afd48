#include "host/gif/GifRecording.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/OutputFile.h"

namespace vx::host {

namespace {

// The shortest delay players keep as it is, in hundredths of a second.
constexpr int kShortestDelay = 2;
// A pixel the animation has not shown yet (no 0x00RRGGBB colour has its top byte set).
constexpr uint32_t kUnshown = 0xFF000000;

// Where giflib writes: the file's stream, and the reason of the first write that failed.
struct GifSink {
  std::FILE* stream = nullptr;
  int error = 0;
};

int writeToFile(GifFileType* gif, const GifByteType* data, int length) {
  auto* sink = static_cast<GifSink*>(gif->UserData);
  const size_t written = std::fwrite(data, 1, size_t(length), sink->stream);
  if (written != size_t(length) && sink->error == 0) sink->error = errno != 0 ? errno : EIO;
  return int(written);
}

struct Rectangle {
  int left = 0, top = 0, width = 0, height = 0;
};

// The colours of a rectangle mapped to palette indices: exactly when it has at most 256.
struct IndexedPixels {
  std::vector<GifByteType> indices;
  std::vector<GifColorType> palette;
};

class ColourTable {
 public:
  // The index of a colour, added when new; -1 when the table is full.
  int indexOf(uint32_t colour) {
    size_t slot = (colour * 2654435761u) % kSlots;
    while (slots_[slot].used) {
      if (slots_[slot].colour == colour) return slots_[slot].index;
      slot = (slot + 1) % kSlots;
    }
    if (palette_.size() == 256) return -1;
    slots_[slot] = {true, colour, int(palette_.size())};
    palette_.push_back({GifByteType(colour >> 16), GifByteType(colour >> 8), GifByteType(colour)});
    return slots_[slot].index;
  }
  std::vector<GifColorType> take() { return std::move(palette_); }

 private:
  static constexpr size_t kSlots = 1024;
  struct Slot {
    bool used = false;
    uint32_t colour = 0;
    int index = 0;
  };
  std::array<Slot, kSlots> slots_{};
  std::vector<GifColorType> palette_;
};

class GifRecording final : public Recording {
 public:
  GifRecording(OutputFile file, GifFileType* gif) : file_(std::move(file)), gif_(gif) {
    sink_.stream = file_.stream();
    gif_->UserData = &sink_;
  }
  // A recording dropped before it was finished has nobody left to tell how its file ended.
  ~GifRecording() override {
    if (gif_ != nullptr) static_cast<void>(finish(0));
  }

  void frame(const RgbImage& picture, double seconds) override {
    const int time = int(std::lround(seconds * 100));
    if (hasPending_ && samePicture(pending_, picture)) return;
    // A picture that replaces another within the shortest delay takes its place.
    if (hasPending_ && time - pendingTime_ >= kShortestDelay) {
      write(pending_, time - pendingTime_);
      hasPending_ = false;
    }
    if (!hasPending_) pendingTime_ = time;
    pending_ = picture;
    hasPending_ = true;
  }

  platform::Expected<void> finish(double seconds) override {
    if (gif_ == nullptr) return {};
    if (hasPending_) write(pending_, std::max(kShortestDelay, int(std::lround(seconds * 100)) - pendingTime_));
    hasPending_ = false;
    int error = 0;
    if (EGifCloseFile(gif_, &error) != GIF_OK) failed_ = true;
    gif_ = nullptr;
    // The logical screen holds the largest picture: written at the first frame, set right now.
    const GifByteType size[4] = {GifByteType(width_), GifByteType(width_ >> 8), GifByteType(height_),
                                 GifByteType(height_ >> 8)};
    if (std::fseek(file_.stream(), 6, SEEK_SET) != 0 || std::fwrite(size, 1, 4, file_.stream()) != 4) {
      if (sink_.error == 0) sink_.error = errno;  // the seek writes out what the stream held
      failed_ = true;
    }
    if (failed_)
      return file_.abandon(sink_.error != 0 ? std::strerror(sink_.error) : "the recording could not be written whole");
    return file_.close();
  }

 private:
  static bool samePicture(const RgbImage& a, const RgbImage& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
  }

  // The picture on the canvas, black where it does not reach.
  uint32_t canvasPixel(const RgbImage& picture, int x, int y) const {
    return x < picture.width && y < picture.height ? picture.at(x, y) : 0;
  }

  void growCanvas(const RgbImage& picture) {
    const int width = std::max(width_, picture.width), height = std::max(height_, picture.height);
    if (width == width_ && height == height_) return;
    std::vector<uint32_t> grown(size_t(width) * size_t(height), kUnshown);
    for (int y = 0; y < height_; ++y)
      std::copy_n(&shown_[size_t(y) * size_t(width_)], width_, &grown[size_t(y) * size_t(width)]);
    shown_ = std::move(grown);
    width_ = width;
    height_ = height;
  }

  // The smallest rectangle holding every pixel that differs from what the animation shows.
  Rectangle changedRectangle(const RgbImage& picture) const {
    int left = width_, right = -1, top = height_, bottom = -1;
    for (int y = 0; y < height_; ++y) {
      const uint32_t* shown = &shown_[size_t(y) * size_t(width_)];
      for (int x = 0; x < width_; ++x) {
        if (shown[x] == canvasPixel(picture, x, y)) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    // Nothing changed (a picture that came back within the shortest delay): one pixel keeps the time.
    if (right < 0) return {0, 0, 1, 1};
    return {left, top, right - left + 1, bottom - top + 1};
  }

  IndexedPixels indexed(const RgbImage& picture, const Rectangle& r) const {
    IndexedPixels out;
    out.indices.resize(size_t(r.width) * size_t(r.height));
    ColourTable table;
    bool exact = true;
    for (int y = 0; y < r.height && exact; ++y)
      for (int x = 0; x < r.width && exact; ++x) {
        const int index = table.indexOf(canvasPixel(picture, r.left + x, r.top + y));
        exact = index >= 0;
        out.indices[size_t(y) * size_t(r.width) + size_t(x)] = GifByteType(std::max(index, 0));
      }
    if (exact) {
      out.palette = table.take();
      return out;
    }
    std::vector<GifByteType> red(out.indices.size()), green(out.indices.size()), blue(out.indices.size());
    for (int y = 0; y < r.height; ++y)
      for (int x = 0; x < r.width; ++x) {
        const uint32_t p = canvasPixel(picture, r.left + x, r.top + y);
        const size_t i = size_t(y) * size_t(r.width) + size_t(x);
        red[i] = GifByteType(p >> 16);
        green[i] = GifByteType(p >> 8);
        blue[i] = GifByteType(p);
      }
    int colours = 256;
    out.palette.resize(256);
    if (GifQuantizeBuffer(unsigned(r.width), unsigned(r.height), &colours, red.data(), green.data(), blue.data(),
                          out.indices.data(), out.palette.data()) != GIF_OK)
      colours = 1;
    out.palette.resize(size_t(std::clamp(colours, 1, 256)));
    ditherOnto(picture, r, out);
    return out;
  }

  // The indices again, with each pixel's error spread onto the pixels right of and below it
  // (Floyd and Steinberg): a gradient shows as a fine mix of the palette's colours, not as bands.
  void ditherOnto(const RgbImage& picture, const Rectangle& r, IndexedPixels& out) const {
    std::vector<int> nearest(32768, -1);  // by the colour's top five bits of each component
    const auto nearestIndex = [&](int red, int green, int blue) {
      int& index = nearest[size_t((red >> 3) << 10 | (green >> 3) << 5 | (blue >> 3))];
      if (index >= 0) return index;
      long best = -1;
      for (size_t i = 0; i < out.palette.size(); ++i) {
        const GifColorType& c = out.palette[i];
        const long d = long(c.Red - red) * (c.Red - red) + long(c.Green - green) * (c.Green - green) +
                       long(c.Blue - blue) * (c.Blue - blue);
        if (best < 0 || d < best) {
          best = d;
          index = int(i);
        }
      }
      return index;
    };
    // The errors carried to this row and the next, three components a pixel, one pixel of room each side.
    std::vector<int> here(size_t(r.width + 2) * 3), below(size_t(r.width + 2) * 3);
    for (int y = 0; y < r.height; ++y) {
      std::fill(below.begin(), below.end(), 0);
      for (int x = 0; x < r.width; ++x) {
        const uint32_t p = canvasPixel(picture, r.left + x, r.top + y);
        int wanted[3] = {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
        int* error = &here[size_t(x + 1) * 3];
        for (int k = 0; k < 3; ++k) wanted[k] = std::clamp(wanted[k] + error[k] / 16, 0, 255);
        const int index = nearestIndex(wanted[0], wanted[1], wanted[2]);
        out.indices[size_t(y) * size_t(r.width) + size_t(x)] = GifByteType(index);
        const GifColorType& c = out.palette[size_t(index)];
        const int shown[3] = {c.Red, c.Green, c.Blue};
        for (int k = 0; k < 3; ++k) {
          const int e = wanted[k] - shown[k];
          here[size_t(x + 2) * 3 + size_t(k)] += e * 7;
          below[size_t(x) * 3 + size_t(k)] += e * 3;
          below[size_t(x + 1) * 3 + size_t(k)] += e * 5;
          below[size_t(x + 2) * 3 + size_t(k)] += e;
        }
      }
      std::swap(here, below);
    }
  }

  void writeHeader() {
    EGifSetGifVersion(gif_, true);
    static const GifByteType kLoop[3] = {1, 0, 0};  // the NETSCAPE2.0 block: loop for ever
    if (EGifPutScreenDesc(gif_, width_, height_, 8, 0, nullptr) != GIF_OK ||
        EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") != GIF_OK || EGifPutExtensionBlock(gif_, 3, kLoop) != GIF_OK ||
        EGifPutExtensionTrailer(gif_) != GIF_OK)
      failed_ = true;
  }

  void write(const RgbImage& picture, int delay) {
    if (failed_ || gif_ == nullptr) return;
    const bool first = shown_.empty();
    growCanvas(picture);
    if (first) writeHeader();
    const Rectangle r = changedRectangle(picture);
    IndexedPixels pixels = indexed(picture, r);
    // Palettes have a power of two of entries.
    int bits = 1;
    while ((1 << bits) < int(pixels.palette.size())) ++bits;
    pixels.palette.resize(size_t(1) << bits, GifColorType{0, 0, 0});
    ColorMapObject* map = GifMakeMapObject(1 << bits, pixels.palette.data());
    GraphicsControlBlock control{DISPOSE_DO_NOT, false, std::min(delay, 0xFFFF), NO_TRANSPARENT_COLOR};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    bool ok = map != nullptr && EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
              EGifPutImageDesc(gif_, r.left, r.top, r.width, r.height, false, map) == GIF_OK;
    for (int y = 0; ok && y < r.height; ++y)
      ok = EGifPutLine(gif_, &pixels.indices[size_t(y) * size_t(r.width)], r.width) == GIF_OK;
    GifFreeMapObject(map);
    failed_ = failed_ || !ok;
    // What the animation shows now: the colours as written.
    for (int y = 0; y < r.height; ++y)
      for (int x = 0; x < r.width; ++x) {
        const GifColorType& c = pixels.palette[pixels.indices[size_t(y) * size_t(r.width) + size_t(x)]];
        shown_[size_t(r.top + y) * size_t(width_) + size_t(r.left + x)] =
            uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue;
      }
  }

  OutputFile file_;
  GifSink sink_;
  GifFileType* gif_;
  bool failed_ = false;
  int width_ = 0, height_ = 0;   // the canvas: the largest picture so far
  std::vector<uint32_t> shown_;  // what the frames written so far show
  RgbImage pending_;             // the last picture, waiting to learn how long it is shown
  int pendingTime_ = 0;          // when it began, in hundredths of a second
  bool hasPending_ = false;
};

}  // namespace

platform::Expected<std::unique_ptr<Recording>> openGifRecording(const std::filesystem::path& file) {
  auto out = OutputFile::open(file);
  if (!out) return out.error();
  int gifError = 0;
  GifFileType* gif = EGifOpen(out->stream(), writeToFile, &gifError);
  if (gif == nullptr) return out->abandon(GifErrorString(gifError));
  return std::unique_ptr<Recording>(std::make_unique<GifRecording>(std::move(*out), gif));
}

}  // namespace vx::host
