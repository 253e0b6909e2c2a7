#include "engine/tween.h"

#include <algorithm>

#include "engine/check.h"

namespace engine {
namespace {

// A tween within a microsecond of its duration counts as reached: frame times arrive as sums of
// binary fractions, and a second made of sixty 1/60 s frames must end on the sixtieth.
constexpr double kReachSlack = 1e-6;

}  // namespace

float EaseValue(Ease ease, float fraction) {
  switch (ease) {
    case Ease::Linear:
      return fraction;
    case Ease::QuadOut: {
      const float rest = 1.0f - fraction;
      return 1.0f - rest * rest;
    }
  }
  return fraction;
}

void Tweens::Start(Spec spec) {
  Check(spec.Seconds > 0.0f, "tween duration must be greater than zero");
  Stop(spec.Key);
  Running tween;
  tween.key.assign(spec.Key);
  tween.from = spec.From;
  tween.to = spec.To;
  tween.seconds = spec.Seconds;
  tween.easing = spec.Easing;
  tween.on_progress = std::move(spec.OnProgress);
  tween.on_complete = std::move(spec.OnComplete);
  running_.push_back(std::move(tween));
  CallProgress(running_.size() - 1, spec.From);
}

void Tweens::CallProgress(std::size_t index, float value) {
  if (running_[index].on_progress) running_[index].on_progress(value);
}

void Tweens::Stop(std::string_view key) {
  for (auto& tween : running_) {
    if (tween.running && tween.key == key) {
      tween.running = false;
      needs_compact_ = true;
    }
  }
}

void Tweens::Advance(double seconds) {
  ++advancing_;
  // Tweens started by callbacks land past `count` and first move next frame.
  const std::size_t count = running_.size();
  for (std::size_t i = count; i-- > 0;) {
    if (running_[i].running) StepOne(i, seconds);
  }
  --advancing_;
  if (advancing_ == 0) Compact();
}

void Tweens::StepOne(std::size_t index, double seconds) {
  Running& tween = running_[index];
  tween.elapsed += seconds;
  if (tween.elapsed + kReachSlack < tween.seconds) {
    const float fraction = static_cast<float>(tween.elapsed / tween.seconds);
    CallProgress(index, tween.from + (tween.to - tween.from) * EaseValue(tween.easing, fraction));
    return;
  }
  tween.running = false;
  needs_compact_ = true;
  Progress progress = std::move(tween.on_progress);
  Completion completion = std::move(tween.on_complete);
  const float end = tween.to;
  if (progress) progress(end);
  if (completion) completion();
}

void Tweens::Clear() {
  for (auto& tween : running_) tween.running = false;
  needs_compact_ = true;
  if (advancing_ == 0) Compact();
}

bool Tweens::IsRunning(std::string_view key) const {
  return std::any_of(running_.begin(), running_.end(),
                     [&](const Running& t) { return t.running && t.key == key; });
}

std::size_t Tweens::RunningCount() const {
  return static_cast<std::size_t>(
      std::count_if(running_.begin(), running_.end(), [](const Running& t) { return t.running; }));
}

void Tweens::Compact() {
  if (!needs_compact_) return;
  std::erase_if(running_, [](const Running& t) { return !t.running; });
  needs_compact_ = false;
}

}  // namespace engine
