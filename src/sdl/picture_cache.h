// The game's pictures: our SVG art, rasterised for the screen.
//
// Every assets/art/<name>.svg is read once at start-up. A picture is rasterised the first time
// it is drawn at a size, at exactly that many pixels, so drawing it is a plain one-to-one copy
// (on the software renderer a scaled copy costs several times more). A picture that keeps
// changing size (a tween grows it) would rasterise every frame that way. So a picture drawn
// smaller than a size its scene declared (a panel growing in) is drawn scaled from that raster;
// and once a picture has needed several new sizes within a second it is drawn scaled from the
// smallest raster of its shape already made that is large enough, and only where there is none
// is a new size made, rounded up to a step of about an eighth. Rasters are kept on disk between
// runs where a cache folder is given, so a start reads what it drew last time. Rasters unused for a
// while are freed (Freed() tells the renderer which), except those Warm() made for the sizes a
// scene declares: those only let their textures go (they are parked), a large one two seconds
// after it leaves the screen, so a closed panel holds no pixels. Prefetch() hands a size to worker
// threads ahead of drawing (the start of a scene asks for all of its art at once); a Get() for it
// then waits for that raster, and finished ones become textures at the end of each frame, or
// all at once when the scene's opening asks (MakeAskedForUse()).
// ReadyArtOf() has a parked panel's textures made again before it shows, and its sizes still
// being made ahead made first, for use. A parked raster drawn smaller (a panel growing in) is made
// again at its own size, never at the size drawn. In live play the main thread rasterises
// nothing (it only reads rasters kept on disk): a size drawn smaller than a kept one of any shape
// is drawn from it, one smaller than a kept size still under way waits for that one, and any
// other new size goes to a worker; meanwhile the picture's nearest raster is drawn stretched, or
// nothing where it has none. A scripted run makes every size as before, the same each time. No
// raster is larger than the screen (2048 pixels on a smaller one) on its longer side; a picture
// drawn larger (zoomed far past the screen) is drawn scaled up from that. DropTextures() forgets
// every raster (the window's scale changed). On the software renderer a raster kept on disk is
// read straight into its texture, made first, so the two are never held at once (a large
// see-through one that may be trimmed only once it is known to keep all of it). A large raster
// mostly see-through is held as the rectangle of its ink only (PictureTexture), or where that is
// mostly empty still (a slanting payline) as its runs of inked tiles (PicturePiece). A name with no
// file draws nothing and is reported once, to the log the cache is given, as is a picture that
// could not be made a texture.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "engine/math.h"
#include "engine/object.h"
#include "sdl/raster_pool.h"
#include "sdl/sdl_handles.h"

namespace sdl {

// One of the pieces a large sparse raster (a payline across the reels on a slant) is kept as: a
// run of its inked tiles, its texture lying at Part in the whole raster. Its pixels are the
// whole raster's there, and every pixel of the raster outside the pieces is fully transparent.
struct PicturePiece {
  SDL_Texture* Texture = nullptr;
  SDL_Rect Part{};
  RasterShape Shape;  // in the piece's texels
};

// A raster of a picture; opaque ones may be copied without blending, and what lies under the
// solid part of any is hidden by it. A large raster mostly see-through (a payline across the
// reels) keeps only the rectangle around its ink as its texture: Width and Height are the
// texture's, which lies at Offset in the whole raster of WholeWidth by WholeHeight.
struct PictureTexture {
  SDL_Texture* Texture = nullptr;
  int Width = 0;
  int Height = 0;
  RasterShape Shape;  // in the texture's texels: opaque throughout, solid and clear rectangles, ink
  int WholeWidth = 0;
  int WholeHeight = 0;
  SDL_Point Offset{};
  // Where not null, the raster is kept as these pieces, drawn in its place, and Texture is only
  // the first of them. Valid until the cache is next asked for a texture.
  const std::vector<PicturePiece>* Pieces = nullptr;
};

// A piece of the raster as a texture of its own, to be placed as any part is (PartPlaced).
PictureTexture PieceOf(const PictureTexture& whole, const PicturePiece& piece);

// Where the texture goes when its whole raster is drawn at `whole`, turned `angle` degrees
// clockwise about its middle and flipped as `flip` says (SDL_RendererFlip): the part's place in
// it, to be turned and flipped about its own middle. Drawn one to one onto whole pixels, it lands
// on whole pixels too, so it paints exactly the pixels the whole raster would.
SDL_FRect PartPlaced(const SDL_FRect& whole, const PictureTexture& texture, float angle, int flip);

class PictureCache {
 public:
  // The closing check goes to every pool of workers the cache makes (raster_pool.h). It is
  // given here rather than set later because the cache makes its pool lazily, at the first
  // request, and makes a new one when the cache folder changes: given at construction, no pool
  // can ever run without it. `log` must outlive the cache.
  explicit PictureCache(engine::DebugLog& log, RasterPool::ClosingCheck closing = {});

  // Reads every .svg file of the folder. False, with a message, when there is none.
  bool LoadFolder(const std::string& folder, std::string& error);
  void SetRenderer(SDL_Renderer* renderer) { renderer_ = renderer; }
  // Keeps rasters in this folder between runs (raster_store.h); empty keeps none. Rasters under
  // way are given up, so call it before the first Prefetch.
  void SetCacheFolder(const std::string& folder);
  // Whether drawing a parked raster waits for it to be made again (the default, so a scripted
  // run draws the same frames every time), or has a worker make it and skips the picture until
  // it is back, a frame or two later, so live play never stalls on it.
  void SetWaitForParked(bool wait) { wait_for_parked_ = wait; }
  // The longer side of the screen in pixels, which bounds the size of a raster.
  void SetScreenSide(int pixels) { screen_side_ = pixels; }

  bool Has(std::string_view name) const { return pictures_.find(name) != pictures_.end(); }
  // The size the art was drawn at, in design units (its width and height attributes).
  engine::Vec2 NaturalSize(std::string_view name) const;
  // A texture showing the picture at about this many pixels; null for an unknown picture.
  // `keep` rasters are never freed for disuse (the sizes a scene declares).
  PictureTexture Get(std::string_view name, float width_px, float height_px, bool keep = false);
  // Starts rasterising this size on a worker, unless it is there or under way already. A
  // `parked` one is made ahead (on disk, once rasters are kept there) but not held in memory:
  // its texture is made when it is first drawn.
  void Prefetch(std::string_view name, float width_px, float height_px, bool keep,
                bool parked = false);
  // Waits for every raster asked for use (not those made ahead only) and makes its texture now:
  // a scene's opening makes the textures its first frames draw, so no frame the player sees
  // move makes them.
  void MakeAskedForUse();
  // Has the art of this object and all under it ready to draw before it shows (a celebration
  // about to begin): each size kept for its pictures that let its texture go is made again on a
  // worker, and counts as drawn now.
  void ReadyArtOf(const engine::GameObject& root);
  // Frees rasters nobody drew for a while; call once per drawn frame.
  void EndFrame();
  // A new scene is warming: no size stays kept but for its asking again.
  void ReleaseKeeps();
  // Frees at once every raster not kept (the scene before's), rather than after a while.
  void DropUnkept();
  void DropTextures();
  // At exit: the rasters drawn afresh are written to the cache folder, waiting at most `limit`.
  void FinishWrites(std::chrono::milliseconds limit);
  // Moves on when every texture is dropped at once.
  uint64_t Generation() const { return generation_; }
  // The textures the last EndFrame() freed: their addresses may come back for other pictures,
  // so a frame drawn with them cannot be trusted where they were.
  const std::vector<SDL_Texture*>& Freed() const { return freed_; }

  std::size_t PictureCount() const { return pictures_.size(); }
  std::size_t RasterCount() const;
  // Rasters held as textures now (not parked).
  std::size_t TextureCount() const;

  // The raster size a drawn size is rounded up to (exposed for tests).
  static int RasterStep(float pixels);

  // A kept raster not drawn for this many frames lets its texture go; a large one sooner. The
  // cache looks every kFramesBetweenChecks frames.
  static constexpr uint64_t kUnusedFramesBeforePark = 300;
  static constexpr uint64_t kLargeUnusedFramesBeforePark = 120;
  static constexpr std::size_t kLargeRasterBytes = std::size_t{4} << 20;
  static constexpr uint64_t kFramesBetweenChecks = 30;
  // A raster this large keeps only its ink's rectangle as its texture, when that leaves out at
  // least an eighth of it (the paylines across the reels), or its runs of inked tiles as pieces
  // when those hold at most half of that rectangle (the slanting ones).
  static constexpr std::size_t kTrimmedFromBytes = std::size_t{1} << 20;

 private:
  struct Raster {
    int Width = 0;
    int Height = 0;
    RasterShape Shape;  // of the texture's part
    SDL_Rect Part{};    // where the texture lies in the raster (around its pieces, for pieces)
    std::vector<PicturePiece> Pieces;      // none, or what is drawn: Texture and MoreTextures
    std::vector<TexturePtr> MoreTextures;  // the pieces' after the first
    bool Kept = false;
    bool Parked = false;  // its texture let go until it is drawn again
    uint64_t LastUsed = 0;
    TexturePtr Texture;
  };
  struct Picture {
    std::string Svg;
    engine::Vec2 Natural{};
    std::vector<Raster> Rasters;
    uint64_t RecentSince = 0;  // the frame the count of recent new sizes started
    int RecentSizes = 0;
  };

  struct Pending {
    Picture* Owner = nullptr;
    std::string_view Name;  // the map's own key, which stays put
    int Width = 0;
    int Height = 0;
    bool Keep = false;
    bool Park = false;       // made ahead only, when asked for
    bool Wanted = false;     // made ahead, then wanted for use before it came
    bool Meanwhile = false;  // asked for in live play, another raster drawn until it comes
    uint64_t Id = 0;         // of its request; 0 for none
  };

  void FitLargestRaster(float& width_px, float& height_px) const;
  static void HandBackFreedMemory();
  Raster* Find(Picture& picture, int width, int height);
  Raster* FindAtLeast(Picture& picture, int width, int height, bool kept_only,
                      bool any_shape = false);
  // A size not held yet: made now, or waited for when under way.
  Raster& Made(Picture& picture, int width, int height, std::string_view name);
  // The same in live play, where the main thread makes none afresh: null for nothing to draw yet.
  Raster* Arriving(Picture& picture, int width, int height, std::string_view name);
  // The raster with a texture best drawn stretched to this size; null for none.
  Raster* Nearest(Picture& picture, int width, int height);
  // The request id of a raster under way, or 0.
  uint64_t PendingId(const Picture& picture, int width, int height) const;
  // A kept size under way at least this large, of any shape; 0 for none.
  uint64_t PendingKeptAtLeast(const Picture& picture, int width, int height) const;
  // Has the workers make a raster under way for use now, first among those made ahead.
  void Want(uint64_t id);
  Raster& Adopt(const Pending& pending, RasterPool::Result result);
  // A texture to read a stored raster of this size straight into, locked, kept under `id` until
  // its result comes; null where the renderer's textures are not plain pixels.
  void* TextureToFill(uint64_t id, int width, int height);
  bool FilledInPlace(Picture& picture, int width, int height);
  TexturePtr TakeFilled(uint64_t id);
  void AdoptFinished();
  bool Animating(Picture& picture);
  Raster& Rasterise(Picture& picture, int width, int height, std::string_view name);
  // Whether a parked raster has its texture again, waiting for it where the cache waits.
  bool Unparked(Picture& picture, Raster& raster, std::string_view name);
  void Ready(std::string_view name);
  bool ParkDue(const Raster& raster) const;
  // Makes the texture of a parked raster again (from the store, when it holds it).
  void Unpark(Picture& picture, Raster& raster, std::string_view name);
  // Turns a finished raster into the raster's texture and what the renderer knows of it, then
  // hands the surface to be written to the store if it is new.
  void MakeTexture(Raster& raster, RasterPool::Result result, std::string_view name,
                   TexturePtr filled);
  // Keeps a large sparse raster as its runs of inked tiles; false where it is not worth it.
  bool MadePieces(Raster& raster, SDL_Surface& surface, const RasterShape& shape);
  // The raster's textures are let go: the renderer is told each one.
  void Freeing(const Raster& raster);
  RasterPool& Pool();
  // Hands a raster to the workers, to be adopted when it is done.
  void Request(const Pending& pending);
  void ReportMissing(std::string_view name);

  engine::DebugLog& log_;
  const RasterPool::ClosingCheck closing_;
  SDL_Renderer* renderer_ = nullptr;
  int screen_side_ = 0;
  bool wait_for_parked_ = true;
  uint64_t frame_ = 0;
  uint64_t generation_ = 0;
  std::vector<SDL_Texture*> freed_;
  std::map<std::string, Picture, std::less<>> pictures_;
  std::set<std::string, std::less<>> reported_;
  std::map<uint64_t, Pending> pending_;
  uint64_t next_request_ = 1;
  std::unique_ptr<RasterStore> store_;
  // Textures made before their rasters, which workers read into: each lives until its result
  // is taken, even when nobody wants it any more, as a worker may be writing to it.
  std::map<uint64_t, TexturePtr> filling_;
  // Last, so the workers stop before the pictures whose text they read, and the store they
  // write to, go away.
  std::unique_ptr<RasterPool> pool_;
};

// The width and height attributes of an SVG's root element; zero where they are missing.
engine::Vec2 SvgNaturalSize(std::string_view svg);

}  // namespace sdl
