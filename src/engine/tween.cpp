#include "engine/tween.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/check.h"

namespace engine {
namespace {

// A tween within a microsecond of its duration counts as reached: frame times arrive as sums of
// binary fractions, and a second made of sixty 1/60 s frames must end on the sixtieth. A
// duration comes as a float, whose own rounding grows with it (a 40 s step is off by up to
// 2 µs), so the slack grows with the duration too; it stays far below a frame.
constexpr double kReachSlack = 1e-6;
constexpr double kDurationError = std::numeric_limits<float>::epsilon();

double ReachedAt(double seconds) {
  return seconds - (kReachSlack + seconds * kDurationError);
}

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

void TweenKey::Assign(std::string_view text) {
  size_ = static_cast<uint32_t>(text.size());
  if (size_ <= kInlineLength) {
    std::copy(text.begin(), text.end(), inline_.begin());
    heap_.reset();
  } else {
    heap_ = std::make_unique<char[]>(size_);
    std::copy(text.begin(), text.end(), heap_.get());
  }
}

TweenKey TweenKey::Numbered(std::string_view text, int number, std::string_view tail) {
  std::array<char, 11> digits{};  // "-2147483648"
  const char* digits_end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
  const std::string_view number_text(digits.data(),
                                     static_cast<std::size_t>(digits_end - digits.data()));
  TweenKey key;
  key.size_ = static_cast<uint32_t>(text.size() + number_text.size() + tail.size());
  char* at = key.inline_.data();
  if (key.size_ > kInlineLength) {
    key.heap_ = std::make_unique<char[]>(key.size_);
    at = key.heap_.get();
  }
  at = std::copy(text.begin(), text.end(), at);
  at = std::copy(number_text.begin(), number_text.end(), at);
  std::copy(tail.begin(), tail.end(), at);
  return key;
}

class Tweens::CallbackScope {
 public:
  explicit CallbackScope(Tweens& tweens) : tweens_(tweens) { ++tweens_.callbacks_; }
  CallbackScope(const CallbackScope&) = delete;
  CallbackScope& operator=(const CallbackScope&) = delete;
  ~CallbackScope() {
    if (--tweens_.callbacks_ == 0) tweens_.Compact();
  }

 private:
  Tweens& tweens_;
};

void Tweens::Start(Spec step) {
  Check(step.Seconds > 0.0f && std::isfinite(step.Seconds),
        "tween duration must be greater than zero and finite");
  Check(!step.Key.Empty(), "a tween needs a key: unnamed steps would stop each other");
  if (!step.Owner.Alive()) return;
  Stop(step.Key.View());
  Running& tween = running_.emplace_back();
  tween.key = std::move(step.Key);
  tween.owner = step.Owner;
  tween.from = step.From;
  tween.to = step.To;
  tween.seconds = step.Seconds;
  tween.reached_at = ReachedAt(tween.seconds);
  tween.easing = step.Easing;
  tween.on_progress = std::move(step.OnProgress);
  tween.on_complete = std::move(step.OnComplete);
  // The first progress call may load a scene, which clears every tween: this one must still
  // be there when the call returns.
  const CallbackScope scope(*this);
  CallProgress(running_.size() - 1, step.From);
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
  const CallbackScope scope(*this);
  // Tweens started by callbacks land past `count` and first move next frame.
  const std::size_t count = running_.size();
  for (std::size_t i = count; i-- > 0;) {
    if (running_[i].running) StepOne(i, seconds);
  }
}

bool Tweens::DropIfOrphaned(Running& tween) {
  if (tween.owner.Alive()) return false;
  tween.running = false;
  needs_compact_ = true;
  return true;
}

void Tweens::StepOne(std::size_t index, double seconds) {
  Running& tween = running_[index];
  if (DropIfOrphaned(tween)) return;
  tween.elapsed += seconds;
  if (tween.elapsed < tween.reached_at) {
    const float fraction = static_cast<float>(tween.elapsed / tween.seconds);
    CallProgress(index, tween.from + (tween.to - tween.from) * EaseValue(tween.easing, fraction));
    return;
  }
  // Ended before its last calls, so that they may start or stop its key freely.
  tween.running = false;
  needs_compact_ = true;
  const uint64_t clears = clears_;
  if (tween.on_progress) tween.on_progress(tween.to);
  // A scene load asked for in that call drops the completion with everything else.
  if (tween.on_complete && clears == clears_ && tween.owner.Alive()) tween.on_complete();
}

void Tweens::Clear() {
  ++clears_;
  for (auto& tween : running_) tween.running = false;
  needs_compact_ = true;
  if (callbacks_ == 0) Compact();
}

// A tween whose owner is gone is over, even before the next advance drops it.
bool Tweens::IsRunning(std::string_view key) const {
  return std::any_of(running_.begin(), running_.end(), [&](const Running& t) {
    return t.running && t.owner.Alive() && t.key == key;
  });
}

std::size_t Tweens::RunningCount() const {
  return static_cast<std::size_t>(
      std::count_if(running_.begin(), running_.end(),
                    [](const Running& t) { return t.running && t.owner.Alive(); }));
}

void Tweens::Compact() {
  if (!needs_compact_) return;
  std::erase_if(running_, [](const Running& t) { return !t.running; });
  needs_compact_ = false;
}

}  // namespace engine
