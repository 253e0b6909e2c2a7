// The formant voice (formant_voice.h): the keys read at the control rate, the source, the
// formants and the slapback.
#include "sounds/formant_voice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

#include "sounds/instruments.h"

namespace sounds {

namespace {

float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

// Outside the keys' span the nearest end key holds. Between two keys everything moves linearly
// except pitch, which moves by ratio so that a glide is even in musical steps: halfway from 100 to
// 200 Hz gives about 141, not 150. Keys must be non-empty, in time order, with pitches above zero.
VoiceKey KeyAt(std::span<const VoiceKey> keys, float time) {
  if (time <= keys.front().Time) return keys.front();
  for (size_t i = 1; i < keys.size(); ++i) {
    const VoiceKey& from = keys[i - 1];
    const VoiceKey& to = keys[i];
    if (time > to.Time) continue;
    // The floor matters only for keys under 0.1 ms apart, where t then stops short of 1.
    const float t = (time - from.Time) / std::max(to.Time - from.Time, 1e-4f);
    return {time,
            from.Pitch * std::pow(to.Pitch / from.Pitch, t),
            {Lerp(from.Shape.F1, to.Shape.F1, t), Lerp(from.Shape.F2, to.Shape.F2, t),
             Lerp(from.Shape.F3, to.Shape.F3, t)},
            Lerp(from.Loudness, to.Loudness, t),
            Lerp(from.Breath, to.Breath, t)};
  }
  return keys.back();
}

std::vector<float> VoiceTake(std::span<const VoiceKey> keys) {
  Saw buzz(keys.front().Pitch);
  Sine vibrato(5.5f, 0.0f, synth::kControlRate);
  Noise breath(4242);
  std::array<Resonator, 3> formants{Resonator(500.0f, 6.0f), Resonator(1500.0f, 12.0f),
                                    Resonator(2500.0f, 16.0f)};
  OnePole chest(350.0f);
  OnePole smooth_loudness(60.0f);
  OnePole smooth_breath(60.0f);
  ControlRate control;
  VoiceKey now = keys.front();
  int frame = 0;
  // The lambda copies the span, not the keys it views, so they must last until the take is
  // rendered.
  return synth::RenderTake(At(keys.back().Time), [=]() mutable {
    if (control.Tick()) {
      now = KeyAt(keys, static_cast<float>(frame) / synth::kRate);
      buzz.SetFrequency(now.Pitch * (1.0f + 0.012f * vibrato.Next()));
      formants[0].Tune(now.Shape.F1, 6.0f);
      formants[1].Tune(now.Shape.F2, 12.0f);
      formants[2].Tune(now.Shape.F3, 16.0f);
    }
    ++frame;
    // Keys are read only on control ticks, so breath and loudness move in steps; the low-passes
    // round these off before they can click.
    const float air = smooth_breath.LowPass(now.Breath);
    // A breath of 0.2 mixes 0.8 of the buzz with 0.3 of the noise.
    const float source = buzz.Next() * (1.0f - air) + breath.Next() * air * 1.5f;
    const float voiced = formants[0].BandPass(source) + 0.7f * formants[1].BandPass(source) +
                         0.45f * formants[2].BandPass(source) + 0.2f * chest.LowPass(source);
    return voiced * smooth_loudness.LowPass(now.Loudness);
  });
}

}  // namespace

Pcm Voice(std::span<const VoiceKey> keys) {
  const std::vector<float> take = VoiceTake(keys);
  // The extra 50 ms holds the tail of the later echo, which starts 47 ms in.
  Mixer mix(static_cast<int>(take.size()) + At(0.05), false);
  mix.AddTake(0, take, {1.0f, 0.0f});
  // A saloon's slapback off the walls, a little later on each side, gives the voice width.
  mix.AddTake(At(0.029), take, {0.22f, -0.7f});
  mix.AddTake(At(0.047), take, {0.16f, 0.7f});
  return mix.Finish(kPeakDbfs);
}

}  // namespace sounds
