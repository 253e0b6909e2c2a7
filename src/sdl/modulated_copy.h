// Copies of our art onto the software renderer's window surface, done here rather than by SDL.
//
// SDL's software renderer sends every copy with a colour or alpha modulation (a fade, a greyed
// button, a growing panel that fades in) down its generic per-pixel blitter, which costs about
// twelve plain copies a pixel. The same arithmetic, written for the formats the game draws (our
// ARGB8888 art and text onto an RGB888 window surface, or onto the ARGB8888 picture of a group
// drawn as one) and with the modulation fixed per call, lets the compiler turn it into vector
// code. A plain copy, one texel to one pixel, comes here too where plain_copy.h runs: SDL makes
// those a pixel at a time as well.
//
// Rules it keeps:
// - The pixels are SDL's own: the formulas are those of SDL 2's generic blitter for these
//   formats (the modulated colour and alpha, then the source weighted by its alpha, then
//   source + (255 - alpha) x destination, each divided by 255 as SDL divides; onto ARGB8888 the
//   alpha becomes alpha + (255 - alpha) x destination's alpha), so a screen drawn this way is
//   the screen SDL would draw, to the bit (tests/sdl/modulated_copy_test.cpp holds it to SDL on
//   every modulation and pixel it is given); a plain copy's are those of SDL's own loops for it
//   (plain_copy.h).
// - A scaled copy is stretched as SDL stretches it (SDL_SoftStretchLinear), then copied as
//   above; but a row at a time (linear_stretch.h), each row copied while it is fresh, so no
//   picture the size of the target is ever made.
// - Only what SDL would do a pixel at a time comes here: a scaled plain copy, or one whose
//   formats are others, is left to SDL (Applies() says which), and so is everything on a GPU
//   renderer.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "sdl/linear_stretch.h"
#include "sdl/pixel_rows.h"

namespace sdl {

struct Tint {
  uint8_t R = 255, G = 255, B = 255, A = 255;
  bool Modulates() const { return R != 255 || G != 255 || B != 255 || A != 255; }
};

// `width` x `height` pixels of ARGB8888 `from` onto `to`, RGB888 (its unused top byte left 0, as
// SDL leaves it) or ARGB8888 `with_alpha`, modulated by `tint`, blended by the source's alpha or
// copied over.
void CopyModulated(const PixelRows& from, const PixelRows& to, int width, int height, Tint tint,
                   bool blend, bool with_alpha);

class ModulatedCopier {
 public:
  // Whether a copy of `texture_format` onto `target` may come here: the formats above, and a
  // tint that SDL would send down its slow path, or none on a copy that is not `scaled`.
  static bool Applies(Uint32 texture_format, const SDL_Surface& target, Tint tint, bool scaled);

  // Copies `source` (the texture's pixels, `source_size` of them) onto `target`: the part
  // `source_rect` at `target_rect`, scaled when the two differ, within `clip`. The rectangles are
  // those SDL's software renderer would take from the same call (whole pixels, truncated).
  void Copy(const PixelRows& source, SDL_Point source_size, const SDL_Rect& source_rect,
            SDL_Surface& target, const SDL_Rect& target_rect, const SDL_Rect& clip, Tint tint,
            bool blend);

 private:
  void StretchOnto(const PixelRows& source, const SDL_Rect& from, const PixelRows& target,
                   const SDL_Rect& to, Tint tint, bool blend, bool with_alpha);

  LinearStretch stretch_;
};

}  // namespace sdl
