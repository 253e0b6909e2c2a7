// DrawnGame: a scene of the game on a headless world, drawn into an offscreen window by SDL's
// software renderer with our art and text caches, as the player's machine draws it. It times
// frames in the calling thread's CPU time (and on the clock), and the floor that frames are
// measured against: one full-screen texture copied and presented on the same window, and nothing
// else. Only one may live at a time (the harness's saved state is process-wide).
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/process_memory.h"
#include "app/program_log.h"
#include "harness/headless_game.h"
#include "sdl/picture_cache.h"
#include "sdl/scene_renderer.h"
#include "sdl/text_cache.h"
#include "sdl/window.h"
#include "services/video_ad_service.h"
#include "state/scene_names.h"

inline double ThreadCpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

inline std::string AssetFolder() {
  std::unique_ptr<char, decltype(&SDL_free)> base(SDL_GetBasePath(), &SDL_free);
  return (base ? std::string(base.get()) : std::string("./")) + "assets/";
}

// How the window is made and the scene opened.
struct Opening {
  std::string_view Scene = game::kGameSceneName;
  int Width = 1280;
  int Height = 720;
  std::string CacheFolder;       // where the rasters are kept between runs; none when empty
  std::optional<uint64_t> Seed;  // the draws' seed, when not the harness's own
};

class DrawnGame {
 public:
  ~DrawnGame() {
    // The art's workers finish writing their rasters before the window goes.
    pictures_.FinishWrites(std::chrono::seconds(30));
  }

  bool Open(const Opening& opening, std::string& error) {
    app::ReturnLargeBlocksToTheSystem();  // as the game does, so the peaks are the game's
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
      error = SDL_GetError();
      return false;
    }
    IMG_Init(IMG_INIT_PNG);
    window_ = sdl::Window::Open({.Title = "bench",
                                 .Width = opening.Width,
                                 .Height = opening.Height,
                                 .Software = true,
                                 .FitDisplay = false},
                                error);
    if (!window_ || !texts_.FindFonts(AssetFolder() + "fonts", error) ||
        !pictures_.LoadFolder(AssetFolder() + "art", error)) {
      return false;
    }
    pictures_.SetRenderer(&window_->Renderer());
    pictures_.SetCacheFolder(opening.CacheFolder);
    pictures_.SetWaitForParked(false);  // as live play draws
    texts_.SetRenderer(&window_->Renderer());
    renderer_ = std::make_unique<sdl::SceneRenderer>(window_->Renderer(), pictures_, texts_);
    renderer_->SetRetainedTarget(window_->Software());
    if (opening.Seed) game_.Fakes().Random.Reseed(*opening.Seed);
    // The scene's art warmed as the app warms a scene it has just loaded.
    const auto wall_start = std::chrono::steady_clock::now();
    const double start = ThreadCpuMilliseconds();
    game_.Open(opening.Scene);
    mapping_ = sdl::ScreenMapping(game_.GetWorld().View(), window_->DrawableSize());
    renderer_->Warm(game_.GetWorld(), mapping_);
    opening_ms_ = ThreadCpuMilliseconds() - start;
    opening_wall_ms_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall_start)
            .count();
    return true;
  }

  // Opening the scene and warming its art: CPU milliseconds, and the same on the clock (which
  // waiting for the art's workers adds to).
  double OpeningMs() const { return opening_ms_; }
  double OpeningWallMs() const { return opening_wall_ms_; }

  game::HeadlessGame& Game() { return game_; }
  game::VideoAdService& VideoAds() { return video_ads_; }
  const sdl::SceneRenderer& Renderer() const { return *renderer_; }

  // One frame, returning the CPU milliseconds it took; LastWallMs() is the time it took on the
  // clock, which a wait for a worker adds to as well.
  double TimedFrame() {
    const auto wall_start = std::chrono::steady_clock::now();
    const double start = ThreadCpuMilliseconds();
    Frame();
    const double cpu_ms = ThreadCpuMilliseconds() - start;
    last_wall_ms_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall_start)
            .count();
    return cpu_ms;
  }
  double LastWallMs() const { return last_wall_ms_; }

  void Frame() {
    game_.RunFrames(1);
    if (renderer_->Collect(game_.GetWorld(), mapping_)) {
      renderer_->Draw();
      window_->Present();
    }
  }

  // Frames until the scene's art is in and its first moves are over.
  void Settle(int frames = 60) {
    for (int frame = 0; frame < frames; ++frame) Frame();
  }

  // The floor every frame is measured against: one full-screen texture copied and presented,
  // on the same driver and renderer, and nothing else.
  double TimedFloorFrame() {
    if (!floor_texture_) {
      const sdl::PixelSize size = window_->DrawableSize();
      sdl::SurfacePtr surface(
          SDL_CreateRGBSurfaceWithFormat(0, size.Width, size.Height, 32, SDL_PIXELFORMAT_ARGB8888));
      SDL_FillRect(surface.get(), nullptr, SDL_MapRGB(surface->format, 90, 60, 30));
      floor_texture_.reset(SDL_CreateTextureFromSurface(&window_->Renderer(), surface.get()));
      SDL_SetTextureBlendMode(floor_texture_.get(), SDL_BLENDMODE_NONE);
    }
    const double start = ThreadCpuMilliseconds();
    SDL_RenderCopy(&window_->Renderer(), floor_texture_.get(), nullptr, nullptr);
    window_->Present();
    return ThreadCpuMilliseconds() - start;
  }

  // This many floor frames' times. They cover the scene, so the next frame repaints it whole.
  std::vector<double> TimedFloorFrames(int frames) {
    std::vector<double> floor_ms;
    for (int frame = 0; frame < frames; ++frame) floor_ms.push_back(TimedFloorFrame());
    renderer_->Invalidate();
    return floor_ms;
  }

  // The scene as it stands, repainted whole and presented.
  double TimedWholeRepaint() {
    const double start = ThreadCpuMilliseconds();
    renderer_->Invalidate();
    renderer_->Collect(game_.GetWorld(), mapping_);
    renderer_->Draw();
    window_->Present();
    return ThreadCpuMilliseconds() - start;
  }

 private:
  // Shut down last, after every texture and font is gone.
  struct SdlSession {
    ~SdlSession() {
      TTF_Quit();
      IMG_Quit();
      SDL_Quit();
    }
  };
  SdlSession sdl_;
  game::VideoAdService video_ads_{game::AdMode::Video};  // outlives the world it plays in
  game::HeadlessGame game_;
  std::unique_ptr<sdl::Window> window_;
  app::ProgramLog log_;  // what the caches say goes to standard error, as in the game
  sdl::PictureCache pictures_{log_};
  sdl::TextCache texts_{log_};
  std::unique_ptr<sdl::SceneRenderer> renderer_;
  sdl::ScreenMapping mapping_;
  sdl::TexturePtr floor_texture_;
  double last_wall_ms_ = 0.0;
  double opening_ms_ = 0.0;
  double opening_wall_ms_ = 0.0;
};
