// The saloon tune, the music of the machine: eight bars of 4/4, an oom-pah left hand on the
// honky-tonk piano, a swung right-hand melody with a third or sixth under its longer notes, and
// a plucked bass doubling the "oom". A loop of 32 beats.
//
// Rules it keeps (instruments.h): C major at 120 bpm; the piano's hammers have fixed seeds;
// levels are relative, the peak set at the end by Finish(kPeakDbfs).
#include <array>
#include <cstddef>

#include "sounds/music.h"
#include "sounds/recipes.h"

namespace sounds::recipes {

namespace {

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

}  // namespace

Pcm MusicSaloon() {
  Mixer mix(At(kBars * 4 * kBeat), true);
  Band band{NoteCache(mix, PianoTake), NoteCache(mix, PluckTake)};
  AddLeftHand(band);
  AddMelody(band.piano);
  return mix.Finish(kPeakDbfs);
}

}  // namespace sounds::recipes
