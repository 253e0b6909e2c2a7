// How the program's memory goes back to the system.
//
// The art at 4K comes in rasters of up to 33 MB (a screen's worth), made and let go as scenes and
// celebrations come and go. glibc's allocator raises its threshold for mapping a block of its
// own each time such a block is freed, after which the next ones come from the heap and, once
// freed, stay with the process. With the threshold fixed at 1 MiB every picture-sized block is
// mapped on its own and handed back when it is freed, so the resident size follows what the game
// holds. Elsewhere (another C library, the browser) this does nothing.
#pragma once

namespace app {

// Once, at the start of the program, before the art is made.
void ReturnLargeBlocksToTheSystem();

}  // namespace app
