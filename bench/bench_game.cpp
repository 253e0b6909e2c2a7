// The slot machine's hot paths: whole spins through the real scene (any spin, and one with a
// three-line win), the frame a tap on the reels stops them in, a whole mini game, and the
// evaluation of one window's five lines; and what boothill-par --markdown does, the whole sheet.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "app/par_report.h"
#include "bonus/mini_game.h"
#include "engine/clock.h"
#include "harness/headless_game.h"
#include "rules/line_evaluation.h"
#include "scenes/tuning.h"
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
