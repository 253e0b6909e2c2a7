// What the tunes share: the grid their notes sit on and how their instruments are played.
//
// Rules it keeps (instruments.h): 120 bpm in 4/4, so a bar is four beats (kBeat) and a loop of
// whole bars lasts whole beats.
#pragma once

#include "sounds/instruments.h"

namespace sounds::recipes {

inline constexpr double kEighth = kBeat / 2.0;
inline constexpr double kSixteenth = kBeat / 4.0;

// Every picked note rings this long, long or short: a banjo does not sustain.
inline constexpr double kBanjoRing = 0.3;
inline constexpr double kStrum = 0.008;  // between the strings of a strummed chord

struct MelodyNote {
  int Bar;
  int Eighth;  // where it starts in the bar
  int Length;  // in eighths
  int Midi;
};

}  // namespace sounds::recipes
