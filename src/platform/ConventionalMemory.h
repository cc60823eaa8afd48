#pragma once
#include <cstdint>

namespace vx::platform {

// Areas of conventional memory that the platform's driver wrappers own.
namespace conventional {
// The XMS move structure (16 bytes at offset 0).
inline constexpr uint16_t kXmsMoveSegment = 0x7000;
// The staging area through which host buffers reach the XMS driver (64 KB).
inline constexpr uint16_t kXmsStagingSegment = 0x7100;
inline constexpr uint32_t kXmsStagingSize = 0xFFF0;
// The far address that the mouse driver calls as its event routine.
inline constexpr uint16_t kMouseRoutineSegment = 0x7000;
inline constexpr uint16_t kMouseRoutineOffset = 0x0100;
// The 256-byte block that ES:DI points at while a VESA function fills controller or mode
// information.
inline constexpr uint16_t kVesaBlockSegment = 0x1800;
}  // namespace conventional

}  // namespace vx::platform
