/*
 * Keeps the exact balance apart from the number on display while up to two counts run. A change
 * enters exact_ at once, and each active count holds back the part of its delta not yet shown.
 */
#include "rules/balance_count.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {
namespace {

int64_t ClampToInt32(int64_t value) {
  return std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                             std::numeric_limits<int32_t>::max());
}

}  // namespace

bool BalanceCount::Counting() const {
  return counts_[0].active || counts_[1].active;
}

// While a count runs, exact_ is the authority and the stored value is ignored.
void BalanceCount::Sync(int32_t stored) {
  if (!Counting()) exact_ = stored;
}

int64_t BalanceCount::Exact(int32_t stored) {
  Sync(stored);
  return exact_;
}

// With exact_ 150 and one count of 50 at fraction 0.4, 30 is held back and 120 shows.
int32_t BalanceCount::Shown() const {
  double unshown = 0.0;
  for (const Running& count : counts_) {
    if (count.active) unshown += static_cast<double>(count.delta) * (1.0 - count.fraction);
  }
  const double shown = std::trunc(static_cast<double>(exact_) - unshown);
  return static_cast<int32_t>(ClampToInt32(static_cast<int64_t>(shown)));
}

int32_t BalanceCount::Jump(int32_t stored, int64_t delta) {
  Sync(stored);
  exact_ = ClampToInt32(exact_ + delta);
  return Shown();
}

void BalanceCount::Start(int32_t stored, Key key, int64_t delta) {
  Sync(stored);
  const int64_t target = ClampToInt32(exact_ + delta);
  Running& count = Of(key);
  // Continuing from 120 shown, a further 20 under the same key gives rest 30, target 170 and delta
  // 50, so 120 still shows.
  const int64_t rest =
      count.active ? static_cast<int64_t>(
                         std::llround(static_cast<double>(count.delta) * (1.0 - count.fraction)))
                   : 0;
  // What is shown stays put; the new count covers its own change and the rest of the old one.
  count = {.active = true, .delta = (target - exact_) + rest, .fraction = 0.0};
  exact_ = target;
}

int32_t BalanceCount::Advance(Key key, double fraction) {
  Of(key).fraction = std::clamp(fraction, 0.0, 1.0);
  return Shown();
}

// Dropping the count releases whatever it still held back, at any fraction.
int32_t BalanceCount::End(Key key) {
  Of(key) = {};
  return Shown();
}

int32_t BalanceCount::FinishNow(int32_t stored) {
  Sync(stored);
  counts_ = {};
  return static_cast<int32_t>(exact_);
}

}  // namespace game
