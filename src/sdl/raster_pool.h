// Rasterises SVG pictures on worker threads, so the start of a scene does not wait for one
// picture after another.
//
// Rules it keeps:
// - Workers only turn SVG text into surfaces (nanosvg and plain surfaces are safe off the main
//   thread); textures are made by the caller, on the main thread, as SDL requires. Workers do
//   not read a surface's pixel format either: SDL shares those between surfaces.
// - The SVG text of a request must stay alive and unchanged until its result is taken.
// - Wait() gives one request's result now: it runs the request on the calling thread if no
//   worker has taken it yet, or waits for the worker that has.
// - The destructor drops what has not started and joins the workers.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sdl/sdl_handles.h"

namespace sdl {

// The picture at exactly this many pixels; null when nanosvg could not draw it.
SurfacePtr RasteriseSvg(const std::string& svg, int width, int height);
// The raster at exactly this size. An SVG keeps its shape, so one asked for in another shape
// comes back narrower or shorter; stretched once here, with the filter the renderer's scaled
// copy uses, it draws the very pixels that copy would, as a plain one-to-one copy.
SurfacePtr StretchedToSize(SurfacePtr surface, int width, int height);
// Whether every pixel is fully opaque (such art is copied, not blended).
bool IsOpaque(const SDL_Surface& surface);

class RasterPool {
 public:
  struct Result {
    SurfacePtr Surface;
  };

  explicit RasterPool(unsigned threads);
  ~RasterPool();
  RasterPool(const RasterPool&) = delete;
  RasterPool& operator=(const RasterPool&) = delete;

  // A request not `wanted` now is made ahead only (on disk, once rasters are kept there): its
  // result carries no surface, so a parked panel never sits in memory waiting to be taken.
  void Submit(uint64_t id, const std::string& svg, int width, int height, bool wanted = true);
  // Results finished so far, by request id.
  std::map<uint64_t, Result> TakeFinished();
  Result Wait(uint64_t id);

 private:
  struct Request {
    uint64_t Id = 0;
    const std::string* Svg = nullptr;
    int Width = 0;
    int Height = 0;
    bool Wanted = true;
  };
  static Result Run(const Request& request);
  void Work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::deque<Request> queued_;
  std::vector<uint64_t> running_;
  std::map<uint64_t, Result> finished_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace sdl
