// SPDX-License-Identifier: MIT
// The C library's allocator, told to keep freed memory for the next design. Each design the
// field method solves takes and gives back about a megabyte; by default glibc hands the top of
// the heap back to the system whenever more than 128 KiB of it is free, and every design then
// pays again for the pages, a third more time than the figures themselves. Where the library
// has no such settings (LAYERWIND_HAVE_MALLOPT 0) nothing changes.
#pragma once

#if LAYERWIND_HAVE_MALLOPT
#include <malloc.h>
#endif

namespace layerwind {

inline void keep_freed_memory_for_the_next_design() {
#if LAYERWIND_HAVE_MALLOPT
  // Kept until 64 MiB lie free at the top; blocks of 32 MiB or more still come from and go back
  // to the system directly.
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
}

}  // namespace layerwind
