/*
 * Builds one history row held in GlobalVars, the state these calls share: the press replaces
 * whatever row is there, and the later calls do nothing when there is none.
 */
#include "slot/spin_row.h"

#include <cmath>

#include "slot/game_controller.h"
#include "state/global_vars.h"

namespace game {

void BeginSpinRow(const engine::World& world, int32_t bet) {
  SpinHistoryEntry row;
  row.GameMilliseconds = std::llround(world.Time() * 1000.0);
  row.WallTicks = world.Clock().NowTicks();
  row.Bet = bet;
  GlobalVars::Get().SpinUnderWayRow = row;
}

void NoteSpinOutcome(const GameController& controller) {
  std::optional<SpinHistoryEntry>& row = GlobalVars::Get().SpinUnderWayRow;
  if (!row) return;
  row->Stops = {controller.ReelStop1, controller.ReelStop2, controller.ReelStop3};
  row->Lines.clear();
  for (int32_t i = 0; i < controller.WinCount; ++i) {
    const auto entry = static_cast<std::size_t>(i);
    const int32_t line = controller.WinLines[entry];
    row->Lines.push_back(
        {.Line = line,
         .Kind = static_cast<Wins>(controller.LineWinType[static_cast<std::size_t>(line)]),
         .Amount = controller.LineWinAmounts[entry]});
  }
  // Assigned, not added, so this must run before NoteMiniGame: line wins of 200 and then 1000 from
  // the chests make 1200.
  row->Credited = controller.TotalWin;
}

void NoteMiniGame(const std::vector<int32_t>& chests, const std::vector<int32_t>& picks,
                  int64_t won) {
  std::optional<SpinHistoryEntry>& row = GlobalVars::Get().SpinUnderWayRow;
  if (!row) return;
  row->Chests = chests;
  row->Picks = picks;
  row->Credited += won;
}

void SettleSpinRow(int64_t balance_after) {
  GlobalVars& vars = GlobalVars::Get();
  if (!vars.SpinUnderWayRow) return;
  // Set before the append, so the appended row carries it; saving is left to the caller.
  vars.SpinUnderWayRow->BalanceAfter = balance_after;
  vars.AppendSpinUnderWayRow();
}

}  // namespace game
