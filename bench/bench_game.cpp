// The slot machine's hot paths: one whole spin through the real scene, and the evaluation of
// one window's five lines.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "allocation_counter.h"
#include "scenes/headless_game.h"
#include "scenes/tuning.h"
#include "slot/rules/line_evaluation.h"
#include "state/global_vars.h"

namespace {

// From the press of the spin button to the controls coming back, at 60 frames per second of
// game time, with the win credited and the mini game's stand-in played where they occur. The
// random source runs on from its fixed seed, so iterations see an ordinary mix of spins.
void BM_WholeSpin(benchmark::State& state) {
  game::HeadlessGame game;
  game.LoadGame();
  uint64_t allocations = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    game::GlobalVars::Get().Tickets = 50000;  // never let the balance run short
    game.Fakes().Audio.FinishOneShots();      // as a real device's sounds end
    const uint64_t before = g_allocations;
    const uint64_t frame_before = game.GetWorld().FrameCount();
    game.Click("ButtonSpin", 0.0);
    if (!game.RunUntilSpinSettles(30.0)) state.SkipWithError("the spin never settled");
    allocations += g_allocations - before;
    frames += static_cast<int64_t>(game.GetWorld().FrameCount() - frame_before);
  }
  const auto spins = static_cast<double>(state.iterations());
  state.counters["allocs_per_spin"] = static_cast<double>(allocations) / spins;
  state.counters["frames_per_spin"] = static_cast<double>(frames) / spins;
}
BENCHMARK(BM_WholeSpin)->Unit(benchmark::kMicrosecond);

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

}  // namespace

BENCHMARK_MAIN();
