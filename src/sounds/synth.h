// The instrument kit the game's sounds are written with: oscillators, envelopes, glides,
// filters and a mixer that renders voices into a stereo buffer. Pure C++, no SDL.
//
// Rules it keeps:
// - Everything is deterministic: noise comes from our own generator with a seed the caller
//   names, and nothing reads a clock or a global generator, so a recipe renders bit-identically
//   on every run.
// - Per-sample work is inline, allocation-free and short (phases are wrapping integers,
//   filters update their state in one step). Nothing a voice calls per sample or per retune is
//   out of line, since a call would push the voice's state out of registers; so the resonator
//   tunes with its own tan. Voices retune at control rate, every kControlFrames samples, and
//   the pieces they read at that rate are built with kControlRate, so times stay in seconds.
// - A one-shot's mix ends where its buffer ends; a loop's mix wraps, so what rings past the
//   end sounds again from the start and the join needs no crossfade.
// - Finishing a mix scales it to a peak below full scale, so a clip can never clip, and gives
//   one-shots short edge fades so they start and end at silence.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/audio.h"

namespace sounds {

// What the kit renders into is what the engine's devices play.
using engine::kSampleRate;
using engine::Pcm;

namespace synth {

inline constexpr float kRate = static_cast<float>(kSampleRate);
inline constexpr int kControlFrames = 32;
inline constexpr float kControlRate = kRate / static_cast<float>(kControlFrames);

int FramesFor(double seconds);
float MidiToHz(float midi_note);
float CentsToRatio(float cents);
float DbToGain(float db);

// White noise in [-1, 1): a 32-bit linear congruential generator, whose high bits (the ones a
// float keeps) are plenty for audio, at one multiply-add per sample.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed) {}
  float Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(static_cast<int32_t>(state_)) * (1.0f / 2147483648.0f);
  }

 private:
  uint32_t state_;
};

enum class Wave { Sine, Square, Saw, Triangle };

inline constexpr int kSineTableBits = 11;
const float* SineTable();  // 2^kSineTableBits + 1 entries, the last repeating the first

// The phase is a wrapping 32-bit integer: one add per sample and no wrap test. Square and saw
// are band-limited with polyBLEP, so high notes do not alias into hiss; triangle's harmonics
// fall fast enough to go without. The wave is fixed at compile time, so a voice's inner loop
// has no dispatch. `rate` is how often Next() is called: kRate for audio, kControlRate for a
// vibrato read once per control block.
template <Wave kWave>
class Oscillator {
 public:
  Oscillator() : Oscillator(0.0f) {}  // silent until given a frequency
  // start_phase is a fraction of a cycle, in [0, 1).
  explicit Oscillator(float hz, float start_phase = 0.0f, float rate = kRate)
      : sine_(SineTable()), phase_(ToPhase(start_phase)), rate_(rate) {
    SetFrequency(hz);
  }
  void SetFrequency(float hz) {
    // Kept below half the rate: above it the wave is gone anyway.
    const float cycles = hz / rate_;
    step_fraction_ = cycles < 0.0f ? 0.0f : cycles > 0.499f ? 0.499f : cycles;
    step_ = ToPhase(step_fraction_);
  }
  // The square's duty cycle, kept away from 0 and 1 where the wave vanishes.
  void SetWidth(float width) {
    width_ = width < 0.05f ? 0.05f : width > 0.95f ? 0.95f : width;
    width_phase_ = ToPhase(width_);
  }
  float Next() {
    const uint32_t phase = phase_;
    phase_ += step_;
    if constexpr (kWave == Wave::Sine) return SineAt(phase);
    const float t = ToFraction(phase);
    if constexpr (kWave == Wave::Square) {
      return (t < width_ ? 1.0f : -1.0f) + Blep(t) - Blep(ToFraction(phase - width_phase_));
    }
    if constexpr (kWave == Wave::Saw) return 2.0f * t - 1.0f - Blep(t);
    if constexpr (kWave == Wave::Triangle) return 4.0f * (t < 0.5f ? t : 1.0f - t) - 1.0f;
  }

 private:
  static constexpr int kFractionBits = 32 - kSineTableBits;

  static uint32_t ToPhase(float fraction) {
    return static_cast<uint32_t>(static_cast<double>(fraction) * 4294967296.0);
  }
  static float ToFraction(uint32_t phase) {
    return static_cast<float>(phase) * (1.0f / 4294967296.0f);
  }
  float SineAt(uint32_t phase) const {
    const uint32_t index = phase >> kFractionBits;
    const float fraction = static_cast<float>(phase & ((1u << kFractionBits) - 1u)) *
                           (1.0f / static_cast<float>(1u << kFractionBits));
    return sine_[index] + (sine_[index + 1] - sine_[index]) * fraction;
  }
  // The residual that rounds off a unit step at phase 0, spread over one sample either side.
  float Blep(float t) const {
    if (t < step_fraction_) {
      const float x = t / step_fraction_;
      return x + x - x * x - 1.0f;
    }
    if (t > 1.0f - step_fraction_) {
      const float x = (t - 1.0f) / step_fraction_;
      return x * x + x + x + 1.0f;
    }
    return 0.0f;
  }

  const float* sine_;
  uint32_t phase_;
  uint32_t step_ = 0;
  float step_fraction_ = 0.0f;
  float rate_;
  float width_ = 0.5f;
  uint32_t width_phase_ = 1u << 31;
};

using Sine = Oscillator<Wave::Sine>;
using Square = Oscillator<Wave::Square>;
using Saw = Oscillator<Wave::Saw>;
using Triangle = Oscillator<Wave::Triangle>;

// Says when a voice should retune: true on its first call and every kControlFrames after.
class ControlRate {
 public:
  bool Tick() {
    if (--countdown_ > 0) return false;
    countdown_ = kControlFrames;
    return true;
  }

 private:
  int countdown_ = 1;
};

// A value moving exponentially from `from` to `to` over some seconds, then holding: pitch
// glides, cutoff sweeps. Both ends must be positive.
class Glide {
 public:
  Glide(float from, float to, float seconds, float rate = kRate);
  explicit Glide(float value) : value_(value), factor_(1.0f), to_(value), steps_left_(0) {}
  float Next() {
    const float current = value_;
    if (steps_left_ > 0) {
      value_ *= factor_;
      if (--steps_left_ == 0) value_ = to_;
    }
    return current;
  }

 private:
  float value_;
  float factor_;
  float to_;
  int steps_left_;
};

// Linear attack, then an exponential fall; decay_seconds is the time to fall 60 dB. The
// envelope of anything struck or plucked.
class Strike {
 public:
  Strike(float attack_seconds, float decay_seconds, float rate = kRate);
  float Next() {
    if (rising_) {
      level_ += attack_step_;
      if (level_ >= 1.0f) {
        level_ = 1.0f;
        rising_ = false;
      }
      return level_;
    }
    level_ *= decay_factor_;
    return level_;
  }

 private:
  float level_ = 0.0f;
  float attack_step_;
  float decay_factor_;
  bool rising_ = true;
};

struct AdsrShape {
  float Attack = 0.01f;  // seconds, linear
  float Decay = 0.1f;    // seconds to come within 60 dB of the sustain level
  float Sustain = 0.7f;  // level while held
  float Release = 0.1f;  // seconds to fall 60 dB once let go
};

// Held notes: attack, decay and sustain while the gate is open, release after.
class Adsr {
 public:
  Adsr(const AdsrShape& shape, float gate_seconds);
  float Next() {
    if (gate_frames_ > 0) {
      --gate_frames_;
      if (attacking_) {
        level_ += attack_step_;
        if (level_ >= 1.0f) {
          level_ = 1.0f;
          attacking_ = false;
        }
      } else {
        excess_ *= decay_factor_;  // what is left above the sustain level
        level_ = sustain_ + excess_;
      }
      return level_;
    }
    level_ *= release_factor_;
    return level_;
  }

 private:
  float level_ = 0.0f;
  float excess_;
  float attack_step_;
  float decay_factor_;
  float sustain_;
  float release_factor_;
  int gate_frames_;
  bool attacking_ = true;
};

// The cheapest tone control: a one-pole low-pass, and the high-pass it leaves over.
class OnePole {
 public:
  explicit OnePole(float cutoff_hz) { Tune(cutoff_hz); }
  // Inline, with the maths out of line, so a voice's filter never has its address taken and
  // its state can stay in registers.
  void Tune(float cutoff_hz) { keep_ = KeepFor(cutoff_hz); }
  float LowPass(float x) {
    state_ = state_ * keep_ + x * (1.0f - keep_);
    return state_;
  }
  float HighPass(float x) { return x - LowPass(x); }

 private:
  static float KeepFor(float cutoff_hz);

  float keep_ = 0.0f;
  float state_ = 0.0f;
};

// The kit's two-pole (biquad-class) filter: a trapezoidal state-variable filter, which stays
// stable while its cutoff moves, so voices can sweep it. Its two integrator states advance in
// one matrix step, which keeps the per-sample chain to a multiply and two adds. Call one output
// per sample. The band-pass peaks at unity gain, which keeps formant levels independent of
// their width.
class Resonator {
 public:
  Resonator(float cutoff_hz, float q) { Tune(cutoff_hz, q); }
  // Inline all the way down (no library tan), so retuning inside a voice's loop costs no call
  // and the filter's state can stay in registers.
  void Tune(float cutoff_hz, float q);
  float LowPass(float x) {
    const float low = c_.low1 * s1_ + c_.low2 * s2_ + c_.low_x * x;
    Advance(x);
    return low;
  }
  float BandPass(float x) {
    const float band = c_.band1 * s1_ + c_.band2 * s2_ + c_.band_x * x;
    Advance(x);
    return band;
  }
  float HighPass(float x) {
    const float rest = c_.high1 * s1_ + c_.high2 * s2_ + c_.high_x * x;
    Advance(x);
    return rest;
  }

 private:
  struct Coefficients {
    float next11, next12, next1x;  // s1' = next11 s1 + next12 s2 + next1x x
    float next21, next22, next2x;  // s2' likewise
    float low1, low2, low_x;
    float band1, band2, band_x;
    float high1, high2, high_x;
  };
  void Advance(float x) {
    const float s1 = (c_.next11 * s1_ + c_.next1x * x) + c_.next12 * s2_;
    const float s2 = (c_.next22 * s2_ + c_.next2x * x) + c_.next21 * s1_;
    s1_ = s1;
    s2_ = s2;
  }

  Coefficients c_{};
  float s1_ = 0.0f;
  float s2_ = 0.0f;
};

// tan(x) for 0 <= x <= 0.45 pi, the range a filter's prewarped cutoff covers, within a few
// millionths: short Taylor series for sine and cosine, which converge fast below 1.42 radians.
inline float FilterTan(float x) {
  const float x2 = x * x;
  const float sine =
      x * (1.0f + x2 * (-1.0f / 6 + x2 * (1.0f / 120 + x2 * (-1.0f / 5040 + x2 / 362880))));
  const float cosine =
      1.0f +
      x2 * (-0.5f + x2 * (1.0f / 24 + x2 * (-1.0f / 720 + x2 * (1.0f / 40320 - x2 / 3628800))));
  return sine / cosine;
}

// The trapezoidal SVF's two steps (v1 = a1 s1 + a2 (x - s2), v2 = s2 + a2 s1 + a3 (x - s2),
// s1' = 2 v1 - s1, s2' = 2 v2 - s2) multiplied out, so each output and state is one weighted
// sum of s1, s2 and x. The low-pass is v2, the band-pass k v1, the high-pass x - k v1 - v2.
inline void Resonator::Tune(float cutoff_hz, float q) {
  constexpr float kLowest = 10.0f;
  constexpr float kHighest = 0.45f * kRate;
  const float hz = cutoff_hz < kLowest ? kLowest : cutoff_hz > kHighest ? kHighest : cutoff_hz;
  const float g = FilterTan(3.14159265f * hz / kRate);
  const float k = 1.0f / (q < 0.1f ? 0.1f : q);
  const float a1 = 1.0f / (1.0f + g * (g + k));
  const float a2 = g * a1;
  const float a3 = g * a2;
  c_ = {.next11 = 2.0f * a1 - 1.0f,
        .next12 = -2.0f * a2,
        .next1x = 2.0f * a2,
        .next21 = 2.0f * a2,
        .next22 = 1.0f - 2.0f * a3,
        .next2x = 2.0f * a3,
        .low1 = a2,
        .low2 = 1.0f - a3,
        .low_x = a3,
        .band1 = k * a1,
        .band2 = -k * a2,
        .band_x = k * a2,
        .high1 = -(k * a1 + a2),
        .high2 = k * a2 - 1.0f + a3,
        .high_x = 1.0f - k * a2 - a3};
}

// Where a voice sits in the mix: its gain and its pan, -1 left to +1 right (constant power).
struct Placement {
  float Gain = 1.0f;
  float Pan = 0.0f;
};

// A stereo float buffer that voices are rendered into. A voice is any callable returning its
// next mono sample, called up to `frames` times (no more once a one-shot's buffer ends). Voices
// are taken by value and should hold their state by value too: the compiler then keeps that
// state in registers, since the buffer being written cannot alias it.
class Mixer {
 public:
  Mixer(int frames, bool loops);

  int Frames() const { return frames_; }

  template <typename Voice>
  void Add(int start_frame, int frames, Placement where, Voice voice) {
    const StereoGain gain = GainsFor(where);
    int position = FirstPosition(start_frame);
    if (position >= frames_) return;
    float* const out = samples_.data();
    // One call of the voice in one loop: the compiler then inlines it whatever its size, and
    // an out-of-line voice would keep its state in memory.
    for (int i = 0; i < frames; ++i) {
      const float sample = voice();
      if (position >= 0) {
        out[2 * position] += sample * gain.left;
        out[2 * position + 1] += sample * gain.right;
      }
      if (++position == frames_) {
        if (!loops_) return;
        position = 0;
      }
    }
  }
  void AddTake(int start_frame, std::span<const float> take, Placement where);

  // Scales the mix so its loudest sample sits at peak_dbfs (below 0) and converts it to int16.
  // One-shots first get short fades at both edges.
  Pcm Finish(float peak_dbfs);

 private:
  struct StereoGain {
    float left;
    float right;
  };
  static StereoGain GainsFor(Placement where);
  // Where a voice starting at `start_frame` first lands: a loop wraps it into the buffer, a
  // one-shot keeps it (negative: not yet heard).
  int FirstPosition(int start_frame) const {
    if (!loops_) return start_frame;
    const int wrapped = start_frame % frames_;
    return wrapped < 0 ? wrapped + frames_ : wrapped;
  }
  void FadeEdges();
  float Peak() const;

  std::vector<float> samples_;
  int frames_;
  bool loops_;
};

// Renders a mono voice once, so a note heard many times is synthesised once.
template <typename Voice>
std::vector<float> RenderTake(int frames, Voice voice) {
  std::vector<float> take(static_cast<size_t>(frames));
  for (float& sample : take) sample = voice();
  return take;
}

}  // namespace synth
}  // namespace sounds
