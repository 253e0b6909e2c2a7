#include "sounds/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace sounds::synth {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The one-pole keeps to the resonator's cutoff range (synth.h).
constexpr float kHighestCutoff = 0.45f * kRate;
constexpr float kLowestCutoff = 10.0f;

constexpr int kFadeInFrames = 64;    // about 1.5 ms: softens an attack without dulling it
constexpr int kFadeOutFrames = 441;  // 10 ms: a tail cut short still ends without a click
constexpr float kFullScale = 32767.0f;

// Exponential approach: the per-call factor that falls 60 dB over `seconds`.
float SixtyDbFactor(float seconds, float rate = kRate) {
  const float calls = std::max(seconds * rate, 1.0f);
  return std::pow(10.0f, -3.0f / calls);
}

float ClampCutoff(float hz) {
  return std::clamp(hz, kLowestCutoff, kHighestCutoff);
}

// A raised-cosine ramp from 0 to 1 over `length` frames.
float Ramp(int index, int length) {
  const float x = static_cast<float>(index) / static_cast<float>(length);
  return 0.5f - 0.5f * std::cos(kPi * x);
}

}  // namespace

const float* SineTable() {
  static const auto table = [] {
    constexpr int kSize = 1 << kSineTableBits;
    std::array<float, kSize + 1> values{};
    for (size_t i = 0; i < values.size(); ++i) {
      const float turn = static_cast<float>(i) / static_cast<float>(kSize);
      values[i] = std::sin(2.0f * kPi * turn);
    }
    values.back() = values.front();
    return values;
  }();
  return table.data();
}

int FramesFor(double seconds) {
  return static_cast<int>(std::lround(std::max(seconds, 0.0) * kSampleRate));
}

float MidiToHz(float midi_note) {
  return 440.0f * std::exp2((midi_note - 69.0f) / 12.0f);
}
float CentsToRatio(float cents) {
  return std::exp2(cents / 1200.0f);
}
float DbToGain(float db) {
  return std::pow(10.0f, db / 20.0f);
}

Glide::Glide(float from, float to, float seconds, float rate)
    : value_(from),
      factor_(1.0f),
      to_(to),
      steps_left_(static_cast<int>(std::lround(std::max(seconds, 0.0f) * rate))) {
  if (steps_left_ > 0 && from > 0.0f && to > 0.0f) {
    factor_ = std::pow(to / from, 1.0f / static_cast<float>(steps_left_));
  } else {
    value_ = to;
    steps_left_ = 0;
  }
}

Strike::Strike(float attack_seconds, float decay_seconds, float rate)
    : attack_step_(1.0f / std::max(attack_seconds * rate, 1.0f)),
      decay_factor_(SixtyDbFactor(decay_seconds, rate)) {}

Adsr::Adsr(const AdsrShape& shape, float gate_seconds)
    : excess_(1.0f - shape.Sustain),
      attack_step_(1.0f / std::max(shape.Attack * kRate, 1.0f)),
      // "Most of the way" is 60 dB of the distance to the sustain level.
      decay_factor_(SixtyDbFactor(shape.Decay)),
      sustain_(shape.Sustain),
      release_factor_(SixtyDbFactor(shape.Release)),
      gate_frames_(FramesFor(gate_seconds)) {}

float OnePole::KeepFor(float cutoff_hz) {
  return std::exp(-2.0f * kPi * ClampCutoff(cutoff_hz) / kRate);
}

Mixer::Mixer(int frames, bool loops)
    : samples_(static_cast<size_t>(2 * std::max(frames, 1))),
      frames_(std::max(frames, 1)),
      loops_(loops) {}

Mixer::StereoGain Mixer::GainsFor(Placement where) {
  const float angle = (std::clamp(where.Pan, -1.0f, 1.0f) + 1.0f) * 0.25f * kPi;
  return {where.Gain * std::cos(angle), where.Gain * std::sin(angle)};
}

// In runs that do not cross the buffer's end, so each run is a plain loop the compiler
// vectorises: the music mixes a few hundred takes.
void Mixer::AddTake(int start_frame, std::span<const float> take, Placement where) {
  const StereoGain gain = GainsFor(where);
  int position = FirstPosition(start_frame);
  size_t next = 0;
  if (position < 0) {
    next = std::min(take.size(), static_cast<size_t>(-position));
    position = 0;
  }
  while (next < take.size() && position < frames_) {
    const size_t run = std::min(take.size() - next, static_cast<size_t>(frames_ - position));
    const float* in = take.data() + next;
    float* out = samples_.data() + 2 * position;
    for (size_t i = 0; i < run; ++i) {
      out[2 * i] += in[i] * gain.left;
      out[2 * i + 1] += in[i] * gain.right;
    }
    next += run;
    position = loops_ ? 0 : frames_;
  }
}

void Mixer::FadeEdges() {
  const int fade_in = std::min(kFadeInFrames, frames_ / 2);
  const int fade_out = std::min(kFadeOutFrames, frames_ / 2);
  for (int i = 0; i < fade_in; ++i) {
    const float gain = Ramp(i, fade_in);
    samples_[static_cast<size_t>(2 * i)] *= gain;
    samples_[static_cast<size_t>(2 * i + 1)] *= gain;
  }
  // The last frame lands on exactly zero.
  for (int i = 0; i < fade_out; ++i) {
    const float gain = Ramp(i, std::max(fade_out - 1, 1));
    const auto frame = static_cast<size_t>(frames_ - 1 - i);
    samples_[2 * frame] *= gain;
    samples_[2 * frame + 1] *= gain;
  }
}

// Four running maxima, so the scan is not one long chain of dependent compares.
float Mixer::Peak() const {
  std::array<float, 4> peaks{};
  const size_t whole = samples_.size() / 4 * 4;
  for (size_t i = 0; i < whole; i += 4) {
    for (size_t lane = 0; lane < 4; ++lane) {
      const float magnitude = std::abs(samples_[i + lane]);
      peaks[lane] = magnitude > peaks[lane] ? magnitude : peaks[lane];
    }
  }
  for (size_t i = whole; i < samples_.size(); ++i) {
    peaks[0] = std::max(peaks[0], std::abs(samples_[i]));
  }
  return std::max(std::max(peaks[0], peaks[1]), std::max(peaks[2], peaks[3]));
}

Pcm Mixer::Finish(float peak_dbfs) {
  if (!loops_) FadeEdges();
  const float peak = Peak();
  const float target = kFullScale * DbToGain(std::min(peak_dbfs, -0.1f));
  const float scale = peak > 0.0f ? target / peak : 0.0f;

  Pcm pcm{.Samples = std::vector<int16_t>(samples_.size()), .Loops = loops_};
  // Rounded by hand, without a branch on the sign: lifted above zero, truncation is floor, so
  // this is floor(value + 0.5). lrint would be a library call for every sample. The scale
  // keeps every value inside full scale; the integer clamp is only a guard, and being integer
  // it leaves the loop free to vectorise.
  const float* in = samples_.data();
  int16_t* out = pcm.Samples.data();
  for (size_t i = 0, count = samples_.size(); i < count; ++i) {
    int lifted = static_cast<int>(in[i] * scale + 32768.5f);
    lifted = lifted < 2 ? 2 : lifted > 65534 ? 65534 : lifted;
    out[i] = static_cast<int16_t>(lifted - 32768);
  }
  return pcm;
}

}  // namespace sounds::synth
