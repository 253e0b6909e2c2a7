// Turned pictures for the software renderer, made once per step of angle and kept while they
// turn.
//
// SDL's software renderer turns a texture afresh at every turned copy: a new surface, a filtered
// rotation and a blend, each time. Here a texture drawn at an angle is turned once for each step
// of angle and size, and from then on drawn with a plain copy.
// - Angles are rounded to steps of 2 degrees (180 a turn). The fastest turning art, a piece of
//   confetti, turns 9 degrees a frame, so the steps never show in its motion, and rounding by
//   at most a degree moves a point 20 pixels from the centre a third of a pixel.
// - A picture is made by SDL's own rotation (into a target texture, unblended), so its texels
//   are the ones SDL would blend at the stepped angle; it is exactly as large as SDL's turned
//   surface and is copied to the whole pixels where SDL would have put that: a turned draw
//   keeps its centre and its bounds. It is kept in the screen's layout (ARGB8888), so an
//   untinted copy takes SDL's quick blend, 1.6 times as fast as the general one the art's
//   layout takes, which rounds a see-through texel at most two levels lower.
// - A picture is keyed by its source texture and that texture's stamp, the size in pixels (as
//   drawn, part pixels and all: SDL turns about the middle of the target as given), the step
//   and the flip. The stamp lives in the texture's user data, which a new texture starts
//   without: a texture freed and another made at its address never shows the old one's
//   picture. Colour and alpha modulation are applied at the copy, so a tinted or fading piece
//   shares its pictures.
// - Pictures not drawn for 300 frames (five seconds) are freed. Their bytes are bounded by two
//   screens' worth of pixels (7.4 MB at 1280x720, 66 MB at 3840x2160); past the bound the
//   least recently drawn go first. A picture larger than the bound on its own is not kept: the
//   caller turns it with SDL as before.
// - No picture is made of a texture drawn in the frame before at another size only: art that
//   grows or shrinks as it turns (a panel zooming in) would make a picture every frame and draw
//   none twice, so it is turned by SDL as before until its size holds.
// - Nothing on screen refers to these pictures, so freeing one never calls for a repaint.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "sdl/sdl_handles.h"

namespace sdl {

struct TurnedPicture {
  SDL_Texture* Texture = nullptr;  // null: none could be kept
  SDL_Rect Place{};                // where it is copied, one texel to one pixel
};

class RotationCache {
 public:
  static constexpr int kStepDegrees = 2;
  static constexpr int kSteps = 360 / kStepDegrees;

  explicit RotationCache(SDL_Renderer& renderer) : renderer_(renderer) {}

  // The byte bound follows the size of the screen in pixels.
  void SetScreenSize(int width, int height);
  // The picture of `texture` drawn into `target`, turned by `angle` (clockwise degrees, as SDL
  // turns) and flipped. Making one draws on a target texture of its own and then gives the
  // renderer back the target it had, though not its clip rectangle; it changes the source's
  // modulation and blend mode, which every copy sets anew.
  TurnedPicture Get(SDL_Texture& texture, const SDL_FRect& target, float angle,
                    SDL_RendererFlip flip);
  // Lets the pictures of these freed textures go at once, rather than after a while.
  void Forget(std::span<SDL_Texture* const> freed);
  // Frees what has not been drawn for a while; call once per drawn frame.
  void EndFrame();
  void Clear();

  // The step an angle is drawn at, from 0 to kSteps - 1.
  static int StepOf(float angle);

  std::size_t PictureCount() const { return pictures_.size(); }
  std::size_t Bytes() const { return bytes_; }
  std::size_t ByteBound() const { return byte_bound_; }
  // How many pictures were made since the cache began.
  uint64_t MadeCount() const { return made_; }

 private:
  struct Key {
    const SDL_Texture* Source = nullptr;
    uint64_t Stamp = 0;
    // As drawn: SDL turns about the middle of the target as given, though it scales the
    // texture to whole pixels.
    float Width = 0.0f;
    float Height = 0.0f;
    int Step = 0;
    SDL_RendererFlip Flip = SDL_FLIP_NONE;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const;
  };
  struct Picture {
    TexturePtr Texture;
    SDL_Rect Frame{};  // its texels, relative to the corner of the target SDL would copy to
    std::size_t Bytes = 0;
    uint64_t LastFrame = 0;
    uint64_t LastUse = 0;
  };
  using Pictures = std::unordered_map<Key, Picture, KeyHash>;

  Pictures::iterator Make(SDL_Texture& source, const Key& key);
  TexturePtr Turn(SDL_Texture& source, TexturePtr picture, const Key& key, const SDL_Rect& frame);
  void MakeRoomFor(std::size_t bytes);
  // Frees the pictures `drop(key, picture)` is true of.
  template <typename Drop>
  void EraseIf(Drop&& drop);

  SDL_Renderer& renderer_;
  Pictures pictures_;
  // The sizes turned in this frame and in the one before (keys at step 0), kept in vectors so
  // a warm frame allocates nothing.
  std::vector<Key> sizes_now_;
  std::vector<Key> sizes_before_;
  std::size_t bytes_ = 0;
  std::size_t byte_bound_ = std::size_t{8} * 1280 * 720;
  uint64_t frame_ = 0;
  uint64_t uses_ = 0;
  uint64_t made_ = 0;
};

}  // namespace sdl
