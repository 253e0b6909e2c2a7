// Value tweens: the game's one means of timing and animation.
//
// A tween is a keyed step from a value to a value over some seconds, with linear or quadratic
// ease-out easing, a progress callback and a completion callback. The rules, on which every
// timed thing in the game rests:
//  1. Start() calls progress at once, inside Start(), with the start value.
//  2. Start() first stops every running tween with the same key (string equality). A stopped
//     tween never calls progress again and never completes.
//  3. Advance() moves every running tween on by the frame time, the most recently started
//     first. Below the duration progress gets the eased value; in the advance that reaches the
//     duration progress gets the end value exactly, then completion runs once, then it ends.
//     From that last progress call on the tween reads as not running, so a step of its own key
//     started or stopped there (or in the completion) leaves its completion alone.
//  4. A completion (or progress) may start tweens, under its own key too. Tweens started during
//     an advance begin at once (rule 1) but first move in the next advance.
//  5. Clear() (a scene load) drops every tween without progress or completion.
//  6. A tween whose progress does nothing is a timer.
// And these, which keep callbacks safe:
//  - A tween may name its owner (an object or a component). Once the owner is destroyed the
//    tween is dropped without progress or completion, also between its last progress call and
//    its completion; so a callback may capture its owner by pointer and use it freely.
//  - The tween owns its key; keys of up to TweenKey::kInlineLength characters are kept
//    without touching the heap, which is every key the game uses.
//  - An empty key, like a duration that is not above zero or not finite, is a programmer error.
//  - Any callback may stop, start or clear tweens, or load a scene: nothing a callback runs
//    from is freed before it returns.
// Values are 32-bit floats. Elapsed time is kept in double, and a duration counts as reached
// within a microsecond plus the float error of the duration itself, so sixty frames of 1/60 s
// end a one-second tween in the sixtieth frame, and any step up to an hour ends on its frame.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/object.h"

namespace engine {

enum class Ease { Linear, QuadOut };

// The eased fraction: linear f, or 1 - (1 - f)^2 for quadratic ease-out.
float EaseValue(Ease ease, float fraction);

// A tween's key, owned: short keys inline, longer ones on the heap.
class TweenKey {
 public:
  static constexpr std::size_t kInlineLength = 23;

  TweenKey() = default;
  TweenKey(std::string_view text) { Assign(text); }    // NOLINT: keys read as strings
  TweenKey(const char* text) { Assign(text); }         // NOLINT
  TweenKey(const std::string& text) { Assign(text); }  // NOLINT
  TweenKey(const TweenKey& other) { Assign(other.View()); }
  TweenKey& operator=(const TweenKey& other) {
    if (this != &other) Assign(other.View());
    return *this;
  }
  // A key moved from is empty, however its text was kept.
  TweenKey(TweenKey&& other) noexcept
      : inline_(other.inline_),
        size_(std::exchange(other.size_, 0)),
        heap_(std::move(other.heap_)) {}
  TweenKey& operator=(TweenKey&& other) noexcept {
    inline_ = other.inline_;
    size_ = std::exchange(other.size_, 0);
    heap_ = std::move(other.heap_);
    return *this;
  }

  // A fixed text, a number in decimal digits and an optional tail ("FadeInPayLine" 3,
  // "MoveReel" 4 "Down"): the per-item keys, built without the heap.
  static TweenKey Numbered(std::string_view text, int number, std::string_view tail = {});

  std::string_view View() const {
    return {size_ <= kInlineLength ? inline_.data() : heap_.get(), size_};
  }
  bool Empty() const { return size_ == 0; }
  friend bool operator==(const TweenKey& key, std::string_view text) { return key.View() == text; }

 private:
  void Assign(std::string_view text);

  std::array<char, kInlineLength> inline_{};
  uint32_t size_ = 0;
  std::unique_ptr<char[]> heap_;  // a key longer than kInlineLength
};

// Whom a tween belongs to; no owner means it lives until it ends or is stopped. An owner named
// that is already gone (or a component not yet on an object) makes the tween do nothing.
class TweenOwner {
 public:
  TweenOwner() = default;
  TweenOwner(const GameObject* object)
      : TweenOwner(object, true) {}       // NOLINT: reads as "owner = this"
  TweenOwner(const Component* component)  // NOLINT
      : TweenOwner(Ref<const Component>(component) ? &component->Owner() : nullptr, true) {}
  template <class T>
  TweenOwner(const Ref<T>& ref) : TweenOwner(ref.get()) {}  // NOLINT

  bool Alive() const { return !named_ || object_.get() != nullptr; }

 private:
  TweenOwner(const GameObject* object, bool named)
      : object_(const_cast<GameObject*>(object)), named_(named) {}

  Ref<GameObject> object_;
  bool named_ = false;
};

class Tweens {
 public:
  using Progress = std::function<void(float value)>;
  using Completion = std::function<void()>;

  struct Spec {
    TweenKey Key;      // not empty
    TweenOwner Owner;  // optional
    float From = 0.0f;
    float To = 1.0f;
    float Seconds = 1.0f;  // > 0
    Ease Easing = Ease::Linear;
    Progress OnProgress;    // may be empty
    Completion OnComplete;  // may be empty
  };

  // Does nothing at all when the owner is already gone.
  void Start(Spec step);
  // Stops the running tweens with this key without progress or completion.
  void Stop(std::string_view key);
  void Advance(double seconds);
  void Clear();

  bool IsRunning(std::string_view key) const;
  std::size_t RunningCount() const;

 private:
  struct Running {
    TweenKey key;
    TweenOwner owner;
    float from = 0.0f;
    float to = 0.0f;
    double seconds = 0.0;
    double reached_at = 0.0;  // the elapsed time that counts as the duration reached
    double elapsed = 0.0;
    Ease easing = Ease::Linear;
    bool running = true;
    Progress on_progress;
    Completion on_complete;
  };

  // Counts the callbacks under way, so nothing they run from is compacted away.
  class CallbackScope;

  void StepOne(std::size_t index, double seconds);
  void CallProgress(std::size_t index, float value);
  bool DropIfOrphaned(Running& tween);
  void Compact();

  // In start order. A deque, so that tweens started from inside a callback never move the
  // one whose callback is running; stopped entries are only removed once no callback is
  // under way, so indices stay valid while callbacks run.
  std::deque<Running> running_;
  int callbacks_ = 0;
  uint64_t clears_ = 0;
  bool needs_compact_ = false;
};

}  // namespace engine
