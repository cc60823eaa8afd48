#pragma once
#include <cstddef>
#include <string>

namespace vx::platform {

// Asks the kernel to back a large buffer that is about to be filled with large pages where it
// can: a process holding a large script in small pages takes a tenth of a second or more to end,
// in large ones a few milliseconds, so a stop during a large load is answered at once. Buffers
// below a few megabytes are left as they are.
void preferLargePages(void* data, size_t size);

// The same for the capacity a string has reserved.
inline void preferLargePages(std::string& text) { preferLargePages(text.data(), text.capacity()); }

}  // namespace vx::platform
