// Rasterises SVG pictures on worker threads, so the start of a scene does not wait for one
// picture after another, and keeps what it drew on disk (raster_store.h) for the next run.
//
// Rules it keeps:
// - Workers only make surfaces: from the store's files or with nanosvg (both are safe off the
//   main thread). Textures are made by the caller, on the main thread, as SDL requires; a
//   request may carry the pixels of one made for it (the software renderer's, plain memory),
//   which a stored raster is read straight into, so it is never held as a surface beside it.
//   Workers do not read a surface's pixel format, which SDL shares between surfaces: they know
//   the one of nanosvg's and the store's surfaces by its address (RasterPixelFormat()).
// - A request tries the store first, then rasterises. A fresh raster is stretched to the size
//   asked (an SVG keeps its shape), put in our rasters' format (the screen's channel order) and
//   its solid and clear rectangles found, on the worker; from the store they come with the file.
// - A raster made afresh for a caller comes back marked Unsaved. Once its texture is made, the
//   caller hands it back with Keep(), and a worker writes it and frees it: the main thread
//   never writes, and nobody waits for a write. (By then making the texture has left no tie
//   from that surface to another: a converted copy's blit map goes with the copy.) Requests
//   waited for go first, then writes, then the other requests, so rasters held twice over (as a
//   texture and waiting for disk) do not pile up; once the writes run out, a worker trims the
//   store to its bound.
// - A request that is not wanted now is only made ahead: its raster goes to the writes as a
//   fresh one handed back would (nothing to do when the store holds it already), and its result
//   carries no surface, so it is never held beside a texture. Want() makes one wanted after all
//   (a celebration about to show): it goes first among the others, and its result has its
//   surface, made again if it was only made ahead already.
// - A fresh raster is converted to our format in nanosvg's own buffer, not copied, and no more
//   than one raster of a screen's size (kOneAtATimeBytes and up) is made at a time: on a first
//   start the workers hold one such picture, not one each beside its converted copy.
// - The SVG text of a request must stay alive and unchanged until its result is taken.
// - Wait() gives one request's result now: it runs the request on the calling thread if no
//   worker has taken it yet, or waits for the worker that has.
// - At exit nobody will see the rasters still being made. Given a closing check, Wait() never
//   rasterises on the caller, which could not be given up: a request no worker has taken goes to
//   a worker that makes only rasters waited for (started at the first); and once the check says
//   the program is closing, Wait() stops waiting and gives a blank (transparent) raster at once,
//   which is never kept on disk.
// - The destructor drops the requests that have not started, finishes the writes handed to it
//   and those of the results nobody took (each a few milliseconds), and the trim they call
//   for, and joins the workers. (The game itself ends without it: see game_app.h.)
// - With no threads at all (a build without threads, the browser's), the same work is done on
//   the calling thread: TakeFinished() makes what was submitted, oldest first, for a few
//   milliseconds of each call (at least one raster, so a scene always moves on), then writes;
//   Wait() makes its raster at once; the closing check is asked as before, but a raster begun
//   is finished.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sdl/raster_store.h"
#include "sdl/sdl_handles.h"

namespace sdl {

// The picture at exactly this many pixels; null when nanosvg could not draw it.
SurfacePtr RasteriseSvg(const std::string& svg, int width, int height);
// The raster at exactly this size. An SVG keeps its shape, so one asked for in another shape
// comes back narrower or shorter; stretched once here, with the filter the renderer's scaled
// copy uses, it draws the very pixels that copy would, as a plain one-to-one copy.
SurfacePtr StretchedToSize(SurfacePtr surface, int width, int height);
// nanosvg's RGBA32 raster in our rasters' format (raster_store.h); null when out of memory.
SurfacePtr InRasterFormat(const SDL_Surface& drawn);
// The same, converted in place: the pixels are the drawn surface's own, now owned by the result.
SurfacePtr InRasterFormat(SurfacePtr drawn);

// Where a raster has ink (opaque_area.h's InkTiles), in its pixels; null for everywhere.
using InkList = std::shared_ptr<const std::vector<SDL_Rect>>;

// What is known of a raster beside its pixels, found where it is made or loaded.
struct RasterShape {
  bool Opaque = false;  // every pixel
  RasterAreas Areas;    // its largest solid and clear rectangles
  InkList Ink;          // found from the pixels, on the thread that makes or loads them
};

struct RasterResult {
  SurfacePtr Surface;
  RasterShape Shape;
  // The key to keep it under, when it was rasterised afresh and a store wants it.
  std::optional<RasterKey> Unsaved;
  // Read into the pixels the request gave: Surface only shows them, and owns nothing.
  bool InPlace = false;
  // A blank one given at exit, while the request may still be under way on a worker (and
  // writing to the pixels it was given).
  bool GivenUp = false;
};

// What a worker does with a request, on the calling thread: the store's file when it has a good
// one, otherwise a fresh raster. `store` may be null (no disk at all). Given `into` (the
// locked pixels of a texture of exactly this size, rows with no padding), a stored raster is
// read straight into them, so it is never held twice over; a fresh one is made as ever.
RasterResult MakeRaster(const RasterStore* store, const std::string& svg, int width, int height,
                        void* into = nullptr);

class RasterPool {
 public:
  using Result = RasterResult;
  // A raster this large (a screen's worth at 4K, 3840x540 and up) is made by one worker at a time.
  static constexpr std::size_t kOneAtATimeBytes = std::size_t{8} << 20;

  // Whether the program is closing. Wait() asks it on its own thread, before it rasterises and
  // every few milliseconds while it waits for a worker; once it says true, this pool does not
  // ask it again. Empty for none: Wait() then waits for every raster, and makes one no worker
  // has taken itself.
  using ClosingCheck = std::function<bool()>;

  // `store` (null for none) must outlive the pool. `threads` 0: no threads, every raster is
  // made on the calling thread (see above).
  explicit RasterPool(unsigned threads, const RasterStore* store = nullptr,
                      ClosingCheck closing = {});
  ~RasterPool();
  RasterPool(const RasterPool&) = delete;
  RasterPool& operator=(const RasterPool&) = delete;

  // A request not `wanted` now is made ahead only (see above): its result has no surface.
  // `into`, for a wanted one, is where a stored raster is read (MakeRaster): the caller keeps
  // it until the result is taken, or the pool is gone.
  void Submit(uint64_t id, const std::string& svg, int width, int height, bool wanted = true,
              void* into = nullptr);
  // Has a request made ahead made for use after all, first among those queued (see above);
  // one wanted already only goes first; nothing for one that is not known.
  void Want(uint64_t id);
  // Results finished so far, by request id.
  std::map<uint64_t, Result> TakeFinished();
  Result Wait(uint64_t id);
  // Hands back a result marked Unsaved, for a worker to write; others are just freed.
  void Keep(Result result);
  // At exit: drops the requests not started and waits, at most `limit`, for the writes handed
  // over so far, so the next start finds them. True when every one was written; otherwise the
  // writes under way are finished and no more begun.
  bool FinishWrites(std::chrono::milliseconds limit);

 private:
  struct Request {
    uint64_t Id = 0;
    const std::string* Svg = nullptr;
    int Width = 0;
    int Height = 0;
    bool Wanted = true;
    void* Into = nullptr;
  };
  Result Run(const Request& request) const;
  bool Closing();
  void Work(bool urgent_only);
  // Without threads: makes what was submitted until `budget` is spent, then writes and trims.
  void WorkInline(std::chrono::steady_clock::duration budget);
  // Without threads: writes what was handed back until the deadline; whether it wrote any.
  bool WriteInlineUntil(std::chrono::steady_clock::time_point deadline);
  bool HasWork(bool urgent_only) const;
  void KeepUntaken(Result& result);  // with the lock held
  static std::size_t BytesOf(const Result& result);
  static bool IsLarge(const Request& request);
  // The next request a worker may take now, or the end of `from`; with the lock held.
  std::deque<Request>::iterator NextTakeable(std::deque<Request>& from);

  const RasterStore* store_;
  const ClosingCheck closing_;
  std::atomic<bool> closing_seen_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::deque<Request> queued_;
  std::deque<Request> urgent_;  // waited for: taken first, and by the urgent worker alone
  std::vector<uint64_t> running_;
  std::vector<uint64_t> wanted_while_running_;  // made ahead, then wanted while being made
  int large_running_ = 0;
  std::map<uint64_t, Result> finished_;
  std::deque<Result> unwritten_;
  std::size_t unwritten_bytes_ = 0;
  bool writes_stopped_ = false;  // FinishWrites ran out of time
  int writing_ = 0;
  bool trim_due_ = false;
  bool stopping_ = false;
  bool urgent_worker_ = false;
  const bool inline_ = false;  // no threads: the caller's thread does the work
  std::vector<std::thread> workers_;
};

}  // namespace sdl
