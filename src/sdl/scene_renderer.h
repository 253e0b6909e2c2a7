// Draws what the world shows.
//
// Drawing order is the touch order of the input dispatcher: depth first in hierarchy order,
// children over their parent, later siblings over earlier ones, later roots over earlier
// roots. Hidden objects and everything under them are skipped.
// - A PanelFader multiplies its opacity into its object and all its children. One with nothing
//   drawn beneath it (a screen fading in from black) darkens them instead: the whole is drawn as
//   at full opacity, its colours multiplied by the fader's, so solid art hides what lies under
//   it all through the fade and each pixel is painted once.
// - A ClipRect confines its children (not its own object) to its rectangle; nested clips
//   intersect, and nothing ever draws on the letterbox bars.
// - Sprites are tinted by their colour, alpha included. A sprite on a button or toggle shows
//   the art's looks where they exist: "<picture>_on" for a toggle that is on, "_disabled" for a
//   non-interactable one, "_pressed" while held down; without such art the plain picture is
//   darkened instead. The caption of a greyed-out button greys with it.
// - Text is drawn at its object's position in its box, aligned, with its colour.
//
// Collect() builds the frame as a list of draws and says whether it differs from the frame
// drawn last: when nothing changed the loop need not draw or present at all. Where the target
// keeps its pixels between frames (the software renderer draws into the window's own surface),
// Draw() repaints only the rectangles where draws came, went or changed, or whose texture the
// caches freed; that is what keeps a spinning reel cheap. Each pixel of a repainted rectangle
// is painted once where it can be: every draw paints only where no solid part of a draw above
// it covers (a picture's largest rectangle of opaque texels, drawn unturned at full opacity;
// for a group drawn as one, its largest part's), and the black beneath everything only where
// nothing solid lies. Where a draw's own art is solid it is copied, not blended. What shows through
// see-through art is painted under it, as it must be. GPU back buffers are undefined after a
// present, so there every frame is drawn whole, in order.
//
// The software renderer turns a texture afresh at every turned copy; there a turned draw is a
// plain copy of a picture turned once per angle step (rotation_cache.h), in the same place and
// bounds. A GPU turns for free, so there SDL turns every copy.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/world.h"
#include "sdl/modulated_copy.h"
#include "sdl/picture_cache.h"
#include "sdl/rotation_cache.h"
#include "sdl/screen_mapping.h"
#include "sdl/sdl_handles.h"
#include "sdl/text_cache.h"

namespace sdl {

class SceneRenderer {
 public:
  SceneRenderer(SDL_Renderer& renderer, PictureCache& pictures, TextCache& texts);

  // Returns true when the frame differs from the last one drawn.
  bool Collect(const engine::World& world, const ScreenMapping& mapping);
  // Draws the collected frame (whole, or only where it changed; see above).
  void Draw();
  // Whether the target keeps what was drawn on it until it is drawn over (software renderer).
  void SetRetainedTarget(bool retained) { retained_ = retained; }
  // The surface a software renderer made on a surface (not a window's) draws into: its tinted
  // and fading copies are then made here (modulated_copy.h), as they are on a window's.
  void SetTargetSurface(SDL_Surface* surface) { target_surface_ = surface; }
  // Starts rasterising every sprite of the world at its current size, as it looks now: the art
  // is then ready, or nearly, when it is first drawn. Once the first frame is drawn, the rest
  // follows: hidden sprites and buttons' other looks, made ahead but held in memory only once
  // they are drawn (parked). These rasters are kept, though one not drawn for a while lets its
  // texture go until it is drawn again. A root that appears later (a dialog, the video) has its
  // art started the same way by the next Collect(), not kept.
  // Warming is the scene's opening: it waits for the shown art and makes its textures, renders
  // its texts and composes its groups, as the first frame would draw them (under a fader still
  // at nothing, as a screen fading in from black is), so the frames that follow make none.
  void Warm(const engine::World& world, const ScreenMapping& mapping);
  // The next Collect() reports a change (after an expose, a resize, a screenshot).
  void Invalidate() {
    last_signature_ = 0;
    target_valid_ = false;
  }

  std::size_t DrawCount() const { return draws_.size(); }
  // Pictures of groups drawn as one made so far.
  uint64_t ComposedGroups() const { return composed_groups_; }
  // Pixels repainted by the last Draw(), and the pixels painted to do it (a pixel under
  // see-through art counts once for each layer).
  int64_t RepaintedPixels() const { return repainted_; }
  int64_t PaintedPixels() const { return painted_; }
  // The turned pictures kept for the software renderer.
  const RotationCache& Rotations() const { return rotations_; }

 private:
  struct DrawItem {
    SDL_Texture* Texture = nullptr;
    SDL_FRect Target{};
    float Angle = 0.0f;  // clockwise degrees, as SDL turns
    SDL_RendererFlip Flip = SDL_FLIP_NONE;
    SDL_Color Tint{255, 255, 255, 255};
    bool Opaque = false;
    bool Exact = false;  // one texel to one whole pixel, unturned
    SDL_Rect Clip{};
    SDL_Rect Solid{};   // the pixels it paints opaquely over whatever lies beneath
    SDL_Rect Clear{};   // the pixels it leaves as they are (fully transparent texels)
    InkList Ink;        // where its texture has ink, in texels; null for everywhere
    uint64_t Hash = 0;  // of everything above
    SDL_Rect Bounds{};  // the pixels it can touch
  };
  struct Drawn {
    uint64_t Hash = 0;
    SDL_Rect Bounds{};
    SDL_Texture* Texture = nullptr;
    SDL_Point Origin{};  // the target's corner, for an exact draw's ink
    bool Exact = false;
    InkList Ink;
  };
  // A part of a repainted area where one draw shows (or, for no draw, the black beneath).
  struct Piece {
    std::size_t Draw = 0;
    SDL_Rect Area{};
    bool Copy = false;  // within the draw's solid pixels: a copy paints what a blend would
  };
  struct Context {
    float Alpha = 1.0f;
    SDL_Rect Clip{};
    float CaptionBrightness = 1.0f;  // a greyed-out button's caption greys with it
    // Inside a group drawn as one, its parts are placed as at the group's rest scale: sizes
    // times Regroup, about the group's centre in pixels.
    float Regroup = 1.0f;
    engine::Vec2 RegroupCenter{};
    bool InGroup = false;
    // A fader with nothing drawn beneath it fades over black: its opacity darkens the colours
    // of everything under it instead (see Visit).
    float Darken = 1.0f;
  };
  // A group's picture, made again only when its parts change.
  struct ComposedGroup {
    TexturePtr Texture;
    uint64_t Hash = 0;
    SDL_Rect Rest{};   // where it lies at rest, in pixels
    SDL_Rect Solid{};  // the largest solid rectangle of its parts, in its texels
    bool Used = false;
  };

  void Visit(const engine::GameObject& object, Context context);
  void AddGroup(const engine::GameObject& object, const Context& context, float scale);
  SDL_Texture* Compose(ComposedGroup& group, std::size_t first, const SDL_Rect& rest,
                       uint64_t hash);
  TexturePtr ComposeByOurBlitter(std::size_t first, const SDL_Rect& rest);
  TexturePtr ComposeBySdl(std::size_t first, const SDL_Rect& rest);
  TexturePtr ReadableCopy(SDL_Texture& target);
  void AddSprite(const engine::GameObject& object, const engine::Sprite& sprite,
                 const Context& context);
  // One texture of a picture drawn at `whole`: the whole raster's, or a part of it.
  void AddPicturePart(const PictureTexture& texture, const SDL_FRect& whole, float angle, int flip,
                      SDL_Color tint, const SDL_Rect& clip);
  void AddText(const engine::GameObject& object, const engine::TextLabel& label,
               const Context& context);
  // The picture a sprite shows now, its look on a button included; writes the tint change.
  const std::string& PictureFor(const engine::GameObject& object, const engine::Sprite& sprite,
                                float& brightness);
  uint64_t Signature();
  void DrawWhole();
  void DrawOnly(const std::vector<SDL_Rect>& dirty);
  // Which draws show where in the area, bottom first: the plan of pieces_.
  void PlanArea(const SDL_Rect& area);
  void AddExactPieces(std::size_t draw, const std::vector<SDL_Rect>& parts);
  bool WasFreed(SDL_Texture* texture) const;
  void Paint(const DrawItem& item, const SDL_Rect& clip, bool copy = false);
  // A turned draw: a picture turned once per angle step, or SDL's turning copy.
  void PaintTurned(const DrawItem& item, const SDL_Rect& clip, bool copy);
  // A copy made by our own blitter (modulated_copy.h) instead of SDL's, which makes a tinted or
  // fading one the slow way and a plain one a pixel at a time; false to leave it to SDL.
  bool PaintByOurBlitter(const DrawItem& item, const SDL_Rect& source, const SDL_FRect& target,
                         const SDL_Rect& clip, bool blend);
  // While a group is composed by our blitter SDL draws nothing: true (and the group is left to
  // SDL's way) where it would have to.
  bool RefusedWhileComposing();
  // The surface our blitter draws on: the software renderer's target while it draws to the
  // screen, or the picture of a group being composed by it; null otherwise.
  SDL_Surface* SoftwareTarget() const;
  // The rectangles where this frame differs from what the target shows; false when it is
  // simpler to draw the whole frame.
  bool FindDirty(std::vector<SDL_Rect>& dirty) const;
  void Remember();
  // What the first frame draws, collected at the opening so its textures are made then.
  void CollectOpening(const engine::World& world);
  // What a warming asks for: the looks that show now, or the rest (what is hidden, and the looks
  // a button shows only when pressed, greyed out or on), which waits for the first frame.
  enum class WarmPass { Shown, Rest };
  void WarmRoots(const engine::World& world, WarmPass pass, bool keep);
  // `regroup` is the size of the object's art over its size on the screen: the parts of a group
  // drawn as one are made at rest.
  void WarmObject(const engine::GameObject& object, WarmPass pass, bool keep, float regroup = 1.0f);

  SDL_Renderer& renderer_;
  PictureCache& pictures_;
  TextCache& texts_;
  RotationCache rotations_;
  bool turn_once_ = false;  // turned draws are copies of pictures turned once per angle step
  ScreenMapping mapping_;
  const engine::World* world_ = nullptr;
  std::vector<DrawItem> draws_;
  std::vector<Drawn> drawn_;  // what the target shows now
  std::vector<uint64_t> sorted_drawn_;
  std::vector<uint64_t> sorted_now_;
  std::vector<SDL_Rect> dirty_;
  std::vector<SDL_Rect> covers_;  // reused by PlanArea
  std::vector<SDL_Rect> parts_;
  std::vector<SDL_Rect> scratch_;
  std::vector<Piece> pieces_;
  std::map<const engine::GameObject*, ComposedGroup> groups_;
  std::vector<SDL_Texture*> freed_groups_;  // group pictures let go since the last Draw()
  std::string look_;  // reused, so choosing a look allocates nothing once warm
  uint64_t last_signature_ = 0;
  std::size_t collected_roots_ = 0;  // roots of the world last collected or warmed
  uint64_t drawn_generation_ = 0;    // of the caches, when drawn_ was taken
  bool warm_rest_after_draw_ = false;
  bool opening_ = false;  // collecting at the opening, where a fader hides nothing
  uint64_t composed_groups_ = 0;
  bool retained_ = false;
  bool target_valid_ = false;
  bool composing_ = false;               // drawing a group's picture, not the screen
  SDL_Surface* compose_onto_ = nullptr;  // the group's picture our blitter draws on
  bool compose_refused_ = false;
  SDL_Surface* target_surface_ = nullptr;
  ModulatedCopier copier_;
  int64_t repainted_ = 0;
  int64_t painted_ = 0;
};

}  // namespace sdl
