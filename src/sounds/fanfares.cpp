// The big-win fanfares, big, huge and epic: a bugle pickup, then brass chords over timpani, a
// snare roll and cymbals, longer and higher-reaching as the win grows.
//
// Rules it keeps (instruments.h): C major at 120 bpm, in the key of the saloon tune they play
// over; the snare and cymbals have fixed seeds; levels are relative, the peak set at the end by
// Finish(kPeakDbfs).
#include <array>
#include <cstddef>

#include "sounds/instruments.h"
#include "sounds/recipes.h"

namespace sounds::recipes {

namespace {

// The bugle call every fanfare opens with: a triplet climbing to the chord.
void AddPickup(Mixer& mix) {
  constexpr std::array<float, 3> kNotes{67.0f, 72.0f, 76.0f};
  for (size_t i = 0; i < kNotes.size(); ++i) {
    AddBrass(mix, 0.15 * static_cast<double>(i), 0.11f, kNotes[i], {0.55f, 0.1f});
  }
  AddSnareRoll(mix, 0.0, 0.45, 0.15f, 0.45f);
}

}  // namespace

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

}  // namespace sounds::recipes
