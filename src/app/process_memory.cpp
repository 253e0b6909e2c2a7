#include "app/process_memory.h"

// Any C library header defines __GLIBC__ where it is glibc: without one it is never defined.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace app {

void ReturnLargeBlocksToTheSystem() {
#if defined(__GLIBC__)
  constexpr int kOwnMappingFrom = 1 << 20;
  mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
#endif
}

}  // namespace app
