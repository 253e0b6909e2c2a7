// The floor, a whole repaint measured against it, a minute of auto-spin at 720p and at 4K, and
// the game's busiest frames: the big-win celebration, window growing and fading, amount
// counting and confetti flying, the rewarded video over the whole screen, and the title's
// first second, its sign zooming in from fifty times its size as the screen fades in, drawn as the
// player's machine draws it: SDL's software renderer at 1280x720 (offscreen here), with our
// art and text caches. Each iteration is one whole frame (the world's frame, collecting, drawing
// and presenting); the counters give the median and the 99th percentile of the frame's CPU time,
// the figures that decide smoothness.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/auto_play.h"
#include "app/program_log.h"
#include "harness/headless_game.h"
#include "scenes/scenes.h"
#include "sdl/picture_cache.h"
#include "sdl/scene_renderer.h"
#include "sdl/text_cache.h"
#include "sdl/window.h"
#include "services/video_ad_service.h"
#include "state/global_vars.h"
#include "state/scene_names.h"

namespace {

double ThreadCpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

std::string AssetFolder() {
  std::unique_ptr<char, decltype(&SDL_free)> base(SDL_GetBasePath(), &SDL_free);
  return (base ? std::string(base.get()) : std::string("./")) + "assets/";
}

// A scene of the game ("Game" unless told) on a headless world, drawn into an offscreen
// software window.
class DrawnGame {
 public:
  bool Open(std::string& error, std::string_view scene = game::kGameSceneName, int width = 1280,
            int height = 720) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
      error = SDL_GetError();
      return false;
    }
    IMG_Init(IMG_INIT_PNG);
    window_ = sdl::Window::Open(
        {.Title = "bench", .Width = width, .Height = height, .Software = true, .FitDisplay = false},
        error);
    if (!window_ || !texts_.FindFonts(AssetFolder() + "fonts", error) ||
        !pictures_.LoadFolder(AssetFolder() + "art", error)) {
      return false;
    }
    pictures_.SetRenderer(&window_->Renderer());
    pictures_.SetWaitForParked(false);  // as live play draws
    texts_.SetRenderer(&window_->Renderer());
    renderer_ = std::make_unique<sdl::SceneRenderer>(window_->Renderer(), pictures_, texts_);
    renderer_->SetRetainedTarget(window_->Software());
    Load(scene);
    return true;
  }

  // Opens the scene afresh, its art warmed as the app warms a scene it has just loaded.
  void Load(std::string_view scene) {
    game_.Open(scene);
    mapping_ = sdl::ScreenMapping(game_.GetWorld().View(), window_->DrawableSize());
    renderer_->Warm(game_.GetWorld(), mapping_);
  }

  game::HeadlessGame& Game() { return game_; }

  // One frame, returning the CPU milliseconds it took.
  double TimedFrame() {
    const double start = ThreadCpuMilliseconds();
    Frame();
    return ThreadCpuMilliseconds() - start;
  }

  void Frame() {
    game_.RunFrames(1);
    if (renderer_->Collect(game_.GetWorld(), mapping_)) {
      renderer_->Draw();
      window_->Present();
    }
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

  // The scene as it stands, repainted whole and presented.
  double TimedWholeRepaint() {
    const double start = ThreadCpuMilliseconds();
    renderer_->Invalidate();
    renderer_->Collect(game_.GetWorld(), mapping_);
    renderer_->Draw();
    window_->Present();
    return ThreadCpuMilliseconds() - start;
  }

  const sdl::SceneRenderer& Renderer() const { return *renderer_; }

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
  game::HeadlessGame game_;
  std::unique_ptr<sdl::Window> window_;
  app::ProgramLog log_;  // what the caches say goes to standard error, as in the game
  sdl::PictureCache pictures_{log_};
  sdl::TextCache texts_{log_};
  std::unique_ptr<sdl::SceneRenderer> renderer_;
  sdl::ScreenMapping mapping_;
  sdl::TexturePtr floor_texture_;
};

// The median, the 99th percentile and the longest of the frames measured.
// Opens the scene in a window of this size, or marks the benchmark skipped.
bool OpenOrSkip(benchmark::State& state, DrawnGame& drawn,
                std::string_view scene = game::kGameSceneName, int width = 1280, int height = 720) {
  std::string error;
  if (drawn.Open(error, scene, width, height)) return true;
  state.SkipWithError(("no offscreen window: " + error).c_str());
  return false;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void ReportFrameTimes(benchmark::State& state, std::vector<double>& frame_ms) {
  std::sort(frame_ms.begin(), frame_ms.end());
  const auto at = [&frame_ms](double share) {
    return frame_ms[static_cast<std::size_t>(share * static_cast<double>(frame_ms.size() - 1))];
  };
  state.counters["median_ms"] = at(0.5);
  state.counters["p99_ms"] = at(0.99);
  state.counters["max_ms"] = frame_ms.back();
}

// A whole repaint of the settled game screen against the floor, frame for frame in turn, so
// what the machine is doing meanwhile weighs on both alike. `x_floor` is the ratio of the
// medians; `painted_per_pixel` how many times each pixel of the screen was painted.
void BM_WholeRepaintToFloor(benchmark::State& state) {
  DrawnGame drawn;
  if (!OpenOrSkip(state, drawn, game::kGameSceneName, static_cast<int>(state.range(0)),
                  static_cast<int>(state.range(1)))) {
    return;
  }
  for (int frame = 0; frame < 60; ++frame) drawn.Frame();
  std::vector<double> floor_ms;
  std::vector<double> repaint_ms;
  for (auto _ : state) {
    floor_ms.push_back(drawn.TimedFloorFrame());
    repaint_ms.push_back(drawn.TimedWholeRepaint());
  }
  const double floor = Median(floor_ms);
  const double repaint = Median(repaint_ms);
  state.counters["floor_ms"] = floor;
  state.counters["repaint_ms"] = repaint;
  state.counters["x_floor"] = repaint / floor;
  state.counters["painted_per_pixel"] = static_cast<double>(drawn.Renderer().PaintedPixels()) /
                                        static_cast<double>(drawn.Renderer().RepaintedPixels());
}
BENCHMARK(BM_WholeRepaintToFloor)
    ->Args({1280, 720})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

// A minute of auto-spin as the demo plays it: spins, wins, chests and bonuses. Besides the
// frame times, `over_16_7ms` counts the frames that took longer than a 60 fps frame.
void BM_AutoSpinFrame(benchmark::State& state) {
  DrawnGame drawn;
  if (!OpenOrSkip(state, drawn, game::kGameSceneName, static_cast<int>(state.range(0)),
                  static_cast<int>(state.range(1)))) {
    return;
  }
  app::AutoPlay auto_play;
  while (!auto_play.Started()) {
    auto_play.BeforeFrame(drawn.Game().GetWorld());
    drawn.Frame();
  }
  std::vector<double> frame_ms;
  for (auto _ : state) {
    auto_play.BeforeFrame(drawn.Game().GetWorld());
    frame_ms.push_back(drawn.TimedFrame());
  }
  state.counters["over_16_7ms"] = static_cast<double>(
      std::count_if(frame_ms.begin(), frame_ms.end(), [](double ms) { return ms > 1000.0 / 60; }));
  state.counters["spins"] = auto_play.LandedSpins();
  ReportFrameTimes(state, frame_ms);
}
BENCHMARK(BM_AutoSpinFrame)
    ->Args({1280, 720})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3600);

void BM_BigWinFrame(benchmark::State& state) {
  DrawnGame drawn;
  if (!OpenOrSkip(state, drawn)) return;
  game::GameController& controller = drawn.Game().Controller();
  engine::GameObject& window = *controller.BigWinWindow;
  // Settle the scene's first frames (art on the workers) before anything is measured.
  for (int frame = 0; frame < 60; ++frame) drawn.Frame();

  std::vector<double> frame_ms;
  for (auto _ : state) {
    if (!window.ActiveSelf()) {
      state.PauseTiming();
      controller.TotalWin = 1'234'567;  // epic at any bet: the whole celebration, confetti too
      controller.DisplayWinEffect();
      drawn.Game().Fakes().Audio.FinishOneShots();
      state.ResumeTiming();
    }
    frame_ms.push_back(drawn.TimedFrame());
  }
  ReportFrameTimes(state, frame_ms);
}
BENCHMARK(BM_BigWinFrame)->Unit(benchmark::kMillisecond)->Iterations(1500);

// The rewarded video over the game: a full-screen backdrop with its scenes moving, the
// countdown and the pulsing badge, played through again and again (900 frames a showing).
void BM_AdVideoFrame(benchmark::State& state) {
  DrawnGame drawn;
  if (!OpenOrSkip(state, drawn)) return;
  game::VideoAdService ads(game::AdMode::Video);
  engine::World& world = drawn.Game().GetWorld();
  ads.Attach(world);
  ads.Initialize("bench", true);
  for (int frame = 0; frame < 60 * 4; ++frame) drawn.Frame();  // the scene settles, a video loads

  std::vector<double> frame_ms;
  for (auto _ : state) {
    if (!ads.IsShowing()) {
      state.PauseTiming();
      while (!ads.IsReady("Android_Rewarded")) drawn.Frame();
      ads.Show("Android_Rewarded", [](engine::AdResult) {});
      drawn.Game().Fakes().Audio.FinishOneShots();
      state.ResumeTiming();
    }
    frame_ms.push_back(drawn.TimedFrame());
  }
  ReportFrameTimes(state, frame_ms);
}
BENCHMARK(BM_AdVideoFrame)->Unit(benchmark::kMillisecond)->Iterations(1800);

// The title's first second, again and again: the sign zooms in from fifty times its size while
// the whole screen fades in from black (60 frames a showing, the scene loaded afresh between).
void BM_TitleZoomFrame(benchmark::State& state) {
  DrawnGame drawn;
  if (!OpenOrSkip(state, drawn, game::kTitleSceneName)) return;
  int frame_of_showing = 0;
  std::vector<double> frame_ms;
  for (auto _ : state) {
    if (frame_of_showing == 60) {
      state.PauseTiming();
      drawn.Load(game::kTitleSceneName);
      drawn.Game().Fakes().Audio.FinishOneShots();
      frame_of_showing = 0;
      state.ResumeTiming();
    }
    frame_ms.push_back(drawn.TimedFrame());
    ++frame_of_showing;
  }
  ReportFrameTimes(state, frame_ms);
}
BENCHMARK(BM_TitleZoomFrame)->Unit(benchmark::kMillisecond)->Iterations(1200);

}  // namespace

BENCHMARK_MAIN();
