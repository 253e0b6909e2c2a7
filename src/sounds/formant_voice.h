// The formant voice the spoken words are made with: a buzzy source through three vowel
// formants, the pitch, vowel, loudness and breath moving between keys in time with the
// syllables of the word, and a saloon's slapback off the walls for width.
//
// Rules it keeps (instruments.h): the breath noise has a fixed seed, so a word sounds the same
// on every run; Voice() finishes the clip at kPeakDbfs, a one-shot that starts and ends at
// silence.
#pragma once

#include <span>

#include "sounds/synth.h"

namespace sounds {

struct Vowel {
  float F1;
  float F2;
  float F3;
};

inline constexpr Vowel kEe{270.0f, 2290.0f, 3010.0f};
inline constexpr Vowel kIh{390.0f, 1990.0f, 2550.0f};
inline constexpr Vowel kAh{730.0f, 1090.0f, 2440.0f};
inline constexpr Vowel kAw{570.0f, 840.0f, 2410.0f};
inline constexpr Vowel kUh{640.0f, 1190.0f, 2390.0f};
inline constexpr Vowel kOo{440.0f, 1020.0f, 2240.0f};
inline constexpr Vowel kOoh{300.0f, 870.0f, 2240.0f};  // the rounder "oo" of "you"
// An "r": the third formant drops to meet the second.
inline constexpr Vowel kEr{420.0f, 1300.0f, 1650.0f};

struct VoiceKey {
  float Time;
  float Pitch;  // Hz
  Vowel Shape;
  float Loudness;
  float Breath;  // share of breath noise in the source: the "h", a released "p"
};

// The word the keys speak, from the first key's time to the last's; the keys are in time order.
Pcm Voice(std::span<const VoiceKey> keys);

}  // namespace sounds
