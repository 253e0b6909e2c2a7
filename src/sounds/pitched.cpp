// Pitched instruments: bells and chimes, the plucked string, the banjo and the brass.
//
// Rules it keeps (instruments.h): notes are given as midi numbers in the game's C major; levels
// are relative to the clip; nothing here is random.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

#include "sounds/instruments.h"

namespace sounds {

// A bell or chime: a few sine partials, the higher ones dying first.
void AddBell(Mixer& mix, double start, float hz, std::initializer_list<Partial> partials,
             Placement where) {
  for (const Partial& partial : partials) {
    Sine tone(hz * partial.Ratio);
    Strike level(0.001f, partial.Decay);
    mix.Add(At(start), At(partial.Decay), {where.Gain * partial.Gain, where.Pan},
            [=]() mutable { return tone.Next() * level.Next(); });
  }
}

// The win chimes' bell: bright, harmonic enough to read as a chord when arpeggiated.
void AddChime(Mixer& mix, double start, float midi, float ring, Placement where) {
  AddBell(mix, start, MidiToHz(midi),
          {{1.0f, 1.0f, ring},
           {2.0f, 0.35f, ring * 0.6f},
           {3.0f, 0.2f, ring * 0.35f},
           {4.2f, 0.1f, ring * 0.2f}},
          where);
}

// A plucked string: a triangle and a saw under a low-pass that closes as the string settles.
std::vector<float> PluckTake(float midi, int frames) {
  const float hz = MidiToHz(midi);
  Triangle core(hz);
  Saw edge(hz * synth::CentsToRatio(4.0f));
  Resonator tone(hz * 8.0f, 0.8f);
  Glide cutoff(hz * 8.0f, hz * 2.0f, 0.12f, synth::kControlRate);
  Strike level(0.002f, static_cast<float>(frames) / synth::kRate);
  ControlRate control;
  return synth::RenderTake(frames, [=]() mutable {
    if (control.Tick()) tone.Tune(cutoff.Next(), 0.8f);
    return tone.LowPass(core.Next() + 0.5f * edge.Next()) * level.Next();
  });
}

void AddPluck(Mixer& mix, double start, float midi, float decay, Placement where) {
  mix.AddTake(At(start), PluckTake(midi, At(decay)), where);
}

// The banjo: a string picked near the bridge, whose wave is a narrow pulse (the difference of
// two saws a fifth of a cycle out of step) over a plain saw, through a resonant low-pass that
// snaps shut just after the pick, which is the twang, then the drum head's nasal ring. The note
// dies within its take, as a banjo's does.
std::vector<float> BanjoTake(float midi, int frames) {
  const float hz = MidiToHz(midi);
  const float bright = std::min(hz * 14.0f, 11000.0f);
  Saw string(hz, 0.0f);
  Saw shadow(hz, 0.2f);
  Resonator tone(bright, 1.6f);
  Glide cutoff(bright, hz * 3.0f, 0.1f, synth::kControlRate);
  Resonator head(1800.0f, 2.0f);
  Strike level(0.0015f, static_cast<float>(frames) / synth::kRate);
  ControlRate control;
  return synth::RenderTake(frames, [=]() mutable {
    if (control.Tick()) tone.Tune(cutoff.Next(), 1.6f);
    const float twang = tone.LowPass(1.6f * string.Next() - shadow.Next());
    return (twang + 0.6f * head.BandPass(twang)) * level.Next();
  });
}

namespace {

// Brass: pairs of detuned saws through a low-pass that flares open on the attack (the "blat")
// and settles, a small scoop up into pitch, and a vibrato that grows while the note is held. A
// few notes share one filter and envelope, as a section's bells share a colour; that also
// keeps a fanfare's many notes cheap.
constexpr float kBrassRelease = 0.12f;

template <size_t kNotes>
void AddBrassSection(Mixer& mix, double start, float held, std::span<const float, kNotes> midis,
                     Placement where) {
  const float detune = synth::CentsToRatio(7.0f);
  std::array<float, kNotes> pitches{};
  std::array<Saw, 2 * kNotes> reeds = [&] {
    std::array<Saw, 2 * kNotes> made{};
    for (size_t i = 0; i < kNotes; ++i) {
      pitches[i] = MidiToHz(midis[i]);
      made[2 * i] = Saw(pitches[i], 0.13f * static_cast<float>(i));
      made[2 * i + 1] = Saw(pitches[i] * detune, 0.5f + 0.17f * static_cast<float>(i));
    }
    return made;
  }();
  const float colour = *std::min_element(pitches.begin(), pitches.end());
  const float per_note = 1.0f / std::sqrt(static_cast<float>(kNotes));
  Sine vibrato(5.2f, 0.0f, synth::kControlRate);
  Glide scoop(0.97f, 1.0f, 0.05f, synth::kControlRate);
  Glide vibrato_depth(0.0005f, 0.006f, std::max(held, 0.1f), synth::kControlRate);
  Strike blat(0.02f, 0.5f, synth::kControlRate);
  Adsr level({.Attack = 0.02f, .Decay = 0.25f, .Sustain = 0.75f, .Release = kBrassRelease}, held);
  Resonator tone(colour * 2.0f, 1.1f);
  ControlRate control;
  mix.Add(At(start), At(held + kBrassRelease), where, [=]() mutable {
    if (control.Tick()) {
      const float bend = scoop.Next() * (1.0f + vibrato_depth.Next() * vibrato.Next());
      for (size_t i = 0; i < kNotes; ++i) {
        reeds[2 * i].SetFrequency(pitches[i] * bend);
        reeds[2 * i + 1].SetFrequency(pitches[i] * bend * detune);
      }
      tone.Tune(std::min(colour * (2.5f + 6.0f * blat.Next()), 7000.0f), 1.1f);
    }
    float section = 0.0f;
    for (Saw& reed : reeds) section += reed.Next();
    return tone.LowPass(section * per_note) * level.Next();
  });
}

// Up to three notes in one section (a chord is split into groups that size).
void AddBrassGroup(Mixer& mix, double start, float held, std::span<const float> midis,
                   Placement where) {
  if (midis.size() >= 3) AddBrassSection(mix, start, held, midis.first<3>(), where);
  if (midis.size() == 2) AddBrassSection(mix, start, held, midis.first<2>(), where);
  if (midis.size() == 1) AddBrassSection(mix, start, held, midis.first<1>(), where);
}

}  // namespace

void AddBrass(Mixer& mix, double start, float held, float midi, Placement where) {
  AddBrassSection(mix, start, held, std::span<const float, 1>(&midi, 1), where);
}

// The lower notes a little left, the upper a little right, as a band sits on a bandstand.
void AddBrassChord(Mixer& mix, double start, float held, std::span<const float> midis, float gain) {
  const size_t lower = std::min((midis.size() + 1) / 2, size_t{3});
  AddBrassGroup(mix, start, held, midis.first(lower), {gain, -0.3f});
  AddBrassGroup(mix, start, held, midis.subspan(lower), {gain, 0.3f});
}

}  // namespace sounds
