// The ticket balance as the game scene counts it.
//
// Charges and credits do not jump: each runs as a one-second count whose truncated value is
// written into GlobalVars.Tickets (and shown) every frame, and whose end writes the exact
// balance and saves. Two counts may overlap (a charge and a win credit within a second), a new
// credit may replace a running one, and the scene may be left mid-count; a naive count would
// then lose or double part of a change. So this ledger keeps the exact balance (every top-up,
// charge and credit so far) beside what each running count still has to show:
//
//   shown = exact - sum over running counts of delta * (1 - fraction)
//
// A count replaced under its own key hands its unshown rest to its successor, so nothing is
// dropped; when the last count ends, shown equals exact. FinishNow() is for leaving the scene
// and for the application pausing or closing: the final write and the save happen at once.
// The ledger counts in 64 bits, so balances beyond float precision still end exactly, and
// clamps at the int32 limits. While nothing counts it takes the stored balance the caller
// passes in (GlobalVars.Tickets in the game), so a change made elsewhere between counts is
// picked up. It is plain data: no engine, no saved state.
#pragma once

#include <array>
#include <cstdint>

namespace game {

class BalanceCount {
 public:
  enum class Key { Charge, Credit };  // "DecTickets", "IncTickets"

  // `stored` is the balance as stored now; it counts only while nothing is counting.

  // The balance with every change so far, counted or not.
  int64_t Exact(int32_t stored);
  bool Counting() const;

  // Changes the balance at once, without a count (and without a save). Returns the written
  // value.
  int32_t Jump(int32_t stored, int64_t delta);
  // Starts (or restarts) the count of `key` for `delta` more; what is shown does not move.
  void Start(int32_t stored, Key key, int64_t delta);
  // The count of `key` has reached `fraction` (0 to 1); returns the value to write.
  int32_t Advance(Key key, double fraction);
  // The count of `key` has ended; returns the value to write.
  int32_t End(Key key);
  // Ends every count; returns the exact balance to write.
  int32_t FinishNow(int32_t stored);

 private:
  struct Running {
    bool active = false;
    int64_t delta = 0;
    double fraction = 0.0;
  };
  Running& Of(Key key) { return counts_[static_cast<std::size_t>(key)]; }
  int32_t Shown() const;
  void Sync(int32_t stored);

  int64_t exact_ = 0;
  std::array<Running, 2> counts_{};
};

}  // namespace game
