// The slot machine's hot paths: whole spins through the real scene (any spin, and one with a
// three-line win, and any spin saved to a real file), the frame a tap on the reels stops them
// in, a whole mini game, the frame the how-to-play page opens in, the evaluation of one
// window's five lines, and the history panel opening on a full history (the spins save their
// history rows as the game does); and what boothill-par --markdown does, the whole sheet.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "app/par_report.h"
#include "bonus/mini_game.h"
#include "engine/clock.h"
#include "harness/headless_game.h"
#include "rules/line_evaluation.h"
#include "scenes/tuning.h"
#include "sqlite/sqlite_store.h"
#include "state/global_vars.h"

namespace {

// A long run reaches twenty hours of game time (12,000 mini games, 17,000 spins), and the daily
// bonus's dialog would then cover the machine: these measure the machine alone. The next bonus
// is never more than twenty hours away, so each iteration puts it off again.
void PutOffTheDailyBonus() {
  game::GlobalVars::Get().NextDailyBonusTimeStamp = engine::kMaxTicks;
}

// Presses spin once an iteration and runs until the spin has settled (`play` picks the chests
// of a mini game on the way), counting heap allocations and frames per spin. `before_press`
// runs first, inside the timing: it is part of the spin's cost.
template <class BeforePress>
void MeasureSpins(benchmark::State& state, game::HeadlessGame& game, bool play,
                  BeforePress before_press) {
  uint64_t allocations = 0;
  int64_t frames = 0;
  game.Fakes().Ads.Ready = false;  // the spins alone: no video offer comes between them
  for (auto _ : state) {
    PutOffTheDailyBonus();
    game::GlobalVars::Get().Tickets = 50000;  // never let the balance run short
    game.Fakes().Audio.FinishOneShots();      // as a real device's sounds end
    const uint64_t before = g_allocations;
    const uint64_t frame_before = game.GetWorld().FrameCount();
    before_press();
    game.Click("ButtonSpin", 0.0);
    const bool settled = play ? game.PlayUntilSpinSettles(60.0) : game.RunUntilSpinSettles(30.0);
    if (!settled) state.SkipWithError("the spin never settled");
    allocations += g_allocations - before;
    frames += static_cast<int64_t>(game.GetWorld().FrameCount() - frame_before);
  }
  const auto spins = static_cast<double>(state.iterations());
  state.counters["allocs_per_spin"] = static_cast<double>(allocations) / spins;
  state.counters["frames_per_spin"] = static_cast<double>(frames) / spins;
}

// From the press of the spin button to the controls coming back, at 60 frames per second of
// game time, with the win presented and credited and any mini game played (a chest at a time
// from the left) where they occur. The random source runs on from its fixed seed, so
// iterations see an ordinary mix of spins.
void BM_WholeSpin(benchmark::State& state) {
  game::HeadlessGame game;
  game.LoadGame();
  MeasureSpins(state, game, /*play=*/true, [] {});
}
BENCHMARK(BM_WholeSpin)->Unit(benchmark::kMicrosecond);

class QuietLog final : public engine::DebugLog {
 public:
  void Log(std::string_view) override {}
};

int64_t FileSize(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
}

// Whole spins on the real store, in a fresh file of a temporary folder, every commit on the disk:
// what a spin costs then, and what it adds to the file. The history's rows grow the file until
// the newest thousand are kept; from then on each commit trims the oldest, and the file holds its
// size. bytes_per_spin is the growth over the first thousand spins; bytes_past_1000 what the
// spins after them added in all.
void BM_WholeSpinOnTheSave(benchmark::State& state) {
  std::string folder = (std::filesystem::temp_directory_path() / "boothill-bench-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string path = folder + "/state.db";
  int64_t size_at_start = 0;
  int64_t size_at_1000 = 0;
  int64_t spins = 0;
  {
    QuietLog log;
    sqlite::SqliteStore store(path, log);
    game::HeadlessGame game;
    game::GlobalVars::BeginProcess(store, game.Fakes().Clock);
    game.LoadGame();
    game.RunSeconds(2.0);  // the start-up's saves
    size_at_start = FileSize(path);
    MeasureSpins(state, game, /*play=*/true, [&] {
      if (++spins == 1001) size_at_1000 = FileSize(path);
    });
    game::GlobalVars::Get().Save();
  }
  const int64_t size_at_end = FileSize(path);
  std::filesystem::remove_all(folder);
  const int64_t first = std::min<int64_t>(spins, 1000);
  state.counters["bytes_per_spin"] =
      static_cast<double>((spins > 1000 ? size_at_1000 : size_at_end) - size_at_start) /
      static_cast<double>(first);
  if (spins > 1000) {
    state.counters["bytes_past_1000"] = static_cast<double>(size_at_end - size_at_1000);
  }
  state.counters["file_bytes"] = static_cast<double>(size_at_end);
}
BENCHMARK(BM_WholeSpinOnTheSave)->Iterations(1500)->Unit(benchmark::kMicrosecond);

// The frames from a tap on the reels right after the press to reel 1's stop: the most spin steps
// a frame ever runs (the extra moves and reel 1's travel, up to 96 steps, each redrawing the
// spinning reels). The rest of the spin runs outside the timing.
void BM_TapToStopFrame(benchmark::State& state) {
  game::HeadlessGame game;
  const game::GameController& controller = game.LoadGame();
  game.Fakes().Ads.Ready = false;
  for (auto _ : state) {
    state.PauseTiming();
    PutOffTheDailyBonus();
    game::GlobalVars::Get().Tickets = 50000;
    game.Fakes().Audio.FinishOneShots();
    game.Click("ButtonSpin", 0.0);
    game.Click("TapToStop", 0.0);
    state.ResumeTiming();
    while (controller.ReelSpinning1) game.RunFrames(1);
    state.PauseTiming();
    if (!game.PlayUntilSpinSettles(60.0)) state.SkipWithError("the spin never settled");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TapToStopFrame)->Unit(benchmark::kMicrosecond);

// The first window (in reel order) that pays on exactly three lines and is no big win.
std::array<int, 3> ThreeLineWindow(const game::PayRules& rules) {
  for (int n = 0; n < 26 * 26 * 26; ++n) {
    const std::array<int, 3> at = {n / 676, n / 26 % 26, n % 26};
    const game::ReelWindow window{{&game::kStripA, &game::kStripA, &game::kStripB}, at};
    const game::WindowOutcome outcome = game::EvaluateWindow(window, rules);
    int lines = 0;
    int64_t total = 0;
    for (const game::LineOutcome& line : outcome) {
      if (line.Result == game::LineResult::Win && line.Amount >= 1) {
        ++lines;
        total += line.Amount;
      }
    }
    if (lines == 3 && total <= 10 * int64_t{rules.Bet}) return at;
  }
  return {0, 0, 0};
}

// A spin with a three-line win, from the press to NextSpin (the controls coming back): the
// reels, the three line displays, the total and the credit, at 60 frames per second.
void BM_WinningSpin(benchmark::State& state) {
  game::HeadlessGame game;
  game::GameController& controller = game.LoadGame();
  const game::PayRules rules{.PayTableWins = controller.PayTableWins,
                             .WildAmount = controller.WildAmount,
                             .Bet = game::GlobalVars::Get().Bet};
  const std::array<int, 3> stops = ThreeLineWindow(rules);
  MeasureSpins(state, game, /*play=*/false,
               [&] { controller.SetNextStops(stops[0], stops[1], stops[2]); });
  if (controller.WinLines[2] == 0) state.SkipWithError("the spin did not win three lines");
}
BENCHMARK(BM_WinningSpin)->Unit(benchmark::kMicrosecond);

// One mini game from Begin to its report, three picks as soon as each is taken, at 60 frames
// per second: about six seconds of the chest cave.
void BM_MiniGame(benchmark::State& state) {
  game::HeadlessGame game;
  game::GameController& controller = game.LoadGame();
  game::MiniGame& mini = *controller.Minigame;
  uint64_t allocations = 0;
  for (auto _ : state) {
    PutOffTheDailyBonus();
    game.Fakes().Audio.FinishOneShots();
    const uint64_t before = g_allocations;
    bool reported = false;
    mini.Begin([&reported](int32_t) { reported = true; });
    for (int frame = 0; frame < 60 * 30 && !reported; ++frame) {
      game::PickNextChest(game.GetWorld(), controller);
      game.RunFrames(1);
    }
    if (!reported) state.SkipWithError("the mini game never reported");
    allocations += g_allocations - before;
  }
  state.counters["allocs_per_game"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MiniGame)->Unit(benchmark::kMicrosecond);

// The frame a tap on the pay table lands in: the how-to-play page built from its template (its
// figures are the par sheet's, worked out once when the scene was built) and its fade begun.
// Closing it and the frames until it is gone run outside the timing.
void BM_OpenHowToPlay(benchmark::State& state) {
  game::HeadlessGame game;
  game.LoadGame();
  for (auto _ : state) {
    PutOffTheDailyBonus();
    if (!game.Click("PayTableButton") || game.GetWorld().Find("HowToPlay") == nullptr) {
      state.SkipWithError("the page did not open");
      break;
    }
    state.PauseTiming();
    game.RunSeconds(0.3);
    game.Click("ButtonCloseHowToPlay");
    game.RunSeconds(0.3);
    game.Fakes().Audio.FinishOneShots();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenHowToPlay)->Unit(benchmark::kMicrosecond);

// Every window of reels 1 and 2 with a spread of reel-3 stops, evaluated in turn so nothing
// is folded away.
void BM_EvaluateWindow(benchmark::State& state) {
  std::vector<game::ReelWindow> windows;
  for (int a = 0; a < 26; ++a) {
    for (int b = 0; b < 26; ++b) {
      windows.push_back(
          {{&game::kStripA, &game::kStripA, &game::kStripB}, {a, b, (a * 7 + b) % 26}});
    }
  }
  const game::PayRules rules{
      .PayTableWins = game::tuning::PayTableWins, .WildAmount = game::tuning::WildAmount, .Bet = 3};
  std::size_t next = 0;
  const uint64_t before = g_allocations;
  for (auto _ : state) {
    game::WindowOutcome outcome = game::EvaluateWindow(windows[next], rules);
    benchmark::DoNotOptimize(outcome);
    next = next + 1 == windows.size() ? 0 : next + 1;
  }
  state.counters["allocs"] = static_cast<double>(g_allocations - before);
}
BENCHMARK(BM_EvaluateWindow);

// The history button pressed with the save's history full (the newest 1,000 spins, one in a
// hundred unreadable), to the panel on screen in the same frame: the rows read and parsed, the
// panel built, the rows on screen filled. The panel is taken down outside the timing.
void BM_HistoryPanelOpen(benchmark::State& state) {
  game::HeadlessGame game;
  game.LoadGame();
  game.Fakes().Ads.Ready = false;
  game::GlobalVars& vars = game::GlobalVars::Get();
  for (int32_t i = 0; i < 1000; ++i) {
    if (i % 100 == 7) {
      game.Fakes().Store.AppendHistory("h1 not a spin");
      continue;
    }
    game::SpinHistoryEntry entry{.WallTicks = engine::kTicksPerDay * 740000 + i,
                                 .Bet = 1 + i % 25,
                                 .Stops = {i % 26, (i * 7) % 26, (i * 11) % 26},
                                 .Credited = i % 3 == 0 ? 45 : 0,
                                 .BalanceAfter = 50000 + i};
    if (i % 3 == 0) entry.Lines = {{1, game::Wins::AnySevens, 45}};
    if (i % 40 == 0)
      entry = {.Bet = 3,
               .Stops = {8, 8, 0},
               .Chests = {75, 90, 300, 60, 85},
               .Picks = {2, 0, 4},
               .Credited = 460};
    vars.AppendSpinHistory(entry);
  }
  vars.Save();
  PutOffTheDailyBonus();
  game.RunSeconds(1.5);  // the start-up's count
  uint64_t allocations = 0;
  for (auto _ : state) {
    const uint64_t before = g_allocations;
    game.Click("ButtonHistory", 0.0);
    allocations += g_allocations - before;
    state.PauseTiming();
    engine::GameObject* panel = game.GetWorld().Find("HistoryPanel");
    if (panel == nullptr) state.SkipWithError("the panel did not open");
    if (panel != nullptr) game.GetWorld().Destroy(*panel);
    game.RunFrames(1, 0.0);
    state.ResumeTiming();
  }
  state.counters["allocs_per_open"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HistoryPanelOpen)->Unit(benchmark::kMicrosecond);

// The whole par sheet as boothill-par --markdown makes it: worked out at every bet of the
// ladder, checked to agree, and written as the page docs/math.md holds. Goal: under 100 ms.
void BM_ParSheetMarkdown(benchmark::State& state) {
  for (auto _ : state) {
    const game::MachineTuning machine = game::tuning::Machine();
    const game::ParSheet sheet = game::ComputeParSheet(machine, 1);
    std::string page = app::ParSheetMarkdown(sheet, machine, app::CheckEveryBet(machine, sheet));
    benchmark::DoNotOptimize(page);
  }
}
BENCHMARK(BM_ParSheetMarkdown)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
