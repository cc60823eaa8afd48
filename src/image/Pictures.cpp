#include "image/Pictures.h"

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "gfx/Display.h"
#include "image/ColourQuantizer.h"
#include "image/RowConversion.h"
#include "image/ScaledDrawing.h"
#include "platform/BinaryFile.h"
#include "platform/Platform.h"
#include "platform/Xms.h"

namespace vx::image {

namespace {

// The reader's copy of a name ends at its first zero byte.
std::string_view readerName(std::string_view name) { return name.substr(0, name.find('\0')); }

std::optional<platform::BinaryFile> openPicture(platform::Platform& platform, std::string_view name) {
  return platform.files().openSource(readerName(name));
}

OrRefusal<BmpHeader> readHeader(platform::BinaryFile& file) {
  std::array<uint8_t, BmpHeader::kSize> start{};
  return parseBmpHeader(std::span(start).first(file.read(0, start)));
}

// What the XMS layer actually obtains for a request: whole kilobytes, one more than needed.
uint32_t StoreCapacity(uint32_t requested) { return (requested / 1024 + 1) * 1024; }

// Frees the `ImageStore` block however the call ends.
class StoreBlock {
 public:
  StoreBlock(platform::Xms& xms, uint32_t bytes) : xms_(xms), handle_(xms.XmsAlloc(bytes)) {}
  ~StoreBlock() {
    if (handle_ != 0) xms_.XmsFree(handle_);
  }
  StoreBlock(const StoreBlock&) = delete;
  StoreBlock& operator=(const StoreBlock&) = delete;
  uint16_t handle() const { return handle_; }

 private:
  platform::Xms& xms_;
  uint16_t handle_;
};

// The `ImagePalette`, repacked in place to 3 bytes per entry: blue, green, red for an 8-bit
// screen, else the low bytes of the ready pixel. A palette that the file cuts short is read as
// far as the file goes; the rest stays zero.
std::vector<uint8_t> ReadImagePalette(platform::BinaryFile& file, const BmpLayout& layout, int depth,
                                      const gfx::Display& display) {
  std::vector<uint8_t> palette(size_t(4) * layout.paletteEntries, 0);
  file.read(layout.paletteOffset, palette);
  for (int k = 0; k < layout.paletteEntries; ++k) {
    const uint8_t* in = &palette[4 * k];
    uint8_t blue = in[0], green = in[1], red = in[2];
    uint32_t packed = depth == 8 ? uint32_t(red) << 16 | green << 8 | blue : display.RgbToPixel(red, green, blue);
    uint8_t* out = &palette[3 * k];
    out[0] = uint8_t(packed);
    out[1] = uint8_t(packed >> 8);
    out[2] = uint8_t(packed >> 16);
  }
  return palette;
}

}  // namespace

// The working storage of one `DrawBmpFile` call.
struct Pictures::Load {
  platform::BinaryFile* file = nullptr;
  BmpLayout layout;
  int depth = 0;
  std::vector<uint8_t> imagePalette;           // `ImagePalette`, 3 bytes per entry once repacked
  std::unique_ptr<ColourQuantizer> quantizer;  // 8-bit screens only
  std::vector<uint8_t> row;
  std::vector<uint8_t> line;
  uint16_t store = 0;
  uint32_t storeCapacity = 0;
};

Pictures::Pictures(platform::Platform& platform, gfx::Display& display, platform::Xms& xms)
    : platform_(platform), display_(display), xms_(xms) {}

bool Pictures::ReadBmpInfo(std::string_view name, BmpInfoRecord& info) {
  std::optional<platform::BinaryFile> file = openPicture(platform_, name);
  if (!file) return false;
  OrRefusal<BmpHeader> header = readHeader(*file);
  if (!header) return false;
  info.width = int16_t(header->width);
  info.height = int16_t(header->height);
  info.bits = header->bits;
  info.size = uint32_t(file->size());
  return true;
}

std::optional<BmpRefusal> Pictures::DrawBmpFile(std::string_view name, int16_t x, int16_t y) {
  if (xms_.XmsDetect() == 0) return BmpRefusal::NoXmsDriver;
  std::optional<platform::BinaryFile> file = openPicture(platform_, name);
  if (!file) return BmpRefusal::CannotOpen;
  return DrawOpenFile(*file, x, y);
}

std::optional<BmpRefusal> Pictures::DrawOpenFile(platform::BinaryFile& file, int16_t x, int16_t y) {
  Load load;
  load.file = &file;
  OrRefusal<BmpHeader> header = readHeader(file);
  if (!header) return header.refusal();
  load.depth = display_.GetBitsPerPixel();
  const int pixelBytes = screenPixelBytes(load.depth);
  if (pixelBytes == 0) return BmpRefusal::UnsupportedScreen;
  OrRefusal<BmpLayout> layout = checkBmpLayout(*header, file.size(), load.depth);
  if (!layout) return layout.refusal();
  load.layout = *layout;

  load.imagePalette = ReadImagePalette(file, load.layout, load.depth, display_);
  if (load.depth == 8) load.quantizer = std::make_unique<ColourQuantizer>();

  const BmpLayout& l = load.layout;
  // Zero-filled, so that a top row cut short by the file's end shows black, not leftovers.
  load.row.assign(l.rowStride, 0);
  load.line.assign(size_t(pixelBytes) * l.width, 0);
  StoreBlock store(xms_, l.storeBytes());
  if (store.handle() == 0) return BmpRefusal::NoExtendedMemory;
  load.store = store.handle();
  load.storeCapacity = StoreCapacity(l.storeBytes());

  ReadBmpRows(load);
  if (load.quantizer) load.quantizer->BuildImagePalette(platform_.access());

  StoredImage image;
  image.handle = load.store;
  image.capacity = load.storeCapacity;
  image.width = l.width;
  image.height = l.height;
  image.bits = l.bits;
  image.rowStride = l.rowStride;
  image.imagePalette = load.imagePalette.data();
  image.colourMap = load.quantizer ? load.quantizer->histogram().data() : nullptr;
  int tw = stretchOn_ == 1 ? stretchWidth_ : l.width - 1;
  int th = stretchOn_ == 1 ? stretchHeight_ : l.height - 1;
  DrawStoredImage(display_, xms_, image, tw, th, x, y, load.row, load.line);
  return std::nullopt;
}

// The rows go to the store top row first: the file is read once, from its last row back to
// its first. The bottom row is stored only when the store's rounding leaves room for it.
void Pictures::ReadBmpRows(Load& load) {
  const BmpLayout& l = load.layout;
  const uint64_t top = l.topRowOffset();
  for (int r = 0; r < l.height; ++r) {
    load.file->read(top - uint64_t(r) * l.rowStride, load.row);
    if (load.quantizer) load.quantizer->CountRowColours(load.row.data(), l.width, l.bits, load.imagePalette.data());
    uint64_t offset = uint64_t(r) * l.rowStride;
    if (offset + l.rowStride <= load.storeCapacity)
      xms_.XmsWriteBuffer(load.store, load.row.data(), l.rowStride, uint32_t(offset));
  }
}

}  // namespace vx::image
