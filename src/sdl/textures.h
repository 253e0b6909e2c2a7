// Textures of our surfaces. On the software renderer a texture of our ARGB8888 art or text is
// made streaming, which costs nothing more there (its pixels are a surface either way) and lets
// the renderer read its pixels for the copies it makes itself (modulated_copy.h); elsewhere, and
// for any other format, SDL makes the texture as it would.
#pragma once

#include <SDL.h>

#include "sdl/sdl_handles.h"

namespace sdl {

bool IsSoftwareRenderer(SDL_Renderer& renderer);

// Null, with SDL's error, when no texture could be made.
TexturePtr TextureOf(SDL_Renderer& renderer, SDL_Surface& surface);

// The renderer's current target (a target texture just drawn, `width` x `height`) copied into
// a streaming ARGB8888 texture, whose pixels can be read; null when it could not be.
TexturePtr ReadableCopyOfTarget(SDL_Renderer& renderer, int width, int height);

}  // namespace sdl
