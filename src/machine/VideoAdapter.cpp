/*
 * Answers interrupt 10h calls through registers, the adapter's own state and tables in real
 * memory. call() passes a request to the VESA functions, the standard mode set or the font query,
 * and both ways of setting a mode end in beginMode(), which resets the windows, display start and
 * DAC together. The constructor settles granularity and memory size first, since the window
 * address, the fit test and the reported sizes rest on them. A front end follows the result
 * through screen_, the display start and shownScreenChanges().
 */
#include "machine/VideoAdapter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "machine/BiosDataArea.h"
#include "machine/TextScreen.h"
#include "machine/VesaInfoBlocks.h"

namespace vx::machine {

namespace {

// AL 4Fh says that the VESA function is supported; AH 00h says that it worked, 01h that it failed.
constexpr uint16_t kSuccess = 0x004F;
constexpr uint16_t kFailed = 0x014F;
constexpr uint16_t kWindowSegment = 0xA000;
constexpr uint32_t kWindowBytes = 0x10000;
constexpr char kOemString[] = "VORANEX emulated VGA";

ScreenGeometry textGeometry(uint16_t mode) { return {mode, ScreenKind::Text, 640, 400, 0, 0, 0, 0, 0, 0, 0, 0}; }

ScreenGeometry geometryOf(const VesaModeSpec& m) {
  ScreenGeometry g{m.number, ScreenKind::Packed, m.width, m.height, m.bitsPerPixel, m.pitch(), 0, 0, 0, 0, 0, 0};
  if (m.memoryModel == 3) g.kind = ScreenKind::Planar;
  // Fields stack up from bit 0, blue first: 5-6-5 puts green at bit 5 and red at bit 11. 8-bit
  // modes keep zeros, as their pixels go through the DAC.
  if (m.bitsPerPixel > 8) {
    g.blueSize = m.blueSize;
    g.greenSize = m.greenSize;
    g.greenPosition = m.blueSize;
    g.redSize = m.redSize;
    g.redPosition = uint8_t(m.blueSize + m.greenSize);
  }
  return g;
}

}  // namespace

// The bytes come from calloc, so they must go back through free.
void VideoAdapter::FreeDeleter::operator()(uint8_t* p) const { std::free(p); }

VideoAdapter::VideoAdapter(AdapterConfig config, RealMemory& memory, TextScreen& textScreen)
    : config_(std::move(config)), memory_(memory), textScreen_(textScreen), fonts_(loadRomFonts(config_.font16Path)) {
  uint16_t g = config_.windowGranularityKiB;
  // g & (g - 1) is 0 for a power of two but not otherwise: 48 & 47 gives 32, so 48 falls back to
  // 64.
  if (g == 0 || g > 64 || (g & (g - 1)) != 0) config_.windowGranularityKiB = 64;
  config_.videoMemoryBytes = std::max<uint32_t>(config_.videoMemoryBytes, 256u << 10);
  // One window's worth beyond the end, so the window never reaches past the allocation.
  vram_.reset(static_cast<uint8_t*>(std::calloc(size_t(config_.videoMemoryBytes) + kWindowBytes, 1)));
  if (!vram_) throw std::bad_alloc();
  screen_ = textGeometry(0x03);
  placeRomData();
}

// Each table must end before the next begins: the 8-line font fills 0000h to 07FFh, the 14-line
// one runs to 15FFh and the 16-line one to 25FFh. 255 mode numbers and their end mark take 512
// bytes, just up to the string at 2800h.
void VideoAdapter::placeRomData() {
  uint32_t rom = RealMemory::linear(kRomSegment, 0);
  memory_.copyIn(rom + kFont8Offset, fonts_.glyphs8.data(), fonts_.glyphs8.size());
  memory_.copyIn(rom + kFont14Offset, fonts_.glyphs14.data(), fonts_.glyphs14.size());
  memory_.copyIn(rom + kFont16Offset, fonts_.glyphs16.data(), fonts_.glyphs16.size());
  size_t listed = std::min(config_.modes.size(), kMaxListedModes);
  for (size_t i = 0; i < listed; ++i) memory_.write16(rom + kModeListOffset + uint32_t(2 * i), config_.modes[i].number);
  memory_.write16(rom + kModeListOffset + uint32_t(2 * listed), 0xFFFF);
  memory_.copyIn(rom + kOemStringOffset, kOemString, sizeof kOemString);
}

uint8_t* VideoAdapter::windowBytes() { return vram_.get() + size_t(windowA_) * config_.windowGranularityKiB * 1024; }

// A sum serves as a signal only while none of its terms goes down. Anything new that alters the
// picture needs a term here.
uint64_t VideoAdapter::shownScreenChanges() const {
  return modeSets_ + startChanges_ + memoryWrites_ + dac_.changeCount() + memory_.videoAreaWrites() +
         textScreen_.cursorChanges();
}

// At 640x480 in 16 bits a row is 1280 bytes, so column 10 of row 480 gives 480 * 1280 + 10 * 2 =
// 614420. 15 bits round up to 2 bytes.
uint64_t VideoAdapter::displayStartOffset() const {
  return uint64_t(startY_) * screen_.pitch + uint64_t(startX_) * ((screen_.bitsPerPixel + 7) / 8);
}

const VesaModeSpec* VideoAdapter::findMode(uint16_t number) const {
  for (const VesaModeSpec& m : config_.modes)
    if (m.number == number) return &m;
  return nullptr;
}

bool VideoAdapter::fits(const VesaModeSpec& m) const {
  uint64_t page = uint64_t(m.pitch()) * m.height;
  // A page of 0 bytes is refused, which also keeps imagePages() from dividing by zero.
  return page > 0 && page <= config_.videoMemoryBytes;
}

uint8_t VideoAdapter::imagePages(const VesaModeSpec& m) const {
  if (!fits(m)) return 0;
  // 16 MB holds 54 whole pages of 640x480 in 8 bits (307200 bytes each), so 53 is returned. The
  // cap keeps the count within its byte.
  uint64_t pages = config_.videoMemoryBytes / (uint64_t(m.pitch()) * m.height);
  return uint8_t(std::min<uint64_t>(pages - 1, 255));
}

// Only the clearing is optional: windows, display start and DAC are reset even when the caller
// keeps the memory.
void VideoAdapter::beginMode(const ScreenGeometry& geometry, bool clearMemory) {
  screen_ = geometry;
  windowA_ = windowB_ = 0;
  startX_ = startY_ = 0;
  if (clearMemory) std::memset(vram_.get(), 0, config_.videoMemoryBytes);
  dac_.loadDefault();
  bios_data::writeVideoMode(memory_, geometry);
  ++modeSets_;
}

void VideoAdapter::call(Registers& r) {
  if (r.ah() == 0x4F) return vesa(r);
  if (r.ah() == 0x00) return standardSetMode(r.al());
  if (r.ah() == 0x0F) {  // current mode, columns, page: as the BIOS data area holds them
    r.setAl(memory_.read8(bios_data::kVideoMode));
    r.setAh(memory_.read8(bios_data::kColumns));
    r.setBh(memory_.read8(bios_data::kActivePage));
    return;
  }
  if (r.ax == 0x1130) return fontInfo(r);
}

void VideoAdapter::standardSetMode(uint8_t al) {
  // Bit 7 asks to keep the memory: 83h is mode 03h without the clearing.
  bool clear = (al & 0x80) == 0;
  uint8_t mode = al & 0x7F;
  switch (mode) {
    case 0x00:
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x07:
      beginMode(textGeometry(mode), clear);
      if (clear) textScreen_.clear();
      // clear() has already homed the cursor; this line does it when the text is kept.
      textScreen_.setCursor(0, 0);
      break;
    case 0x04:
      beginMode({mode, ScreenKind::Planar, 320, 200, 2, 80, 0, 0, 0, 0, 0, 0}, clear);
      break;
    case 0x12:
      beginMode({mode, ScreenKind::Planar, 640, 480, 4, 80, 0, 0, 0, 0, 0, 0}, clear);
      break;
    case 0x13:
      beginMode({mode, ScreenKind::Packed, 320, 200, 8, 320, 0, 0, 0, 0, 0, 0}, clear);
      break;
    default:
      break;  // a mode this adapter lacks leaves the display as it was
  }
}

void VideoAdapter::vesa(Registers& r) {
  switch (r.al()) {
    case 0x00: return controllerInfo(r);
    case 0x01: return modeInfo(r);
    case 0x02: return setVesaMode(r);
    case 0x03:
      r.bx = screen_.mode;
      r.ax = kSuccess;
      return;
    case 0x05: return windowControl(r);
    case 0x07: return displayStart(r);
    default:
      r.ax = kFailed & 0xFF00;  // AL other than 4Fh: the function is not supported
      return;
  }
}

void VideoAdapter::controllerInfo(Registers& r) {
  using namespace vesa::controller;
  // Zeroed first, so a field that no line below sets reaches the caller as 0. All 256 bytes at
  // ES:DI are overwritten.
  vesa::InfoBlock block{};
  std::memcpy(block.data() + kVbeSignature, "VESA", 4);
  vesa::write16(block, kVbeVersion, 0x0200);
  vesa::writeFarPointer(block, kOemStringPtr, kRomSegment, kOemStringOffset);
  vesa::write32(block, kCapabilities, 0);  // a fixed 6-bit DAC, VGA compatible
  vesa::writeFarPointer(block, kVideoModePtr, kRomSegment, kModeListOffset);
  vesa::write16(block, kTotalMemory,
                uint16_t(std::min<uint32_t>(config_.videoMemoryBytes >> 16, 0xFFFF)));
  vesa::write16(block, kOemSoftwareRev, 0x0100);
  for (size_t at : {kOemVendorNamePtr, kOemProductNamePtr, kOemProductRevPtr})
    vesa::writeFarPointer(block, at, kRomSegment, kOemStringOffset);
  memory_.copyIn(RealMemory::linear(r.es, r.di), block.data(), block.size());
  r.ax = kSuccess;
}

void VideoAdapter::modeInfo(Registers& r) {
  using namespace vesa::mode_info;
  const VesaModeSpec* m = findMode(r.cx & 0x3FFF);
  if (m == nullptr) {
    r.ax = kFailed;
    return;
  }
  // Mode attributes: supported (bit 0, only when the mode fits in video memory), extra
  // information (1), colour (3), graphics (4). Windows A and B: present, readable, writable.
  constexpr uint16_t kFitsAttributes = 0x001B, kTooLargeAttributes = 0x001A;
  constexpr uint8_t kWindowReadWrite = 0x07;
  constexpr uint8_t kPlanarModel = 3;
  vesa::InfoBlock block{};
  vesa::write16(block, kModeAttributes, fits(*m) ? kFitsAttributes : kTooLargeAttributes);
  block[kWinAAttributes] = block[kWinBAttributes] = kWindowReadWrite;
  vesa::write16(block, kWinGranularity, config_.windowGranularityKiB);
  vesa::write16(block, kWinSize, 64);
  vesa::write16(block, kWinASegment, kWindowSegment);
  vesa::write16(block, kWinBSegment, kWindowSegment);
  vesa::write16(block, kBytesPerScanLine, uint16_t(m->pitch()));
  vesa::write16(block, kXResolution, m->width);
  vesa::write16(block, kYResolution, m->height);
  block[kXCharSize] = 8;
  block[kYCharSize] = 16;
  block[kNumberOfPlanes] = m->memoryModel == kPlanarModel ? 4 : 1;
  block[kBitsPerPixel] = m->bitsPerPixel;
  block[kNumberOfBanks] = 1;
  block[kMemoryModel] = m->memoryModel;
  block[kNumberOfImagePages] = imagePages(*m);
  block[kReserved] = 1;
  ScreenGeometry g = geometryOf(*m);
  block[kRedMaskSize] = g.redSize;
  block[kRedFieldPosition] = g.redPosition;
  block[kGreenMaskSize] = g.greenSize;
  block[kGreenFieldPosition] = g.greenPosition;
  block[kBlueMaskSize] = g.blueSize;
  block[kBlueFieldPosition] = g.bluePosition;
  if (m->bitsPerPixel > 8) {
    // Counts the pixel bits that no colour uses: 15-bit modes leave 1 at bit 15, 32-bit ones 8 at
    // bit 24, and 16-bit and 24-bit ones none.
    uint8_t used = uint8_t(g.redSize + g.greenSize + g.blueSize);
    uint8_t bits = uint8_t(m->bytesPerPixel() * 8);
    block[kRsvdMaskSize] = used < bits ? uint8_t(bits - used) : 0;
    block[kRsvdFieldPosition] = used;
  }
  memory_.copyIn(RealMemory::linear(r.es, r.di), block.data(), block.size());
  r.ax = kSuccess;
}

void VideoAdapter::setVesaMode(Registers& r) {
  bool keepMemory = (r.bx & 0x8000) != 0;
  if (r.bx & 0x4000) {  // no linear frame buffer here
    r.ax = kFailed;
    return;
  }
  uint16_t number = r.bx & 0x07FF;
  if (number < 0x100) {
    // The keep flag moves from bit 15 of BX to bit 7 of AL: 8003h becomes 83h.
    standardSetMode(uint8_t((number & 0x7F) | (keepMemory ? 0x80 : 0)));
    r.ax = kSuccess;
    return;
  }
  const VesaModeSpec* m = findMode(number);
  // Tested before beginMode(), so a refused mode leaves the display as it was.
  if (m == nullptr || !fits(*m)) {
    r.ax = kFailed;
    return;
  }
  beginMode(geometryOf(*m), !keepMemory);
  r.ax = kSuccess;
}

void VideoAdapter::windowControl(Registers& r) {
  uint8_t window = r.bl();
  if (window > 1 || r.bh() > 1) {
    r.ax = kFailed;
    return;
  }
  uint16_t& position = window == 0 ? windowA_ : windowB_;
  if (r.bh() == 1) {
    r.dx = position;
    r.ax = kSuccess;
    return;
  }
  // Positions count granules, not bytes: with 16 MB and 64 KB steps 255 is the last one accepted.
  // Only the window's start is tested, as the spare 64 KB behind video memory holds whatever part
  // of it runs past the end.
  if (uint64_t(r.dx) * config_.windowGranularityKiB * 1024 >= config_.videoMemoryBytes) {
    r.ax = kFailed;
    return;
  }
  position = r.dx;
  r.ax = kSuccess;
}

void VideoAdapter::displayStart(Registers& r) {
  switch (r.bl()) {
    case 0x00:
    case 0x80:
      // Setting the same start again is no change, so a program that repeats it does not make the
      // front end draw anew.
      if (startX_ != r.cx || startY_ != r.dx) ++startChanges_;
      startX_ = r.cx;
      startY_ = r.dx;
      r.ax = kSuccess;
      return;
    case 0x01:
      r.setBh(0);
      r.cx = startX_;
      r.dx = startY_;
      r.ax = kSuccess;
      return;
    default:
      r.ax = kFailed;
  }
}

void VideoAdapter::fontInfo(Registers& r) {
  uint16_t offset, height;
  switch (r.bh()) {
    case 0x02: offset = kFont14Offset, height = 14; break;
    case 0x03: offset = kFont8Offset, height = 8; break;
    // The upper half of the 8-line font: glyph 128 starts 128 * 8 = 1024 bytes in.
    case 0x04: offset = kFont8Offset + 128 * 8, height = 8; break;
    case 0x06: offset = kFont16Offset, height = 16; break;
    default: return;
  }
  r.es = kRomSegment;
  r.bp = offset;
  r.cx = height;
  // DL gets the number of the last row, 24; DH is kept.
  r.dx = uint16_t((r.dx & 0xFF00) | (TextScreen::kRows - 1));
}

}  // namespace vx::machine
