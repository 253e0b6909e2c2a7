#include "sdl/rotation_cache.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>

#include "sdl/byte_hash.h"
#include "sdl/textures.h"

namespace sdl {
namespace {

constexpr uint64_t kUnusedFramesBeforeFree = 300;  // five seconds at 60 frames a second
constexpr std::size_t kBytesPerScreenPixel = 8;    // two screens of 32-bit pixels
constexpr int kQuarterTurn = 90;

// Stamps are unique in the process, whichever cache gave them.
uint64_t StampOf(SDL_Texture& texture) {
  static std::atomic<uint64_t> last_stamp{0};
  if (void* stamp = SDL_GetTextureUserData(&texture)) return reinterpret_cast<uintptr_t>(stamp);
  const uint64_t stamp = ++last_stamp;
  SDL_SetTextureUserData(&texture, reinterpret_cast<void*>(static_cast<uintptr_t>(stamp)));
  return stamp;
}

// Where SDL's software renderer puts a turned copy, relative to the corner of its target cut
// to whole pixels: the box round the centres of the corner texels turned about the target's
// middle, worked out in the very arithmetic SDL uses, so the picture is no larger than what
// SDL would blend and loses none of it.
SDL_Rect TurnedFrame(float width, float height, int step) {
  const double angle = step * RotationCache::kStepDegrees;
  const double radians = angle * (std::numbers::pi / 180.0);
  const double sin = std::sin(radians);
  const double cos = std::cos(radians);
  const int whole_w = static_cast<int>(width);
  const int whole_h = static_cast<int>(height);
  const float centre_x = width / 2.0f;
  const float centre_y = height / 2.0f;
  double left = 0.0;
  double right = 0.0;
  double top = 0.0;
  double bottom = 0.0;
  bool first = true;
  for (const double x : {0.5, whole_w - 0.5}) {
    for (const double y : {0.5, whole_h - 0.5}) {
      const double sx = x - centre_x;
      const double sy = y - centre_y;
      const double dx = cos * sx - sin * sy + centre_x;
      const double dy = sin * sx + cos * sy + centre_y;
      left = first ? dx : std::min(left, dx);
      right = first ? dx : std::max(right, dx);
      top = first ? dy : std::min(top, dy);
      bottom = first ? dy : std::max(bottom, dy);
      first = false;
    }
  }
  SDL_Rect frame{static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top)), 0, 0};
  frame.w = static_cast<int>(std::ceil(right)) - frame.x;
  frame.h = static_cast<int>(std::ceil(bottom)) - frame.y;
  // On a quarter turn SDL takes the sides as they are rather than from the sums above.
  if (step % (kQuarterTurn / RotationCache::kStepDegrees) == 0) {
    const bool across = step / (kQuarterTurn / RotationCache::kStepDegrees) % 2 == 1;
    frame.w = across ? whole_h : whole_w;
    frame.h = across ? whole_w : whole_h;
  }
  return frame;
}

}  // namespace

std::size_t RotationCache::KeyHash::operator()(const Key& key) const {
  uint64_t hash = HashValue(kHashStart, reinterpret_cast<uintptr_t>(key.Source));
  hash = HashValue(hash, key.Stamp);
  hash = HashValue(hash, key.Width);
  hash = HashValue(hash, key.Height);
  hash = HashValue(hash, key.Step);
  return static_cast<std::size_t>(HashValue(hash, key.Flip));
}

void RotationCache::SetScreenSize(int width, int height) {
  byte_bound_ = kBytesPerScreenPixel * static_cast<std::size_t>(std::max(width, 1)) *
                static_cast<std::size_t>(std::max(height, 1));
  MakeRoomFor(0);
}

int RotationCache::StepOf(float angle) {
  const long step = std::lround(static_cast<double>(angle) / kStepDegrees) % kSteps;
  return static_cast<int>(step < 0 ? step + kSteps : step);
}

TurnedPicture RotationCache::Get(SDL_Texture& texture, const SDL_FRect& target, float angle,
                                 SDL_RendererFlip flip) {
  if (static_cast<int>(target.w) <= 0 || static_cast<int>(target.h) <= 0) return {};
  const Key key{&texture, StampOf(texture), target.w, target.h, StepOf(angle), flip};
  Key size = key;
  size.Step = 0;
  if (std::find(sizes_now_.begin(), sizes_now_.end(), size) == sizes_now_.end()) {
    sizes_now_.push_back(size);
  }
  auto found = pictures_.find(key);
  if (found == pictures_.end()) {
    // Drawn in the frame before at another size only: it grows or shrinks as it turns.
    const auto same_texture = [&](const Key& drawn) {
      return drawn.Source == key.Source && drawn.Stamp == key.Stamp;
    };
    const bool resized =
        std::any_of(sizes_before_.begin(), sizes_before_.end(), same_texture) &&
        std::find(sizes_before_.begin(), sizes_before_.end(), size) == sizes_before_.end();
    if (resized) return {};
    found = Make(texture, key);
  }
  if (found == pictures_.end()) return {};
  Picture& picture = found->second;
  picture.LastFrame = frame_;
  picture.LastUse = ++uses_;
  return {picture.Texture.get(),
          {static_cast<int>(target.x) + picture.Frame.x,
           static_cast<int>(target.y) + picture.Frame.y, picture.Frame.w, picture.Frame.h}};
}

RotationCache::Pictures::iterator RotationCache::Make(SDL_Texture& source, const Key& key) {
  const SDL_Rect frame = TurnedFrame(key.Width, key.Height, key.Step);
  const std::size_t bytes =
      std::size_t{4} * static_cast<std::size_t>(frame.w) * static_cast<std::size_t>(frame.h);
  if (bytes > byte_bound_) return pictures_.end();
  MakeRoomFor(bytes);
  TexturePtr texture(SDL_CreateTexture(&renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_TARGET, frame.w, frame.h));
  if (texture) texture = Turn(source, std::move(texture), key, frame);
  if (!texture) return pictures_.end();
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  ++made_;
  bytes_ += bytes;
  return pictures_.insert_or_assign(key, Picture{std::move(texture), frame, bytes}).first;
}

// Draws the source turned into the picture with blending off, so the picture holds SDL's turned
// texels, see-through ones included, as they are. What is kept is a streaming copy of it, whose
// pixels the renderer's own tinted copies read (modulated_copy.h), or the picture itself where
// no copy could be made; null when it could not be drawn.
TexturePtr RotationCache::Turn(SDL_Texture& source, TexturePtr picture, const Key& key,
                               const SDL_Rect& frame) {
  SDL_Texture* const previous = SDL_GetRenderTarget(&renderer_);
  if (SDL_SetRenderTarget(&renderer_, picture.get()) != 0) return {};
  Uint8 red = 0;
  Uint8 green = 0;
  Uint8 blue = 0;
  Uint8 alpha = 0;
  SDL_GetRenderDrawColor(&renderer_, &red, &green, &blue, &alpha);
  SDL_SetRenderDrawColor(&renderer_, 0, 0, 0, 0);
  SDL_RenderClear(&renderer_);
  SDL_SetRenderDrawColor(&renderer_, red, green, blue, alpha);
  SDL_SetTextureBlendMode(&source, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(&source, 255, 255, 255);
  SDL_SetTextureAlphaMod(&source, 255);
  const SDL_FRect at{static_cast<float>(-frame.x), static_cast<float>(-frame.y), key.Width,
                     key.Height};
  const bool turned =
      SDL_RenderCopyExF(&renderer_, &source, nullptr, &at,
                        static_cast<double>(key.Step * kStepDegrees), nullptr, key.Flip) == 0;
  TexturePtr readable = turned ? ReadableCopyOfTarget(renderer_, frame.w, frame.h) : nullptr;
  SDL_SetRenderTarget(&renderer_, previous);
  if (!turned) return {};
  return readable ? std::move(readable) : std::move(picture);
}

void RotationCache::MakeRoomFor(std::size_t bytes) {
  while (!pictures_.empty() && bytes_ + bytes > byte_bound_) {
    uint64_t oldest = pictures_.begin()->second.LastUse;
    for (const auto& [key, picture] : pictures_) oldest = std::min(oldest, picture.LastUse);
    EraseIf([oldest](const Key&, const Picture& picture) { return picture.LastUse == oldest; });
  }
}

template <typename Drop>
void RotationCache::EraseIf(Drop&& drop) {
  std::erase_if(pictures_, [this, &drop](const auto& entry) {
    const bool dropped = drop(entry.first, entry.second);
    if (dropped) bytes_ -= entry.second.Bytes;
    return dropped;
  });
}

void RotationCache::Forget(std::span<SDL_Texture* const> freed) {
  if (freed.empty()) return;
  EraseIf([freed](const Key& key, const Picture&) {
    return std::find(freed.begin(), freed.end(), key.Source) != freed.end();
  });
}

void RotationCache::EndFrame() {
  ++frame_;
  sizes_before_.swap(sizes_now_);
  sizes_now_.clear();
  if (frame_ % 60 != 0) return;
  EraseIf([this](const Key&, const Picture& picture) {
    return picture.LastFrame + kUnusedFramesBeforeFree < frame_;
  });
}

void RotationCache::Clear() {
  pictures_.clear();
  sizes_now_.clear();
  sizes_before_.clear();
  bytes_ = 0;
}

}  // namespace sdl
