// The spin history's row of the spin under way (GlobalVars::SpinUnderWayRow), filled in as the
// spin's parts become known: the press's times and bet, the stops and lines at its evaluation,
// the mini game's chests and picks at its report. The row is appended in the save that settles
// the spin, the one that clears its record (GlobalVars::SpinUnderWay), and saved with the record
// until then, so a spin finished at the next start writes its row as one played through does.
// Only a charged spin begins a row: nothing else (a replay, the coffins' mini game) ever writes
// one.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/world.h"

namespace game {

class GameController;

// At the press of a charged spin: its game time, wall time and bet.
void BeginSpinRow(const engine::World& world, int32_t bet);
// At its evaluation: the stops as drawn and the lines that pay, what they pay credited.
void NoteSpinOutcome(const GameController& controller);
// At its mini game's report: the chests, the picks in their order, and what they paid.
void NoteMiniGame(const std::vector<int32_t>& chests, const std::vector<int32_t>& picks,
                  int64_t won);
// In the save that settles the spin, before it: the balance after the spin, and the row
// appended to the history.
void SettleSpinRow(int64_t balance_after);

}  // namespace game
