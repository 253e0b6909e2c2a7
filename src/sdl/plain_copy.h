// Plain copies of our art onto the software renderer's window surface (or a group's picture):
// neither tinted nor faded, one texel to one pixel, copied over or blended by the art's own alpha.
//
// Most of a settled screen is such copies, and SDL makes them one pixel at a time (a copy over
// through its masking loop, a blend through its MMX loop with a branch a pixel). Here the same
// arithmetic runs on eight pixels at once.
//
// Rules it keeps:
// - The pixels are SDL's own, to the bit, the unused top byte included (tests hold both to
//   SDL_BlitSurface on every kind of alpha):
//   - copied over: onto RGB888 (SDL's masking copy), the colour, the top byte 0; onto ARGB8888
//     (SDL's plain copy), the whole word;
//   - blended (SDL's MMX per-pixel alpha blend): a clear texel leaves the pixel, a solid one
//     is written whole, alpha included; any other is s x a / 256 + d x (255 - a) / 256 in every
//     channel, its alpha channel s x 255 / 256 + d x (255 - a) / 256.
// - Only where SDL would take those loops: on an x86 processor with AVX2 (without it, or where
//   SDL blends through its 3DNow! loop, Available() is false and SDL copies as it always did).
#pragma once

#include "sdl/pixel_rows.h"

namespace sdl {

// Whether the copies below run here on this processor.
bool PlainCopiesAvailable();

// `width` x `height` pixels of ARGB8888 `from` onto `to`, RGB888 or ARGB8888 `with_alpha`,
// copied over or blended.
void CopyPlain(const PixelRows& from, const PixelRows& to, int width, int height, bool blend,
               bool with_alpha);

}  // namespace sdl
