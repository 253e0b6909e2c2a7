/*
 * Turns surfaces into textures and copies a render target into one; both makers hand back an owned
 * texture, null on failure.
 */
#include "sdl/textures.h"

#include <utility>

namespace sdl {

bool IsSoftwareRenderer(SDL_Renderer& renderer) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(&renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

TexturePtr TextureOf(SDL_Renderer& renderer, SDL_Surface& surface) {
  // The direct upload below copies rows without converting them, so the surface must already be
  // ARGB8888.
  if (surface.format->format != SDL_PIXELFORMAT_ARGB8888 || !IsSoftwareRenderer(renderer)) {
    return TexturePtr(SDL_CreateTextureFromSurface(&renderer, &surface));
  }
  TexturePtr texture(SDL_CreateTexture(&renderer, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, surface.w, surface.h));
  if (!texture || SDL_UpdateTexture(texture.get(), nullptr, surface.pixels, surface.pitch) != 0) {
    // If creating or filling the streaming texture fails, SDL's usual route is tried before giving
    // up.
    return TexturePtr(SDL_CreateTextureFromSurface(&renderer, &surface));
  }
  return texture;
}

TexturePtr ReadableCopyOfTarget(SDL_Renderer& renderer, int width, int height) {
  TexturePtr readable(SDL_CreateTexture(&renderer, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_STREAMING, width, height));
  void* pixels = nullptr;
  int pitch = 0;
  if (!readable || SDL_LockTexture(readable.get(), nullptr, &pixels, &pitch) != 0) return {};
  // Reads straight into the locked pixels, with the lock's own pitch because rows may be padded.
  const bool read =
      SDL_RenderReadPixels(&renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels, pitch) == 0;
  // Unlocked whether or not the read worked.
  SDL_UnlockTexture(readable.get());
  return read ? std::move(readable) : TexturePtr{};
}

}  // namespace sdl
