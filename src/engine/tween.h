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
//  4. A completion (or progress) may start tweens, under its own key too. Tweens started during
//     an advance begin at once (rule 1) but first move in the next advance.
//  5. Clear() (a scene load) drops every tween without progress or completion.
//  6. A tween whose progress does nothing is a timer.
// Values are 32-bit floats. Elapsed time is kept in double so that sixty frames of 1/60 s end a
// one-second tween in the sixtieth frame, not the sixty-first.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class Ease { Linear, QuadOut };

// The eased fraction: linear f, or 1 - (1 - f)^2 for quadratic ease-out.
float EaseValue(Ease ease, float fraction);

class Tweens {
 public:
  using Progress = std::function<void(float value)>;
  using Completion = std::function<void()>;

  struct Spec {
    std::string_view Key;
    float From = 0.0f;
    float To = 1.0f;
    float Seconds = 1.0f;  // > 0
    Ease Easing = Ease::Linear;
    Progress OnProgress;    // may be empty
    Completion OnComplete;  // may be empty
  };

  void Start(Spec spec);
  // Stops the running tweens with this key without progress or completion.
  void Stop(std::string_view key);
  void Advance(double seconds);
  void Clear();

  bool IsRunning(std::string_view key) const;
  std::size_t RunningCount() const;

 private:
  struct Running {
    std::string key;
    float from = 0.0f;
    float to = 0.0f;
    double seconds = 0.0;
    double elapsed = 0.0;
    Ease easing = Ease::Linear;
    bool running = true;
    Progress on_progress;
    Completion on_complete;
  };

  void StepOne(std::size_t index, double seconds);
  void CallProgress(std::size_t index, float value);
  void Compact();

  // In start order. A deque, so that tweens started from inside a callback never move the
  // one whose callback is running; stopped entries are only removed at the end of an advance
  // (or by Clear outside one), so indices stay valid while callbacks run.
  std::deque<Running> running_;
  int advancing_ = 0;
  bool needs_compact_ = false;
};

}  // namespace engine
