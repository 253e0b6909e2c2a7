#include "sdl/textures.h"

namespace sdl {

bool IsSoftwareRenderer(SDL_Renderer& renderer) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(&renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

TexturePtr TextureOf(SDL_Renderer& renderer, SDL_Surface& surface) {
  if (surface.format->format != SDL_PIXELFORMAT_ARGB8888 || !IsSoftwareRenderer(renderer)) {
    return TexturePtr(SDL_CreateTextureFromSurface(&renderer, &surface));
  }
  TexturePtr texture(SDL_CreateTexture(&renderer, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, surface.w, surface.h));
  if (!texture || SDL_UpdateTexture(texture.get(), nullptr, surface.pixels, surface.pitch) != 0) {
    return TexturePtr(SDL_CreateTextureFromSurface(&renderer, &surface));
  }
  return texture;
}

}  // namespace sdl
