#include "sdl/picture_cache.h"

#include <SDL_image.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "engine/widgets.h"
#include "sdl/textures.h"
#include "sdl/threading.h"

namespace sdl {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

float AttributeValue(std::string_view tag, std::string_view attribute) {
  for (std::size_t at = tag.find(attribute); at != std::string_view::npos;
       at = tag.find(attribute, at + 1)) {
    const bool starts_word = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\n');
    const std::size_t quote = at + attribute.size() + 1;
    if (!starts_word || quote >= tag.size() || tag[quote - 1] != '=' || tag[quote] != '"') continue;
    return std::strtof(std::string(tag.substr(quote + 1, 16)).c_str(), nullptr);
  }
  return 0.0f;
}

// The rectangle of a large raster worth keeping as its texture: around its ink where that
// leaves out at least an eighth of it, otherwise the whole.
SDL_Rect InkedPart(const SDL_Surface& surface, const RasterShape& shape) {
  const SDL_Rect whole{0, 0, surface.w, surface.h};
  const auto area = [](const SDL_Rect& rect) {
    return static_cast<std::size_t>(rect.w) * static_cast<std::size_t>(rect.h);
  };
  if (shape.Opaque || !shape.Ink || shape.Ink->empty() ||
      std::size_t{4} * area(whole) < PictureCache::kTrimmedFromBytes) {
    return whole;
  }
  SDL_Rect inked = shape.Ink->front();
  for (const SDL_Rect& tile : *shape.Ink) SDL_UnionRect(&inked, &tile, &inked);
  SDL_Rect part{};
  if (!SDL_IntersectRect(&inked, &whole, &part) || area(part) * 8 > area(whole) * 7) return whole;
  return part;
}

// A texture of this part of a surface, read in place.
TexturePtr TextureOfPart(SDL_Renderer& renderer, SDL_Surface& surface, const SDL_Rect& part) {
  if (part.x == 0 && part.y == 0 && part.w == surface.w && part.h == surface.h) {
    return TextureOf(renderer, surface);
  }
  auto* first = static_cast<uint8_t*>(surface.pixels) + part.y * surface.pitch +
                part.x * surface.format->BytesPerPixel;
  SurfacePtr view(SDL_CreateRGBSurfaceWithFormatFrom(first, part.w, part.h, 32, surface.pitch,
                                                     surface.format->format));
  return view ? TextureOf(renderer, *view) : TexturePtr{};
}

// The texture for a finished raster: the one made for it, read into in place or filled now
// where it fits, or else one made afresh.
TexturePtr TextureFor(SDL_Renderer& renderer, RasterResult& result, const SDL_Rect& part,
                      TexturePtr filled) {
  SDL_Surface& surface = *result.Surface;
  const bool whole = part.x == 0 && part.y == 0 && part.w == surface.w && part.h == surface.h;
  if (filled && whole && result.InPlace) return filled;
  if (filled && whole && surface.format->format == kRasterPixelFormat) {
    int width = 0;
    int height = 0;
    SDL_QueryTexture(filled.get(), nullptr, nullptr, &width, &height);
    if (width == surface.w && height == surface.h &&
        SDL_UpdateTexture(filled.get(), nullptr, surface.pixels, surface.pitch) == 0) {
      return filled;
    }
  }
  // A trimmed part is copied out of the pixels read in place before they go.
  return TextureOfPart(renderer, surface, part);
}

std::size_t AreaOf(const SDL_Rect& rect) {
  return static_cast<std::size_t>(rect.w) * static_cast<std::size_t>(rect.h);
}

// The runs of inked tiles a large sparse raster is worth keeping as: where they hold at most half
// of the rectangle around them. None otherwise.
std::vector<SDL_Rect> PieceRuns(const SDL_Surface& surface, const RasterShape& shape) {
  const SDL_Rect whole{0, 0, surface.w, surface.h};
  if (shape.Opaque || !shape.Ink || shape.Ink->empty() ||
      std::size_t{4} * AreaOf(whole) < PictureCache::kTrimmedFromBytes) {
    return {};
  }
  SDL_Rect around = shape.Ink->front();
  std::size_t inked = 0;
  for (const SDL_Rect& run : *shape.Ink) {
    SDL_UnionRect(&around, &run, &around);
    inked += AreaOf(run);
  }
  if (inked * 2 > AreaOf(around)) return {};
  return *shape.Ink;
}

// What is known of a raster, of this part of it, in the part's own texels.
RasterShape ShapeWithin(const RasterShape& shape, const SDL_Rect& part) {
  const auto within = [&part](const SDL_Rect& rect) {
    SDL_Rect kept{};
    if (!SDL_IntersectRect(&rect, &part, &kept)) return SDL_Rect{};
    return SDL_Rect{kept.x - part.x, kept.y - part.y, kept.w, kept.h};
  };
  RasterShape trimmed{shape.Opaque, {within(shape.Areas.Solid), within(shape.Areas.Clear)}, {}};
  if (shape.Ink) {
    auto ink = std::make_shared<std::vector<SDL_Rect>>();
    for (const SDL_Rect& tile : *shape.Ink) ink->push_back(within(tile));
    trimmed.Ink = std::move(ink);
  }
  return trimmed;
}

}  // namespace

SDL_FRect PartPlaced(const SDL_FRect& whole, const PictureTexture& texture, float angle, int flip) {
  if (texture.Width == texture.WholeWidth && texture.Height == texture.WholeHeight) return whole;
  const float per_x = whole.w / static_cast<float>(texture.WholeWidth);
  const float per_y = whole.h / static_cast<float>(texture.WholeHeight);
  // A flip mirrors the part's place within the whole.
  int left = texture.Offset.x;
  int top = texture.Offset.y;
  if ((flip & SDL_FLIP_HORIZONTAL) != 0) left = texture.WholeWidth - left - texture.Width;
  if ((flip & SDL_FLIP_VERTICAL) != 0) top = texture.WholeHeight - top - texture.Height;
  SDL_FRect part{
      whole.x + static_cast<float>(left) * per_x, whole.y + static_cast<float>(top) * per_y,
      static_cast<float>(texture.Width) * per_x, static_cast<float>(texture.Height) * per_y};
  if (angle == 0.0f) return part;
  // Turned about the whole's middle, the part's middle goes round it.
  const float radians = angle * static_cast<float>(M_PI) / 180.0f;
  const float dx = part.x + part.w * 0.5f - (whole.x + whole.w * 0.5f);
  const float dy = part.y + part.h * 0.5f - (whole.y + whole.h * 0.5f);
  const float turned_x = dx * std::cos(radians) - dy * std::sin(radians);
  const float turned_y = dx * std::sin(radians) + dy * std::cos(radians);
  part.x = whole.x + whole.w * 0.5f + turned_x - part.w * 0.5f;
  part.y = whole.y + whole.h * 0.5f + turned_y - part.h * 0.5f;
  return part;
}

PictureTexture PieceOf(const PictureTexture& whole, const PicturePiece& piece) {
  return {piece.Texture,
          piece.Part.w,
          piece.Part.h,
          piece.Shape,
          whole.WholeWidth,
          whole.WholeHeight,
          {piece.Part.x, piece.Part.y},
          nullptr};
}

engine::Vec2 SvgNaturalSize(std::string_view svg) {
  const std::size_t open = svg.find("<svg");
  if (open == std::string_view::npos) return {};
  const std::size_t close = svg.find('>', open);
  const std::string_view tag =
      svg.substr(open, close == std::string_view::npos ? svg.npos : close - open);
  return {AttributeValue(tag, "width"), AttributeValue(tag, "height")};
}

PictureCache::PictureCache(engine::DebugLog& log, RasterPool::ClosingCheck closing)
    : log_(log), closing_(std::move(closing)) {}

bool PictureCache::LoadFolder(const std::string& folder, std::string& error) {
  std::error_code failure;
  for (const auto& entry : std::filesystem::directory_iterator(folder, failure)) {
    if (entry.path().extension() != ".svg") continue;
    Picture picture{.Svg = ReadFile(entry.path())};
    picture.Natural = SvgNaturalSize(picture.Svg);
    pictures_.insert_or_assign(entry.path().stem().string(), std::move(picture));
  }
  if (pictures_.empty()) {
    error = "no art found in " + folder + (failure ? " (" + failure.message() + ")" : "");
    return false;
  }
  return true;
}

engine::Vec2 PictureCache::NaturalSize(std::string_view name) const {
  const auto found = pictures_.find(name);
  return found == pictures_.end() ? engine::Vec2{} : found->second.Natural;
}

// A picture zoomed to many times the screen (the title's sign comes in at fifty times its size)
// is rasterised no larger than the screen's longer side (and 2048 pixels on a smaller screen),
// keeping its shape, and drawn scaled up: a raster of its full size would take gigabytes, and
// only a screen's worth of it shows. A picture as large as the screen is still drawn one to one.
void PictureCache::FitLargestRaster(float& width_px, float& height_px) const {
  constexpr int kSmallestLimit = 2048;
  const auto limit = static_cast<float>(std::max(kSmallestLimit, screen_side_));
  const float longer = std::max(width_px, height_px);
  if (longer <= limit) return;
  const float shrink = limit / longer;
  width_px *= shrink;
  height_px *= shrink;
}

int PictureCache::RasterStep(float pixels) {
  const int wanted = std::max(1, static_cast<int>(std::ceil(pixels - 0.01f)));
  if (wanted <= 16) return wanted;
  const int step = 1 << (std::bit_width(static_cast<unsigned>(wanted)) - 4);
  return (wanted + step - 1) / step * step;
}

PictureCache::Raster* PictureCache::Find(Picture& picture, int width, int height) {
  for (Raster& raster : picture.Rasters) {
    if (raster.Width == width && raster.Height == height) return &raster;
  }
  return nullptr;
}

PictureCache::Raster* PictureCache::FindAtLeast(Picture& picture, int width, int height,
                                                bool kept_only, bool any_shape) {
  Raster* best = nullptr;
  for (Raster& raster : picture.Rasters) {
    if ((!raster.Texture && !raster.Parked) || raster.Width < width || raster.Height < height) {
      continue;
    }
    if (kept_only && !raster.Kept) continue;
    // Only of about the same shape: a raster stretched out of shape would show it.
    const double shape = static_cast<double>(raster.Width) * height;
    const double wanted = static_cast<double>(width) * raster.Height;
    if (!any_shape && std::abs(shape - wanted) > 0.05 * wanted) continue;
    if (best == nullptr || raster.Width < best->Width) best = &raster;
  }
  return best;
}

bool PictureCache::Animating(Picture& picture) {
  constexpr uint64_t kWindowFrames = 60;
  constexpr int kSizesBeforeRounding = 3;
  if (frame_ - picture.RecentSince > kWindowFrames) {
    picture.RecentSince = frame_;
    picture.RecentSizes = 0;
  }
  return ++picture.RecentSizes > kSizesBeforeRounding;
}

PictureTexture PictureCache::Get(std::string_view name, float width_px, float height_px,
                                 bool keep) {
  const auto found = pictures_.find(name);
  if (found == pictures_.end()) {
    ReportMissing(name);
    return {};
  }
  Picture& picture = found->second;
  FitLargestRaster(width_px, height_px);
  int width = std::max(1, static_cast<int>(std::lround(width_px)));
  int height = std::max(1, static_cast<int>(std::lround(height_px)));
  Raster* raster = Find(picture, width, height);
  // Smaller than the size its scene declared: the picture is growing in or shrinking away, so
  // it is drawn scaled from that raster rather than rasterised again at every size. In live play
  // of any shape: a raster made in another shape is the picture stretched to it anyway.
  if (raster == nullptr) {
    raster = FindAtLeast(picture, width, height, /*kept_only=*/true,
                         /*any_shape=*/!wait_for_parked_);
  }
  if (raster == nullptr && Animating(picture)) {
    // A size that keeps changing is drawn scaled from a raster already made, the smallest that
    // is large enough; only when there is none is a new one made, rounded up.
    raster = FindAtLeast(picture, width, height, /*kept_only=*/false);
    if (raster == nullptr) {
      width = RasterStep(width_px);
      height = RasterStep(height_px);
      raster = Find(picture, width, height);
    }
  }
  if (raster == nullptr) {
    AdoptFinished();  // so finished rasters do not wait in memory beside their textures
    raster = Find(picture, width, height);  // this one may have been among them
  }
  if (raster == nullptr) {
    raster = wait_for_parked_ ? &Made(picture, width, height, found->first)
                              : Arriving(picture, width, height, found->first);
    if (raster == nullptr) return {};
  }
  raster->LastUsed = frame_;
  raster->Kept = raster->Kept || keep;
  if (raster->Parked && !Unparked(picture, *raster, found->first)) return {};
  return {raster->Texture.get(),
          raster->Part.w,
          raster->Part.h,
          raster->Shape,
          raster->Width,
          raster->Height,
          {raster->Part.x, raster->Part.y},
          raster->Pieces.empty() ? nullptr : &raster->Pieces};
}

// The raster found may be of another size than the one drawn (a panel growing in is drawn from
// its declared one): that one is made again, not a raster at every size the panel passes
// through.
bool PictureCache::Unparked(Picture& picture, Raster& raster, std::string_view name) {
  const uint64_t id = PendingId(picture, raster.Width, raster.Height);
  if (!wait_for_parked_) {
    // Made again on a worker; until it is back (a frame or two) the picture is not drawn.
    if (id == 0) Request({&picture, name, raster.Width, raster.Height, raster.Kept, false});
    return false;
  }
  if (id != 0) {
    const Pending pending = pending_[id];
    pending_.erase(id);
    Adopt(pending, pool_->Wait(id));  // asked for ahead: it fills this raster's place
  }
  if (raster.Parked) Unpark(picture, raster, name);
  return true;
}

PictureCache::Raster& PictureCache::Made(Picture& picture, int width, int height,
                                         std::string_view name) {
  const uint64_t id = PendingId(picture, width, height);
  if (id == 0) return Rasterise(picture, width, height, name);
  const Pending pending = pending_[id];
  pending_.erase(id);
  // Made ahead, it is adopted parked and made again by the caller, as any parked raster is.
  return Adopt(pending, pool_->Wait(id));
}

// Live play does not rasterise on the main thread: a size to be made afresh goes to a worker,
// and until it is back the raster of the picture nearest to it is drawn stretched, or nothing.
// A size on disk is only read, and a scene's own art asked for at its opening is waited for.
PictureCache::Raster* PictureCache::Arriving(Picture& picture, int width, int height,
                                             std::string_view name) {
  uint64_t id = PendingId(picture, width, height);
  if (id != 0 && pending_[id].Meanwhile) return Nearest(picture, width, height);
  if (id != 0 && !pending_[id].Park) return &Made(picture, width, height, name);
  // A declared size on its way (a first start's panel growing in): no size between is made.
  if (id == 0) id = PendingKeptAtLeast(picture, width, height);
  if (id != 0) {
    Want(id);
    return Nearest(picture, width, height);
  }
  const bool on_disk = store_ && store_->Holds(store_->KeyFor(picture.Svg, width, height));
  if (on_disk) return &Rasterise(picture, width, height, name);
  Request({.Owner = &picture, .Name = name, .Width = width, .Height = height, .Meanwhile = true});
  return Nearest(picture, width, height);
}

PictureCache::Raster* PictureCache::Nearest(Picture& picture, int width, int height) {
  Raster* nearest = FindAtLeast(picture, width, height, /*kept_only=*/false, /*any_shape=*/true);
  if (nearest != nullptr && nearest->Texture) return nearest;
  nearest = nullptr;
  for (Raster& raster : picture.Rasters) {
    if (raster.Texture && (nearest == nullptr || raster.Width > nearest->Width)) nearest = &raster;
  }
  return nearest;
}

void PictureCache::MakeAskedForUse() {
  AdoptFinished();
  std::vector<uint64_t> asked;
  for (const auto& [id, pending] : pending_) {
    if (!pending.Park) asked.push_back(id);
  }
  // One at a time, each raster freed once its texture holds it, as the frames would adopt them.
  for (const uint64_t id : asked) {
    const Pending pending = pending_[id];
    pending_.erase(id);
    Adopt(pending, pool_->Wait(id));
  }
}

void PictureCache::ReadyArtOf(const engine::GameObject& root) {
  const auto* sprite = root.GetComponent<engine::Sprite>();
  if (sprite != nullptr && !sprite->Picture.empty()) Ready(sprite->Picture);
  for (const engine::GameObject* child : root.Children()) ReadyArtOf(*child);
}

void PictureCache::Ready(std::string_view name) {
  const auto found = pictures_.find(name);
  if (found == pictures_.end() || renderer_ == nullptr) return;
  Picture& picture = found->second;
  // Still being made ahead (a first start): wanted now, ahead of the rest.
  for (auto& [id, pending] : pending_) {
    if (pending.Owner == &picture && pending.Park) Want(id);
  }
  for (Raster& raster : picture.Rasters) {
    // Counted as drawn now, so it is not let go again before it shows.
    raster.LastUsed = frame_;
    if (!raster.Parked || PendingId(picture, raster.Width, raster.Height) != 0) continue;
    Request({&picture, found->first, raster.Width, raster.Height, raster.Kept, /*Park=*/false});
  }
}

PictureCache::Raster& PictureCache::Rasterise(Picture& picture, int width, int height,
                                              std::string_view name) {
  const uint64_t id = next_request_++;
  void* into = FilledInPlace(picture, width, height) ? TextureToFill(id, width, height) : nullptr;
  return Adopt({.Owner = &picture, .Name = name, .Width = width, .Height = height, .Id = id},
               MakeRaster(store_.get(), picture.Svg, width, height, into));
}

// Only a raster on disk is read into a texture made first: a fresh one is drawn into a surface
// of its own anyway. And only one whose texture is to hold all of it: a large see-through one
// may keep only its ink's rectangle, and made whole first it would be held whole (while it
// waits for a worker, too).
bool PictureCache::FilledInPlace(Picture& picture, int width, int height) {
  if (!store_) return false;
  const std::optional<bool> opaque =
      store_->StoredOpaque(store_->KeyFor(picture.Svg, width, height));
  if (!opaque) return false;
  const std::size_t bytes =
      std::size_t{4} * static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (*opaque || bytes < kTrimmedFromBytes) return true;
  const Raster* known = Find(picture, width, height);
  return known != nullptr && known->Pieces.empty() && known->Part.w == width &&
         known->Part.h == height;
}

void* PictureCache::TextureToFill(uint64_t id, int width, int height) {
  if (renderer_ == nullptr || !IsSoftwareRenderer(*renderer_)) return nullptr;
  TexturePtr texture(
      SDL_CreateTexture(renderer_, kRasterPixelFormat, SDL_TEXTUREACCESS_STREAMING, width, height));
  void* pixels = nullptr;
  int pitch = 0;
  if (!texture || SDL_LockTexture(texture.get(), nullptr, &pixels, &pitch) != 0) return nullptr;
  // The software renderer's lock hands out the texture's own pixels, which stay put.
  SDL_UnlockTexture(texture.get());
  if (pitch != width * 4) return nullptr;
  filling_.insert_or_assign(id, std::move(texture));
  return pixels;
}

TexturePtr PictureCache::TakeFilled(uint64_t id) {
  const auto found = filling_.find(id);
  if (found == filling_.end()) return {};
  TexturePtr texture = std::move(found->second);
  filling_.erase(found);
  return texture;
}

void PictureCache::SetCacheFolder(const std::string& folder) {
  // The workers write to the store: they finish with the old one before it goes.
  pending_.clear();
  pool_.reset();
  filling_.clear();  // no worker is left to write to them
  store_ = folder.empty() ? nullptr : std::make_unique<RasterStore>(folder);
}

RasterPool& PictureCache::Pool() {
  if (!pool_) {
    const unsigned cores = std::thread::hardware_concurrency();
    const unsigned threads = kThreads ? std::clamp(cores, 1u, 2u) : 0u;
    pool_ = std::make_unique<RasterPool>(threads, store_.get(), closing_);
  }
  return *pool_;
}

PictureCache::Raster& PictureCache::Adopt(const Pending& pending, RasterPool::Result result) {
  // Given up at exit, the request may still be filling its texture: that one stays until the
  // request is done, or the workers are gone.
  TexturePtr filled = result.GivenUp ? TexturePtr{} : TakeFilled(pending.Id);
  // A parked raster made again fills its own place; one made again already (it was drawn
  // while a worker made it too) keeps its texture.
  Raster* parked = Find(*pending.Owner, pending.Width, pending.Height);
  if (parked != nullptr && !parked->Parked) {
    parked->Kept = parked->Kept || pending.Keep;
    if (result.Unsaved) Pool().Keep(std::move(result));
    return *parked;
  }
  Raster& raster = parked != nullptr ? *parked : pending.Owner->Rasters.emplace_back();
  if (parked != nullptr) {
    if (!result.Surface) return raster;  // made ahead only: still parked
    raster.Parked = false;
  }
  raster.Width = pending.Width;
  raster.Height = pending.Height;
  raster.Kept = raster.Kept || pending.Keep;
  raster.LastUsed = frame_;
  if (pending.Park && !result.Surface) {
    raster.Parked = true;  // made ahead, its texture made when it is first drawn
    return raster;
  }
  MakeTexture(raster, std::move(result), pending.Name, std::move(filled));
  return raster;
}

void PictureCache::Unpark(Picture& picture, Raster& raster, std::string_view name) {
  raster.Parked = false;
  const uint64_t id = next_request_++;
  void* into = FilledInPlace(picture, raster.Width, raster.Height)
                   ? TextureToFill(id, raster.Width, raster.Height)
                   : nullptr;
  MakeTexture(raster, MakeRaster(store_.get(), picture.Svg, raster.Width, raster.Height, into),
              name, TakeFilled(id));
}

void PictureCache::MakeTexture(Raster& raster, RasterPool::Result result, std::string_view name,
                               TexturePtr filled) {
  raster.Part = {0, 0, raster.Width, raster.Height};
  raster.Pieces.clear();
  raster.MoreTextures.clear();
  if (renderer_ != nullptr && result.Surface && MadePieces(raster, *result.Surface, result.Shape)) {
    if (result.Unsaved) Pool().Keep(std::move(result));
    return;
  }
  if (renderer_ != nullptr && result.Surface) {
    raster.Part = InkedPart(*result.Surface, result.Shape);
    raster.Texture = TextureFor(*renderer_, result, raster.Part, std::move(filled));
  }
  // A failed raster is kept as null, so it is not retried every frame.
  if (!raster.Texture) {
    log_.Log("the picture " + std::string(name) + " could not be drawn: " + SDL_GetError());
    return;
  }
  const bool whole = raster.Part.w == result.Surface->w && raster.Part.h == result.Surface->h;
  raster.Shape = whole ? result.Shape : ShapeWithin(result.Shape, raster.Part);
  SDL_SetTextureBlendMode(raster.Texture.get(),
                          raster.Shape.Opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  // Drawn afresh: now that the texture holds it, a worker writes it to disk for the next run.
  if (result.Unsaved) Pool().Keep(std::move(result));
}

bool PictureCache::MadePieces(Raster& raster, SDL_Surface& surface, const RasterShape& shape) {
  const std::vector<SDL_Rect> runs = PieceRuns(surface, shape);
  std::vector<TexturePtr> textures;
  std::vector<PicturePiece> pieces;
  SDL_Rect around = runs.empty() ? SDL_Rect{} : runs.front();
  for (const SDL_Rect& run : runs) {
    TexturePtr texture = TextureOfPart(*renderer_, surface, run);
    if (!texture) return false;
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    // A run is of inked tiles only: the piece has ink throughout, as far as repainting goes.
    RasterShape within = ShapeWithin(shape, run);
    within.Ink = nullptr;
    pieces.push_back({texture.get(), run, std::move(within)});
    textures.push_back(std::move(texture));
    SDL_UnionRect(&around, &run, &around);
  }
  if (textures.empty()) return false;
  raster.Texture = std::move(textures.front());
  raster.MoreTextures.assign(std::make_move_iterator(textures.begin() + 1),
                             std::make_move_iterator(textures.end()));
  raster.Pieces = std::move(pieces);
  raster.Part = around;
  raster.Shape = ShapeWithin(shape, around);
  return true;
}

void PictureCache::Freeing(const Raster& raster) {
  if (raster.Texture) freed_.push_back(raster.Texture.get());
  for (const TexturePtr& texture : raster.MoreTextures) freed_.push_back(texture.get());
}

uint64_t PictureCache::PendingKeptAtLeast(const Picture& picture, int width, int height) const {
  for (const auto& [id, pending] : pending_) {
    if (pending.Owner == &picture && pending.Keep && pending.Width >= width &&
        pending.Height >= height) {
      return id;
    }
  }
  return 0;
}

void PictureCache::Want(uint64_t id) {
  Pending& pending = pending_[id];
  if (pending.Wanted) return;
  pending.Wanted = true;
  pool_->Want(id);
}

uint64_t PictureCache::PendingId(const Picture& picture, int width, int height) const {
  for (const auto& [id, pending] : pending_) {
    if (pending.Owner == &picture && pending.Width == width && pending.Height == height) return id;
  }
  return 0;
}

void PictureCache::Prefetch(std::string_view name, float width_px, float height_px, bool keep,
                            bool parked) {
  const auto found = pictures_.find(name);
  if (found == pictures_.end() || renderer_ == nullptr) return;
  Picture& picture = found->second;
  FitLargestRaster(width_px, height_px);
  const int width = std::max(1, static_cast<int>(std::lround(width_px)));
  const int height = std::max(1, static_cast<int>(std::lround(height_px)));
  if (Raster* raster = Find(picture, width, height)) {
    raster->Kept = raster->Kept || keep;
    return;
  }
  if (PendingId(picture, width, height) != 0) return;
  Request({&picture, found->first, width, height, keep, parked});
}

void PictureCache::Request(const Pending& pending) {
  const uint64_t id = next_request_++;
  Pending& asked = pending_.emplace(id, pending).first->second;
  asked.Id = id;
  void* into = !pending.Park && FilledInPlace(*pending.Owner, pending.Width, pending.Height)
                   ? TextureToFill(id, pending.Width, pending.Height)
                   : nullptr;
  Pool().Submit(id, pending.Owner->Svg, pending.Width, pending.Height, /*wanted=*/!pending.Park,
                into);
}

void PictureCache::AdoptFinished() {
  if (!pool_) return;
  for (auto& [id, result] : pool_->TakeFinished()) {
    const auto pending = pending_.find(id);
    if (pending == pending_.end()) {
      filling_.erase(id);
      pool_->Keep(std::move(result));  // of a scale given up, but good for a later run
      continue;
    }
    const Pending adopted = pending->second;
    pending_.erase(pending);
    Raster& raster = Adopt(adopted, std::move(result));
    // Made ahead only before it was wanted: it is asked for again, for use.
    if (adopted.Wanted && raster.Parked) {
      Request({.Owner = adopted.Owner,
               .Name = adopted.Name,
               .Width = raster.Width,
               .Height = raster.Height,
               .Keep = raster.Kept});
    }
  }
}

// Whether a kept raster has gone undrawn long enough to let its texture go. A large one (a
// closed celebration's window, the chest cave's panel) goes soon after it leaves the screen;
// a small one (a button's pressed look) is kept longer, as it is likely back soon and costs
// little.
bool PictureCache::ParkDue(const Raster& raster) const {
  const std::size_t bytes = std::size_t{4} * static_cast<std::size_t>(raster.Width) *
                            static_cast<std::size_t>(raster.Height);
  const uint64_t bound =
      bytes >= kLargeRasterBytes ? kLargeUnusedFramesBeforePark : kUnusedFramesBeforePark;
  return raster.LastUsed + bound < frame_;
}

void PictureCache::EndFrame() {
  constexpr uint64_t kUnusedFramesBeforeFree = 600;
  freed_.clear();
  AdoptFinished();
  ++frame_;
  if (frame_ % kFramesBetweenChecks != 0) return;
  for (auto& [name, picture] : pictures_) {
    std::erase_if(picture.Rasters, [this](const Raster& raster) {
      const bool unused = !raster.Kept && raster.LastUsed + kUnusedFramesBeforeFree < frame_;
      if (unused) Freeing(raster);
      return unused;
    });
    // A kept size not drawn for a while (a panel that has closed, a look not shown) lets its
    // texture go, and makes it again when it is drawn again.
    for (Raster& raster : picture.Rasters) {
      if (raster.Kept && raster.Texture && ParkDue(raster)) {
        Freeing(raster);
        raster.Texture.reset();
        raster.MoreTextures.clear();
        raster.Pieces.clear();
        raster.Parked = true;
      }
    }
  }
  if (!freed_.empty()) HandBackFreedMemory();
}

// Rasters are megabytes each. glibc keeps the blocks it is given back in its heaps, for the
// next surface to reuse (a frame's scaled copies need one every time), so what a closed panel
// or the scene before held would stay the process's for good; once such a raster goes, the
// pages no block uses any more are handed back to the system.
void PictureCache::HandBackFreedMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

void PictureCache::ReleaseKeeps() {
  for (auto& [name, picture] : pictures_) {
    for (Raster& raster : picture.Rasters) raster.Kept = false;
  }
}

void PictureCache::DropUnkept() {
  for (auto& [name, picture] : pictures_) {
    std::erase_if(picture.Rasters, [this](const Raster& raster) {
      if (!raster.Kept) Freeing(raster);
      return !raster.Kept;
    });
  }
  if (!freed_.empty()) HandBackFreedMemory();
}

void PictureCache::ReportMissing(std::string_view name) {
  if (reported_.find(name) != reported_.end()) return;
  reported_.emplace(name);
  log_.Log("no art for the picture \"" + std::string(name) + "\"");
}

void PictureCache::FinishWrites(std::chrono::milliseconds limit) {
  pending_.clear();
  if (pool_) pool_->FinishWrites(limit);
}

void PictureCache::DropTextures() {
  // Rasters under way are of the old scale: when they come back nobody wants them.
  pending_.clear();
  for (auto& [name, picture] : pictures_) picture.Rasters.clear();
  ++generation_;
}

std::size_t PictureCache::TextureCount() const {
  std::size_t count = 0;
  for (const auto& [name, picture] : pictures_) {
    count += static_cast<std::size_t>(
        std::count_if(picture.Rasters.begin(), picture.Rasters.end(),
                      [](const Raster& r) { return r.Texture != nullptr; }));
  }
  return count;
}

std::size_t PictureCache::RasterCount() const {
  std::size_t count = 0;
  for (const auto& [name, picture] : pictures_) count += picture.Rasters.size();
  return count;
}

}  // namespace sdl
