// Every charged spin writes one history row, in the save that settles it: the row says what the
// spin did (its bet, its stops as drawn, its lines, its mini game's chests and picks, what it paid)
// and the balance it left. No save before that one holds the row and none after it a second one,
// whether the spin plays through or is settled at once by a close; and a row the store cannot
// write costs neither the balance nor more than one notice.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "bonus/mini_game.h"
#include "game_fixture.h"
#include "screens/message_box.h"
#include "screens/save_failure_notice.h"
#include "state/balance_journal.h"
#include "state/spin_history.h"

namespace game {
namespace {

constexpr std::array<ReelStrip, 3> kReal = {kStripA, kStripA, kStripB};
constexpr int32_t kStart = 50000;
constexpr int32_t kBet = 3;
constexpr int64_t kCharge = 5 * kBet;

// At every save that reached the store: the spin record and the number of history rows it holds.
struct SaveWatch final : BalanceJournal {
  struct Seen {
    std::string Record;
    std::size_t Rows;
  };
  void Note(Entry entry, int64_t, int64_t) override {
    if (entry != Entry::Save || Store == nullptr) return;
    Saves.push_back({Store->CommittedString("SpinUnderWay").value_or(""), Store->History().size()});
  }
  const engine::MemoryStore* Store = nullptr;
  std::vector<Seen> Saves;
};

// Before the game, so it outlives the game's last saves.
struct WatchFirst {
  SaveWatch Watch;
};

class SpinRecording : public WatchFirst, public fixture::GameTest {
 protected:
  SpinRecording() {
    GlobalVars::BeginProcess(game.Fakes().Store, game.Fakes().Clock, &Watch);
    Watch.Store = &game.Fakes().Store;
  }

  // The game scene on a fresh balance, the saves watched from here on.
  GameController& Start() {
    SaveState(kStart, kBet);
    GameController& c = Load();
    Watch.Saves.clear();
    rows_before_ = game.Fakes().Store.History().size();
    return c;
  }

  // The lines of the window that pay, as its row must hold them.
  std::vector<HistoryLineWin> PaidLines(const std::array<int, 3>& stops) {
    const ReelWindow window{{&kReal[0], &kReal[1], &kReal[2]}, {stops[0], stops[1], stops[2]}};
    const WindowOutcome outcome = EvaluateWindow(window, RulesOf(game.Controller()));
    std::vector<HistoryLineWin> lines;
    for (int32_t line = 1; line <= kLineCount; ++line) {
      const LineOutcome& paid = outcome[static_cast<std::size_t>(line - 1)];
      if (paid.Result == LineResult::Win && paid.Amount >= 1) {
        lines.push_back({line, paid.Kind, paid.Amount});
      }
    }
    return lines;
  }

  // The one row the spin wrote: the newest, with no other since the start. The saves before the
  // press have neither the record nor the row, those from the press on the record alone, and
  // every save from the one that clears the record on has the row.
  SpinHistoryEntry TheSpinsRow() {
    const auto history = Vars().SpinHistory();
    EXPECT_EQ(history.size(), rows_before_ + 1);
    bool pressed = false;
    bool settled = false;
    for (const SaveWatch::Seen& save : Watch.Saves) {
      pressed = pressed || !save.Record.empty();
      settled = settled || (pressed && save.Record.empty());
      EXPECT_EQ(save.Rows, rows_before_ + (settled ? 1 : 0)) << "record \"" << save.Record << '"';
      if (settled) {
        EXPECT_EQ(save.Record, "") << "the record is never written again";
      }
    }
    EXPECT_TRUE(settled);
    if (history.empty() || !history.front()) {
      ADD_FAILURE() << "no readable row";
      return {};
    }
    return *history.front();
  }

  // Presses spin with the reels to stop at these positions, the draws from the seeded source
  // (so the press can write its record), and runs until the spin has been evaluated.
  void SpinOnto(const std::array<int, 3>& stops) {
    GameController& c = game.Controller();
    c.SetNextStops(stops[0], stops[1], stops[2]);
    PressSpin();
    for (int frame = 0; frame < 600 && c.ReelsSpinning; ++frame) game.RunFrames(1);
    ASSERT_FALSE(c.ReelsSpinning);
  }

  std::size_t rows_before_ = 0;
};

// A spin played through, on every road a spin can take to NextSpin: the row holds it as it was.
TEST_F(SpinRecording, EveryRoadOfASpinWritesItsRowOnceInItsSettlingSave) {
  struct Road {
    const char* Name;
    std::function<bool(const WindowOutcome&)> Wanted;
  };
  const Road roads[] = {
      {"a loss", [](const WindowOutcome& o) { return Loses(o); }},
      {"one line",
       [](const WindowOutcome& o) { return WinningLines(o) == 1 && !AsksForMiniGame(o); }},
      {"several lines",
       [](const WindowOutcome& o) { return WinningLines(o) >= 2 && !AsksForMiniGame(o); }},
      {"the chest alone",
       [](const WindowOutcome& o) { return AsksForMiniGame(o) && WinningLines(o) == 0; }},
      {"the chest and lines",
       [](const WindowOutcome& o) { return AsksForMiniGame(o) && WinningLines(o) >= 1; }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.Name);
    GameController& c = Start();
    const std::array<int, 3> stops = FindStops(road.Wanted);
    const int64_t pressed_at = game.Fakes().Clock.NowTicks();
    SpinOnto(stops);
    ASSERT_TRUE(game.PlayUntilSpinSettles(60.0));
    game.RunSeconds(2.0);  // the last count ends and saves

    const SpinHistoryEntry row = TheSpinsRow();
    EXPECT_EQ(row.Bet, kBet);
    EXPECT_EQ(row.WallTicks, pressed_at);
    EXPECT_EQ(row.Stops, (std::array<int32_t, 3>{stops[0], stops[1], stops[2]}));
    EXPECT_EQ(row.Lines, PaidLines(stops));
    if (AsksForMiniGame(EvaluateWindow({{&kReal[0], &kReal[1], &kReal[2]}, stops}, RulesOf(c)))) {
      EXPECT_EQ(row.Chests, c.Minigame->WinAmount);
      EXPECT_EQ(row.Picks, (std::vector<int32_t>{0, 1, 2})) << "picked from the left";
    } else {
      EXPECT_TRUE(row.Chests.empty());
      EXPECT_TRUE(row.Picks.empty());
    }
    EXPECT_EQ(row.Credited, c.ExactTickets() - (kStart - kCharge));
    EXPECT_EQ(row.BalanceAfter, c.ExactTickets());
    EXPECT_EQ(StoredTickets(), c.ExactTickets());
  }
}

// Closed at any moment of a spin, the spin settled at once writes its row once, with the picks
// the player made and those settling made.
TEST_F(SpinRecording, ASpinSettledByACloseWritesItsRowOnce) {
  struct Moment {
    const char* Name;
    double After;  // seconds after the press
    int Picks;     // the player's, once the mini game runs
  };
  const Moment moments[] = {
      {"the reels moving", 0.3, 0},
      {"the lines presented", 4.0, 0},
      {"the mini game after a pick", 12.0, 1},
  };
  for (const Moment& moment : moments) {
    SCOPED_TRACE(moment.Name);
    GameController& c = Start();
    const auto stops = FindStops(
        [](const WindowOutcome& o) { return AsksForMiniGame(o) && WinningLines(o) >= 1; });
    c.SetNextStops(stops[0], stops[1], stops[2]);
    PressSpin();
    game.RunSeconds(moment.After);
    for (int pick = 0; pick < moment.Picks; ++pick) {
      ASSERT_TRUE(c.Minigame->IsRunning());
      ASSERT_TRUE(PickNextChest(game.GetWorld(), c));
      game.RunSeconds(1.5);
    }
    game.GetWorld().ApplicationQuit();

    const SpinHistoryEntry row = TheSpinsRow();
    EXPECT_EQ(row.Lines, PaidLines(stops));
    EXPECT_EQ(row.Chests, c.Minigame->WinAmount);
    ASSERT_EQ(row.Picks.size(), 3u);
    if (moment.Picks > 0) {
      EXPECT_EQ(row.Picks[0], 0) << "the player's pick first";
    }
    EXPECT_EQ(row.Credited, StoredTickets() - (kStart - kCharge));
    EXPECT_EQ(row.BalanceAfter, StoredTickets());
  }
}

int SaveFailureNotices(engine::World& world) {
  int shown = 0;
  for (const engine::GameObject* child : world.Find("Holder")->Children()) {
    const auto* box = child->GetComponent<MessageBox>();
    shown += box != nullptr && box->Title->Text == kSaveFailureTitle;
  }
  return shown;
}

// Rows the store cannot write: every balance is saved all the same, the player is told once, and
// the rows, kept staged, reach the store in order once it writes them again.
TEST_F(SpinRecording, RowsThatCannotBeWrittenNeverCostTheBalance) {
  GameController& c = Start();
  game.Fakes().Store.FailHistory(true);
  for (int spin = 1; spin <= 2; ++spin) {
    SCOPED_TRACE("spin " + std::to_string(spin));
    SpinOnto(FindStops([](const WindowOutcome& o) { return WinningLines(o) == 1; }));
    ASSERT_TRUE(game.PlayUntilSpinSettles(60.0));
    game.RunSeconds(2.0);
    EXPECT_EQ(StoredTickets(), c.ExactTickets());
    EXPECT_FALSE(Vars().LastSaveFailed()) << "the balance is on the disk";
    EXPECT_FALSE(Vars().LastHistoryError().empty());
    EXPECT_EQ(SaveFailureNotices(game.GetWorld()), spin == 1 ? 1 : 0) << "told once";
    if (spin == 1) {
      const auto* box =
          game.GetWorld().Find("Holder")->Children().back()->GetComponent<MessageBox>();
      EXPECT_NE(box->Message->Text.find("spin history"), std::string::npos) << box->Message->Text;
      ASSERT_TRUE(TakeOfferedBonus(game.GetWorld(), c));  // its OK
      game.RunSeconds(1.0);
    }
  }

  game.Fakes().Store.FailHistory(false);
  EXPECT_TRUE(Vars().Save());
  EXPECT_TRUE(Vars().LastHistoryError().empty());
  EXPECT_TRUE(game.Fakes().Store.HistoryError().empty());
  const auto history = Vars().SpinHistory();
  ASSERT_EQ(history.size(), rows_before_ + 2);
  ASSERT_TRUE(history[0] && history[1]);
  EXPECT_EQ(history[0]->BalanceAfter, c.ExactTickets());
  EXPECT_EQ(history[1]->BalanceAfter, c.ExactTickets() - history[0]->Credited + kCharge);
}

}  // namespace
}  // namespace game
