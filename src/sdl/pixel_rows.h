// Rows of 32-bit pixels in memory, as a surface or a locked texture holds them.
#pragma once

#include <cstdint>

namespace sdl {

// A start and a pitch in bytes.
struct PixelRows {
  void* Pixels = nullptr;
  int Pitch = 0;
  uint32_t* Row(int y) const {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(Pixels) + y * Pitch);
  }
};

}  // namespace sdl
