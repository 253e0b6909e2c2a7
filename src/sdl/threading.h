// Whether this build starts threads of its own, chosen when it is configured (BOOTHILL_THREADS).
// The desktop's build does: the art's workers, the sound synthesis and the link opener each run
// beside the frame. The browser's does not, so its page runs from any static host, without the
// headers a page needs before it may start threads; each of them then does its work on the
// calling thread instead (raster_pool.h, mixer_audio.h, the page's platform).
#pragma once

#ifndef BOOTHILL_THREADS
#define BOOTHILL_THREADS 1
#endif

namespace sdl {

inline constexpr bool kThreads = BOOTHILL_THREADS != 0;

}  // namespace sdl
