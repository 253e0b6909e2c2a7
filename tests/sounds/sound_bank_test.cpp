// The sound bank: every clip it names is stereo, audible, below full scale and made the same
// each time; one-shots are short and start and end at silence, loops last whole beats and join
// without a jump. Then the rules of the kit it is written with: the mixer and the resonator.
#include "sounds/sound_bank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sounds/synth.h"

namespace sounds {
namespace {

constexpr int kBeatFrames = kSampleRate / 2;  // the game's tempo is 120 bpm
constexpr int kLoudestAllowed = 32766;        // never full scale, either way
constexpr size_t kMostMusicBytes = 4'000'000;
// A one-shot is longer than a click's few hundredths of a second and shorter than a fanfare's
// few seconds; a loop is a whole number of beats of at most 16 s.
constexpr double kShortestOneShot = 0.04;
constexpr double kLongestOneShot = 5.0;
constexpr double kLongestLoop = 16.0;

int Frames(const Pcm& pcm) {
  return static_cast<int>(pcm.Samples.size() / 2);
}

double Seconds(const Pcm& pcm) {
  return static_cast<double>(Frames(pcm)) / kSampleRate;
}

int Peak(const Pcm& pcm) {
  int peak = 0;
  for (const int16_t sample : pcm.Samples) peak = std::max(peak, std::abs(int{sample}));
  return peak;
}

double Rms(const std::vector<int16_t>& samples) {
  double sum = 0.0;
  for (const int16_t sample : samples) sum += static_cast<double>(sample) * sample;
  return std::sqrt(sum / static_cast<double>(samples.size()));
}

double Dbfs(double level) {
  return 20.0 * std::log10(level / 32768.0);
}

// The size of a typical step between neighbouring frames of one channel.
double RmsStep(const Pcm& pcm, size_t channel) {
  double sum = 0.0;
  const size_t frames = pcm.Samples.size() / 2;
  for (size_t frame = 1; frame < frames; ++frame) {
    const double step = pcm.Samples[2 * frame + channel] - pcm.Samples[2 * frame - 2 + channel];
    sum += step * step;
  }
  return std::sqrt(sum / static_cast<double>(frames - 1));
}

// Every clip of the bank, made once for the test that reads them.
std::vector<std::pair<std::string_view, Pcm>> EveryClip() {
  std::vector<std::pair<std::string_view, Pcm>> clips;
  for (const std::string_view name : ClipNames()) {
    std::optional<Pcm> clip = SynthesizeClip(name);
    if (!clip.has_value()) {
      ADD_FAILURE() << "the bank names " << name << " but makes nothing for it";
      continue;
    }
    clips.emplace_back(name, std::move(*clip));
  }
  return clips;
}

TEST(SoundBankTest, NamesAreUniqueAndUnknownNamesMakeNothing) {
  const std::span<const std::string_view> names = ClipNames();
  ASSERT_FALSE(names.empty());
  const std::set<std::string_view> distinct(names.begin(), names.end());
  EXPECT_EQ(distinct.size(), names.size());
  for (const std::string_view name : {"", "music", "Button_Click", "button_click ", "reel"}) {
    EXPECT_FALSE(SynthesizeClip(name).has_value()) << "'" << name << "'";
  }
}

TEST(SoundBankTest, EveryClipIsStereoAudibleAndBelowFullScale) {
  for (const auto& [name, clip] : EveryClip()) {
    SCOPED_TRACE(std::string(name));
    ASSERT_FALSE(clip.Samples.empty());
    EXPECT_EQ(clip.Samples.size() % 2, 0u);
    const int peak = Peak(clip);
    EXPECT_LE(peak, kLoudestAllowed);
    EXPECT_NEAR(Dbfs(peak), -3.0, 1.0);
    EXPECT_GT(Dbfs(Rms(clip.Samples)), -30.0);
  }
}

TEST(SoundBankTest, OneShotsLastAMomentAndStartAndEndAtSilence) {
  for (const auto& [name, clip] : EveryClip()) {
    if (clip.Loops) continue;
    SCOPED_TRACE(std::string(name));
    EXPECT_GE(Seconds(clip), kShortestOneShot);
    EXPECT_LE(Seconds(clip), kLongestOneShot);
    const int quiet = Peak(clip) / 100;
    const size_t last = clip.Samples.size() - 2;
    for (size_t channel = 0; channel < 2; ++channel) {
      EXPECT_LE(std::abs(clip.Samples[channel]), quiet);
      EXPECT_LE(std::abs(clip.Samples[last + channel]), quiet);
    }
  }
}

// A click at the seam would be a step the size of the clip's level; a seamless loop steps from
// its last frame to its first no more than it steps anywhere else. The loops are the music,
// held in memory while they play, so they keep to its budget.
TEST(SoundBankTest, LoopsLastWholeBeatsWithinTheBudgetAndJoinWithoutAJump) {
  int loops = 0;
  for (const auto& [name, clip] : EveryClip()) {
    if (!clip.Loops) continue;
    ++loops;
    SCOPED_TRACE(std::string(name));
    EXPECT_EQ(Frames(clip) % kBeatFrames, 0);
    EXPECT_LE(Seconds(clip), kLongestLoop);
    EXPECT_LE(clip.Samples.size() * sizeof(int16_t), kMostMusicBytes);
    const size_t last = clip.Samples.size() - 2;
    for (size_t channel = 0; channel < 2; ++channel) {
      const double seam = std::abs(clip.Samples[channel] - clip.Samples[last + channel]);
      EXPECT_LE(seam, 4.0 * RmsStep(clip, channel) + 1.0);
      EXPECT_LE(seam, 0.05 * Peak(clip));
    }
  }
  EXPECT_GT(loops, 0) << "the game's music loops";
}

TEST(SoundBankTest, SynthesisIsBitIdenticalEachTime) {
  for (const auto& [name, clip] : EveryClip()) {
    const std::optional<Pcm> again = SynthesizeClip(name);
    ASSERT_TRUE(again.has_value()) << name;
    EXPECT_EQ(again->Samples, clip.Samples) << name;
    EXPECT_EQ(again->Loops, clip.Loops) << name;
  }
}

// ---------------------------------------------------------------------------------------------
// The kit rules the bank relies on.

using synth::Mixer;

// A voice of ones, so the mix shows exactly where a voice landed.
constexpr auto kOnes = [] { return 1.0f; };

std::vector<int> HeardFrames(const Pcm& pcm) {
  std::vector<int> frames;
  for (int frame = 0; frame < Frames(pcm); ++frame) {
    if (pcm.Samples[static_cast<size_t>(2 * frame)] != 0) frames.push_back(frame);
  }
  return frames;
}

TEST(MixerTest, ALoopHearsAtItsStartWhatRingsPastItsEnd) {
  Mixer mix(100, true);
  mix.Add(95, 10, {}, kOnes);
  mix.Add(-30, 5, {}, kOnes);  // before a loop's start is its end
  std::vector<int> expected;
  for (const int first : {0, 70, 95}) {
    for (int frame = first; frame < first + 5; ++frame) expected.push_back(frame);
  }
  EXPECT_EQ(HeardFrames(mix.Finish(-6.0f)), expected);
}

TEST(MixerTest, AOneShotHearsOnlyWhatFallsInsideIt) {
  Mixer mix(2000, false);
  mix.Add(-500, 1000, {}, kOnes);  // its first half falls before the clip
  mix.Add(1900, 500, {}, kOnes);   // its end falls after
  const Pcm pcm = mix.Finish(-6.0f);
  const std::vector<int> heard = HeardFrames(pcm);
  ASSERT_FALSE(heard.empty());
  // The edge fades silence the very first and last frames, and only those few at the edges.
  EXPECT_EQ(pcm.Samples[0], 0);
  EXPECT_EQ(pcm.Samples[2 * 1999], 0);
  EXPECT_LT(heard.front(), 10);
  EXPECT_GT(heard.back(), 1990);
  EXPECT_EQ(pcm.Samples[2 * 600], 0);
  EXPECT_EQ(pcm.Samples[2 * 1800], 0);
}

TEST(MixerTest, FinishPutsThePeakAtItsLevelAndPansWithConstantPower) {
  const struct {
    float peak_dbfs;
    int expected_peak;
  } levels[] = {{-3.0f, 23197}, {-12.0f, 8230}, {0.0f, 32391}, {6.0f, 32391}};
  for (const auto& level : levels) {
    SCOPED_TRACE(level.peak_dbfs);
    Mixer mix(4000, true);
    mix.Add(0, 4000, {0.3f, 1.0f}, kOnes);  // hard right
    mix.Add(0, 4000, {0.3f, 0.0f}, kOnes);  // centre
    const Pcm pcm = mix.Finish(level.peak_dbfs);
    EXPECT_NEAR(Peak(pcm), level.expected_peak, 1);
    // Right: 0.3 + 0.3 / sqrt 2; left: only the centre's 0.3 / sqrt 2.
    const double left_share = (0.3 / std::sqrt(2.0)) / (0.3 + 0.3 / std::sqrt(2.0));
    EXPECT_NEAR(pcm.Samples[0], left_share * pcm.Samples[1], 1.0);
  }
}

// The filters are written as one matrix step; their gains must still be the textbook ones: the
// analogue two-pole responses at the bilinear-prewarped frequency ratio.
enum class Response { LowPass, BandPass, HighPass };

double ExpectedGain(Response response, double tone_hz, double cutoff_hz, double q) {
  const double r = std::tan(std::numbers::pi * tone_hz / kSampleRate) /
                   std::tan(std::numbers::pi * cutoff_hz / kSampleRate);
  const double denominator = std::hypot(1.0 - r * r, r / q);
  switch (response) {
    case Response::LowPass:
      return 1.0 / denominator;
    case Response::BandPass:
      return (r / q) / denominator;
    case Response::HighPass:
      return r * r / denominator;
  }
  return 0.0;
}

TEST(ResonatorTest, HasTheTextbookGains) {
  constexpr float kCutoff = 1000.0f;
  constexpr float kQ = 2.0f;
  for (const Response response : {Response::LowPass, Response::BandPass, Response::HighPass}) {
    for (const float tone_hz : {60.0f, 500.0f, 1000.0f, 2000.0f, 8000.0f}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(response) << " at " << tone_hz);
      synth::Resonator filter(kCutoff, kQ);
      synth::Sine tone(tone_hz);
      float loudest = 0.0f;
      for (int frame = 0; frame < kSampleRate; ++frame) {
        const float x = tone.Next();
        const float y = response == Response::LowPass    ? filter.LowPass(x)
                        : response == Response::BandPass ? filter.BandPass(x)
                                                         : filter.HighPass(x);
        if (frame > kSampleRate / 2) loudest = std::max(loudest, std::abs(y));
      }
      const double expected = ExpectedGain(response, tone_hz, kCutoff, kQ);
      EXPECT_NEAR(loudest, expected, 0.01 * expected + 0.002);
    }
  }
}

}  // namespace
}  // namespace sounds
