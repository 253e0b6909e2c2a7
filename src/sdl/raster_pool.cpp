#include "sdl/raster_pool.h"

#include <SDL_image.h>

#include <algorithm>
#include <utility>

namespace sdl {

SurfacePtr RasteriseSvg(const std::string& svg, int width, int height) {
  SDL_RWops* source = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  SurfacePtr surface(IMG_LoadSizedSVG_RW(source, width, height));
  SDL_RWclose(source);
  return surface;
}

SurfacePtr StretchedToSize(SurfacePtr surface, int width, int height) {
  if (surface->w == width && surface->h == height) return surface;
  SurfacePtr stretched(
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, surface->format->format));
  if (!stretched || SDL_SoftStretchLinear(surface.get(), nullptr, stretched.get(), nullptr) != 0) {
    return surface;
  }
  return stretched;
}

bool IsOpaque(const SDL_Surface& surface) {
  if (surface.format->BytesPerPixel != 4 || surface.format->Amask == 0) return true;
  const auto* pixels = static_cast<const uint8_t*>(surface.pixels);
  for (int y = 0; y < surface.h; ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * surface.pitch);
    for (int x = 0; x < surface.w; ++x) {
      if ((row[x] & surface.format->Amask) != surface.format->Amask) return false;
    }
  }
  return true;
}

RasterPool::RasterPool(unsigned threads) {
  for (unsigned i = 0; i < std::max(1u, threads); ++i) workers_.emplace_back([this] { Work(); });
}

RasterPool::~RasterPool() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    queued_.clear();
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

RasterPool::Result RasterPool::Run(const Request& request) {
  SurfacePtr surface = RasteriseSvg(*request.Svg, request.Width, request.Height);
  if (!request.Wanted) surface.reset();
  return {std::move(surface)};
}

void RasterPool::Submit(uint64_t id, const std::string& svg, int width, int height, bool wanted) {
  {
    const std::lock_guard lock(mutex_);
    queued_.push_back({id, &svg, width, height, wanted});
  }
  wake_.notify_one();
}

void RasterPool::Work() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
    if (stopping_) return;
    const Request request = queued_.front();
    queued_.pop_front();
    running_.push_back(request.Id);
    lock.unlock();
    Result result = Run(request);
    lock.lock();
    std::erase(running_, request.Id);
    finished_.emplace(request.Id, std::move(result));
    done_.notify_all();
  }
}

std::map<uint64_t, RasterPool::Result> RasterPool::TakeFinished() {
  const std::lock_guard lock(mutex_);
  return std::exchange(finished_, {});
}

RasterPool::Result RasterPool::Wait(uint64_t id) {
  std::unique_lock lock(mutex_);
  const auto queued = std::find_if(queued_.begin(), queued_.end(),
                                   [id](const Request& request) { return request.Id == id; });
  if (queued != queued_.end()) {
    Request request = *queued;
    request.Wanted = true;  // asked for now
    queued_.erase(queued);
    lock.unlock();
    return Run(request);
  }
  done_.wait(lock, [this, id] {
    return finished_.count(id) != 0 ||
           std::find(running_.begin(), running_.end(), id) == running_.end();
  });
  const auto found = finished_.find(id);
  if (found == finished_.end()) return {};
  Result result = std::move(found->second);
  finished_.erase(found);
  return result;
}

}  // namespace sdl
