// The game's sound effects: the button click, the reels (their spinning loop, the end of the
// spin, a reel's stop), the line wins, the move-up, and the bonus games' sounds (a chest's lid
// and its pick, a coffin's lid, the count tick).
//
// Rules it keeps (instruments.h): C major at 120 bpm, so the chimes sit in the key of the music
// behind them and the spinning loop lasts whole beats; every noise and every random choice has
// a fixed seed; levels are relative, the peak set at the end by Finish(kPeakDbfs).
#include <array>
#include <cstddef>
#include <cstdint>

#include "sounds/instruments.h"
#include "sounds/recipes.h"

namespace sounds::recipes {

namespace {

// Coins showering between `from` and `until`, their times, pitches and pans drawn from one seed
// (the line wins' payout, the chest's loot).
void AddCoins(Mixer& mix, int count, double from, double until) {
  Noise choice(777);
  for (int coin = 0; coin < count; ++coin) {
    const double at = from + (until - from) * coin / count + Between(choice, 0.0f, 0.03f);
    const float hz = Between(choice, 3000.0f, 5200.0f);
    AddBell(mix, at, hz, {{1.0f, 0.6f, 0.12f}, {1.47f, 0.35f, 0.08f}, {2.09f, 0.2f, 0.05f}},
            {0.3f, Between(choice, -0.7f, 0.7f)});
  }
}

}  // namespace

Pcm ButtonClick() {
  Mixer mix(At(0.06), false);
  AddNoiseBurst(mix, 0.0, 3400.0f, 1.5f, 0.0003f, 0.012f, 11, {0.8f, 0.0f});
  AddKnock(mix, 0.0, 1300.0f, 950.0f, 0.035f, {0.7f, -0.05f});
  AddBell(mix, 0.001, 2650.0f, {{1.0f, 0.25f, 0.045f}, {1.55f, 0.15f, 0.03f}}, {1.0f, 0.1f});
  return mix.Finish(kPeakDbfs);
}

// Sixteen ticks a second, each with a grain of whirr, a thump on every beat and a shaker on the
// off-beats; a motor hum whose period divides the loop.
Pcm ReelsSpinLoop() {
  constexpr double kLength = 4 * kBeat;
  constexpr int kTicks = 32;
  Mixer mix(At(kLength), true);
  constexpr std::array<float, 3> kReelPitches{2900.0f, 3300.0f, 2600.0f};
  for (int tick = 0; tick < kTicks; ++tick) {
    const double at = kLength * tick / kTicks;
    const float accent = tick % 4 == 0 ? 1.0f : 0.65f;
    const float pan = tick % 2 == 0 ? -0.35f : 0.35f;
    const auto seed = static_cast<uint32_t>(100 + tick);
    AddNoiseBurst(mix, at, kReelPitches[static_cast<size_t>(tick % 3)], 4.0f, 0.0005f, 0.025f, seed,
                  {0.9f * accent, pan});
    AddNoiseBurst(mix, at, 900.0f, 1.2f, 0.012f, 0.12f, seed + 50, {0.35f, -pan * 0.5f});
  }
  for (int beat = 0; beat < 4; ++beat) {
    AddKnock(mix, beat * kBeat, 110.0f, 48.0f, 0.25f, {0.9f, 0.0f});
    AddNoiseBurst(mix, beat * kBeat + kBeat / 2, 8000.0f, 0.8f, 0.004f, 0.05f,
                  static_cast<uint32_t>(200 + beat), {0.3f, 0.25f});
  }
  Saw hum(55.0f);  // 110 whole cycles in the loop
  Resonator hum_tone(220.0f, 0.7f);
  auto motor = [=]() mutable { return hum_tone.LowPass(hum.Next()); };
  // Settle the filter first, so the hum enters the loop as it leaves it.
  for (int i = 0; i < At(1.0); ++i) motor();
  mix.Add(0, mix.Frames(), {0.18f, 0.0f}, motor);
  return mix.Finish(kPeakDbfs);
}

Pcm ReelsSpinEnd() {
  Mixer mix(At(0.5), false);
  AddNoiseBurst(mix, 0.0, 1600.0f, 1.0f, 0.0005f, 0.04f, 301, {0.9f, -0.1f});
  AddKnock(mix, 0.0, 320.0f, 200.0f, 0.07f, {0.8f, -0.1f});
  AddNoiseBurst(mix, 0.018, 2400.0f, 1.5f, 0.0005f, 0.03f, 302, {0.5f, 0.1f});
  AddBell(mix, 0.07, MidiToHz(84.0f),
          {{1.0f, 0.6f, 0.42f}, {2.0f, 0.25f, 0.3f}, {2.76f, 0.18f, 0.2f}, {5.4f, 0.08f, 0.08f}},
          {1.0f, 0.15f});
  return mix.Finish(kPeakDbfs);
}

Pcm ReelStop() {
  Mixer mix(At(0.25), false);
  AddKnock(mix, 0.0, 150.0f, 58.0f, 0.2f, {1.0f, 0.0f});
  AddKnock(mix, 0.0, 430.0f, 380.0f, 0.045f, {0.45f, 0.05f});
  AddNoiseBurst(mix, 0.0, 1200.0f, 0.7f, 0.0005f, 0.035f, 401, {0.6f, -0.05f});
  return mix.Finish(kPeakDbfs);
}

Pcm LineWin() {
  Mixer mix(At(0.7), false);
  constexpr std::array<float, 4> kNotes{72.0f, 76.0f, 79.0f, 84.0f};
  for (size_t i = 0; i < kNotes.size(); ++i) {
    const double at = 0.07 * static_cast<double>(i);
    const float pan = -0.3f + 0.2f * static_cast<float>(i);
    const float ring = i + 1 == kNotes.size() ? 0.55f : 0.35f;
    AddChime(mix, at, kNotes[i], ring, {0.6f, pan});
    AddPluck(mix, at, kNotes[i] - 12.0f, 0.3f, {0.35f, -pan});
  }
  AddChime(mix, 0.21, 96.0f, 0.3f, {0.12f, 0.2f});  // a sparkle an octave over the top
  return mix.Finish(kPeakDbfs);
}

Pcm MultiLineWin() {
  Mixer mix(At(1.2), false);
  constexpr std::array<float, 6> kNotes{72.0f, 76.0f, 79.0f, 84.0f, 88.0f, 91.0f};
  for (size_t i = 0; i < kNotes.size(); ++i) {
    const double at = 0.065 * static_cast<double>(i);
    const float pan = -0.4f + 0.16f * static_cast<float>(i);
    AddChime(mix, at, kNotes[i], 0.4f, {0.5f, pan});
    AddPluck(mix, at, kNotes[i] - 12.0f, 0.3f, {0.3f, -pan});
  }
  for (const float midi : {79.0f, 84.0f, 88.0f}) AddChime(mix, 0.42, midi, 0.7f, {0.4f, 0.0f});
  AddPluck(mix, 0.42, 60.0f, 0.6f, {0.5f, 0.0f});
  AddCoins(mix, 14, 0.05, 0.85);
  return mix.Finish(kPeakDbfs);
}

// A whoosh sweeping up under a quick climbing arpeggio.
Pcm MoveUp() {
  Mixer mix(At(0.6), false);
  Noise noise(501);
  Resonator band(400.0f, 2.0f);
  Glide sweep(400.0f, 5000.0f, 0.5f);
  Adsr level({.Attack = 0.25f, .Decay = 0.1f, .Sustain = 1.0f, .Release = 0.3f}, 0.28f);
  ControlRate control;
  mix.Add(0, At(0.6), {0.8f, 0.0f}, [=]() mutable {
    const float hz = sweep.Next();
    if (control.Tick()) band.Tune(hz, 2.0f);
    return band.BandPass(noise.Next()) * level.Next();
  });
  constexpr std::array<float, 5> kNotes{67.0f, 72.0f, 76.0f, 79.0f, 84.0f};
  for (size_t i = 0; i < kNotes.size(); ++i) {
    const float pan = -0.4f + 0.2f * static_cast<float>(i);
    AddPluck(mix, 0.07 * static_cast<double>(i), kNotes[i], 0.2f, {0.45f, pan});
  }
  return mix.Finish(kPeakDbfs);
}

// A chest's lid: the hinge creaks as it lifts, the lid thunks back against the chest, and the
// coins inside catch the light.
Pcm ChestOpen() {
  Mixer mix(At(0.9), false);
  AddCreak(mix, 0.0, 0.3f, 45.0f, 110.0f, 701, {0.9f, -0.15f});
  AddKnock(mix, 0.3, 150.0f, 62.0f, 0.2f, {1.0f, 0.0f});
  AddKnock(mix, 0.3, 420.0f, 300.0f, 0.05f, {0.35f, 0.05f});
  AddNoiseBurst(mix, 0.3, 750.0f, 0.8f, 0.0008f, 0.06f, 702, {0.6f, 0.0f});
  AddCoins(mix, 7, 0.36, 0.68);
  AddChime(mix, 0.38, 96.0f, 0.35f, {0.1f, 0.3f});  // a glint over the coins
  return mix.Finish(kPeakDbfs);
}

// A coffin on Boot Hill, opened for its loot rather than its ghost: the lid groans up on its
// old wood, drops aside on the ground with a hollow clunk and a little bounce, and the treasure
// inside twinkles up a C major arpeggio.
Pcm CoffinOpen() {
  constexpr double kDrop = 0.62;
  Mixer mix(At(1.1), false);
  AddGroan(mix, 0.0, 0.62f, 62.0f, 118.0f, 721, {0.8f, -0.2f});
  // The drop: a dull thud of the lid, the box's hollow ring under it and the crack of its edge.
  AddKnock(mix, kDrop, 130.0f, 80.0f, 0.3f, {1.0f, 0.1f});
  AddNoiseBurst(mix, kDrop, 230.0f, 9.0f, 0.001f, 0.28f, 722, {1.6f, 0.1f});
  AddNoiseBurst(mix, kDrop, 580.0f, 7.0f, 0.001f, 0.16f, 723, {0.9f, 0.1f});
  AddNoiseBurst(mix, kDrop, 1500.0f, 1.0f, 0.0005f, 0.03f, 724, {0.5f, 0.15f});
  // The bounce, smaller and a little higher.
  AddKnock(mix, kDrop + 0.09, 150.0f, 95.0f, 0.15f, {0.45f, 0.15f});
  AddNoiseBurst(mix, kDrop + 0.09, 250.0f, 9.0f, 0.001f, 0.14f, 725, {0.6f, 0.15f});
  constexpr std::array<float, 4> kTwinkle{91.0f, 96.0f, 100.0f, 103.0f};
  for (size_t i = 0; i < kTwinkle.size(); ++i) {
    const double at = kDrop + 0.05 + 0.045 * static_cast<double>(i);
    const float ring = i + 1 == kTwinkle.size() ? 0.3f : 0.24f;
    AddChime(mix, at, kTwinkle[i], ring, {0.22f, -0.3f + 0.25f * static_cast<float>(i)});
  }
  return mix.Finish(kPeakDbfs);
}

// Picking a chest: the tap of a finger and two bright chime notes a fourth apart.
Pcm ChestSelect() {
  Mixer mix(At(0.28), false);
  AddNoiseBurst(mix, 0.0, 4800.0f, 1.2f, 0.0003f, 0.012f, 711, {0.45f, 0.0f});
  AddChime(mix, 0.0, 88.0f, 0.16f, {0.5f, -0.1f});
  AddChime(mix, 0.045, 93.0f, 0.22f, {0.55f, 0.1f});
  return mix.Finish(kPeakDbfs);
}

// A count tick: a soft sine with a little octave, dipping a little in pitch as it fades.
Pcm Blip() {
  constexpr float kHz = 1046.5f;  // C6
  Mixer mix(At(0.08), false);
  Sine tone(kHz);
  Sine octave(kHz * 2.0f);
  Glide pitch(1.0f, synth::CentsToRatio(-40.0f), 0.06f);
  Strike level(0.004f, 0.065f);
  mix.Add(0, mix.Frames(), {1.0f, 0.0f}, [=]() mutable {
    const float bend = pitch.Next();
    tone.SetFrequency(kHz * bend);
    octave.SetFrequency(2.0f * kHz * bend);
    return (tone.Next() + 0.15f * octave.Next()) * level.Next();
  });
  return mix.Finish(kPeakDbfs);
}

}  // namespace sounds::recipes
