// What the processor offers beyond the build's baseline, asked once per process. The wide
// copies (modulated_copy.h, plain_copy.h, linear_stretch.h) are built for it on x86 and chosen
// at run time, so one binary runs on every x86 machine.
#pragma once

namespace sdl {

#if defined(__x86_64__) || defined(__i386__)
inline bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2") != 0;
  return has;
}
#endif

}  // namespace sdl
