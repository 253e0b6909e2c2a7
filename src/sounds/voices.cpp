// The spoken words: yeehaw, giddyup and howdy on the reels, eureka and yippee in the chest hunt,
// each a list of keys for the formant voice (formant_voice.h).
//
// Rules it keeps (instruments.h): the voice's breath has a fixed seed; levels are relative, the
// peak set at the end by Finish(kPeakDbfs).
#include <array>

#include "sounds/formant_voice.h"
#include "sounds/recipes.h"

namespace sounds::recipes {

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

}  // namespace sounds::recipes
