// The instruments the clips are played on, written with the kit (synth.h): percussion and small
// noises (percussion.cpp), pitched instruments (pitched.cpp), the honky-tonk piano (piano.cpp)
// and the note cache the tunes play through (note_cache.cpp). The formant voice is in
// formant_voice.h.
//
// Rules they keep:
// - Everything is in C major at 120 bpm (kBeat), so the chimes and fanfares sit in the key of
//   the saloon tune behind them, and the loops last whole beats of that tempo.
// - Every random choice (noise, coin times, pans) comes from a seed the caller names, so clips
//   are identical on every run.
// - Levels are relative: every recipe ends with Finish(kPeakDbfs), which sets its peak.
// - Times are in seconds from the clip's start; a take is a mono note rendered once, to be
//   placed in a mix as often as it sounds.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "sounds/synth.h"

namespace sounds {

// The kit's pieces, by the short names every instrument and recipe writes them with.
using synth::Adsr;
using synth::ControlRate;
using synth::Glide;
using synth::MidiToHz;
using synth::Mixer;
using synth::Noise;
using synth::OnePole;
using synth::Placement;
using synth::Resonator;
using synth::Saw;
using synth::Sine;
using synth::Square;
using synth::Strike;
using synth::Triangle;

inline constexpr float kPeakDbfs = -3.0f;
inline constexpr double kBeat = 0.5;  // 120 bpm

inline int At(double seconds) {
  return synth::FramesFor(seconds);
}

// A uniform draw in [low, high) from the kit's noise, for the few choices a recipe makes.
inline float Between(synth::Noise& noise, float low, float high) {
  return low + (high - low) * (noise.Next() * 0.5f + 0.5f);
}

// ---- Percussion and small noises (percussion.cpp) -----------------------------------------

// A tuned knock: a sine falling in pitch under a fast decay (wood, a reel's body, a kick).
void AddKnock(synth::Mixer& mix, double start, float from_hz, float to_hz, float decay,
              synth::Placement where);
// A burst of band-passed noise: clicks, ticks, the rasp of a snare or a whirr grain.
void AddNoiseBurst(synth::Mixer& mix, double start, float hz, float q, float attack, float decay,
                   uint32_t seed, synth::Placement where);
// A roll of 24 strokes a second, the two sticks' hits alternating, swelling in a curve.
void AddSnareRoll(synth::Mixer& mix, double start, double seconds, float from_gain, float to_gain);
// A cymbal spread across the stereo field.
void AddCymbal(synth::Mixer& mix, double start, float gain, float decay);
// A cymbal swelling up to `seconds` later, where a crash is meant to land.
void AddCymbalSwell(synth::Mixer& mix, double start, double seconds, float gain);
void AddTimpani(synth::Mixer& mix, double start, float midi, float gain);
// A hinge's creak whose stick-slip rate climbs from `from_hz` to `to_hz` as the lid swings.
void AddCreak(synth::Mixer& mix, double start, float seconds, float from_hz, float to_hz,
              uint32_t seed, synth::Placement where);
// An old lid's long groan, its pitch climbing from `from_hz` to `to_hz` as the lid lifts.
void AddGroan(synth::Mixer& mix, double start, float seconds, float from_hz, float to_hz,
              uint32_t seed, synth::Placement where);
// A brush's swish across the snare head.
std::vector<float> BrushTake();

// ---- Pitched instruments (pitched.cpp) ----------------------------------------------------

struct Partial {
  float Ratio;
  float Gain;
  float Decay;  // seconds to fall 60 dB
};

// A bell or chime: a few sine partials, the higher ones dying first.
void AddBell(synth::Mixer& mix, double start, float hz, std::initializer_list<Partial> partials,
             synth::Placement where);
// The win chimes' bell: bright, harmonic enough to read as a chord when arpeggiated.
void AddChime(synth::Mixer& mix, double start, float midi, float ring, synth::Placement where);
// A plucked string, `frames` long.
std::vector<float> PluckTake(float midi, int frames);
void AddPluck(synth::Mixer& mix, double start, float midi, float decay, synth::Placement where);
// The banjo, whose note dies within its `frames`, as a banjo's does.
std::vector<float> BanjoTake(float midi, int frames);
// A brass note held `held` seconds, then released.
void AddBrass(synth::Mixer& mix, double start, float held, float midi, synth::Placement where);
// A chord of brass, the lower notes a little left and the upper a little right.
void AddBrassChord(synth::Mixer& mix, double start, float held, std::span<const float> midis,
                   float gain);

// ---- The honky-tonk piano (piano.cpp) -----------------------------------------------------

// A key held `held_frames`, with the ring after it is let go.
std::vector<float> PianoTake(float midi, int held_frames);

// ---- The note cache (note_cache.cpp) ------------------------------------------------------

// The music repeats its notes a great deal; each note is synthesised once, at its first use.
// `frames` is what the instrument takes it to be: a pluck's length, a piano key's hold.
class NoteCache {
 public:
  using Make = std::vector<float> (*)(float midi, int frames);
  NoteCache(synth::Mixer& mix, Make make) : mix_(mix), make_(make) {}

  void Play(double start, double seconds, int midi, synth::Placement where);

 private:
  synth::Mixer& mix_;
  Make make_;
  std::map<std::pair<int, int>, std::vector<float>> takes_;
};

}  // namespace sounds
