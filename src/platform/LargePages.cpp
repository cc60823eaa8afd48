#include "platform/LargePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace vx::platform {

void preferLargePages([[maybe_unused]] void* data, [[maybe_unused]] size_t size) {
#ifdef MADV_HUGEPAGE
  constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
  constexpr size_t kSmallest = size_t(16) << 20;
  if (size < kSmallest) return;
  const uintptr_t start = (uintptr_t(data) + kLargePage - 1) & ~(kLargePage - 1);
  const uintptr_t end = (uintptr_t(data) + size) & ~(kLargePage - 1);
  // Only advice: where the kernel has no large pages, the buffer stays as it is.
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
}

}  // namespace vx::platform
