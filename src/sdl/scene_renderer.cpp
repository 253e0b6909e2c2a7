#include "sdl/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/input.h"
#include "engine/widgets.h"
#include "sdl/byte_hash.h"
#include "sdl/textures.h"

namespace sdl {
namespace {

uint8_t ToByte(float unit) {
  return static_cast<uint8_t>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255.0f));
}

SDL_Color ToColor(engine::Color color, float alpha, float brightness = 1.0f) {
  return {ToByte(color.r * brightness), ToByte(color.g * brightness), ToByte(color.b * brightness),
          ToByte(color.a * alpha)};
}

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect result{};
  if (!SDL_IntersectRect(&a, &b, &result)) return {0, 0, 0, 0};
  return result;
}

// The scale a group drawn as one is drawn at (its parts are collected at rest, scale 1); 1 for
// an object that is no such group, or one at rest or scaled unevenly, whose parts are drawn
// each by itself.
float ScaleDrawnAsOne(const engine::GameObject& object) {
  if (object.GetComponent<engine::DrawnAsOne>() == nullptr) return 1.0f;
  const engine::Vec2 scale = object.LocalScale();
  return scale.x == scale.y && scale.x > 0.0f ? scale.x : 1.0f;
}

// The pixel rectangle of a box of `size` world units centred on the object.
SDL_Rect PixelBox(const engine::GameObject& object, engine::Vec2 size, const ScreenMapping& map) {
  const engine::Vec2 scale = object.WorldScale();
  const engine::Vec2 center = map.ToPixels(object.WorldPosition());
  const float width = std::abs(size.x * scale.x) * map.Scale();
  const float height = std::abs(size.y * scale.y) * map.Scale();
  const int left = static_cast<int>(std::floor(center.x - width * 0.5f));
  const int top = static_cast<int>(std::floor(center.y - height * 0.5f));
  return {left, top, static_cast<int>(std::ceil(center.x + width * 0.5f)) - left,
          static_cast<int>(std::ceil(center.y + height * 0.5f)) - top};
}

// Where a texture goes so that it covers `width` by `height` pixels centred on `center`. A
// texture of that very size lands on whole pixels, so the copy is one to one.
SDL_FRect Placed(engine::Vec2 center, float width, float height, int texture_w, int texture_h) {
  const bool exact = std::abs(width - static_cast<float>(texture_w)) < 1.0f &&
                     std::abs(height - static_cast<float>(texture_h)) < 1.0f;
  if (!exact) return {center.x - width * 0.5f, center.y - height * 0.5f, width, height};
  const auto w = static_cast<float>(texture_w);
  const auto h = static_cast<float>(texture_h);
  return {std::round(center.x - w * 0.5f), std::round(center.y - h * 0.5f), w, h};
}

// The pixels a draw can touch: its target, or for a turned one the square around its circle.
SDL_Rect BoundsOf(const SDL_FRect& target, float angle) {
  float left = target.x;
  float top = target.y;
  float right = target.x + target.w;
  float bottom = target.y + target.h;
  if (angle != 0.0f) {
    const float cx = (left + right) * 0.5f;
    const float cy = (top + bottom) * 0.5f;
    const float reach = std::hypot(target.w, target.h) * 0.5f;
    left = cx - reach;
    right = cx + reach;
    top = cy - reach;
    bottom = cy + reach;
  }
  const int x = static_cast<int>(std::floor(left)) - 1;
  const int y = static_cast<int>(std::floor(top)) - 1;
  return {x, y, static_cast<int>(std::ceil(right)) + 1 - x,
          static_cast<int>(std::ceil(bottom)) + 1 - y};
}

// The pixels an unturned, unflipped copy at full opacity paints opaquely: its solid texels'
// share of the target. A copy one to one onto whole pixels paints exactly those; a scaled one
// is trusted only a texel and a pixel inside, where filtering cannot reach a see-through texel.
SDL_Rect SolidPixels(const SDL_FRect& target, const SDL_Rect& solid, int texture_w, int texture_h) {
  if (solid.w <= 0 || solid.h <= 0 || texture_w <= 0 || texture_h <= 0) return {};
  const float per_texel_x = target.w / static_cast<float>(texture_w);
  const float per_texel_y = target.h / static_cast<float>(texture_h);
  const bool exact = per_texel_x == 1.0f && per_texel_y == 1.0f &&
                     target.x == std::floor(target.x) && target.y == std::floor(target.y);
  const float inset_x = exact ? 0.0f : per_texel_x + 1.0f;
  const float inset_y = exact ? 0.0f : per_texel_y + 1.0f;
  const int left =
      static_cast<int>(std::ceil(target.x + static_cast<float>(solid.x) * per_texel_x + inset_x));
  const int top =
      static_cast<int>(std::ceil(target.y + static_cast<float>(solid.y) * per_texel_y + inset_y));
  const int right = static_cast<int>(
      std::floor(target.x + static_cast<float>(solid.x + solid.w) * per_texel_x - inset_x));
  const int bottom = static_cast<int>(
      std::floor(target.y + static_cast<float>(solid.y + solid.h) * per_texel_y - inset_y));
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

// A copy of every texel to one whole pixel, unturned: clipping it anywhere paints the same
// pixels as the whole copy does there.
template <typename Item>
bool IsExact(const Item& item) {
  int width = 0;
  int height = 0;
  SDL_QueryTexture(item.Texture, nullptr, nullptr, &width, &height);
  return item.Angle == 0.0f && item.Flip == SDL_FLIP_NONE &&
         item.Target.w == static_cast<float>(width) &&
         item.Target.h == static_cast<float>(height) &&
         item.Target.x == std::floor(item.Target.x) && item.Target.y == std::floor(item.Target.y);
}

bool Empty(const SDL_Rect& rect) {
  return rect.w <= 0 || rect.h <= 0;
}

// Whether `inner` (not empty) lies wholly within `outer`.
bool Within(const SDL_Rect& inner, const SDL_Rect& outer) {
  return !Empty(inner) && inner.x >= outer.x && inner.y >= outer.y &&
         inner.x + inner.w <= outer.x + outer.w && inner.y + inner.h <= outer.y + outer.h;
}

// Where a group's part lies at the group's rest scale (see Context).
template <typename Context>
engine::Vec2 Regrouped(engine::Vec2 center, const Context& context) {
  if (context.Regroup == 1.0f) return center;
  return context.RegroupCenter + (center - context.RegroupCenter) * context.Regroup;
}

// Calls `each` with every part of a draw's bounds where its picture has ink: only there can it
// change what the screen shows. A scaled or turned draw, or one inked throughout, gives its
// bounds whole.
template <typename Each>
void ForEachInked(const SDL_Rect& bounds, bool exact, SDL_Point origin, const InkList& ink,
                  Each&& each) {
  if (!exact || !ink) {
    each(bounds);
    return;
  }
  for (const SDL_Rect& tile : *ink) {
    const SDL_Rect placed{tile.x + origin.x, tile.y + origin.y, tile.w, tile.h};
    SDL_Rect inked{};
    if (SDL_IntersectRect(&placed, &bounds, &inked)) each(inked);
  }
}

SDL_Point OriginOf(const SDL_FRect& target) {
  return {static_cast<int>(target.x), static_cast<int>(target.y)};
}

constexpr float kPressedBrightness = 0.78f;
constexpr float kDisabledBrightness = 0.5f;
constexpr float kDisabledCaptionBrightness = 0.62f;

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer& renderer, PictureCache& pictures, TextCache& texts)
    : renderer_(renderer), pictures_(pictures), texts_(texts), rotations_(renderer) {
  // A GPU turns a copy for nothing; SDL's software renderer turns it afresh every time.
  SDL_RendererInfo info{};
  turn_once_ = SDL_GetRendererInfo(&renderer, &info) == 0 &&
               (info.flags & SDL_RENDERER_SOFTWARE) != 0 &&
               (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
}

bool SceneRenderer::Collect(const engine::World& world, const ScreenMapping& mapping) {
  mapping_ = mapping;
  pictures_.SetScreenSide(std::max(mapping.Drawable().Width, mapping.Drawable().Height));
  rotations_.SetScreenSize(mapping.Drawable().Width, mapping.Drawable().Height);
  world_ = &world;
  draws_.clear();
  // Something new over the scene (a dialog, an options window, the video): its art, hidden parts
  // included, goes to the workers now, not to the main thread one picture at a time as each
  // first shows. It is not kept beyond its use, as a scene's declared art is.
  if (world.Roots().size() > collected_roots_) {
    WarmRoots(world, WarmPass::Shown, /*keep=*/false);
    WarmRoots(world, WarmPass::Rest, /*keep=*/false);
  }
  collected_roots_ = world.Roots().size();
  for (const auto& asked : world.ArtAskedAhead()) {
    if (const engine::GameObject* object = asked.get()) pictures_.ReadyArtOf(*object);
  }
  const SDL_Rect screen{static_cast<int>(mapping.Left()), static_cast<int>(mapping.Top()),
                        static_cast<int>(std::lround(mapping.Width())),
                        static_cast<int>(std::lround(mapping.Height()))};
  for (auto& [object, group] : groups_) group.Used = false;
  for (const engine::GameObject* root : world.Roots()) Visit(*root, {1.0f, screen});
  // A group at rest again (or gone) lets its picture go.
  std::erase_if(groups_, [this](const auto& entry) {
    if (!entry.second.Used && entry.second.Texture) {
      freed_groups_.push_back(entry.second.Texture.get());
    }
    return !entry.second.Used;
  });
  const uint64_t signature = Signature();
  const bool changed = signature != last_signature_;
  last_signature_ = signature;
  return changed;
}

void SceneRenderer::Visit(const engine::GameObject& object, Context context) {
  if (!object.ActiveInHierarchy()) return;
  if (const auto* fader = object.GetComponent<engine::PanelFader>()) {
    // At the opening a fader still at nothing hides nothing: it is about to fade in.
    const float opacity = opening_ ? 1.0f : std::clamp(fader->Alpha, 0.0f, 1.0f);
    // Over black, fading the whole is darkening it: each layer's colours darkened, at its own
    // opacity, makes the whole picture darkened, and what solid art covers need not be drawn
    // (every layer faded by itself would let what lies under solid art show through).
    if (draws_.empty() && !context.InGroup && context.Alpha == 1.0f) {
      context.Darken *= opacity;
    } else {
      context.Alpha *= opacity;
    }
  }
  if (context.Alpha <= 0.0f || context.Darken <= 0.0f || context.Clip.w <= 0 || context.Clip.h <= 0)
    return;
  if (!context.InGroup) {
    if (const float scale = ScaleDrawnAsOne(object); scale != 1.0f) {
      AddGroup(object, context, scale);
      return;
    }
  }
  for (const auto& component : object.Components()) {
    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(component.get())) {
      AddSprite(object, *sprite, context);
    } else if (const auto* label = dynamic_cast<const engine::TextLabel*>(component.get())) {
      AddText(object, *label, context);
    }
  }
  if (const auto* selectable = object.GetComponent<engine::Selectable>();
      selectable != nullptr && !selectable->Interactable) {
    context.CaptionBrightness = kDisabledCaptionBrightness;
  }
  if (const auto* clip = object.GetComponent<engine::ClipRect>()) {
    context.Clip = Intersect(context.Clip, PixelBox(object, clip->Size, mapping_));
  }
  for (const engine::GameObject* child : object.Children()) Visit(*child, context);
}

// A scaled group: its parts collected as at rest, composed into one picture (made again only
// when they change), and that picture drawn where the group's scale puts it.
void SceneRenderer::AddGroup(const engine::GameObject& object, const Context& context,
                             float scale) {
  Context rest = context;
  rest.Alpha = 1.0f;
  rest.Darken = 1.0f;
  rest.Clip = {-(1 << 20), -(1 << 20), 1 << 21, 1 << 21};
  rest.Regroup = 1.0f / scale;
  rest.RegroupCenter = mapping_.ToPixels(object.DrawPosition());
  rest.InGroup = true;
  const std::size_t first = draws_.size();
  Visit(object, rest);
  if (draws_.size() == first) return;
  float left = draws_[first].Target.x;
  float top = draws_[first].Target.y;
  float right = left;
  float bottom = top;
  uint64_t hash = kHashStart;
  SDL_Rect solid{};
  for (std::size_t i = first; i < draws_.size(); ++i) {
    const DrawItem& part = draws_[i];
    if (int64_t{part.Solid.w} * part.Solid.h > int64_t{solid.w} * solid.h) solid = part.Solid;
    left = std::min(left, part.Target.x);
    top = std::min(top, part.Target.y);
    right = std::max(right, part.Target.x + part.Target.w);
    bottom = std::max(bottom, part.Target.y + part.Target.h);
    hash = HashValue(hash, reinterpret_cast<uintptr_t>(part.Texture));
    hash = HashValue(hash, part.Target);
    hash = HashValue(hash, part.Tint);
  }
  const SDL_Rect bounds{static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top)),
                        static_cast<int>(std::ceil(right) - std::floor(left)),
                        static_cast<int>(std::ceil(bottom) - std::floor(top))};
  ComposedGroup& group = groups_[&object];
  SDL_Texture* picture = Compose(group, first, bounds, hash);
  group.Solid = {solid.x - bounds.x, solid.y - bounds.y, solid.w, solid.h};
  draws_.resize(first);
  if (picture == nullptr) return;
  const engine::Vec2 center = rest.RegroupCenter;
  const SDL_FRect target{center.x + (static_cast<float>(bounds.x) - center.x) * scale,
                         center.y + (static_cast<float>(bounds.y) - center.y) * scale,
                         static_cast<float>(bounds.w) * scale,
                         static_cast<float>(bounds.h) * scale};
  const uint8_t darken = ToByte(context.Darken);
  DrawItem& item =
      draws_.emplace_back(DrawItem{.Texture = picture,
                                   .Target = target,
                                   .Tint = {darken, darken, darken, ToByte(context.Alpha)},
                                   .Clip = context.Clip});
  // The parts' solid art is solid in the group's picture, where a part lies at rest.
  if (item.Tint.a == 255) {
    item.Solid = Intersect(SolidPixels(target, group.Solid, bounds.w, bounds.h), context.Clip);
  }
}

SDL_Texture* SceneRenderer::Compose(ComposedGroup& group, std::size_t first, const SDL_Rect& rest,
                                    uint64_t hash) {
  group.Used = true;
  if (group.Texture && group.Hash == hash && SDL_RectEquals(&group.Rest, &rest)) {
    return group.Texture.get();
  }
  if (group.Texture) freed_groups_.push_back(group.Texture.get());
  group.Hash = hash;
  group.Rest = rest;
  ++composed_groups_;
  group.Texture = retained_ ? ComposeByOurBlitter(first, rest) : TexturePtr{};
  if (!group.Texture) group.Texture = ComposeBySdl(first, rest);
  if (group.Texture) SDL_SetTextureBlendMode(group.Texture.get(), SDL_BLENDMODE_BLEND);
  return group.Texture.get();
}

// On the software renderer the parts are copied straight into a streaming texture's pixels,
// SDL's arithmetic onto a picture with alpha (modulated_copy.h): no target to draw on and read
// back, and no part copied the slow way. A part our blitter does not copy (a turned one) leaves
// the whole group to SDL.
TexturePtr SceneRenderer::ComposeByOurBlitter(std::size_t first, const SDL_Rect& rest) {
  const int width = std::max(1, rest.w);
  const int height = std::max(1, rest.h);
  TexturePtr texture(SDL_CreateTexture(&renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, width, height));
  void* pixels = nullptr;
  int pitch = 0;
  if (!texture || SDL_LockTexture(texture.get(), nullptr, &pixels, &pitch) != 0) return {};
  SurfacePtr onto(SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch,
                                                     SDL_PIXELFORMAT_ARGB8888));
  if (onto) {
    // A new texture is clear (SDL zeroes a new surface), as the other way clears its target.
    compose_onto_ = onto.get();
    compose_refused_ = false;
    const SDL_Rect whole{0, 0, rest.w, rest.h};
    for (std::size_t i = first; i < draws_.size() && !compose_refused_; ++i) {
      DrawItem part = draws_[i];
      part.Target.x -= static_cast<float>(rest.x);
      part.Target.y -= static_cast<float>(rest.y);
      Paint(part, whole);
    }
    compose_onto_ = nullptr;
  }
  SDL_UnlockTexture(texture.get());
  if (!onto || compose_refused_) return {};
  return texture;
}

TexturePtr SceneRenderer::ComposeBySdl(std::size_t first, const SDL_Rect& rest) {
  TexturePtr texture(SDL_CreateTexture(&renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_TARGET, std::max(1, rest.w),
                                       std::max(1, rest.h)));
  if (!texture || SDL_SetRenderTarget(&renderer_, texture.get()) != 0) return {};
  SDL_RenderSetClipRect(&renderer_, nullptr);
  SDL_SetRenderDrawColor(&renderer_, 0, 0, 0, 0);
  SDL_RenderClear(&renderer_);
  const SDL_Rect whole{0, 0, rest.w, rest.h};
  composing_ = true;
  for (std::size_t i = first; i < draws_.size(); ++i) {
    DrawItem part = draws_[i];
    part.Target.x -= static_cast<float>(rest.x);
    part.Target.y -= static_cast<float>(rest.y);
    Paint(part, whole);
  }
  composing_ = false;
  TexturePtr readable = ReadableCopy(*texture);
  SDL_SetRenderTarget(&renderer_, nullptr);
  return readable ? std::move(readable) : std::move(texture);
}

// A target texture's pixels cannot be read, and a group's picture fades as it grows (the title's
// sign): on the software renderer it is copied once, while it is still the target, into a
// streaming texture, which the renderer's own tinted copies read (modulated_copy.h).
TexturePtr SceneRenderer::ReadableCopy(SDL_Texture& target) {
  if (!retained_) return {};
  int width = 0;
  int height = 0;
  SDL_QueryTexture(&target, nullptr, nullptr, &width, &height);
  return ReadableCopyOfTarget(renderer_, width, height);
}

const std::string& SceneRenderer::PictureFor(const engine::GameObject& object,
                                             const engine::Sprite& sprite, float& brightness) {
  brightness = 1.0f;
  look_.assign(sprite.Picture);
  const auto* selectable = object.GetComponent<engine::Selectable>();
  if (selectable == nullptr) return look_;
  const char* suffix = nullptr;
  const auto* toggle = dynamic_cast<const engine::Toggle*>(selectable);
  const bool pressed = world_->Input().Pressed() == selectable;
  if (!selectable->Interactable) {
    suffix = "_disabled";
    brightness = kDisabledBrightness;
  } else if (pressed) {
    suffix = "_pressed";
    brightness = kPressedBrightness;
  } else if (toggle != nullptr && toggle->IsOn()) {
    suffix = "_on";
  }
  if (suffix == nullptr) return look_;
  look_.append(suffix);
  if (pictures_.Has(look_)) {
    brightness = 1.0f;
  } else {
    look_.assign(sprite.Picture);
  }
  return look_;
}

void SceneRenderer::AddSprite(const engine::GameObject& object, const engine::Sprite& sprite,
                              const Context& context) {
  const float alpha = context.Alpha;
  const SDL_Rect& clip = context.Clip;
  if (sprite.Picture.empty() || sprite.Tint.a * alpha <= 0.0f) return;
  float brightness = 1.0f;
  const std::string& picture = PictureFor(object, sprite, brightness);
  const engine::Vec2 size = (sprite.Size.x != 0.0f || sprite.Size.y != 0.0f)
                                ? sprite.Size
                                : pictures_.NaturalSize(picture);
  const engine::Vec2 scale = object.WorldScale() * context.Regroup;
  const float width = std::abs(size.x * scale.x) * mapping_.Scale();
  const float height = std::abs(size.y * scale.y) * mapping_.Scale();
  if (width < 0.5f || height < 0.5f) return;
  const PictureTexture texture = pictures_.Get(picture, width, height);
  if (texture.Texture == nullptr) return;
  const engine::Vec2 center = Regrouped(mapping_.ToPixels(object.DrawPosition()), context);
  int flip = SDL_FLIP_NONE;
  if (size.x * scale.x < 0.0f) flip |= SDL_FLIP_HORIZONTAL;
  if (size.y * scale.y < 0.0f) flip |= SDL_FLIP_VERTICAL;
  const SDL_FRect whole = Placed(center, width, height, texture.WholeWidth, texture.WholeHeight);
  const SDL_Color tint = ToColor(sprite.Tint, alpha, brightness * context.Darken);
  if (texture.Pieces == nullptr) {
    AddPicturePart(texture, whole, -object.WorldRotation(), flip, tint, clip);
    return;
  }
  for (const PicturePiece& piece : *texture.Pieces) {
    AddPicturePart(PieceOf(texture, piece), whole, -object.WorldRotation(), flip, tint, clip);
  }
}

void SceneRenderer::AddPicturePart(const PictureTexture& texture, const SDL_FRect& whole,
                                   float angle, int flip, SDL_Color tint, const SDL_Rect& clip) {
  DrawItem& item = draws_.emplace_back(DrawItem{.Texture = texture.Texture,
                                                .Target = PartPlaced(whole, texture, angle, flip),
                                                .Angle = angle,
                                                .Flip = static_cast<SDL_RendererFlip>(flip),
                                                .Tint = tint,
                                                .Opaque = texture.Shape.Opaque,
                                                .Clip = clip});
  item.Exact = IsExact(item);
  item.Ink = texture.Shape.Ink;
  const SDL_Rect& clear = texture.Shape.Areas.Clear;
  if (item.Exact && clear.w > 0 && clear.h > 0) {
    item.Clear = {static_cast<int>(item.Target.x) + clear.x,
                  static_cast<int>(item.Target.y) + clear.y, clear.w, clear.h};
  }
  if (item.Tint.a == 255 && item.Angle == 0.0f && item.Flip == SDL_FLIP_NONE) {
    item.Solid = Intersect(
        SolidPixels(item.Target, texture.Shape.Areas.Solid, texture.Width, texture.Height), clip);
  }
}

void SceneRenderer::AddText(const engine::GameObject& object, const engine::TextLabel& label,
                            const Context& context) {
  const float alpha = context.Alpha;
  const SDL_Rect& clip = context.Clip;
  const float text_alpha = label.TextColor.a * alpha;
  if (label.Text.empty() || text_alpha <= 0.0f) return;
  const int box_pixels = static_cast<int>(std::lround(label.Size.x * mapping_.Scale()));
  int pixel_size = static_cast<int>(std::lround(label.FontSize * mapping_.Scale()));
  int wrap = box_pixels;
  if (label.ShrinkToFit && box_pixels > 0) {
    pixel_size = texts_.FittingSize(label.Face, pixel_size, box_pixels, label.Text);
    wrap = 0;
  }
  const SDL_Color colour = ToColor(label.TextColor, 1.0f, context.CaptionBrightness);
  const RenderedText* text =
      texts_.Get(label.Face, pixel_size, wrap, label.Align, colour, label.Text);
  if (text == nullptr) return;

  const engine::Vec2 scale = object.WorldScale() * context.Regroup;
  const float sx = std::abs(scale.x);
  const float sy = std::abs(scale.y);
  const float width = static_cast<float>(text->Width) * sx;
  const float height = static_cast<float>(text->Height) * sy;
  const engine::Vec2 center = Regrouped(mapping_.ToPixels(object.DrawPosition()), context);
  const float box = label.Size.x * mapping_.Scale() * sx;
  float middle = center.x;
  if (label.Align == engine::TextAlign::Left) {
    middle = (box > 0.0f ? center.x - box * 0.5f : center.x) + width * 0.5f;
  } else if (label.Align == engine::TextAlign::Right) {
    middle = (box > 0.0f ? center.x + box * 0.5f : center.x) - width * 0.5f;
  }
  const SDL_FRect target = Placed({middle, center.y}, width, height, text->Width, text->Height);
  const float angle = -object.WorldRotation();
  const uint8_t opacity = ToByte(text_alpha);
  const uint8_t darken = ToByte(context.Darken);

  if (text->Backing != nullptr) {
    const float grow = static_cast<float>(text->OutlinePixels);
    const float drop = static_cast<float>(text->ShadowDrop) * sy;
    const SDL_FRect backing{target.x - grow * sx, target.y - grow * sy + drop,
                            target.w + 2 * grow * sx, target.h + 2 * grow * sy};
    const uint8_t backing_opacity = ToByte(text_alpha * (grow > 0.0f ? 0.9f : 0.6f));
    draws_.push_back({.Texture = text->Backing,
                      .Target = backing,
                      .Angle = angle,
                      .Tint = {darken, darken, darken, backing_opacity},
                      .Clip = clip});
    draws_.back().Exact = IsExact(draws_.back());
  }
  draws_.push_back({.Texture = text->Fill,
                    .Target = target,
                    .Angle = angle,
                    .Tint = {darken, darken, darken, opacity},
                    .Clip = clip});
  draws_.back().Exact = IsExact(draws_.back());
}

uint64_t SceneRenderer::Signature() {
  uint64_t signature = kHashStart;
  for (DrawItem& item : draws_) {
    uint64_t hash = HashValue(kHashStart, reinterpret_cast<uintptr_t>(item.Texture));
    hash = HashValue(hash, item.Target);
    hash = HashValue(hash, item.Angle);
    hash = HashValue(hash, item.Flip);
    hash = HashValue(hash, item.Tint);
    hash = HashValue(hash, item.Clip);
    item.Hash = hash;
    item.Bounds = Intersect(BoundsOf(item.Target, item.Angle), item.Clip);
    signature = HashValue(signature, hash);
  }
  return signature | 1;  // never 0, which means "nothing drawn yet"
}

namespace {

// A picture zoomed far past its clip (the title's sign comes in at fifty times its size) is cut
// down to the texels that reach the clip before it is copied: the software renderer would
// otherwise scale and blend the whole of it, hundreds of megabytes, to show one screen of it.
// The cut follows texel edges, so what is drawn is the same as the whole copy, clipped.
bool CutToClip(SDL_Texture* texture, const SDL_FRect& target, const SDL_Rect& clip,
               SDL_Rect& source, SDL_FRect& cut) {
  const float clip_area = static_cast<float>(clip.w) * static_cast<float>(clip.h);
  if (target.w * target.h <= 4.0f * clip_area) return false;
  int texture_w = 0;
  int texture_h = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &texture_w, &texture_h);
  if (texture_w <= 0 || texture_h <= 0) return false;
  const float per_texel_x = target.w / static_cast<float>(texture_w);
  const float per_texel_y = target.h / static_cast<float>(texture_h);
  const float left = std::max(static_cast<float>(clip.x), target.x);
  const float top = std::max(static_cast<float>(clip.y), target.y);
  const float right = std::min(static_cast<float>(clip.x + clip.w), target.x + target.w);
  const float bottom = std::min(static_cast<float>(clip.y + clip.h), target.y + target.h);
  const auto texel = [](float offset, float per_texel, int limit, bool up) {
    const float at = offset / per_texel;
    return std::clamp(static_cast<int>(up ? std::ceil(at) : std::floor(at)), 0, limit);
  };
  const int x0 = texel(left - target.x, per_texel_x, texture_w, false);
  const int y0 = texel(top - target.y, per_texel_y, texture_h, false);
  const int x1 = texel(right - target.x, per_texel_x, texture_w, true);
  const int y1 = texel(bottom - target.y, per_texel_y, texture_h, true);
  source = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  cut = {target.x + static_cast<float>(x0) * per_texel_x,
         target.y + static_cast<float>(y0) * per_texel_y,
         static_cast<float>(source.w) * per_texel_x, static_cast<float>(source.h) * per_texel_y};
  return true;
}

}  // namespace

SDL_Surface* SceneRenderer::SoftwareTarget() const {
  if (compose_onto_ != nullptr) return compose_onto_;
  if (!retained_ || composing_) return nullptr;
  if (SDL_Window* window = SDL_RenderGetWindow(&renderer_)) return SDL_GetWindowSurface(window);
  return target_surface_;
}

bool SceneRenderer::PaintByOurBlitter(const DrawItem& item, const SDL_Rect& source,
                                      const SDL_FRect& target, const SDL_Rect& clip, bool blend) {
  SDL_Surface* screen = SoftwareTarget();
  Uint32 format = 0;
  int width = 0;
  int height = 0;
  if (screen == nullptr || SDL_QueryTexture(item.Texture, &format, nullptr, &width, &height) != 0) {
    return false;
  }
  // The rectangles SDL's software renderer would take: the source within the texture, the
  // target truncated to whole pixels, the clip within the screen.
  const SDL_Rect whole{0, 0, width, height};
  SDL_Rect from{};
  if (!SDL_IntersectRect(&source, &whole, &from)) return true;
  const SDL_Rect to{static_cast<int>(target.x), static_cast<int>(target.y),
                    static_cast<int>(target.w), static_cast<int>(target.h)};
  const Tint tint{item.Tint.r, item.Tint.g, item.Tint.b, item.Tint.a};
  const bool scaled = from.w != to.w || from.h != to.h;
  if (!ModulatedCopier::Applies(format, *screen, tint, scaled)) return false;
  const SDL_Rect screen_whole{0, 0, screen->w, screen->h};
  SDL_Rect within{};
  if (!SDL_IntersectRect(&clip, &screen_whole, &within)) return true;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(item.Texture, nullptr, &pixels, &pitch) != 0) return false;
  SDL_RenderFlush(&renderer_);  // what SDL has queued lies under this copy
  copier_.Copy({pixels, pitch}, {width, height}, from, *screen, to, within, tint, blend);
  SDL_UnlockTexture(item.Texture);
  return true;
}

void SceneRenderer::Paint(const DrawItem& item, const SDL_Rect& clip, bool copy) {
  copy = copy || (item.Opaque && item.Tint.a == 255);
  if (item.Angle != 0.0f || item.Flip != SDL_FLIP_NONE) {
    PaintTurned(item, clip, copy);
    return;
  }
  // The plain copy is much cheaper than the turning one on the software renderer.
  SDL_Rect source{};
  SDL_FRect cut{};
  const bool cut_to_clip = CutToClip(item.Texture, item.Target, clip, source, cut);
  if (cut_to_clip && (source.w <= 0 || source.h <= 0)) return;
  if (!cut_to_clip) {
    source = {0, 0, 1 << 20, 1 << 20};
    cut = item.Target;
  }
  if (PaintByOurBlitter(item, source, cut, clip, !copy) || RefusedWhileComposing()) return;
  SDL_RenderSetClipRect(&renderer_, &clip);
  SDL_SetTextureColorMod(item.Texture, item.Tint.r, item.Tint.g, item.Tint.b);
  SDL_SetTextureAlphaMod(item.Texture, item.Tint.a);
  SDL_SetTextureBlendMode(item.Texture, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_RenderCopyF(&renderer_, item.Texture, cut_to_clip ? &source : nullptr, &cut);
}

void SceneRenderer::PaintTurned(const DrawItem& item, const SDL_Rect& clip, bool copy) {
  if (RefusedWhileComposing()) return;
  // Made before the clip is set: making a picture draws on a target of its own.
  const TurnedPicture picture =
      turn_once_ ? rotations_.Get(*item.Texture, item.Target, item.Angle, item.Flip)
                 : TurnedPicture{};
  if (picture.Texture != nullptr) {
    // An unturned copy of the picture (tinted ones by our own blitter), blended even where the
    // art is opaque: the turned picture's corners are see-through (and SDL's unblended turning
    // copy would leave a dark seam along two of the art's edges).
    DrawItem flat = item;
    flat.Texture = picture.Texture;
    flat.Target = {static_cast<float>(picture.Place.x), static_cast<float>(picture.Place.y),
                   static_cast<float>(picture.Place.w), static_cast<float>(picture.Place.h)};
    flat.Angle = 0.0f;
    flat.Flip = SDL_FLIP_NONE;
    flat.Opaque = false;
    Paint(flat, clip);
    return;
  }
  SDL_RenderSetClipRect(&renderer_, &clip);
  SDL_SetTextureColorMod(item.Texture, item.Tint.r, item.Tint.g, item.Tint.b);
  SDL_SetTextureAlphaMod(item.Texture, item.Tint.a);
  SDL_SetTextureBlendMode(item.Texture, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_RenderCopyExF(&renderer_, item.Texture, nullptr, &item.Target, item.Angle, nullptr,
                    item.Flip);
}

bool SceneRenderer::RefusedWhileComposing() {
  if (compose_onto_ == nullptr) return false;
  compose_refused_ = true;
  return true;
}

void SceneRenderer::DrawWhole() {
  const PixelSize size = mapping_.Drawable();
  if (retained_) {
    dirty_.assign(1, SDL_Rect{0, 0, size.Width, size.Height});
    DrawOnly(dirty_);
    return;
  }
  SDL_SetRenderDrawColor(&renderer_, 0, 0, 0, 255);
  SDL_RenderSetClipRect(&renderer_, nullptr);
  SDL_RenderClear(&renderer_);
  for (const DrawItem& item : draws_) Paint(item, item.Clip);
  repainted_ = int64_t{size.Width} * size.Height;
  painted_ = repainted_;
  for (const DrawItem& item : draws_) painted_ += int64_t{item.Bounds.w} * item.Bounds.h;
}

namespace {

constexpr std::size_t kBlack = static_cast<std::size_t>(-1);  // the piece of no draw

// Appends the parts of `area` outside `hole`: up to four rectangles.
void AppendOutside(const SDL_Rect& area, const SDL_Rect& hole, std::vector<SDL_Rect>& out) {
  SDL_Rect overlap{};
  if (!SDL_IntersectRect(&area, &hole, &overlap)) {
    out.push_back(area);
    return;
  }
  const int right = area.x + area.w;
  const int bottom = area.y + area.h;
  const int overlap_right = overlap.x + overlap.w;
  const int overlap_bottom = overlap.y + overlap.h;
  if (overlap.y > area.y) out.push_back({area.x, area.y, area.w, overlap.y - area.y});
  if (overlap_bottom < bottom)
    out.push_back({area.x, overlap_bottom, area.w, bottom - overlap_bottom});
  if (overlap.x > area.x) out.push_back({area.x, overlap.y, overlap.x - area.x, overlap.h});
  if (overlap_right < right)
    out.push_back({overlap_right, overlap.y, right - overlap_right, overlap.h});
}

// Cuts every cover out of `parts`. Past a few dozen parts the remaining covers are left in:
// painting a little more than needed is never wrong, only slower.
void CutCovers(std::vector<SDL_Rect>& parts, std::span<const SDL_Rect> covers,
               std::vector<SDL_Rect>& scratch) {
  constexpr std::size_t kMostParts = 64;
  for (const SDL_Rect& cover : covers) {
    if (parts.empty() || parts.size() > kMostParts) return;
    scratch.clear();
    for (const SDL_Rect& part : parts) AppendOutside(part, cover, scratch);
    parts.swap(scratch);
  }
}

}  // namespace

// Where an exact draw's art is solid, it is copied: blending there would paint the same
// pixels, reading what lies beneath for nothing. The pieces go in top-down order (reversed).
void SceneRenderer::AddExactPieces(std::size_t draw, const std::vector<SDL_Rect>& parts) {
  const SDL_Rect& solid = draws_[draw].Solid;
  for (const SDL_Rect& part : parts) {
    SDL_Rect copied{};
    if (Empty(solid) || !SDL_IntersectRect(&part, &solid, &copied)) {
      pieces_.push_back({draw, part});
      continue;
    }
    pieces_.push_back({draw, copied, true});
    scratch_.clear();
    AppendOutside(part, solid, scratch_);
    for (const SDL_Rect& edge : scratch_) pieces_.push_back({draw, edge});
  }
}

// From the top down, each draw shows where it touches the area and no solid draw above it
// covers; once covers hide the whole area, nothing further down shows at all.
void SceneRenderer::PlanArea(const SDL_Rect& area) {
  pieces_.clear();
  covers_.clear();
  std::vector<SDL_Rect>& parts = parts_;
  bool buried = false;
  for (std::size_t i = draws_.size(); i-- > 0 && !buried;) {
    const DrawItem& item = draws_[i];
    const SDL_Rect reach = Intersect(item.Bounds, area);
    if (Empty(reach)) continue;
    parts.clear();
    ForEachInked(reach, item.Exact, OriginOf(item.Target), item.Ink,
                 [&parts](const SDL_Rect& inked) { parts.push_back(inked); });
    CutCovers(parts, covers_, scratch_);
    // Where the picture is fully transparent it paints nothing.
    if (!Empty(item.Clear)) CutCovers(parts, std::span(&item.Clear, 1), scratch_);
    if (item.Exact) {
      AddExactPieces(i, parts);
    } else if (!parts.empty()) {
      // SDL scales a clipped copy from other texels than the whole one, so a scaled or turned
      // draw is never cut up: it is painted whole (FindDirty made the area hold it), as the
      // whole frame paints it.
      const SDL_Rect whole = Intersect(item.Bounds, area);
      pieces_.push_back({i, whole, Within(whole, item.Solid)});
    }
    const SDL_Rect solid = Intersect(item.Solid, area);
    if (Empty(solid)) continue;
    // Largest first, so the cut stops (see CutCovers) only among small covers.
    const auto larger = [](const SDL_Rect& a, const SDL_Rect& b) {
      return int64_t{a.w} * a.h > int64_t{b.w} * b.h;
    };
    covers_.insert(std::upper_bound(covers_.begin(), covers_.end(), solid, larger), solid);
    parts.assign(1, area);
    CutCovers(parts, covers_, scratch_);
    buried = parts.empty();
  }
  if (!buried) {
    parts.assign(1, area);
    CutCovers(parts, covers_, scratch_);
    for (const SDL_Rect& part : parts) pieces_.push_back({kBlack, part});
  }
  std::reverse(pieces_.begin(), pieces_.end());
}

void SceneRenderer::DrawOnly(const std::vector<SDL_Rect>& dirty) {
  repainted_ = 0;
  painted_ = 0;
  SDL_SetRenderDrawColor(&renderer_, 0, 0, 0, 255);
  for (const SDL_Rect& area : dirty) {
    PlanArea(area);
    for (const Piece& piece : pieces_) {
      if (piece.Draw == kBlack) {
        SDL_RenderSetClipRect(&renderer_, &piece.Area);
        SDL_RenderFillRect(&renderer_, &piece.Area);
      } else {
        Paint(draws_[piece.Draw], piece.Area, piece.Copy);
      }
      painted_ += int64_t{piece.Area.w} * piece.Area.h;
    }
    repainted_ += int64_t{area.w} * area.h;
  }
}

bool SceneRenderer::WasFreed(SDL_Texture* texture) const {
  const auto among = [texture](const std::vector<SDL_Texture*>& freed) {
    return std::find(freed.begin(), freed.end(), texture) != freed.end();
  };
  return among(pictures_.Freed()) || among(texts_.Freed()) || among(freed_groups_);
}

bool SceneRenderer::FindDirty(std::vector<SDL_Rect>& dirty) const {
  dirty.clear();
  // A draw that is in one frame and not in the other marks its pixels, in both directions.
  const auto mark = [&dirty](const SDL_Rect& bounds) {
    if (bounds.w <= 0 || bounds.h <= 0) return;
    SDL_Rect grown = bounds;
    for (std::size_t i = 0; i < dirty.size();) {
      if (SDL_HasIntersection(&dirty[i], &grown)) {
        SDL_UnionRect(&dirty[i], &grown, &grown);
        dirty.erase(dirty.begin() + static_cast<std::ptrdiff_t>(i));
        i = 0;
      } else {
        ++i;
      }
    }
    dirty.push_back(grown);
  };
  // A freed texture's address may have come back for another picture, so where either frame
  // drew one, the hashes cannot be trusted.
  const bool any_freed =
      !pictures_.Freed().empty() || !texts_.Freed().empty() || !freed_groups_.empty();
  for (const DrawItem& item : draws_) {
    if (!std::binary_search(sorted_drawn_.begin(), sorted_drawn_.end(), item.Hash) ||
        (any_freed && WasFreed(item.Texture))) {
      ForEachInked(item.Bounds, item.Exact, OriginOf(item.Target), item.Ink, mark);
    }
  }
  for (const Drawn& old : drawn_) {
    if (!std::binary_search(sorted_now_.begin(), sorted_now_.end(), old.Hash) ||
        (any_freed && WasFreed(old.Texture))) {
      ForEachInked(old.Bounds, old.Exact, old.Origin, old.Ink, mark);
    }
  }
  // A scaled or turned draw is only ever painted whole (see PlanArea), so an area that reaches
  // into one grows to hold all of it: what it paints then never depends on where it was cut.
  for (bool grew = true; grew;) {
    grew = false;
    for (const DrawItem& item : draws_) {
      if (item.Exact || Empty(item.Bounds)) continue;
      const bool touched = std::any_of(dirty.begin(), dirty.end(), [&item](const SDL_Rect& rect) {
        return SDL_HasIntersection(&rect, &item.Bounds);
      });
      const bool held = std::any_of(dirty.begin(), dirty.end(), [&item](const SDL_Rect& rect) {
        SDL_Rect overlap{};
        return SDL_IntersectRect(&rect, &item.Bounds, &overlap) &&
               SDL_RectEquals(&overlap, &item.Bounds);
      });
      if (touched && !held) {
        mark(item.Bounds);
        grew = true;
      }
    }
  }
  constexpr std::size_t kMostAreas = 256;  // a sparse picture's ink may come in many
  int64_t area = 0;
  for (const SDL_Rect& rect : dirty) area += int64_t{rect.w} * rect.h;
  const PixelSize size = mapping_.Drawable();
  return dirty.size() <= kMostAreas && area * 2 < int64_t{size.Width} * size.Height;
}

void SceneRenderer::Remember() {
  drawn_.clear();
  sorted_drawn_.clear();
  for (const DrawItem& item : draws_) {
    drawn_.push_back(
        {item.Hash, item.Bounds, item.Texture, OriginOf(item.Target), item.Exact, item.Ink});
    sorted_drawn_.push_back(item.Hash);
  }
  std::sort(sorted_drawn_.begin(), sorted_drawn_.end());
  drawn_generation_ = pictures_.Generation() + texts_.Generation();
  target_valid_ = true;
}

void SceneRenderer::Draw() {
  sorted_now_.clear();
  for (const DrawItem& item : draws_) sorted_now_.push_back(item.Hash);
  std::sort(sorted_now_.begin(), sorted_now_.end());
  // After the caches dropped every texture the old frame cannot be trusted anywhere.
  const bool same_textures = drawn_generation_ == pictures_.Generation() + texts_.Generation();
  if (same_textures) {
    rotations_.Forget(pictures_.Freed());
    rotations_.Forget(texts_.Freed());
    rotations_.Forget(freed_groups_);
  } else {
    rotations_.Clear();
  }
  if (retained_ && target_valid_ && same_textures && FindDirty(dirty_)) {
    DrawOnly(dirty_);
  } else {
    DrawWhole();
  }
  SDL_RenderSetClipRect(&renderer_, nullptr);
  Remember();
  freed_groups_.clear();
  texts_.EndFrame();
  pictures_.EndFrame();
  rotations_.EndFrame();
  if (warm_rest_after_draw_ && world_ != nullptr) {
    warm_rest_after_draw_ = false;
    WarmRoots(*world_, WarmPass::Rest, /*keep=*/true);
  }
}

void SceneRenderer::Warm(const engine::World& world, const ScreenMapping& mapping) {
  mapping_ = mapping;
  pictures_.SetScreenSide(std::max(mapping.Drawable().Width, mapping.Drawable().Height));
  world_ = &world;
  // The scene before's rasters go now, before the new scene's are made: only what the new one
  // asks for again stays.
  pictures_.ReleaseKeeps();
  WarmRoots(world, WarmPass::Shown, /*keep=*/true);
  pictures_.DropUnkept();
  pictures_.MakeAskedForUse();
  CollectOpening(world);
  warm_rest_after_draw_ = true;
}

void SceneRenderer::CollectOpening(const engine::World& world) {
  opening_ = true;
  Collect(world, mapping_);
  opening_ = false;
  Invalidate();  // nothing of it is drawn yet
}

void SceneRenderer::WarmRoots(const engine::World& world, WarmPass pass, bool keep) {
  for (const engine::GameObject* root : world.Roots()) WarmObject(*root, pass, keep);
  collected_roots_ = world.Roots().size();
}

void SceneRenderer::WarmObject(const engine::GameObject& object, WarmPass pass, bool keep,
                               float regroup) {
  // A group drawn as one draws its parts at rest (see AddGroup): their art is made at that size.
  if (regroup == 1.0f) regroup = 1.0f / ScaleDrawnAsOne(object);
  const auto* sprite = object.GetComponent<engine::Sprite>();
  if (sprite != nullptr && !sprite->Picture.empty()) {
    const engine::Vec2 scale = object.WorldScale() * regroup;
    const engine::Vec2 size =
        sprite->Size.x != 0.0f ? sprite->Size : pictures_.NaturalSize(sprite->Picture);
    const float width = std::abs(size.x * scale.x) * mapping_.Scale();
    const float height = std::abs(size.y * scale.y) * mapping_.Scale();
    // A sprite faded out to nothing (a payline between wins) is as good as hidden.
    const bool shown = object.ActiveInHierarchy() && sprite->Tint.a > 0.0f;
    if (width >= 0.5f && height >= 0.5f) {
      float brightness = 1.0f;
      const std::string now = PictureFor(object, *sprite, brightness);
      if (pass == WarmPass::Shown && shown) pictures_.Prefetch(now, width, height, keep);
      if (pass == WarmPass::Rest) {
        // Made ahead, but held in memory only once drawn: a hidden panel, a button's look
        // while it is not pressed, greyed out or on.
        if (!shown) pictures_.Prefetch(now, width, height, keep, /*parked=*/true);
        if (object.GetComponent<engine::Selectable>() != nullptr) {
          for (const char* suffix : {"", "_pressed", "_disabled", "_on"}) {
            look_.assign(sprite->Picture).append(suffix);
            if (look_ != now && pictures_.Has(look_)) {
              pictures_.Prefetch(look_, width, height, keep, /*parked=*/true);
            }
          }
        }
      }
    }
  }
  for (const engine::GameObject* child : object.Children()) {
    WarmObject(*child, pass, keep, regroup);
  }
}

}  // namespace sdl
