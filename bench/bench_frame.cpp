// Whole frames as the player's machine draws them: SDL's software renderer (offscreen here) with
// our art and text caches, the rasters kept in a cache folder as the game keeps them, at
// 1280x720 and at 3840x2160, each against the floor: one full-screen texture copied and
// presented on the same window, and nothing else.
//
// - WholeRepaintToFloor: the settled machine repainted whole 120 times, frame for frame in turn
//   with the floor; `painted_per_pixel` is how many times each pixel of the screen was painted.
// - The moments that cost, each played once on a scene just opened:
//   - TitleZoomFrame: the title's first second (the sign zooms in from fifty times its size
//     while the screen fades in);
//   - BigWinFrame: a spin with an epic win, from the frame that brings the celebration on to the
//     one that takes it away (the window growing and fading, the amount counting, confetti
//     flying), on the warm cache (cold_cache:0) or the cold one (cold_cache:1);
//   - ChestGameFrame: a spin that opens the chest game, from its panel's first frame through the
//     three picks and the reveal to its close;
//   - AutoSpinFrame: a minute of auto-spin whose seed brings a big win (`big_wins`,
//     `chest_games` and `spins` count what it saw);
//   - AdVideoFrame: the rewarded video over the whole screen, from its first frame to its last.
//
// Counters, of the frames' CPU times (the world's frame, collecting, drawing and presenting):
// `median_ms`, `p99_ms`, `max_ms`, `over_16_7ms` (frames longer than a 60 fps frame) and
// `frames`; `wall_max_ms` and `wall_over_16_7ms` are the same frames on the clock (a frame that
// waits for an art worker spends little CPU but is as late); and, since machines differ, the
// same over the floor's median (`floor_ms`, measured on the same window just after):
// `median_to_floor`, `p99_to_floor`. `peak_mb` is the resident
// peak over the moment (VmHWM, started afresh as the moment starts: for a spin, at its press),
// `opening_peak_mb` the peak opening and settling the scene, its art loading; `opening_ms` and
// `opening_wall_ms` the time opening the scene and warming its art took (the loading step, where
// its textures and texts are made), in CPU time and on the clock.
//
// Each run is a process of its own, forked from this one, which opens no window: a process
// keeps much of what it frees, so runs in one process would carry each other's memory. The warm
// cache is the run's own folder, filled before by a showing of the same moment, as on a machine
// that has played; the cold one is emptied first, as at a first start. The Time column is the
// CPU time of the measured frames in all; the CPU column is this process's, which only waits.
// Each figure is given as the mean, median, deviation, min and max of five repetitions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/auto_play.h"
#include "app/scratch_folder.h"
#include "bonus/mini_game.h"
#include "drawn_game.h"
#include "harness/headless_game.h"
#include "min_max.h"
#include "own_process_run.h"
#include "rules/line_evaluation.h"
#include "scenes/scenes.h"
#include "services/video_ad_service.h"
#include "state/global_vars.h"
#include "state/scene_names.h"

namespace {

namespace fs = std::filesystem;

constexpr double kSixtiethMs = 1000.0 / 60.0;
// A seed whose first minute of auto-spin brings a big win: the harness's draws from it, as
// `--seed 6` seeds the game's.
constexpr uint64_t kAutoSpinSeed = 6;

// The value at `share` (0 to 1) of values sorted ascending, the nearest rank below, as the
// game's own --bench-frames reports its percentiles.
double AtShare(const std::vector<double>& sorted, double share) {
  return sorted[static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1))];
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return AtShare(values, 0.5);
}

double TotalMs(const std::vector<double>& frame_ms) {
  return std::accumulate(frame_ms.begin(), frame_ms.end(), 0.0);
}

// The frame figures, alone and over the floor's median; the peaks where the run measured them.
void Report(benchmark::State& state, Measured measured) {
  if (!measured.Error.empty() || measured.FrameMs.empty()) {
    state.SkipWithError(measured.Error.empty() ? "no frame was measured" : measured.Error.c_str());
    return;
  }
  std::vector<double>& frame_ms = measured.FrameMs;
  std::sort(frame_ms.begin(), frame_ms.end());
  const double median = AtShare(frame_ms, 0.5);
  const double p99 = AtShare(frame_ms, 0.99);
  state.counters["frames"] = static_cast<double>(frame_ms.size());
  state.counters["median_ms"] = median;
  state.counters["p99_ms"] = p99;
  state.counters["max_ms"] = frame_ms.back();
  state.counters["over_16_7ms"] = static_cast<double>(
      frame_ms.end() - std::upper_bound(frame_ms.begin(), frame_ms.end(), kSixtiethMs));
  state.counters["floor_ms"] = measured.FloorMs;
  state.counters["median_to_floor"] = median / measured.FloorMs;
  state.counters["p99_to_floor"] = p99 / measured.FloorMs;
  if (measured.PeakMb > 0.0) {
    state.counters["peak_mb"] = measured.PeakMb;
    state.counters["opening_peak_mb"] = measured.OpeningPeakMb;
  }
  if (!measured.WallFrameMs.empty()) {
    std::vector<double>& wall_ms = measured.WallFrameMs;
    std::sort(wall_ms.begin(), wall_ms.end());
    state.counters["wall_max_ms"] = wall_ms.back();
    state.counters["wall_over_16_7ms"] = static_cast<double>(
        wall_ms.end() - std::upper_bound(wall_ms.begin(), wall_ms.end(), kSixtiethMs));
  }
  for (const auto& [name, value] : measured.Seen) state.counters[name] = value;
}

// Both sizes of screen, one line of figures each.
void AtBothSizes(benchmark::internal::Benchmark* bench) {
  bench->Args({1280, 720})->Args({3840, 2160});
}

// One run a repetition, timed by its measured frames, five repetitions.
void RunsRepeated(benchmark::internal::Benchmark* bench) {
  bench->Iterations(1)
      ->UseManualTime()
      ->Repetitions(5)
      ->Apply(AddMinMax)
      ->DisplayAggregatesOnly(true)
      ->Unit(benchmark::kMillisecond);
}

// ---------------------------------------------------------------------------------------------
// The floor and a whole repaint of the settled machine, frame for frame in turn, so what the
// machine is doing meanwhile weighs on both alike.

Measured MeasureWholeRepaint(int width, int height) {
  DrawnGame drawn;
  std::string error;
  if (!drawn.Open({.Width = width, .Height = height}, error)) {
    return {.Error = "no offscreen window: " + error};
  }
  drawn.Settle();
  Measured measured;
  std::vector<double> floor_ms;
  for (int frame = 0; frame < 120; ++frame) {
    floor_ms.push_back(drawn.TimedFloorFrame());
    measured.FrameMs.push_back(drawn.TimedWholeRepaint());
  }
  measured.FloorMs = Median(std::move(floor_ms));
  measured.Seen["painted_per_pixel"] = static_cast<double>(drawn.Renderer().PaintedPixels()) /
                                       static_cast<double>(drawn.Renderer().RepaintedPixels());
  return measured;
}

void BM_WholeRepaintToFloor(benchmark::State& state) {
  const auto width = static_cast<int>(state.range(0));
  const auto height = static_cast<int>(state.range(1));
  Measured measured;
  for (auto _ : state) {
    measured = InOwnProcess([&] { return MeasureWholeRepaint(width, height); });
    state.SetIterationTime(TotalMs(measured.FrameMs) / 1e3);
  }
  Report(state, std::move(measured));
}
BENCHMARK(BM_WholeRepaintToFloor)->Apply(AtBothSizes)->Apply(RunsRepeated);

// ---------------------------------------------------------------------------------------------
// The moments. Each plays its moment once on a scene just opened, timing the frames it is on
// the screen.

// One showing of a moment: what brings it on, whether it is on the screen, and what the player
// does before each frame.
struct Showing {
  std::function<void()> Start = [] {};
  std::function<bool()> OnScreen;
  std::function<void()> BeforeEachFrame = [] {};
  int MostFrames = 60 * 30;
};

// Starts the moment and runs frames until it has come and gone: the frame that brings it on and
// the one that takes it away count, those before it do not. One that has not come and gone
// within MostFrames frames is an error.
Measured TimeShowing(DrawnGame& drawn, const Showing& showing) {
  Measured measured;
  measured.OpeningPeakMb = ResidentPeak::Megabytes();
  ResidentPeak::Restart();
  drawn.Game().Fakes().Audio.FinishOneShots();  // as a real device's sounds have ended
  showing.Start();
  bool was_on = showing.OnScreen();
  for (int frame = 0; frame < showing.MostFrames; ++frame) {
    showing.BeforeEachFrame();
    const double ms = drawn.TimedFrame();
    const bool on = showing.OnScreen();
    if (was_on || on) {
      measured.FrameMs.push_back(ms);
      measured.WallFrameMs.push_back(drawn.LastWallMs());
    }
    if (was_on && !on) {
      measured.PeakMb = ResidentPeak::Megabytes();
      return measured;
    }
    was_on = on;
  }
  measured.Error = measured.FrameMs.empty() ? "the moment never came on the screen"
                                            : "the moment did not end in time";
  return measured;
}

// On the screen for this many frames from now: a moment that is a stretch of time.
std::function<bool()> ForFrames(DrawnGame& drawn, uint64_t frames) {
  const engine::World& world = drawn.Game().GetWorld();
  const uint64_t first = world.FrameCount();
  return [&world, first, frames] { return world.FrameCount() - first < frames; };
}

game::PayRules RulesOf(const game::GameController& controller) {
  return {.PayTableWins = controller.PayTableWins,
          .WildAmount = controller.WildAmount,
          .Bet = game::GlobalVars::Get().Bet};
}

// The first stops, in reel order, whose window `wanted` takes; all zero where none does.
template <class Wanted>
std::array<int, 3> FirstWindow(const game::PayRules& rules, Wanted wanted) {
  for (int n = 0; n < 26 * 26 * 26; ++n) {
    const std::array<int, 3> at = {n / 676, n / 26 % 26, n % 26};
    const game::ReelWindow window{{&game::kStripA, &game::kStripA, &game::kStripB}, at};
    if (wanted(game::EvaluateWindow(window, rules))) return at;
  }
  return {0, 0, 0};
}

// Presses spin on the settled machine, its reels to stop at these positions.
std::function<void()> SpinTo(DrawnGame& drawn, std::array<int, 3> stops) {
  return [&drawn, stops] {
    drawn.Game().Controller().SetNextStops(stops[0], stops[1], stops[2]);
    drawn.Game().Click("ButtonSpin", 0.0);
  };
}

Measured PlayTitleZoom(DrawnGame& drawn) {
  return TimeShowing(drawn, {.OnScreen = ForFrames(drawn, 60), .MostFrames = 60});
}

// A win of more than the epic share of the bet, with no chest game: the whole celebration,
// confetti too, as the line wins and their total are shown beside it.
Measured PlayBigWin(DrawnGame& drawn) {
  drawn.Settle();
  const game::GameController& controller = drawn.Game().Controller();
  const game::PayRules rules = RulesOf(controller);
  const std::array<int, 3> stops = FirstWindow(rules, [&](const game::WindowOutcome& outcome) {
    return outcome[0].Result != game::LineResult::MiniGame &&
           game::TestWinScore(outcome, rules.Bet) > controller.WINAMOUNT_Epic * rules.Bet;
  });
  const engine::GameObject& window = *controller.BigWinWindow;
  return TimeShowing(drawn, {.Start = SpinTo(drawn, stops),
                             .OnScreen = [&window] { return window.ActiveSelf(); }});
}

// A window with the chest symbol on the centre line and nothing else paying, so the chest game
// follows the spin at once; its chests picked from the left as soon as each may be.
Measured PlayChestGame(DrawnGame& drawn) {
  drawn.Settle();
  engine::World& world = drawn.Game().GetWorld();
  const game::GameController& controller = drawn.Game().Controller();
  const game::PayRules rules = RulesOf(controller);
  const std::array<int, 3> stops = FirstWindow(rules, [&](const game::WindowOutcome& outcome) {
    return outcome[0].Result == game::LineResult::MiniGame &&
           game::TestWinScore(outcome, rules.Bet) == 100 * rules.Bet;
  });
  const game::MiniGame& chests = *controller.Minigame;
  return TimeShowing(drawn, {.Start = SpinTo(drawn, stops),
                             .OnScreen = [&chests] { return chests.IsRunning(); },
                             .BeforeEachFrame = [&] { game::PickNextChest(world, controller); }});
}

// Counts the times something comes on the screen, looking before each frame.
class Arrivals {
 public:
  void Look(bool on) {
    if (on && !was_on_) ++count_;
    was_on_ = on;
  }
  double Count() const { return static_cast<double>(count_); }

 private:
  bool was_on_ = false;
  int count_ = 0;
};

Measured PlayAutoSpinMinute(DrawnGame& drawn) {
  engine::World& world = drawn.Game().GetWorld();
  app::AutoPlay auto_play;
  while (!auto_play.Started()) {
    auto_play.BeforeFrame(world);
    drawn.Frame();
  }
  const game::GameController& controller = drawn.Game().Controller();
  const engine::GameObject& big_win_window = *controller.BigWinWindow;
  const game::MiniGame& chests = *controller.Minigame;
  Arrivals big_wins;
  Arrivals chest_games;
  Measured measured = TimeShowing(drawn, {.OnScreen = ForFrames(drawn, 60 * 60),
                                          .BeforeEachFrame =
                                              [&] {
                                                auto_play.BeforeFrame(world);
                                                big_wins.Look(big_win_window.ActiveSelf());
                                                chest_games.Look(chests.IsRunning());
                                              },
                                          .MostFrames = 60 * 60});
  measured.Seen["big_wins"] = big_wins.Count();
  measured.Seen["chest_games"] = chest_games.Count();
  measured.Seen["spins"] = auto_play.LandedSpins();
  return measured;
}

// The rewarded video over the game: a full-screen backdrop with its scenes moving, the
// countdown and the pulsing badge, 900 frames.
Measured PlayAdVideo(DrawnGame& drawn) {
  game::VideoAdService& ads = drawn.VideoAds();
  ads.Attach(drawn.Game().GetWorld());
  ads.Initialize("bench", true);
  drawn.Settle(60 * 4);  // the scene settles, a video loads
  while (!ads.IsReady("Android_Rewarded")) drawn.Frame();
  return TimeShowing(drawn,
                     {.Start = [&ads] { ads.Show("Android_Rewarded", [](engine::AdResult) {}); },
                      .OnScreen = [&ads] { return ads.IsShowing(); }});
}

struct Moment {
  std::string_view Name;  // tells which showings filled the warm cache
  std::string_view Scene;
  Measured (*Play)(DrawnGame&);
  std::optional<uint64_t> Seed;
};

enum class Cache { Warm, Cold };

// The raster cache folders of the run, removed at its end: the warm one, which each moment
// fills by a showing of its own the first time it is measured at a size, and the cold one,
// emptied before every use.
class CacheFolders {
 public:
  // Empty where no folder could be made: the rasters are then made afresh every time.
  std::string Warm() const { return root_.empty() ? root_ : root_ + "/warm"; }
  std::string EmptiedCold() const {
    if (root_.empty()) return root_;
    std::error_code ignored;
    fs::remove_all(root_ + "/cold", ignored);
    return root_ + "/cold";
  }
  // True the first time this moment asks at this size.
  bool FirstFill(std::string_view moment, int width) {
    return filled_.insert(std::string(moment) + "/" + std::to_string(width)).second;
  }

 private:
  app::ScratchFolder scratch_;
  std::string error_;
  std::string root_ = scratch_.Make(error_);
  std::set<std::string> filled_;
};

CacheFolders& Caches() {
  static CacheFolders folders;
  return folders;
}

// The moment played once on the scene opened afresh, and the floor on the same window after it.
Measured PlayOnOpenedScene(const Opening& opening, const Moment& moment) {
  ResidentPeak::Restart();
  DrawnGame drawn;
  std::string error;
  if (!drawn.Open(opening, error)) return {.Error = "no offscreen window: " + error};
  Measured measured = moment.Play(drawn);
  measured.Seen["opening_ms"] = drawn.OpeningMs();
  measured.Seen["opening_wall_ms"] = drawn.OpeningWallMs();
  measured.FloorMs = Median(drawn.TimedFloorFrames(60));
  return measured;
}

void MeasureMoment(benchmark::State& state, const Moment& moment, Cache cache) {
  Opening opening{.Scene = moment.Scene,
                  .Width = static_cast<int>(state.range(0)),
                  .Height = static_cast<int>(state.range(1)),
                  .Seed = moment.Seed};
  if (cache == Cache::Warm) {
    opening.CacheFolder = Caches().Warm();
    if (Caches().FirstFill(moment.Name, opening.Width)) {
      InOwnProcess([&] { return PlayOnOpenedScene(opening, moment); });
    }
  } else {
    opening.CacheFolder = Caches().EmptiedCold();
  }
  Measured measured;
  for (auto _ : state) {
    measured = InOwnProcess([&] { return PlayOnOpenedScene(opening, moment); });
    state.SetIterationTime(TotalMs(measured.FrameMs) / 1e3);
  }
  Report(state, std::move(measured));
}

void BM_TitleZoomFrame(benchmark::State& state) {
  MeasureMoment(state, {"title", game::kTitleSceneName, PlayTitleZoom}, Cache::Warm);
}
BENCHMARK(BM_TitleZoomFrame)->Apply(AtBothSizes)->Apply(RunsRepeated);

void BM_BigWinFrame(benchmark::State& state) {
  MeasureMoment(state, {"big win", game::kGameSceneName, PlayBigWin},
                static_cast<Cache>(state.range(2)));
}
BENCHMARK(BM_BigWinFrame)
    ->ArgNames({"", "", "cold_cache"})
    ->Args({1280, 720, static_cast<int>(Cache::Warm)})
    ->Args({1280, 720, static_cast<int>(Cache::Cold)})
    ->Args({3840, 2160, static_cast<int>(Cache::Warm)})
    ->Args({3840, 2160, static_cast<int>(Cache::Cold)})
    ->Apply(RunsRepeated);

void BM_ChestGameFrame(benchmark::State& state) {
  MeasureMoment(state, {"chest game", game::kGameSceneName, PlayChestGame}, Cache::Warm);
}
BENCHMARK(BM_ChestGameFrame)->Apply(AtBothSizes)->Apply(RunsRepeated);

void BM_AutoSpinFrame(benchmark::State& state) {
  MeasureMoment(state, {"auto-spin", game::kGameSceneName, PlayAutoSpinMinute, kAutoSpinSeed},
                Cache::Warm);
}
BENCHMARK(BM_AutoSpinFrame)->Apply(AtBothSizes)->Apply(RunsRepeated);

void BM_AdVideoFrame(benchmark::State& state) {
  MeasureMoment(state, {"ad video", game::kGameSceneName, PlayAdVideo}, Cache::Warm);
}
BENCHMARK(BM_AdVideoFrame)->Apply(AtBothSizes)->Apply(RunsRepeated);

}  // namespace

BENCHMARK_MAIN();
