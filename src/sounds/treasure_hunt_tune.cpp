// The treasure-hunt tune of the chest-pick bonus and its send-off.
//
// The tune: four bars in A minor (the relative minor of the saloon's C) in straight eighths,
// not the saloon's shuffle. A banjo picks a sneaky staccato line over a walking bass, muted
// banjo chords answer on the back beats, and a shaker and a brush keep time. The last bar sits
// on E7, so the loop turns home into its first bar.
//
// Rules it keeps (instruments.h): 120 bpm, a loop of 16 beats; the shaker and the brush have
// fixed seeds; levels are relative, the peak set at the end by Finish(kPeakDbfs).
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sounds/music.h"
#include "sounds/recipes.h"

namespace sounds::recipes {

namespace {

constexpr int kHuntBars = 4;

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

constexpr double kChuckRing = 0.12;  // the chords are muted by the picking hand

double SixteenthTime(int bar, int sixteenth) {
  return bar * 4 * kBeat + sixteenth * kSixteenth;
}

// A shaker's grain of beads.
std::vector<float> ShakerTake(uint32_t seed) {
  Noise noise(seed);
  Resonator beads(5500.0f, 0.7f);
  Strike level(0.012f, 0.07f);
  return synth::RenderTake(At(0.085),
                           [=]() mutable { return beads.HighPass(noise.Next()) * level.Next(); });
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

}  // namespace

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

}  // namespace sounds::recipes
