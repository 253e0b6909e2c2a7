#include "sdl/raster_pool.h"

#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "sdl/opaque_area.h"

namespace sdl {

SurfacePtr RasteriseSvg(const std::string& svg, int width, int height) {
  SDL_RWops* source = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  SurfacePtr surface(IMG_LoadSizedSVG_RW(source, width, height));
  SDL_RWclose(source);
  return surface;
}

SurfacePtr StretchedToSize(SurfacePtr surface, int width, int height) {
  if (surface->w == width && surface->h == height) return surface;
  // nanosvg draws in RGBA32: the format is named, not read from the surface (see the header).
  SurfacePtr stretched(
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
  if (!stretched || SDL_SoftStretchLinear(surface.get(), nullptr, stretched.get(), nullptr) != 0) {
    return surface;
  }
  return stretched;
}

SurfacePtr InRasterFormat(const SDL_Surface& drawn) {
  SurfacePtr raster(SDL_CreateRGBSurfaceWithFormat(0, drawn.w, drawn.h, 32, kRasterPixelFormat));
  if (!raster) return raster;
  // Bytes R, G, B, A into words 0xAARRGGBB: a loop the compiler turns into byte shuffles. The
  // formats are named, not read from the surfaces (see the header).
  for (int y = 0; y < drawn.h; ++y) {
    const auto* from = static_cast<const uint8_t*>(drawn.pixels) + y * drawn.pitch;
    auto* to =
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(raster->pixels) + y * raster->pitch);
    for (int x = 0; x < drawn.w; ++x, from += 4) {
      to[x] = uint32_t{from[3]} << 24 | uint32_t{from[0]} << 16 | uint32_t{from[1]} << 8 |
              uint32_t{from[2]};
    }
  }
  return raster;
}

SurfacePtr InRasterFormat(SurfacePtr drawn) {
  // The drawn surface's pixels change hands below; a surface that does not own its pixels, or a
  // machine that stores words the other way round, gets a converted copy instead.
  if ((drawn->flags & SDL_PREALLOC) != 0 || SDL_BYTEORDER != SDL_LIL_ENDIAN) {
    return InRasterFormat(*drawn);
  }
  SurfacePtr raster(SDL_CreateRGBSurfaceWithFormatFrom(drawn->pixels, drawn->w, drawn->h, 32,
                                                       drawn->pitch, kRasterPixelFormat));
  if (!raster) return raster;
  // Bytes R, G, B, A read as a little-endian word are 0xAABBGGRR: swapping R and B gives
  // 0xAARRGGBB, word by word in the same place.
  for (int y = 0; y < drawn->h; ++y) {
    auto* row =
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(drawn->pixels) + y * drawn->pitch);
    for (int x = 0; x < drawn->w; ++x) {
      const uint32_t word = row[x];
      row[x] = (word & 0xFF00FF00u) | (word & 0xFFu) << 16 | (word >> 16 & 0xFFu);
    }
  }
  // The new surface frees the pixels as the drawn one would have, and the drawn one no longer.
  raster->flags =
      (raster->flags & ~Uint32{SDL_PREALLOC}) | (drawn->flags & Uint32{SDL_SIMD_ALIGNED});
  drawn->flags |= SDL_PREALLOC;
  return raster;
}

namespace {

InkList InkOf(const SDL_Surface& surface, bool opaque) {
  if (opaque) return nullptr;
  std::optional<std::vector<SDL_Rect>> ink = InkTiles(surface);
  return ink ? std::make_shared<const std::vector<SDL_Rect>>(std::move(*ink)) : nullptr;
}

// The stored raster read into `into`, seen through a surface that does not own it.
RasterResult LoadedInto(const RasterStore& store, const RasterKey& key, void* into) {
  const std::optional<StoredShape> kept = store.LoadInto(key, into);
  if (!kept) return {};
  SurfacePtr view(SDL_CreateRGBSurfaceWithFormatFrom(into, key.Width, key.Height, 32, key.Width * 4,
                                                     kRasterPixelFormat));
  if (!view) return {};
  InkList ink = InkOf(*view, kept->Opaque);
  return {std::move(view), {kept->Opaque, kept->Areas, std::move(ink)}, std::nullopt, true};
}

}  // namespace

RasterResult MakeRaster(const RasterStore* store, const std::string& svg, int width, int height,
                        void* into) {
  std::optional<RasterKey> key;
  if (store != nullptr) {
    key = store->KeyFor(svg, width, height);
    if (into != nullptr) {
      if (RasterResult stored = LoadedInto(*store, *key, into); stored.Surface) return stored;
    } else if (StoredRaster kept = store->Load(*key); kept.Surface) {
      InkList ink = InkOf(*kept.Surface, kept.Opaque);
      return {std::move(kept.Surface), {kept.Opaque, kept.Areas, std::move(ink)}, std::nullopt};
    }
  }
  SurfacePtr drawn = RasteriseSvg(svg, width, height);
  if (!drawn) return {};
  drawn = StretchedToSize(std::move(drawn), width, height);
  SurfacePtr surface = InRasterFormat(std::move(drawn));
  if (!surface) return {};
  const RasterAreas areas{LargestOpaqueRect(*surface), LargestClearRect(*surface)};
  const bool opaque = areas.Solid.w == surface->w && areas.Solid.h == surface->h;
  InkList ink = InkOf(*surface, opaque);
  return {std::move(surface), {opaque, areas, std::move(ink)}, key};
}

namespace {

// What Wait() gives once the program is closing: a picture nobody will see, drawn as nothing.
RasterPool::Result Blank() {
  RasterPool::Result blank{
      SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, kRasterPixelFormat))};
  blank.GivenUp = true;
  return blank;
}

}  // namespace

bool RasterPool::Closing() {
  if (closing_seen_.load()) return true;
  if (closing_ && closing_()) closing_seen_.store(true);
  return closing_seen_.load();
}

RasterPool::RasterPool(unsigned threads, const RasterStore* store, ClosingCheck closing)
    : store_(store), closing_(std::move(closing)), inline_(threads == 0) {
  for (unsigned i = 0; i < threads; ++i) {
    workers_.emplace_back([this] { Work(/*urgent_only=*/false); });
  }
}

RasterPool::~RasterPool() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    queued_.clear();
    urgent_.clear();
    for (auto& [id, result] : finished_) KeepUntaken(result);
  }
  if (inline_) {
    FinishWrites(std::chrono::hours(1));  // every write: each takes milliseconds
    return;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

RasterPool::Result RasterPool::Run(const Request& request) const {
  // Made ahead and kept on disk already: nothing to do.
  if (!request.Wanted && (store_ == nullptr || store_->Holds(store_->KeyFor(
                                                   *request.Svg, request.Width, request.Height)))) {
    return {};
  }
  return MakeRaster(store_, *request.Svg, request.Width, request.Height, request.Into);
}

void RasterPool::Submit(uint64_t id, const std::string& svg, int width, int height, bool wanted,
                        void* into) {
  {
    const std::lock_guard lock(mutex_);
    queued_.push_back({id, &svg, width, height, wanted, wanted ? into : nullptr});
  }
  wake_.notify_all();  // the worker that makes only rasters waited for would not take it
}

void RasterPool::Want(uint64_t id) {
  {
    const std::lock_guard lock(mutex_);
    const auto is_it = [id](const Request& request) { return request.Id == id; };
    if (const auto queued = std::find_if(queued_.begin(), queued_.end(), is_it);
        queued != queued_.end()) {
      Request request = *queued;
      request.Wanted = true;
      queued_.erase(queued);
      queued_.push_front(request);
    } else if (std::find(running_.begin(), running_.end(), id) != running_.end()) {
      wanted_while_running_.push_back(id);
    }
    // One finished already was made ahead only: the caller asks for it again once it has it.
  }
  wake_.notify_all();
}

void RasterPool::Keep(Result result) {
  if (store_ == nullptr || !result.Unsaved || !result.Surface) return;
  {
    const std::lock_guard lock(mutex_);
    unwritten_bytes_ += BytesOf(result);
    unwritten_.push_back(std::move(result));
  }
  wake_.notify_all();
}

bool RasterPool::IsLarge(const Request& request) {
  return std::size_t{4} * static_cast<std::size_t>(request.Width) *
             static_cast<std::size_t>(request.Height) >=
         kOneAtATimeBytes;
}

// The first request, or while a large raster is being made, the first that is not large.
std::deque<RasterPool::Request>::iterator RasterPool::NextTakeable(std::deque<Request>& from) {
  if (large_running_ == 0) return from.begin();
  return std::find_if(from.begin(), from.end(),
                      [](const Request& request) { return !IsLarge(request); });
}

std::size_t RasterPool::BytesOf(const Result& result) {
  return result.Surface ? static_cast<std::size_t>(result.Surface->pitch) *
                              static_cast<std::size_t>(result.Surface->h)
                        : 0;
}

bool RasterPool::FinishWrites(std::chrono::milliseconds limit) {
  if (inline_) {
    queued_.clear();
    WriteInlineUntil(std::chrono::steady_clock::now() + limit);
    if (trim_due_ && store_ != nullptr) store_->Trim();
    trim_due_ = false;
    return unwritten_.empty();
  }
  std::unique_lock lock(mutex_);
  queued_.clear();
  urgent_.clear();
  wake_.notify_all();
  if (done_.wait_for(lock, limit, [this] { return unwritten_.empty() && writing_ == 0; })) {
    return true;
  }
  // Out of time: no write is begun now, and the ones under way end, so no file is left half
  // written when the process ends.
  writes_stopped_ = true;
  done_.wait(lock, [this] { return writing_ == 0; });
  return false;
}

// Drawn, and nobody will take it now: no texture was made of it, and it is kept all the same.
void RasterPool::KeepUntaken(Result& result) {
  if (store_ != nullptr && result.Unsaved && result.Surface) {
    unwritten_bytes_ += BytesOf(result);
    unwritten_.push_back(std::move(result));
  }
}

bool RasterPool::HasWork(bool urgent_only) const {
  if (urgent_only) return !urgent_.empty();
  const bool takeable = !queued_.empty() && (large_running_ == 0 ||
                                             !std::all_of(queued_.begin(), queued_.end(), IsLarge));
  return !urgent_.empty() || takeable || (!unwritten_.empty() && !writes_stopped_) ||
         (trim_due_ && writing_ == 0);
}

// Requests waited for first, as a frame may be waiting for them; then the writes; then the other
// requests; then, once the last write is done, one trim for all of them. A raster waiting to be
// written is memory held twice over (its texture has it too), so it goes to disk before the next
// one is made: a first start holds no more than a start from the disk and the raster being
// written. While a large raster is made, the other workers take only smaller ones. Stopping
// drops the requests but not the writes. The worker for rasters waited for makes only those.
void RasterPool::Work(bool urgent_only) {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this, urgent_only] { return stopping_ || HasWork(urgent_only); });
    const bool writes_first = !unwritten_.empty() && !writes_stopped_ && urgent_.empty();
    const auto next = NextTakeable(queued_);
    if (!urgent_.empty() || (!urgent_only && !writes_first && next != queued_.end())) {
      Request request = urgent_.empty() ? *next : urgent_.front();
      if (urgent_.empty()) {
        queued_.erase(next);
      } else {
        urgent_.pop_front();
      }
      const bool large = IsLarge(request);
      large_running_ += large ? 1 : 0;
      running_.push_back(request.Id);
      lock.unlock();
      Result result = Run(request);
      lock.lock();
      large_running_ -= large ? 1 : 0;
      if (large) wake_.notify_all();  // a large one queued may be taken now
      std::erase(running_, request.Id);
      if (std::erase(wanted_while_running_, request.Id) != 0 && !stopping_ && !request.Wanted) {
        request.Wanted = true;
        if (!result.Surface) {
          // It was on disk, so nothing was made: it is loaded for use now, before the others.
          queued_.push_front(request);
          done_.notify_all();
          continue;
        }
      }
      if (stopping_ || !request.Wanted) {
        // Made ahead: written to disk like any other, and nothing given back to hold.
        KeepUntaken(result);
        if (!stopping_) finished_.emplace(request.Id, Result{});
      } else {
        finished_.emplace(request.Id, std::move(result));
      }
      done_.notify_all();
    } else if (!urgent_only && !unwritten_.empty() && !writes_stopped_) {
      Result unwritten = std::move(unwritten_.front());
      unwritten_.pop_front();
      unwritten_bytes_ -= BytesOf(unwritten);
      ++writing_;
      lock.unlock();
      store_->Save(*unwritten.Unsaved, *unwritten.Surface, unwritten.Shape.Opaque,
                   unwritten.Shape.Areas);
      unwritten.Surface.reset();
      lock.lock();
      --writing_;
      trim_due_ = true;
      done_.notify_all();
    } else if (!urgent_only && trim_due_ && writing_ == 0) {
      trim_due_ = false;
      lock.unlock();
      store_->Trim();
      lock.lock();
    } else if (stopping_) {
      return;
    }
  }
}

bool RasterPool::WriteInlineUntil(std::chrono::steady_clock::time_point deadline) {
  bool wrote = false;
  while (!unwritten_.empty() && std::chrono::steady_clock::now() < deadline) {
    const Result unwritten = std::move(unwritten_.front());
    unwritten_.pop_front();
    unwritten_bytes_ -= BytesOf(unwritten);
    store_->Save(*unwritten.Unsaved, *unwritten.Surface, unwritten.Shape.Opaque,
                 unwritten.Shape.Areas);
    trim_due_ = true;
    wrote = true;
  }
  return wrote;
}

// Rasters before writes, as with workers: a frame may be waiting for them. The trim waits for a
// call with nothing else left to do.
void RasterPool::WorkInline(std::chrono::steady_clock::duration budget) {
  const auto deadline = std::chrono::steady_clock::now() + budget;
  bool worked = false;
  while (!queued_.empty() && (!worked || std::chrono::steady_clock::now() < deadline)) {
    const Request request = queued_.front();
    queued_.pop_front();
    Result result = Run(request);
    if (request.Wanted) {
      finished_.emplace(request.Id, std::move(result));
    } else {
      KeepUntaken(result);
      finished_.emplace(request.Id, Result{});
    }
    worked = true;
  }
  worked = WriteInlineUntil(deadline) || worked;
  if (!worked && trim_due_ && store_ != nullptr) {
    trim_due_ = false;
    store_->Trim();
  }
}

std::map<uint64_t, RasterPool::Result> RasterPool::TakeFinished() {
  // A slice of a frame: enough for a scene's art to arrive over a few frames, not so much that
  // one frame stalls.
  constexpr auto kInlineBudget = std::chrono::milliseconds(8);
  if (inline_) WorkInline(kInlineBudget);
  const std::lock_guard lock(mutex_);
  return std::exchange(finished_, {});
}

RasterPool::Result RasterPool::Wait(uint64_t id) {
  if (Closing()) return Blank();
  std::unique_lock lock(mutex_);
  const auto queued = std::find_if(queued_.begin(), queued_.end(),
                                   [id](const Request& request) { return request.Id == id; });
  if (queued != queued_.end()) {
    Request request = *queued;
    request.Wanted = true;  // waited for: wanted now
    queued_.erase(queued);
    if (!closing_ || inline_) {
      lock.unlock();
      return Run(request);
    }
    // Made on this thread, a raster could not be given up at exit: a worker of its own makes
    // it instead, as this thread would have, while this one keeps to the check.
    urgent_.push_back(request);
    if (!urgent_worker_) {
      urgent_worker_ = true;
      workers_.emplace_back([this] { Work(/*urgent_only=*/true); });
    }
    wake_.notify_all();
  }
  const auto ready = [this, id] {
    const auto is_it = [id](const Request& request) { return request.Id == id; };
    const bool waiting = std::any_of(queued_.begin(), queued_.end(), is_it) ||
                         std::any_of(urgent_.begin(), urgent_.end(), is_it);
    return finished_.count(id) != 0 ||
           (!waiting && std::find(running_.begin(), running_.end(), id) == running_.end());
  };
  constexpr auto kClosingCheck = std::chrono::milliseconds(5);
  while (!done_.wait_for(lock, kClosingCheck, ready)) {
    lock.unlock();
    const bool closing = Closing();
    lock.lock();
    if (closing) return Blank();
  }
  const auto found = finished_.find(id);
  if (found == finished_.end()) return {};
  Result result = std::move(found->second);
  finished_.erase(found);
  return result;
}

}  // namespace sdl
