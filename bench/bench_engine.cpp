// Engine hot paths: the reel redraw, tween advance and a busy frame.
//
// Heap allocations are counted by replacing the global operator new in this program only; the
// reel redraw must allocate nothing once its pools are warm.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "allocation_counter.h"
#include "engine/headless.h"
#include "engine/widgets.h"

namespace {

using engine::GameObject;
using engine::HeadlessWorld;

// Three reels of three cells, redrawn the way the spinning reels are: the old cells go, new
// ones come from a symbol template, placed and scaled.
class ReelRig {
 public:
  // Fills all nine slots up front, so Redraw can destroy whatever a slot holds without testing for
  // null.
  ReelRig() {
    engine::World& world = headless_.GetWorld();
    holder_ = &world.CreateObject("ReelsHolder");
    symbol_ = {.Name = "Cell", .Build = [](GameObject& root) {
                 root.AddComponent<engine::Sprite>().Picture = "reel_seven";
               }};
    for (auto& reel : cells_) {
      for (auto& cell : reel) cell = &world.Instantiate(symbol_, holder_);
    }
  }

  void Redraw() {
    engine::World& world = headless_.GetWorld();
    for (int reel = 0; reel < 3; ++reel) {
      for (int row = 0; row < 3; ++row) {
        // The old cell stays allocated until the frame below ends, so a pass needs room for its
        // nine old cells and nine new ones together; the slot must be repointed before that frame,
        // or it would dangle.
        world.Destroy(*cells_[reel][row]);
        GameObject& cell = world.Instantiate(symbol_, holder_);
        // Columns are 108.5 apart and rows 45: reel 2, row 1 lands at x = 60 + 217 = 277, y = 280
        // + 45 = 325.
        cell.SetLocalPosition(
            {60.0f + 108.5f * static_cast<float>(reel), 280.0f + 45.0f * static_cast<float>(row)});
        cell.SetLocalScale({1.0f, 1.0f});
        cells_[reel][row] = &cell;
      }
    }
    world.Frame(0.02);  // the frame's end frees the old cells for reuse
  }

 private:
  HeadlessWorld headless_;
  GameObject* holder_ = nullptr;
  engine::Template symbol_;
  GameObject* cells_[3][3] = {};
};

void BM_ReelRedraw(benchmark::State& state) {
  ReelRig rig;
  for (int warm = 0; warm < 100; ++warm) rig.Redraw();
  // Read after the warm-up, so building the rig and filling its pools stay out of allocs_per_step.
  const uint64_t before = g_allocations;
  int64_t steps = 0;
  for (auto _ : state) {
    rig.Redraw();
    ++steps;
  }
  state.counters["allocs_per_step"] =
      static_cast<double>(g_allocations - before) / static_cast<double>(steps);
}
BENCHMARK(BM_ReelRedraw);

void BM_TweenAdvance(benchmark::State& state) {
  engine::Tweens tweens;
  float sink = 0.0f;
  // Each tween has its own key and lasts 1e9 seconds, about 6e10 steps of 1/60 s, so none finishes
  // and every iteration advances the same number. Even ones are linear and odd ones QuadOut, which
  // puts both curves in the cost.
  for (int64_t i = 0; i < state.range(0); ++i) {
    tweens.Start({.Key = "Tween" + std::to_string(i),
                  .From = 0.0f,
                  .To = 1.0f,
                  .Seconds = 1e9f,
                  .Easing = i % 2 == 0 ? engine::Ease::Linear : engine::Ease::QuadOut,
                  .OnProgress = [&sink](float v) { sink += v; }});
  }
  const uint64_t before = g_allocations;
  for (auto _ : state) tweens.Advance(1.0 / 60.0);
  benchmark::DoNotOptimize(sink);
  // The counter gets the raw difference; kAvgIterations makes the library divide it by the
  // iteration count.
  state.counters["allocs_per_frame"] = benchmark::Counter(
      static_cast<double>(g_allocations - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TweenAdvance)->Arg(10)->Arg(100)->Arg(1000);

class Spinner : public engine::Component {
 public:
  Spinner() { SetProcessUpdate(true); }

 protected:
  void Update() override {
    // Turns by 90 a second whatever the frame length: a delta of 1/60 s adds 1.5.
    Owner().SetLocalRotation(Owner().LocalRotation() +
                             static_cast<float>(GetWorld().DeltaTime()) * 90.0f);
  }
};

void BM_Frame500(benchmark::State& state) {
  HeadlessWorld headless;
  engine::World& world = headless.GetWorld();
  GameObject& root = world.CreateObject("Root");
  for (int i = 0; i < 500; ++i) {
    // Every tenth object gets no parent, so 50 are created without one and 450 sit under Root.
    GameObject& object = world.CreateObject("Object", i % 10 == 0 ? nullptr : &root);
    object.AddComponent<Spinner>();
    object.AddComponent<engine::Sprite>();
  }
  float sink = 0.0f;
  for (int i = 0; i < 50; ++i) {
    world.GetTweens().Start({.Key = "Fade" + std::to_string(i),
                             .Seconds = 1e9f,
                             .OnProgress = [&sink](float v) { sink += v; }});
  }
  // One frame runs before the count is read, so first-frame work is left out of allocs_per_frame.
  world.Frame(1.0 / 60.0);
  const uint64_t before = g_allocations;
  for (auto _ : state) world.Frame(1.0 / 60.0);
  // Keeps the sum the callbacks build up from being optimized away.
  benchmark::DoNotOptimize(sink);
  state.counters["allocs_per_frame"] = benchmark::Counter(
      static_cast<double>(g_allocations - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Frame500);

}  // namespace

BENCHMARK_MAIN();
