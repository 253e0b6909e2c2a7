// Start-up sound synthesis: the whole bank, as the game makes it before its first frame, and
// the saloon music, its largest clip.
#include <benchmark/benchmark.h>

#include <optional>
#include <string_view>

#include "sounds/sound_bank.h"

namespace {

void BM_SynthesizeBank(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string_view name : sounds::ClipNames()) {
      std::optional<engine::Pcm> clip = sounds::SynthesizeClip(name);
      benchmark::DoNotOptimize(clip);
    }
  }
}
BENCHMARK(BM_SynthesizeBank)->Unit(benchmark::kMillisecond);

void BM_SynthesizeMusic(benchmark::State& state) {
  for (auto _ : state) {
    std::optional<engine::Pcm> music = sounds::SynthesizeClip("music_saloon");
    benchmark::DoNotOptimize(music);
  }
}
BENCHMARK(BM_SynthesizeMusic)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
