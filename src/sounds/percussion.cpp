// Percussion and small noises: knocks, noise bursts, the snare and its roll, cymbals, timpani,
// the brush, and the creak and groan of old wood.
//
// Rules it keeps (instruments.h): every noise comes from the seed its caller names, or from a
// fixed one here, so a hit sounds the same on every run; levels are relative to the clip.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "sounds/instruments.h"

namespace sounds {

namespace {

// A snare hit: the rattle of the wires over a short drum-head knock.
std::vector<float> SnareTake(uint32_t seed) {
  Noise noise(seed);
  Resonator wires(2200.0f, 0.7f);
  Strike rattle(0.001f, 0.13f);
  Sine head(210.0f);
  Glide head_pitch(210.0f, 170.0f, 0.04f);
  Strike knock(0.0005f, 0.09f);
  return synth::RenderTake(At(0.13), [=]() mutable {
    head.SetFrequency(head_pitch.Next());
    return wires.BandPass(noise.Next()) * rattle.Next() + 0.5f * head.Next() * knock.Next();
  });
}

}  // namespace

// A tuned knock: a sine falling in pitch under a fast decay (wood, a reel's body, a kick).
void AddKnock(Mixer& mix, double start, float from_hz, float to_hz, float decay, Placement where) {
  Sine tone(from_hz);
  Glide pitch(from_hz, to_hz, decay * 0.4f);
  Strike level(0.0005f, decay);
  mix.Add(At(start), At(decay), where, [=]() mutable {
    tone.SetFrequency(pitch.Next());
    return tone.Next() * level.Next();
  });
}

// A burst of band-passed noise: clicks, ticks, the rasp of a snare or a whirr grain.
void AddNoiseBurst(Mixer& mix, double start, float hz, float q, float attack, float decay,
                   uint32_t seed, Placement where) {
  Noise noise(seed);
  Resonator band(hz, q);
  Strike level(attack, decay);
  mix.Add(At(start), At(attack + decay), where,
          [=]() mutable { return band.BandPass(noise.Next()) * level.Next(); });
}

// A roll of 24 strokes a second, the two sticks' hits alternating, swelling in a curve.
void AddSnareRoll(Mixer& mix, double start, double seconds, float from_gain, float to_gain) {
  const std::array<std::vector<float>, 2> sticks{SnareTake(1001), SnareTake(1002)};
  const int hits = static_cast<int>(seconds * 24.0);
  for (int hit = 0; hit < hits; ++hit) {
    const float progress = static_cast<float>(hit) / static_cast<float>(std::max(hits - 1, 1));
    const float gain = from_gain + (to_gain - from_gain) * progress * progress;
    const bool right = hit % 2 == 0;
    mix.AddTake(At(start + hit / 24.0), sticks[right ? 0 : 1], {gain, right ? 0.15f : -0.15f});
  }
}

// A cymbal: two decorrelated high noises, one each side, so it spreads across the stereo field.
void AddCymbal(Mixer& mix, double start, float gain, float decay) {
  for (const uint32_t seed : {71u, 72u}) {
    Noise noise(seed);
    Resonator shimmer(8500.0f, 0.9f);
    Strike level(0.002f, decay);
    const float pan = seed == 71u ? -0.6f : 0.6f;
    mix.Add(At(start), At(decay), {gain, pan},
            [=]() mutable { return shimmer.HighPass(noise.Next()) * level.Next(); });
  }
}

// A cymbal swelling up to `seconds` later, where a crash is meant to land.
void AddCymbalSwell(Mixer& mix, double start, double seconds, float gain) {
  for (const uint32_t seed : {81u, 82u}) {
    Noise noise(seed);
    Resonator air(6000.0f, 0.7f);
    Glide level(0.002f, 1.0f, static_cast<float>(seconds));
    const float pan = seed == 81u ? -0.5f : 0.5f;
    mix.Add(At(start), At(seconds), {gain, pan},
            [=]() mutable { return air.HighPass(noise.Next()) * level.Next(); });
  }
}

void AddTimpani(Mixer& mix, double start, float midi, float gain) {
  const float hz = MidiToHz(midi);
  AddKnock(mix, start, hz * 1.06f, hz, 0.9f, {gain, -0.1f});
  AddNoiseBurst(mix, start, hz * 4.0f, 1.0f, 0.001f, 0.06f, 91, {gain * 0.3f, -0.1f});
}

// A hinge's creak: the stick-slip clicks of dry wood (a narrow pulse whose rate stutters and
// climbs as the lid swings) ringing the lid's resonances.
void AddCreak(Mixer& mix, double start, float seconds, float from_hz, float to_hz, uint32_t seed,
              Placement where) {
  constexpr float kWidth = 0.06f;
  Square slips(from_hz);
  slips.SetWidth(kWidth);
  Glide rate(from_hz, to_hz, seconds, synth::kControlRate);
  Noise stutter(seed);
  OnePole smooth_stutter(480.0f);  // read at the control rate, so it wanders at about 15 Hz
  std::array<Resonator, 3> wood{Resonator(520.0f, 7.0f), Resonator(1240.0f, 9.0f),
                                Resonator(2650.0f, 8.0f)};
  Adsr level({.Attack = 0.03f, .Decay = 0.1f, .Sustain = 0.8f, .Release = 0.05f}, seconds - 0.05f);
  ControlRate control;
  mix.Add(At(start), At(seconds), where, [=]() mutable {
    if (control.Tick()) {
      slips.SetFrequency(rate.Next() * (1.0f + 2.5f * smooth_stutter.LowPass(stutter.Next())));
    }
    const float click = slips.Next() - (2.0f * kWidth - 1.0f);  // without the pulse's offset
    return (wood[0].BandPass(click) + 0.8f * wood[1].BandPass(click) +
            0.5f * wood[2].BandPass(click)) *
           level.Next();
  });
}

// An old lid's long groan: wood rubbing on wood as one steady tone (a saw, whose every cycle is
// a slip) climbing as the lid lifts and wobbling slowly where it sticks and gives, rung through
// the box's low hollow resonances, with a squeal that follows the pitch and a little grit.
void AddGroan(Mixer& mix, double start, float seconds, float from_hz, float to_hz, uint32_t seed,
              Placement where) {
  constexpr float kSquealHarmonic = 5.0f;
  constexpr float kSquealQ = 4.0f;
  Saw rub(from_hz);
  Glide pitch(from_hz, to_hz, seconds, synth::kControlRate);
  Sine wobble(3.2f, 0.0f, synth::kControlRate);    // the slow stick and give
  Sine flutter(11.0f, 0.3f, synth::kControlRate);  // the grain of the wood under it
  Noise grit(seed);
  std::array<Resonator, 3> box{Resonator(290.0f, 5.0f), Resonator(760.0f, 7.0f),
                               Resonator(1700.0f, 6.0f)};
  Resonator squeal(from_hz * kSquealHarmonic, kSquealQ);
  Adsr level({.Attack = 0.07f, .Decay = 0.2f, .Sustain = 0.8f, .Release = 0.07f}, seconds - 0.07f);
  ControlRate control;
  mix.Add(At(start), At(seconds), where, [=]() mutable {
    if (control.Tick()) {
      const float hz = pitch.Next() * (1.0f + 0.1f * wobble.Next() + 0.015f * flutter.Next());
      rub.SetFrequency(hz);
      squeal.Tune(hz * kSquealHarmonic, kSquealQ);
    }
    const float source = rub.Next() + 0.3f * grit.Next();
    return (box[0].BandPass(source) + 0.7f * box[1].BandPass(source) +
            0.4f * box[2].BandPass(source) + 0.6f * squeal.BandPass(source)) *
           level.Next();
  });
}

std::vector<float> BrushTake() {
  Noise noise(903);
  Resonator head(2600.0f, 0.5f);
  Strike level(0.02f, 0.2f);
  return synth::RenderTake(At(0.22),
                           [=]() mutable { return head.BandPass(noise.Next()) * level.Next(); });
}

}  // namespace sounds
