// The jingle of the game's own advert: four bars in C major, straight eighths, pushier than the
// saloon's lazy shuffle. A whistled hook rides over a banjo rolling the chords, a tuba and
// strummed chords keep an oom-pah, brushes swish every eighth and hand claps land on two and
// four. Bar four is the sales pitch's turnaround: two brass stabs on G7, the last ringing over
// the bar line into the first C.
//
// Rules it keeps (instruments.h): C major at 120 bpm, a loop of 16 beats; the whistle's air and
// the claps have fixed seeds; levels are relative, the peak set at the end by Finish(kPeakDbfs).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sounds/music.h"
#include "sounds/recipes.h"

namespace sounds::recipes {

namespace {

constexpr int kJingleBars = 4;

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

}  // namespace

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

}  // namespace sounds::recipes
