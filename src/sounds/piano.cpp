// The honky-tonk piano of the saloon tune: two strings a few cents apart (the beating is the
// saloon sound) through a low-pass that starts bright at the hammer and mellows; the damper
// stops the note when the key is let go.
//
// Rules it keeps (instruments.h): the hammer's noise is seeded by the note, so a key sounds the
// same on every run; levels are relative to the clip.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "sounds/instruments.h"

namespace sounds {

namespace {

constexpr float kPianoRing = 0.15f;  // how long a note sounds after its key is let go
constexpr int kHammerFrames = 1500;  // the knock of the hammer is over in about 30 ms

}  // namespace

std::vector<float> PianoTake(float midi, int held_frames) {
  const float hz = MidiToHz(midi);
  const float held = static_cast<float>(held_frames) / synth::kRate;
  Saw string_a(hz * synth::CentsToRatio(-8.0f), 0.0f);
  Saw string_b(hz * synth::CentsToRatio(8.0f), 0.3f);
  // Low notes ring longer and keep more of their brightness, as on the real thing.
  const float brightness = std::clamp(2400.0f / hz, 2.0f, 9.0f);
  Glide cutoff(hz * brightness, hz * brightness * 0.35f, 0.5f, synth::kControlRate);
  Resonator tone(hz * brightness, 0.7f);
  Noise hammer_noise(static_cast<uint32_t>(midi * 977.0f) + 13u);
  OnePole hammer_tone(1800.0f);
  Strike hammer(0.0005f, 0.02f);
  const float ring = std::clamp(900.0f / hz, 1.2f, 5.0f);
  Adsr level({.Attack = 0.003f, .Decay = ring, .Sustain = 0.0f, .Release = 0.12f}, held);
  ControlRate control;
  int frame = 0;
  return synth::RenderTake(held_frames + At(kPianoRing), [=]() mutable {
    if (control.Tick()) tone.Tune(cutoff.Next(), 0.7f);
    float sample = tone.LowPass(0.5f * (string_a.Next() + string_b.Next()));
    if (frame < kHammerFrames) {
      ++frame;
      sample += 0.6f * hammer_tone.LowPass(hammer_noise.Next()) * hammer.Next();
    }
    return sample * level.Next();
  });
}

}  // namespace sounds
