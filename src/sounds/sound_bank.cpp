// The game's clips as recipes written with the instrument kit (synth.h).
//
// Rules it keeps:
// - kClips below is the one list of clip names; ClipNames() is read from it.
// - Everything is in C major at 120 bpm, so the win chimes and fanfares sit in the key of the
//   saloon tune behind them, and the loops last whole beats of that tempo.
// - Every random choice (noise, coin times, pans) comes from a fixed seed, so clips are
//   identical on every run.
// - Levels inside a recipe are relative: Finish() sets every clip's peak to kPeakDbfs.
#include "sounds/sound_bank.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <map>
#include <span>
#include <utility>
#include <vector>

namespace sounds {
namespace {

using synth::Adsr;
using synth::ControlRate;
using synth::FramesFor;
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

constexpr float kPeakDbfs = -3.0f;
constexpr double kBeat = 0.5;  // 120 bpm

int At(double seconds) {
  return FramesFor(seconds);
}

// A uniform draw in [low, high) from the kit's noise, for the few choices a recipe makes.
float Between(Noise& noise, float low, float high) {
  return low + (high - low) * (noise.Next() * 0.5f + 0.5f);
}

// ---------------------------------------------------------------------------------------------
// Percussion and small noises.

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

// ---------------------------------------------------------------------------------------------
// Pitched instruments.

struct Partial {
  float Ratio;
  float Gain;
  float Decay;  // seconds to fall 60 dB
};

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

void AddBrass(Mixer& mix, double start, float held, float midi, Placement where) {
  AddBrassSection(mix, start, held, std::span<const float, 1>(&midi, 1), where);
}

// Up to three notes in one section (a chord is split into groups that size).
void AddBrassGroup(Mixer& mix, double start, float held, std::span<const float> midis,
                   Placement where) {
  if (midis.size() >= 3) AddBrassSection(mix, start, held, midis.first<3>(), where);
  if (midis.size() == 2) AddBrassSection(mix, start, held, midis.first<2>(), where);
  if (midis.size() == 1) AddBrassSection(mix, start, held, midis.first<1>(), where);
}

// The lower notes a little left, the upper a little right, as a band sits on a bandstand.
void AddBrassChord(Mixer& mix, double start, float held, std::span<const float> midis, float gain) {
  const size_t lower = std::min((midis.size() + 1) / 2, size_t{3});
  AddBrassGroup(mix, start, held, midis.first(lower), {gain, -0.3f});
  AddBrassGroup(mix, start, held, midis.subspan(lower), {gain, 0.3f});
}

// ---------------------------------------------------------------------------------------------
// The honky-tonk piano: two strings a few cents apart (the beating is the saloon sound)
// through a low-pass that starts bright at the hammer and mellows; the damper stops the note
// when the key is let go.

constexpr float kPianoRing = 0.15f;  // how long a note sounds after its key is let go
constexpr int kHammerFrames = 1500;  // the knock of the hammer is over in about 30 ms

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

// The music repeats its notes a great deal; each note is synthesised once, at its first use.
// `frames` is what the instrument takes it to be: a pluck's length, a piano key's hold.
class NoteCache {
 public:
  using Make = std::vector<float> (*)(float midi, int frames);
  NoteCache(Mixer& mix, Make make) : mix_(mix), make_(make) {}

  void Play(double start, double seconds, int midi, Placement where) {
    const int frames = At(seconds);
    auto [slot, inserted] = takes_.try_emplace({midi, frames});
    if (inserted) slot->second = make_(static_cast<float>(midi), frames);
    mix_.AddTake(At(start), slot->second, where);
  }

 private:
  Mixer& mix_;
  Make make_;
  std::map<std::pair<int, int>, std::vector<float>> takes_;
};

// ---------------------------------------------------------------------------------------------
// Voices: a buzzy source through three vowel formants, the pitch and vowel moving between keys
// in time with the syllables of the word.

struct Vowel {
  float F1;
  float F2;
  float F3;
};

constexpr Vowel kEe{270.0f, 2290.0f, 3010.0f};
constexpr Vowel kIh{390.0f, 1990.0f, 2550.0f};
constexpr Vowel kAh{730.0f, 1090.0f, 2440.0f};
constexpr Vowel kAw{570.0f, 840.0f, 2410.0f};
constexpr Vowel kUh{640.0f, 1190.0f, 2390.0f};
constexpr Vowel kOo{440.0f, 1020.0f, 2240.0f};
constexpr Vowel kOoh{300.0f, 870.0f, 2240.0f};  // the rounder "oo" of "you"
// An "r": the third formant drops to meet the second.
constexpr Vowel kEr{420.0f, 1300.0f, 1650.0f};

struct VoiceKey {
  float Time;
  float Pitch;  // Hz
  Vowel Shape;
  float Loudness;
  float Breath;  // share of breath noise in the source: the "h", a released "p"
};

float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

VoiceKey KeyAt(std::span<const VoiceKey> keys, float time) {
  if (time <= keys.front().Time) return keys.front();
  for (size_t i = 1; i < keys.size(); ++i) {
    const VoiceKey& from = keys[i - 1];
    const VoiceKey& to = keys[i];
    if (time > to.Time) continue;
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
  return synth::RenderTake(At(keys.back().Time), [=]() mutable {
    if (control.Tick()) {
      now = KeyAt(keys, static_cast<float>(frame) / synth::kRate);
      buzz.SetFrequency(now.Pitch * (1.0f + 0.012f * vibrato.Next()));
      formants[0].Tune(now.Shape.F1, 6.0f);
      formants[1].Tune(now.Shape.F2, 12.0f);
      formants[2].Tune(now.Shape.F3, 16.0f);
    }
    ++frame;
    const float air = smooth_breath.LowPass(now.Breath);
    const float source = buzz.Next() * (1.0f - air) + breath.Next() * air * 1.5f;
    const float voiced = formants[0].BandPass(source) + 0.7f * formants[1].BandPass(source) +
                         0.45f * formants[2].BandPass(source) + 0.2f * chest.LowPass(source);
    return voiced * smooth_loudness.LowPass(now.Loudness);
  });
}

Pcm Voice(std::span<const VoiceKey> keys) {
  const std::vector<float> take = VoiceTake(keys);
  Mixer mix(static_cast<int>(take.size()) + At(0.05), false);
  mix.AddTake(0, take, {1.0f, 0.0f});
  // A saloon's slapback off the walls, a little later on each side, gives the voice width.
  mix.AddTake(At(0.029), take, {0.22f, -0.7f});
  mix.AddTake(At(0.047), take, {0.16f, 0.7f});
  return mix.Finish(kPeakDbfs);
}

// ---------------------------------------------------------------------------------------------
// The clips.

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

void AddCoins(Mixer& mix, int count, double from, double until) {
  Noise choice(777);
  for (int coin = 0; coin < count; ++coin) {
    const double at = from + (until - from) * coin / count + Between(choice, 0.0f, 0.03f);
    const float hz = Between(choice, 3000.0f, 5200.0f);
    AddBell(mix, at, hz, {{1.0f, 0.6f, 0.12f}, {1.47f, 0.35f, 0.08f}, {2.09f, 0.2f, 0.05f}},
            {0.3f, Between(choice, -0.7f, 0.7f)});
  }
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

// "yee-HAW": the "yee" climbs, a breathy break, the "HAW" leaps up and yodels down.
Pcm VoiceYeehaw() {
  constexpr std::array<VoiceKey, 12> kKeys{{{0.00f, 190.0f, kEe, 0.0f, 0.0f},
                                            {0.04f, 200.0f, kEe, 0.7f, 0.0f},
                                            {0.22f, 280.0f, kEe, 0.9f, 0.0f},
                                            {0.27f, 300.0f, kAh, 0.25f, 0.7f},
                                            {0.32f, 430.0f, kAw, 1.0f, 0.1f},
                                            {0.48f, 440.0f, kAw, 1.0f, 0.0f},
                                            {0.53f, 330.0f, kAw, 0.9f, 0.0f},
                                            {0.60f, 392.0f, kAw, 0.95f, 0.0f},
                                            {0.66f, 294.0f, kAh, 0.9f, 0.0f},
                                            {0.76f, 247.0f, kOo, 0.8f, 0.0f},
                                            {0.86f, 220.0f, kOo, 0.0f, 0.0f},
                                            {0.90f, 220.0f, kOo, 0.0f, 0.0f}}};
  return Voice(kKeys);
}

// "gid-dy-UP": three short syllables, each higher, the "p" a closed stop and a puff of air.
Pcm VoiceGiddyup() {
  constexpr std::array<VoiceKey, 14> kKeys{{{0.00f, 170.0f, kIh, 0.0f, 0.3f},
                                            {0.03f, 180.0f, kIh, 0.9f, 0.0f},
                                            {0.12f, 185.0f, kIh, 0.9f, 0.0f},
                                            {0.15f, 190.0f, kIh, 0.1f, 0.0f},
                                            {0.18f, 220.0f, kEe, 0.85f, 0.0f},
                                            {0.27f, 225.0f, kEe, 0.85f, 0.0f},
                                            {0.30f, 240.0f, kEe, 0.1f, 0.0f},
                                            {0.34f, 290.0f, kUh, 1.0f, 0.0f},
                                            {0.50f, 330.0f, kUh, 1.0f, 0.0f},
                                            {0.53f, 340.0f, kUh, 0.0f, 0.0f},
                                            {0.57f, 340.0f, kUh, 0.0f, 1.0f},
                                            {0.58f, 340.0f, kUh, 0.25f, 1.0f},
                                            {0.63f, 340.0f, kUh, 0.0f, 1.0f},
                                            {0.66f, 340.0f, kUh, 0.0f, 1.0f}}};
  return Voice(kKeys);
}

// "how-DY": a breathy "h" into a falling "how", then a lower, falling "dy".
Pcm VoiceHowdy() {
  constexpr std::array<VoiceKey, 10> kKeys{{{0.00f, 270.0f, kAh, 0.0f, 0.9f},
                                            {0.04f, 270.0f, kAh, 0.35f, 0.9f},
                                            {0.08f, 265.0f, kAh, 1.0f, 0.05f},
                                            {0.22f, 250.0f, kAh, 1.0f, 0.0f},
                                            {0.32f, 228.0f, kOo, 0.9f, 0.0f},
                                            {0.35f, 220.0f, kOo, 0.1f, 0.0f},
                                            {0.39f, 205.0f, kEe, 0.85f, 0.0f},
                                            {0.55f, 175.0f, kEe, 0.8f, 0.0f},
                                            {0.66f, 160.0f, kEe, 0.0f, 0.0f},
                                            {0.70f, 160.0f, kEe, 0.0f, 0.0f}}};
  return Voice(kKeys);
}

// "eu-RE-ka!": a "y" gliding into "oo", an "r" into the high, stressed "RE", a closed "k" that
// bursts with a puff of air, and a falling "ka!".
Pcm VoiceEureka() {
  constexpr std::array<VoiceKey, 16> kKeys{{{0.00f, 200.0f, kEe, 0.0f, 0.0f},
                                            {0.03f, 210.0f, kEe, 0.6f, 0.0f},
                                            {0.09f, 220.0f, kOoh, 0.85f, 0.0f},
                                            {0.16f, 225.0f, kOoh, 0.8f, 0.0f},
                                            {0.21f, 240.0f, kEr, 0.75f, 0.0f},
                                            {0.26f, 330.0f, kEe, 1.0f, 0.0f},
                                            {0.38f, 345.0f, kEe, 1.0f, 0.0f},
                                            {0.42f, 320.0f, kEe, 0.9f, 0.0f},
                                            {0.45f, 310.0f, kEe, 0.0f, 0.0f},
                                            {0.50f, 300.0f, kEe, 0.0f, 1.0f},
                                            {0.51f, 300.0f, kEe, 0.4f, 1.0f},
                                            {0.54f, 300.0f, kAh, 0.2f, 0.8f},
                                            {0.57f, 290.0f, kAh, 1.4f, 0.05f},
                                            {0.72f, 235.0f, kUh, 1.2f, 0.0f},
                                            {0.84f, 200.0f, kUh, 0.0f, 0.1f},
                                            {0.88f, 200.0f, kUh, 0.0f, 0.0f}}};
  return Voice(kKeys);
}

// "yip-PEE!": a short "yip" shut by the "p", a puff as it opens, and a long "PEE" that whoops up
// and falls away.
Pcm VoiceYippee() {
  constexpr std::array<VoiceKey, 13> kKeys{{{0.00f, 230.0f, kEe, 0.0f, 0.0f},
                                            {0.03f, 240.0f, kEe, 0.7f, 0.0f},
                                            {0.07f, 262.0f, kIh, 0.9f, 0.0f},
                                            {0.14f, 270.0f, kIh, 0.85f, 0.0f},
                                            {0.17f, 280.0f, kIh, 0.0f, 0.0f},
                                            {0.22f, 370.0f, kEe, 0.0f, 1.0f},
                                            {0.23f, 370.0f, kEe, 0.3f, 1.0f},
                                            {0.27f, 390.0f, kEe, 1.0f, 0.05f},
                                            {0.40f, 470.0f, kEe, 1.0f, 0.0f},
                                            {0.52f, 440.0f, kEe, 0.95f, 0.0f},
                                            {0.63f, 360.0f, kEe, 0.6f, 0.0f},
                                            {0.70f, 330.0f, kEe, 0.0f, 0.0f},
                                            {0.74f, 330.0f, kEe, 0.0f, 0.0f}}};
  return Voice(kKeys);
}

// The bugle call every fanfare opens with: a triplet climbing to the chord.
void AddPickup(Mixer& mix) {
  constexpr std::array<float, 3> kNotes{67.0f, 72.0f, 76.0f};
  for (size_t i = 0; i < kNotes.size(); ++i) {
    AddBrass(mix, 0.15 * static_cast<double>(i), 0.11f, kNotes[i], {0.55f, 0.1f});
  }
  AddSnareRoll(mix, 0.0, 0.45, 0.15f, 0.45f);
}

Pcm BigWinBig() {
  Mixer mix(At(2.0), false);
  AddPickup(mix);
  AddBrassChord(mix, 0.45, 1.1f, std::array{60.0f, 64.0f, 67.0f, 72.0f, 76.0f}, 0.4f);
  AddTimpani(mix, 0.45, 36.0f, 0.9f);
  AddCymbal(mix, 0.45, 0.35f, 1.5f);
  return mix.Finish(kPeakDbfs);
}

Pcm BigWinHuge() {
  Mixer mix(At(3.0), false);
  AddPickup(mix);
  AddBrassChord(mix, 0.45, 0.28f, std::array{65.0f, 69.0f, 72.0f, 77.0f}, 0.4f);
  AddTimpani(mix, 0.45, 41.0f, 0.7f);
  AddBrassChord(mix, 0.8, 0.28f, std::array{67.0f, 71.0f, 74.0f, 79.0f}, 0.4f);
  AddTimpani(mix, 0.8, 43.0f, 0.75f);
  AddSnareRoll(mix, 0.8, 0.35, 0.2f, 0.5f);
  AddBrassChord(mix, 1.15, 1.45f, std::array{60.0f, 67.0f, 72.0f, 76.0f, 84.0f}, 0.4f);
  AddTimpani(mix, 1.15, 36.0f, 1.0f);
  AddCymbal(mix, 0.45, 0.18f, 0.6f);
  AddCymbal(mix, 1.15, 0.4f, 1.7f);
  return mix.Finish(kPeakDbfs);
}

// C, F, G, then the flat sixth and seventh climbing home to a long C.
Pcm BigWinEpic() {
  struct Step {
    double At;
    std::array<float, 4> Chord;
    float Timpani;
  };
  constexpr std::array<Step, 5> kClimb{{{0.45, {60.0f, 64.0f, 67.0f, 72.0f}, 36.0f},
                                        {0.80, {65.0f, 69.0f, 72.0f, 77.0f}, 41.0f},
                                        {1.15, {67.0f, 71.0f, 74.0f, 79.0f}, 43.0f},
                                        {1.50, {68.0f, 72.0f, 75.0f, 80.0f}, 44.0f},
                                        {1.85, {70.0f, 74.0f, 77.0f, 82.0f}, 46.0f}}};
  Mixer mix(At(4.0), false);
  AddPickup(mix);
  for (const Step& step : kClimb) {
    AddBrassChord(mix, step.At, 0.28f, step.Chord, 0.36f);
    AddTimpani(mix, step.At, step.Timpani, 0.7f);
  }
  AddSnareRoll(mix, 1.15, 1.05, 0.15f, 0.6f);
  AddCymbalSwell(mix, 1.2, 1.0, 0.3f);
  AddBrassChord(mix, 2.2, 1.4f, std::array{48.0f, 60.0f, 67.0f, 72.0f, 76.0f, 84.0f}, 0.36f);
  AddTimpani(mix, 2.2, 36.0f, 1.0f);
  AddTimpani(mix, 2.45, 36.0f, 0.6f);
  AddCymbal(mix, 2.2, 0.45f, 1.8f);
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

// ---------------------------------------------------------------------------------------------
// The saloon tune: eight bars of 4/4, oom-pah left hand, a swung right-hand melody with a
// third or sixth under its longer notes, and a plucked bass doubling the "oom".

struct Chord {
  std::array<int, 4> Pah;  // the off-beat chord; 0 marks an unused slot
  int Root;                // pitch class
};

constexpr Chord kC{{55, 60, 64, 0}, 0};
constexpr Chord kF{{57, 60, 65, 0}, 5};
constexpr Chord kG7{{55, 59, 62, 65}, 7};
constexpr Chord kA7{{57, 61, 64, 67}, 9};
constexpr Chord kD7{{57, 60, 62, 66}, 2};

struct HalfBar {
  const Chord* Harmony;
  int Bass;  // the "oom", midi
};

constexpr std::array<HalfBar, 16> kLeftHand{{{&kC, 48},
                                             {&kC, 43},
                                             {&kA7, 45},
                                             {&kA7, 40},
                                             {&kD7, 50},
                                             {&kD7, 45},
                                             {&kG7, 43},
                                             {&kG7, 50},
                                             {&kC, 48},
                                             {&kC, 43},
                                             {&kF, 41},
                                             {&kF, 48},
                                             {&kC, 48},
                                             {&kG7, 43},
                                             {&kC, 48},
                                             {&kG7, 50}}};

struct MelodyNote {
  int Bar;
  int Eighth;  // where it starts in the bar
  int Length;  // in eighths
  int Midi;
};

constexpr MelodyNote kMelody[] = {
    {0, 0, 2, 76}, {0, 2, 1, 74}, {0, 3, 1, 72}, {0, 4, 2, 76}, {0, 6, 2, 79}, {1, 0, 3, 81},
    {1, 3, 1, 79}, {1, 4, 2, 76}, {1, 6, 2, 73}, {2, 0, 2, 74}, {2, 2, 2, 78}, {2, 4, 2, 81},
    {2, 6, 2, 78}, {3, 0, 3, 79}, {3, 3, 1, 77}, {3, 4, 2, 74}, {3, 6, 2, 71}, {4, 0, 2, 72},
    {4, 2, 1, 76}, {4, 3, 1, 79}, {4, 4, 2, 84}, {4, 6, 2, 79}, {5, 0, 3, 81}, {5, 3, 1, 79},
    {5, 4, 2, 77}, {5, 6, 2, 81}, {6, 0, 2, 79}, {6, 2, 2, 76}, {6, 4, 2, 74}, {6, 6, 2, 77},
    {7, 0, 2, 76}, {7, 2, 2, 72}, {7, 4, 1, 71}, {7, 5, 1, 72}, {7, 6, 2, 74},
};

constexpr int kBars = 8;
constexpr double kSwing = 0.58;  // the off-beat eighth lands a little late: a lazy shuffle

double EighthTime(int bar, int eighth) {
  const int beat = eighth / 2;
  const double swing = eighth % 2 == 1 ? kSwing : 0.0;
  return (bar * 4 + beat + swing) * kBeat;
}

// The chord tone a third to a sixth under the melody, if the chord has one there.
int HarmonyUnder(int melody, const Chord& chord) {
  for (int below = 3; below <= 9; ++below) {
    const int candidate = melody - below;
    if (candidate % 12 == chord.Root) return candidate;
    for (const int tone : chord.Pah) {
      if (tone != 0 && tone % 12 == candidate % 12) return candidate;
    }
  }
  return 0;
}

struct Band {
  NoteCache piano;
  NoteCache bass;
};

void AddLeftHand(Band& band) {
  for (size_t half = 0; half < kLeftHand.size(); ++half) {
    const HalfBar& half_bar = kLeftHand[half];
    const double oom = static_cast<double>(half) * 2.0 * kBeat;
    band.piano.Play(oom, 0.4, half_bar.Bass, {0.55f, -0.1f});
    band.bass.Play(oom, 0.9, half_bar.Bass - 12, {0.45f, 0.0f});
    for (const int tone : half_bar.Harmony->Pah) {
      if (tone != 0) band.piano.Play(oom + kBeat, 0.22, tone, {0.2f, -0.25f});
    }
  }
}

void AddMelody(NoteCache& piano) {
  for (const MelodyNote& note : kMelody) {
    const double start = EighthTime(note.Bar, note.Eighth);
    const double end = EighthTime(note.Bar, note.Eighth + note.Length);
    const double held = (end - start) * 0.85;
    const bool on_beat = note.Eighth % 2 == 0;
    const float accent = note.Eighth % 4 == 0 ? 0.5f : on_beat ? 0.42f : 0.36f;
    piano.Play(start, held, note.Midi, {accent, 0.2f});
    if (note.Length < 2 || !on_beat) continue;
    const HalfBar& half_bar = kLeftHand[static_cast<size_t>(note.Bar * 2 + note.Eighth / 4)];
    const int harmony = HarmonyUnder(note.Midi, *half_bar.Harmony);
    if (harmony != 0) piano.Play(start, held, harmony, {accent * 0.5f, 0.3f});
  }
}

Pcm MusicSaloon() {
  Mixer mix(At(kBars * 4 * kBeat), true);
  Band band{NoteCache(mix, PianoTake), NoteCache(mix, PluckTake)};
  AddLeftHand(band);
  AddMelody(band.piano);
  return mix.Finish(kPeakDbfs);
}

// ---------------------------------------------------------------------------------------------
// The treasure-hunt tune of the chest-pick bonus: four bars in A minor (the relative minor of
// the saloon's C) in straight eighths, not the saloon's shuffle. A banjo picks a sneaky staccato
// line over a walking bass, muted banjo chords answer on the back beats, and a shaker and a
// brush keep time. The last bar sits on E7, so the loop turns home into its first bar.

constexpr int kHuntBars = 4;
constexpr double kSixteenth = kBeat / 4.0;

struct HuntBar {
  std::array<int, 4> Walk;   // the bass, a note a beat
  std::array<int, 3> Chuck;  // the chord on beats two and four
};

constexpr std::array<HuntBar, kHuntBars> kHuntHarmony{{
    {{45, 48, 52, 49}, {57, 60, 64}},  // Am, C sharp leading up to D
    {{50, 53, 45, 44}, {57, 62, 65}},  // Dm, G sharp leading up to A
    {{45, 43, 42, 41}, {57, 60, 64}},  // Am, walking down to E
    {{40, 44, 47, 44}, {56, 59, 62}},  // E7, whose G sharp leads home to the first A
}};

struct PickedNote {
  int Bar;
  int Sixteenth;  // where it starts in the bar
  int Midi;
};

// The first two bars ask the same question a fourth apart, the third climbs to the top C, and
// the fourth picks its way round the E7 back to the first A.
constexpr PickedNote kHuntTune[] = {
    {0, 0, 69},  {0, 2, 72},  {0, 4, 76},  {0, 6, 74},  {0, 7, 72},  {0, 8, 71},
    {0, 10, 72}, {0, 12, 69}, {1, 0, 74},  {1, 2, 77},  {1, 4, 81},  {1, 6, 79},
    {1, 7, 77},  {1, 8, 76},  {1, 10, 77}, {1, 12, 74}, {2, 0, 72},  {2, 2, 76},
    {2, 4, 81},  {2, 6, 84},  {2, 8, 83},  {2, 9, 81},  {2, 10, 80}, {2, 11, 81},
    {2, 12, 76}, {2, 14, 77}, {3, 0, 76},  {3, 2, 68},  {3, 4, 71},  {3, 6, 74},
    {3, 8, 77},  {3, 9, 76},  {3, 10, 74}, {3, 11, 71}, {3, 12, 68}, {3, 14, 71},
};

constexpr double kBanjoRing = 0.3;   // every picked note, long or short: a banjo does not sustain
constexpr double kChuckRing = 0.12;  // the chords are muted by the picking hand
constexpr double kStrum = 0.008;     // between the strings of a strummed chord

double SixteenthTime(int bar, int sixteenth) {
  return bar * 4 * kBeat + sixteenth * kSixteenth;
}

// A shaker's grain of beads, and a brush's swish across the snare head.
std::vector<float> ShakerTake(uint32_t seed) {
  Noise noise(seed);
  Resonator beads(5500.0f, 0.7f);
  Strike level(0.012f, 0.07f);
  return synth::RenderTake(At(0.085),
                           [=]() mutable { return beads.HighPass(noise.Next()) * level.Next(); });
}

std::vector<float> BrushTake() {
  Noise noise(903);
  Resonator head(2600.0f, 0.5f);
  Strike level(0.02f, 0.2f);
  return synth::RenderTake(At(0.22),
                           [=]() mutable { return head.BandPass(noise.Next()) * level.Next(); });
}

void AddHuntBeat(Mixer& mix) {
  const std::array<std::vector<float>, 2> shakes{ShakerTake(901), ShakerTake(902)};
  const std::vector<float> brush = BrushTake();
  for (int eighth = 0; eighth < kHuntBars * 8; ++eighth) {
    const bool off_beat = eighth % 2 == 1;
    mix.AddTake(At(eighth * kBeat / 2.0), shakes[off_beat ? 1 : 0], {off_beat ? 0.5f : 0.3f, 0.4f});
  }
  for (int beat = 1; beat < kHuntBars * 4; beat += 2) {
    mix.AddTake(At(beat * kBeat), brush, {0.75f, -0.2f});
  }
}

void AddHuntBand(NoteCache& banjo, NoteCache& bass) {
  for (int bar = 0; bar < kHuntBars; ++bar) {
    const HuntBar& harmony = kHuntHarmony[static_cast<size_t>(bar)];
    for (int beat = 0; beat < 4; ++beat) {
      const double at = (bar * 4 + beat) * kBeat;
      bass.Play(at, 0.55, harmony.Walk[static_cast<size_t>(beat)], {0.55f, 0.0f});
      if (beat % 2 == 0) continue;
      for (size_t string = 0; string < harmony.Chuck.size(); ++string) {
        banjo.Play(at + kStrum * static_cast<double>(string), kChuckRing, harmony.Chuck[string],
                   {0.28f, -0.35f});
      }
    }
  }
  for (const PickedNote& note : kHuntTune) {
    const float accent = note.Sixteenth % 8 == 0 ? 0.5f : note.Sixteenth % 4 == 0 ? 0.42f : 0.34f;
    banjo.Play(SixteenthTime(note.Bar, note.Sixteenth), kBanjoRing, note.Midi, {accent, 0.25f});
  }
}

Pcm MinigameMusic() {
  Mixer mix(At(kHuntBars * 4 * kBeat), true);
  NoteCache banjo(mix, BanjoTake);
  NoteCache bass(mix, PluckTake);
  AddHuntBand(banjo, bass);
  AddHuntBeat(mix);
  return mix.Finish(kPeakDbfs);
}

// The bonus game's send-off, a small cousin of the big-win fanfares: the banjo and a chime run
// up out of the tune's A minor over a snare roll and land on a C major chord of brass, strummed
// banjo and chimes, with a timpani and a cymbal.
Pcm MinigameEnd() {
  constexpr double kLand = 0.5;
  constexpr std::array<float, 8> kRun{69.0f, 71.0f, 72.0f, 74.0f, 76.0f, 77.0f, 79.0f, 83.0f};
  Mixer mix(At(2.2), false);
  for (size_t i = 0; i < kRun.size(); ++i) {
    const double at = kSixteenth / 2.0 * static_cast<double>(i);
    const float pan = -0.35f + 0.1f * static_cast<float>(i);
    mix.AddTake(At(at), BanjoTake(kRun[i], At(0.2)), {0.45f, pan});
    AddChime(mix, at, kRun[i] + 12.0f, 0.2f, {0.16f, -pan});
  }
  AddSnareRoll(mix, 0.0, kLand, 0.1f, 0.35f);
  AddBrassChord(mix, kLand, 1.0f, std::array{60.0f, 64.0f, 67.0f, 72.0f}, 0.4f);
  constexpr std::array<float, 4> kStrummed{60.0f, 64.0f, 67.0f, 72.0f};
  for (size_t i = 0; i < kStrummed.size(); ++i) {
    mix.AddTake(At(kLand + 0.015 * static_cast<double>(i)), BanjoTake(kStrummed[i], At(0.45)),
                {0.28f, 0.2f});
  }
  constexpr std::array<float, 4> kSparkle{84.0f, 88.0f, 91.0f, 96.0f};
  for (size_t i = 0; i < kSparkle.size(); ++i) {
    AddChime(mix, kLand + 0.05 * static_cast<double>(i), kSparkle[i], 0.6f,
             {0.2f, -0.3f + 0.2f * static_cast<float>(i)});
  }
  AddTimpani(mix, kLand, 36.0f, 0.8f);
  AddCymbal(mix, kLand, 0.3f, 1.6f);
  return mix.Finish(kPeakDbfs);
}

// ---------------------------------------------------------------------------------------------
// The jingle of the game's own advert: four bars in C major, straight eighths, pushier than the
// saloon's lazy shuffle. A whistled hook rides over a banjo rolling the chords, a tuba and
// strummed chords keep an oom-pah, brushes swish every eighth and hand claps land on two and
// four. Bar four is the sales pitch's turnaround: two brass stabs on G7, the last ringing over
// the bar line into the first C.

constexpr int kJingleBars = 4;
constexpr double kEighth = kBeat / 2.0;

struct JingleHalfBar {
  std::array<int, 3> Roll;  // the banjo's three strings, low to high
  std::array<int, 3> Pah;   // the strummed chord on the off-beat
  int Oom;                  // the tuba on the beat
};

// C | F | C Am | Dm G7, a half bar a row.
constexpr std::array<JingleHalfBar, 2 * kJingleBars> kJingleHarmony{{
    {{64, 67, 72}, {55, 60, 64}, 48},
    {{64, 67, 72}, {55, 60, 64}, 43},
    {{65, 69, 72}, {57, 60, 65}, 41},
    {{65, 69, 72}, {57, 60, 65}, 48},
    {{64, 67, 72}, {55, 60, 64}, 48},
    {{64, 69, 72}, {57, 60, 64}, 45},
    {{65, 69, 74}, {57, 62, 65}, 50},
    {{65, 71, 74}, {59, 62, 65}, 43},
}};

// Which string the banjo picks on each eighth of a bar: low-middle-high twice and low-high, so
// the low string's accents fall 3 + 3 + 2, the bounce of the riff.
constexpr std::array<size_t, 8> kRollStrings{0, 1, 2, 0, 1, 2, 0, 2};

struct WhistledNote {
  int Bar;
  int Eighth;  // where it starts in the bar
  int Length;  // in eighths
  int Midi;
};

// The hook climbs the C chord to a held top note, says it again a step higher on F, skips back
// down through C and A minor, and steps down over Dm to the G7's B and D, leaving the bar's last
// beat to the brass.
constexpr WhistledNote kJingleHook[] = {
    {0, 0, 1, 79}, {0, 1, 1, 84}, {0, 2, 1, 88}, {0, 3, 2, 91}, {0, 5, 1, 88}, {0, 6, 2, 84},
    {1, 0, 1, 81}, {1, 1, 1, 84}, {1, 2, 1, 89}, {1, 3, 2, 93}, {1, 5, 1, 91}, {1, 6, 1, 89},
    {1, 7, 1, 88}, {2, 0, 1, 88}, {2, 1, 1, 91}, {2, 2, 1, 88}, {2, 3, 1, 84}, {2, 4, 1, 81},
    {2, 5, 1, 84}, {2, 6, 2, 88}, {3, 0, 1, 89}, {3, 1, 1, 88}, {3, 2, 1, 86}, {3, 3, 1, 81},
    {3, 4, 1, 83}, {3, 5, 1, 86},
};

constexpr float kWhistleRelease = 0.06f;
constexpr float kTubaRelease = 0.08f;

// A whistle: a near-pure tone, with a breath of its octave, scooping up into each note from a
// little below, a vibrato that grows while the note is held, and air hissing around the pitch.
std::vector<float> WhistleTake(float midi, int held_frames) {
  const float hz = MidiToHz(midi);
  const float held = static_cast<float>(held_frames) / synth::kRate;
  Sine tone(hz);
  Sine octave(2.0f * hz);
  Glide scoop(synth::CentsToRatio(-120.0f), 1.0f, 0.035f, synth::kControlRate);
  Sine vibrato(6.0f, 0.0f, synth::kControlRate);
  Glide vibrato_depth(0.001f, 0.009f, std::max(held, 0.1f), synth::kControlRate);
  Noise air(static_cast<uint32_t>(midi * 131.0f) + 29u);
  Resonator breath(hz, 4.0f);
  Adsr level({.Attack = 0.012f, .Decay = 0.1f, .Sustain = 0.8f, .Release = kWhistleRelease}, held);
  ControlRate control;
  return synth::RenderTake(held_frames + At(kWhistleRelease), [=]() mutable {
    if (control.Tick()) {
      const float bend = scoop.Next() * (1.0f + vibrato_depth.Next() * vibrato.Next());
      tone.SetFrequency(hz * bend);
      octave.SetFrequency(2.0f * hz * bend);
    }
    const float pitched = tone.Next() + 0.08f * octave.Next();
    return (pitched + 0.12f * breath.BandPass(air.Next())) * level.Next();
  });
}

// The tuba's "oom": two saws a few cents apart, tongued short, under a low-pass that flares on
// the attack (a soft blat) and closes to a round tone, with a small scoop up into pitch.
std::vector<float> TubaTake(float midi, int held_frames) {
  const float hz = MidiToHz(midi);
  const float detune = synth::CentsToRatio(6.0f);
  Saw bell(hz, 0.0f);
  Saw second(hz * detune, 0.4f);
  Glide scoop(0.96f, 1.0f, 0.03f, synth::kControlRate);
  Strike blat(0.015f, 0.25f, synth::kControlRate);
  Resonator tone(hz * 6.0f, 0.9f);
  Adsr level({.Attack = 0.015f, .Decay = 0.15f, .Sustain = 0.6f, .Release = kTubaRelease},
             static_cast<float>(held_frames) / synth::kRate);
  ControlRate control;
  return synth::RenderTake(held_frames + At(kTubaRelease), [=]() mutable {
    if (control.Tick()) {
      const float bend = scoop.Next();
      bell.SetFrequency(hz * bend);
      second.SetFrequency(hz * bend * detune);
      tone.Tune(hz * (2.5f + 5.0f * blat.Next()), 0.9f);
    }
    return tone.LowPass(bell.Next() + second.Next()) * level.Next();
  });
}

// A hand clap: the palms meet unevenly, so a few slaps of band-passed noise a few milliseconds
// apart, then the short ring of the room after the last.
std::vector<float> ClapTake(uint32_t seed) {
  constexpr int kSlaps = 4;
  const int gap = At(0.0085);
  const int last_slap = gap * (kSlaps - 1);
  const float slap_fall = std::pow(0.001f, 1.0f / (0.012f * synth::kRate));
  const float room_fall = std::pow(0.001f, 1.0f / (0.14f * synth::kRate));
  Noise noise(seed);
  Resonator palms(1200.0f, 1.4f);
  float level = 0.0f;
  int frame = 0;
  return synth::RenderTake(last_slap + At(0.15), [=]() mutable {
    if (frame <= last_slap && frame % gap == 0) level = 1.0f;
    level *= frame < last_slap ? slap_fall : room_fall;
    ++frame;
    return palms.BandPass(noise.Next()) * level;
  });
}

void AddJingleBeat(Mixer& mix) {
  const std::vector<float> brush = BrushTake();
  const std::array<std::vector<float>, 2> hands{ClapTake(931), ClapTake(932)};
  for (int eighth = 0; eighth < kJingleBars * 8; ++eighth) {
    const bool off_beat = eighth % 2 == 1;
    mix.AddTake(At(eighth * kEighth), brush, {off_beat ? 0.32f : 0.2f, -0.25f});
  }
  // Two people clapping, one a hair behind the other.
  for (int beat = 1; beat < kJingleBars * 4; beat += 2) {
    mix.AddTake(At(beat * kBeat), hands[0], {0.45f, -0.3f});
    mix.AddTake(At(beat * kBeat + 0.006), hands[1], {0.4f, 0.35f});
  }
}

struct JingleBand {
  NoteCache whistle;
  NoteCache banjo;
  NoteCache tuba;
  NoteCache strum;
};

void AddJingleOomPah(JingleBand& band) {
  for (size_t half = 0; half < kJingleHarmony.size(); ++half) {
    const JingleHalfBar& harmony = kJingleHarmony[half];
    const double oom = static_cast<double>(half) * 2.0 * kBeat;
    band.tuba.Play(oom, 0.3, harmony.Oom, {0.8f, 0.0f});
    for (size_t string = 0; string < harmony.Pah.size(); ++string) {
      band.strum.Play(oom + kBeat + kStrum * static_cast<double>(string), 0.18, harmony.Pah[string],
                      {0.2f, -0.35f});
    }
    for (int eighth = 0; eighth < 4; ++eighth) {
      const size_t slot = half % 2 * 4 + static_cast<size_t>(eighth);
      const bool accent = slot == 0 || slot == 3 || slot == 6;
      band.banjo.Play(oom + eighth * kEighth, kBanjoRing, harmony.Roll[kRollStrings[slot]],
                      {accent ? 0.38f : 0.27f, 0.35f});
    }
  }
}

void AddJingleHook(NoteCache& whistle) {
  for (const WhistledNote& note : kJingleHook) {
    const double start = (note.Bar * 8 + note.Eighth) * kEighth;
    const double held = note.Length * kEighth * 0.8;
    const float accent = note.Eighth % 2 == 0 ? 0.42f : 0.37f;
    whistle.Play(start, held, note.Midi, {accent, 0.05f});
  }
}

Pcm AdJingle() {
  constexpr double kLength = kJingleBars * 4 * kBeat;
  Mixer mix(At(kLength), true);
  JingleBand band{NoteCache(mix, WhistleTake), NoteCache(mix, BanjoTake), NoteCache(mix, TubaTake),
                  NoteCache(mix, PluckTake)};
  AddJingleOomPah(band);
  AddJingleHook(band.whistle);
  AddJingleBeat(mix);
  constexpr std::array kStab{55.0f, 62.0f, 65.0f, 71.0f};  // G7: the turn home
  AddBrassChord(mix, kLength - 2 * kEighth, 0.08f, kStab, 0.32f);
  AddBrassChord(mix, kLength - kEighth, 0.15f, kStab, 0.38f);
  return mix.Finish(kPeakDbfs);
}

// ---------------------------------------------------------------------------------------------
// The title tune, the game's opening: eight bars in C, straight eighths, borrowing the B flat
// chord of the flat seventh for the sound of the open range (C | B flat | F | C | Am | Em | F G |
// G G7). Hooves gallop under it, da-da-DUM on every beat, with a bass drum on the first and third;
// a plucked bass trots root and fifth; an open guitar strums the chord every half bar; and a
// twangy guitar with an amplifier's tremolo and a slapback echo sings the tune, not the saloon's
// piano or the chest hunt's banjo. The last bar's low D picks up into the first bar's G.

constexpr int kTitleBars = 8;
constexpr double kSlapback = kSixteenth;  // the echo answers a sixteenth later
constexpr float kTwangRelease = 0.1f;

struct TitleHalfBar {
  std::array<int, 3> Strum;  // the open chord, low string to high
  int Root;                  // the bass on the half bar's first beat
  int Fifth;                 // and on its second
};

constexpr TitleHalfBar kTitleC{{48, 55, 64}, 36, 43};
constexpr TitleHalfBar kTitleBFlat{{46, 53, 62}, 34, 41};
constexpr TitleHalfBar kTitleF{{48, 53, 57}, 41, 36};
constexpr TitleHalfBar kTitleAm{{45, 52, 60}, 45, 40};
constexpr TitleHalfBar kTitleEm{{47, 52, 55}, 40, 47};
constexpr TitleHalfBar kTitleG{{43, 50, 59}, 43, 38};
constexpr TitleHalfBar kTitleG7{{43, 53, 59}, 43, 38};

constexpr std::array<const TitleHalfBar*, 2 * kTitleBars> kTitleHarmony{
    &kTitleC,  &kTitleC,  &kTitleBFlat, &kTitleBFlat, &kTitleF, &kTitleF, &kTitleC, &kTitleC,
    &kTitleAm, &kTitleAm, &kTitleEm,    &kTitleEm,    &kTitleF, &kTitleG, &kTitleG, &kTitleG7,
};

// The tune leaps from G up to the top C, falls through the B flat chord, climbs the F chord back
// and rests on G; then reaches the high E over A minor, comes down over E minor, walks F to G,
// and drops from the top D to the low one.
constexpr MelodyNote kTitleTune[] = {
    {0, 0, 3, 67}, {0, 3, 1, 64}, {0, 4, 4, 72}, {1, 0, 3, 70}, {1, 3, 1, 69}, {1, 4, 2, 65},
    {1, 6, 2, 62}, {2, 0, 3, 65}, {2, 3, 1, 67}, {2, 4, 2, 69}, {2, 6, 2, 72}, {3, 0, 6, 67},
    {3, 6, 1, 64}, {3, 7, 1, 67}, {4, 0, 3, 69}, {4, 3, 1, 72}, {4, 4, 4, 76}, {5, 0, 2, 74},
    {5, 2, 2, 71}, {5, 4, 3, 67}, {5, 7, 1, 64}, {6, 0, 2, 65}, {6, 2, 2, 69}, {6, 4, 2, 67},
    {6, 6, 2, 71}, {7, 0, 4, 74}, {7, 4, 2, 71}, {7, 6, 2, 62},
};

// The twang: a bright string picked hard near the bridge (a narrow pulse over a plain saw, made
// of two saws a little out of step, as the banjo's), so its resonant low-pass opens wide and
// drops fast; the pick bends the pitch a few cents sharp for an instant, the amplifier's tremolo
// throbs, and on long notes the vibrato bar eases in.
std::vector<float> TwangTake(float midi, int held_frames) {
  constexpr float kQ = 2.6f;
  const float hz = MidiToHz(midi);
  const float held = static_cast<float>(held_frames) / synth::kRate;
  Saw string(hz, 0.0f);
  Saw shadow(hz, 0.22f);
  const float bright = std::min(hz * 11.0f, 9000.0f);
  Resonator tone(bright, kQ);
  Glide cutoff(bright, hz * 2.4f, 0.25f, synth::kControlRate);
  Glide pick(synth::CentsToRatio(20.0f), 1.0f, 0.035f, synth::kControlRate);
  Sine tremolo(5.5f, 0.0f, synth::kControlRate);
  Sine vibrato(5.0f, 0.25f, synth::kControlRate);
  Glide vibrato_depth(0.0003f, 0.005f, std::max(held, 0.1f), synth::kControlRate);
  Adsr level({.Attack = 0.002f, .Decay = 0.9f, .Sustain = 0.4f, .Release = kTwangRelease}, held);
  ControlRate control;
  float throb = 1.0f;
  return synth::RenderTake(held_frames + At(kTwangRelease), [=]() mutable {
    if (control.Tick()) {
      const float bend = hz * pick.Next() * (1.0f + vibrato_depth.Next() * vibrato.Next());
      string.SetFrequency(bend);
      shadow.SetFrequency(bend);
      tone.Tune(cutoff.Next(), kQ);
      throb = 1.0f + 0.2f * tremolo.Next();
    }
    return tone.LowPass(1.6f * string.Next() - shadow.Next()) * level.Next() * throb;
  });
}

// A hoof on hard ground: a hollow knock (two resonances of the hoof rung by a click) and the
// grit it kicks up.
std::vector<float> HoofTake(float pitch, uint32_t seed) {
  Noise noise(seed);
  Resonator hollow(pitch, 8.0f);
  Resonator edge(pitch * 2.4f, 6.0f);
  Resonator grit(4200.0f, 0.8f);
  Strike click(0.0004f, 0.01f);
  Strike dust(0.001f, 0.045f);
  return synth::RenderTake(At(0.1), [=]() mutable {
    const float n = noise.Next();
    const float hit = n * click.Next();
    // The resonances pass only a sliver of the click, so they are lifted to stand beside the band.
    return 26.0f * hollow.BandPass(hit) + 13.0f * edge.BandPass(hit) +
           2.5f * grit.BandPass(n) * dust.Next();
  });
}

// A bass drum, felt more than heard: a head falling in pitch and the slap of the beater.
std::vector<float> BassDrumTake() {
  Sine head(96.0f);
  Glide pitch(96.0f, 56.0f, 0.1f);
  Strike boom(0.001f, 0.45f);
  Noise noise(941);
  Resonator beater(420.0f, 1.2f);
  Strike slap(0.0005f, 0.03f);
  return synth::RenderTake(At(0.45), [=]() mutable {
    head.SetFrequency(pitch.Next());
    return head.Next() * boom.Next() + 0.3f * beater.BandPass(noise.Next()) * slap.Next();
  });
}

struct GallopKit {
  std::array<std::vector<float>, 3> Hooves;
};

GallopKit MakeGallop() {
  return {{HoofTake(720.0f, 951), HoofTake(820.0f, 952), HoofTake(640.0f, 953)}};
}

// Da-da-DUM: two sixteenths and the accented third hoof, starting at `start`.
void AddGallop(Mixer& mix, const GallopKit& kit, double start, float gain) {
  constexpr std::array<float, 3> kAccents{0.55f, 0.5f, 1.0f};
  constexpr std::array<float, 3> kPans{-0.3f, -0.2f, -0.25f};
  for (size_t hoof = 0; hoof < kit.Hooves.size(); ++hoof) {
    mix.AddTake(At(start + kSixteenth * static_cast<double>(hoof)), kit.Hooves[hoof],
                {gain * kAccents[hoof], kPans[hoof]});
  }
}

// A chord strummed down from its low string, a few milliseconds a string.
void AddStrum(NoteCache& guitar, double start, double ring, std::span<const int> strings,
              float gain) {
  for (size_t string = 0; string < strings.size(); ++string) {
    guitar.Play(start + 0.012 * static_cast<double>(string), ring, strings[string],
                {gain, -0.35f + 0.1f * static_cast<float>(string)});
  }
}

// The twang and its slapback, the echo softer and across the stereo field.
void AddTwang(NoteCache& twang, double start, double held, int midi, float gain) {
  twang.Play(start, held, midi, {gain, 0.2f});
  twang.Play(start + kSlapback, held, midi, {gain * 0.3f, -0.45f});
}

struct TitleBand {
  NoteCache twang;
  NoteCache guitar;
  NoteCache bass;
};

void AddTitleRhythm(Mixer& mix, TitleBand& band) {
  const GallopKit gallop = MakeGallop();
  const std::vector<float> drum = BassDrumTake();
  for (int beat = 0; beat < kTitleBars * 4; ++beat) {
    const double at = beat * kBeat;
    AddGallop(mix, gallop, at, beat % 2 == 0 ? 0.42f : 0.34f);
    if (beat % 4 == 0) mix.AddTake(At(at), drum, {0.7f, 0.0f});
    if (beat % 4 == 2) mix.AddTake(At(at), drum, {0.4f, 0.0f});
  }
  for (size_t half = 0; half < kTitleHarmony.size(); ++half) {
    const TitleHalfBar& harmony = *kTitleHarmony[half];
    const double at = static_cast<double>(half) * 2.0 * kBeat;
    band.bass.Play(at, 0.45, harmony.Root, {0.6f, 0.0f});
    band.bass.Play(at + kBeat, 0.45, harmony.Fifth, {0.5f, 0.0f});
    AddStrum(band.guitar, at, 0.5, harmony.Strum, half % 2 == 0 ? 0.3f : 0.22f);
  }
}

void AddTitleTune(NoteCache& twang) {
  for (const MelodyNote& note : kTitleTune) {
    const double start = (note.Bar * 8 + note.Eighth) * kEighth;
    const double held = note.Length * kEighth * 0.9;
    const float accent = note.Eighth % 4 == 0 ? 0.38f : note.Eighth % 2 == 0 ? 0.33f : 0.3f;
    AddTwang(twang, start, held, note.Midi, accent);
  }
}

Pcm MusicTitle() {
  Mixer mix(At(kTitleBars * 4 * kBeat), true);
  TitleBand band{NoteCache(mix, TwangTake), NoteCache(mix, PluckTake), NoteCache(mix, PluckTake)};
  AddTitleRhythm(mix, band);
  AddTitleTune(band.twang);
  return mix.Finish(kPeakDbfs);
}

// The title's send-off as the game starts, a one-shot: F and G for an eighth each, then home to
// a ringing C, the gallop landing with it and the bass drum under it; the twang climbs A, B to
// the C, doubled an octave down.
Pcm MusicTitleEnd() {
  constexpr double kHome = 2.0 * kEighth;
  Mixer mix(At(1.9), false);
  TitleBand band{NoteCache(mix, TwangTake), NoteCache(mix, PluckTake), NoteCache(mix, PluckTake)};
  AddStrum(band.guitar, 0.0, 0.3, kTitleF.Strum, 0.3f);
  AddStrum(band.guitar, kEighth, 0.3, kTitleG.Strum, 0.3f);
  constexpr std::array kHomeChord{36, 48, 55, 60, 64};
  AddStrum(band.guitar, kHome, 1.4, kHomeChord, 0.3f);
  band.bass.Play(0.0, 0.25, 41, {0.6f, 0.0f});
  band.bass.Play(kEighth, 0.25, 43, {0.6f, 0.0f});
  band.bass.Play(kHome, 1.4, 36, {0.75f, 0.0f});
  AddTwang(band.twang, 0.0, 0.2, 69, 0.34f);
  AddTwang(band.twang, kEighth, 0.2, 71, 0.34f);
  AddTwang(band.twang, kHome, 1.05, 72, 0.42f);
  AddTwang(band.twang, kHome, 1.05, 60, 0.24f);
  AddGallop(mix, MakeGallop(), kHome - 2.0 * kSixteenth, 0.45f);
  mix.AddTake(At(kHome), BassDrumTake(), {0.9f, 0.0f});
  return mix.Finish(kPeakDbfs);
}

// ---------------------------------------------------------------------------------------------

struct ClipRecipe {
  std::string_view Name;
  Pcm (*Make)();
};

constexpr ClipRecipe kClips[] = {
    {"button_click", ButtonClick},
    {"reels_spin_loop", ReelsSpinLoop},
    {"reels_spin_end", ReelsSpinEnd},
    {"reel_stop", ReelStop},
    {"line_win", LineWin},
    {"multi_line_win", MultiLineWin},
    {"voice_yeehaw", VoiceYeehaw},
    {"voice_giddyup", VoiceGiddyup},
    {"voice_howdy", VoiceHowdy},
    {"bigwin_big", BigWinBig},
    {"bigwin_huge", BigWinHuge},
    {"bigwin_epic", BigWinEpic},
    {"move_up", MoveUp},
    {"music_saloon", MusicSaloon},
    {"minigame_music", MinigameMusic},
    {"minigame_end", MinigameEnd},
    {"chest_open", ChestOpen},
    {"chest_select", ChestSelect},
    {"blip", Blip},
    {"voice_eureka", VoiceEureka},
    {"voice_yippee", VoiceYippee},
    {"coffin_open", CoffinOpen},
    {"ad_jingle", AdJingle},
    {"music_title", MusicTitle},
    {"music_title_end", MusicTitleEnd},
};

constexpr auto kClipNames = [] {
  std::array<std::string_view, std::size(kClips)> names{};
  for (size_t i = 0; i < names.size(); ++i) names[i] = kClips[i].Name;
  return names;
}();

}  // namespace

std::span<const std::string_view> ClipNames() {
  return kClipNames;
}

std::optional<Pcm> SynthesizeClip(std::string_view name) {
  for (const ClipRecipe& clip : kClips) {
    if (clip.Name == name) return clip.Make();
  }
  return std::nullopt;
}

const engine::ClipBank& Bank() {
  class SynthesizedBank final : public engine::ClipBank {
   public:
    std::span<const std::string_view> ClipNames() const override { return sounds::ClipNames(); }
    std::optional<Pcm> Make(std::string_view name) const override { return SynthesizeClip(name); }
  };
  static const SynthesizedBank bank;
  return bank;
}

}  // namespace sounds
