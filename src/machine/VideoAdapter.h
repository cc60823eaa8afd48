#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "machine/Dac.h"
#include "machine/RealMemory.h"
#include "machine/Registers.h"
#include "machine/RomFonts.h"
#include "machine/VesaModes.h"

namespace vx::machine {

class TextScreen;

struct AdapterConfig {
  uint32_t videoMemoryBytes = 16u << 20;
  uint16_t windowGranularityKiB = 64;  // 1, 2, 4, 8, 16, 32 or 64
  std::vector<VesaModeSpec> modes = standardVesaModes();
  std::string font16Path;  // empty: the standard console font
};

// How the shown mode lays out its memory.
enum class ScreenKind {
  Text,    // the 80 x 25 text screen at B800:0000
  Planar,  // VGA 12h and CGA 04h: shown black (nothing of the system draws there)
  Packed,  // one to four bytes a pixel from the display start on: 8-bit through the DAC, else direct colour
};

// What the adapter shows now, as a front end needs it.
struct ScreenGeometry {
  uint16_t mode = 0x03;
  ScreenKind kind = ScreenKind::Text;
  uint16_t width = 640, height = 400;
  uint8_t bitsPerPixel = 0;
  uint32_t pitch = 0;
  uint8_t redSize = 0, redPosition = 0, greenSize = 0, greenPosition = 0, blueSize = 0, bluePosition = 0;
  bool operator==(const ScreenGeometry&) const = default;
};

// A VGA-compatible adapter with the VESA BIOS Extension 2.0 on interrupt 10h: banked video
// memory behind the 64 KB window at A000:0000, the standard BIOS mode set, the ROM fonts and
// the DAC. Video memory is cleared by every mode set unless the caller asks to keep it.
class VideoAdapter final : public InterruptService, public MappedWindow {
 public:
  static constexpr uint16_t kRomSegment = 0xC000;
  static constexpr uint16_t kFont8Offset = 0x0000;   // 256 glyphs of 8 lines
  static constexpr uint16_t kFont14Offset = 0x0800;  // 256 glyphs of 14 lines
  static constexpr uint16_t kFont16Offset = 0x1600;  // 256 glyphs of 16 lines
  static constexpr uint16_t kModeListOffset = 0x2600;
  static constexpr uint16_t kOemStringOffset = 0x2800;
  static constexpr size_t kMaxListedModes = 255;

  VideoAdapter(AdapterConfig config, RealMemory& memory, TextScreen& textScreen);

  void call(Registers& r) override;
  uint8_t* windowBytes() override;

  Dac& dac() { return dac_; }
  const Dac& dac() const { return dac_; }
  const RomFonts& fonts() const { return fonts_; }

  // The front end's view.
  uint16_t currentMode() const { return screen_.mode; }
  bool showsText() const { return screen_.kind == ScreenKind::Text; }
  const ScreenGeometry& screen() const { return screen_; }
  uint16_t displayStartX() const { return startX_; }
  uint16_t displayStartY() const { return startY_; }
  // Byte offset in video memory of the top-left pixel shown.
  uint64_t displayStartOffset() const;
  const uint8_t* videoMemory() const { return vram_.get(); }
  uint8_t* videoMemory() { return vram_.get(); }
  uint32_t videoMemorySize() const { return config_.videoMemoryBytes; }
  uint16_t windowPosition(int window) const { return window == 0 ? windowA_ : windowB_; }
  uint16_t windowGranularityKiB() const { return config_.windowGranularityKiB; }
  // Goes up by one with every mode set, so a front end sees a new mode even when it looks alike.
  uint32_t modeSetCount() const { return modeSets_; }

  // The shown-screen-changed signal: a count that goes up whenever what the adapter shows may
  // have changed (a mode set, a new display start, a DAC entry, a write in the adapter's part
  // of the address space or into video memory, a move of the text cursor). A front end that
  // finds it unchanged since its last frame need not build the frame again.
  uint64_t shownScreenChanges() const;
  // Whoever stores into video memory through a host pointer (past the address space, which
  // counts its own writes) says so here.
  void noteMemoryWritten() { ++memoryWrites_; }

 private:
  struct FreeDeleter {
    void operator()(uint8_t* p) const;
  };

  const VesaModeSpec* findMode(uint16_t number) const;
  uint8_t imagePages(const VesaModeSpec& mode) const;  // pages beyond the first; 0 when none fits
  bool fits(const VesaModeSpec& mode) const;

  void standardSetMode(uint8_t al);
  void vesa(Registers& r);
  void controllerInfo(Registers& r);
  void modeInfo(Registers& r);
  void setVesaMode(Registers& r);
  void windowControl(Registers& r);
  void displayStart(Registers& r);
  void fontInfo(Registers& r);
  void beginMode(const ScreenGeometry& geometry, bool clearMemory);
  void placeRomData();

  AdapterConfig config_;
  RealMemory& memory_;
  TextScreen& textScreen_;
  std::unique_ptr<uint8_t, FreeDeleter> vram_;
  Dac dac_;
  RomFonts fonts_;
  ScreenGeometry screen_;
  uint16_t windowA_ = 0, windowB_ = 0;
  uint16_t startX_ = 0, startY_ = 0;
  uint32_t modeSets_ = 0;
  uint64_t memoryWrites_ = 0;
  uint64_t startChanges_ = 0;
};

}  // namespace vx::machine
