// The title tune, the game's opening, and its send-off as the game starts.
//
// The tune: eight bars in C, straight eighths, borrowing the B flat chord of the flat seventh
// for the sound of the open range (C | B flat | F | C | Am | Em | F G | G G7). Hooves gallop
// under it, da-da-DUM on every beat, with a bass drum on the first and third; a plucked bass
// trots root and fifth; an open guitar strums the chord every half bar; and a twangy guitar with
// an amplifier's tremolo and a slapback echo sings the tune, not the saloon's piano or the chest
// hunt's banjo. The last bar's low D picks up into the first bar's G.
//
// Rules it keeps (instruments.h): C major at 120 bpm, a loop of 32 beats; the hooves and the
// bass drum have fixed seeds; levels are relative, the peak set at the end by Finish(kPeakDbfs).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "sounds/music.h"
#include "sounds/recipes.h"

namespace sounds::recipes {

namespace {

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

}  // namespace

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

}  // namespace sounds::recipes
