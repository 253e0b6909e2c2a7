// The balance count (top-ups, overlapping counts, leaving mid-count) and the bet controls.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/format.h"
#include "game_fixture.h"
#include "state/scene_names.h"

namespace game {
namespace {

class Balance : public fixture::GameTest {
 protected:
  bool Counting() {
    return game.GetWorld().GetTweens().IsRunning("DecTickets") ||
           game.GetWorld().GetTweens().IsRunning("IncTickets");
  }
};

TEST_F(Balance, ALowSavedBalanceIsToppedUpAtOnceAndSavedASecondLater) {
  Vars().Tickets = 99;
  Load();
  EXPECT_EQ(Vars().Tickets, 199);
  EXPECT_EQ(LabelText("TicketsText"), "199");
  EXPECT_EQ(StoredTickets(), -1);
  game.RunSeconds(1.0);
  EXPECT_EQ(StoredTickets(), 199);
}

TEST_F(Balance, ChargesTopUpOnlyWhenLessThanAHundredWouldRemain) {
  struct Case {
    int32_t balance;
    int32_t bet;
    int32_t first_write;  // the top-up shows at once
    int32_t after;
  };
  const std::vector<Case> cases = {
      {150, 25, 250, 125},  // 150 - 125 = 25: topped up to 250 first
      {225, 25, 225, 100},  // exactly 100 left: no top-up
      {50000, 3, 50000, 49985},
  };
  for (const Case& c : cases) {
    SaveState(c.balance, c.bet);
    GameController& controller = Load();
    controller.DecTickets(5 * c.bet);
    EXPECT_EQ(Vars().Tickets, c.first_write) << c.balance;
    game.RunSeconds(0.5);
    EXPECT_GT(Vars().Tickets, c.after);  // counting down, one write per frame
    EXPECT_LT(Vars().Tickets, c.first_write);
    game.RunSeconds(0.5);
    EXPECT_EQ(Vars().Tickets, c.after);
    EXPECT_EQ(StoredTickets(), c.after);
    EXPECT_EQ(LabelText("TicketsText"), engine::Format("{0:N0}", {c.after}));
  }
}

// Whatever overlaps, the balance ends on start + credits - charges, and is saved.
TEST_F(Balance, OverlappingCountsEndOnTheExactSumAndSave) {
  struct Case {
    const char* what;
    std::vector<int32_t> changes;  // negative: a charge; each 0.4 s after the one before
    int32_t start;
  };
  const std::vector<Case> cases = {
      {"a charge and a credit within a second", {-125, 400}, 10000},
      {"a credit replacing a credit", {2500, 20000}, 10000},
      {"three credits", {7, 7, 7}, 10000},
      {"a top-up, a charge and a credit", {-1250, 3333}, 1300},
      {"beyond float precision", {-15, 3, 11}, 20'000'001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaveState(c.start);
    GameController& controller = Load();
    int32_t expected = c.start;
    for (int32_t change : c.changes) {
      if (change < 0) {
        if (expected + change < 100) expected += 100;
        controller.DecTickets(-change);
      } else {
        controller.IncTickets(change);
      }
      expected += change;
      game.RunSeconds(0.4);
    }
    game.RunSeconds(1.0);
    EXPECT_FALSE(Counting());
    EXPECT_EQ(Vars().Tickets, expected);
    EXPECT_EQ(StoredTickets(), expected);
    EXPECT_EQ(LabelText("TicketsText"), engine::Format("{0:N0}", {expected}));
  }
}

TEST_F(Balance, LeavingPausingOrClosingMidCountFinishesAndSavesAtOnce) {
  // Leaving the scene through the quit button.
  GameController& controller = Load();
  controller.IncTickets(20000);
  game.RunSeconds(0.3);
  ASSERT_TRUE(game.Click("ButtonQuit"));
  EXPECT_EQ(game.GetWorld().ActiveScene(), kTitleSceneName);
  EXPECT_EQ(Vars().Tickets, 70000);
  EXPECT_EQ(StoredTickets(), 70000);

  // The application going to the background.
  Load().DecTickets(15);
  game.RunSeconds(0.3);
  game.GetWorld().ApplicationPause();
  EXPECT_EQ(Vars().Tickets, 69985);
  EXPECT_EQ(StoredTickets(), 69985);
  EXPECT_FALSE(Counting());
  EXPECT_EQ(LabelText("TicketsText"), "69,985");
}

// A save made while counts run (the options' SAVE, a pause of another kind, anything) writes
// the exact balance, never the figure the count shows at that moment, and the journal's save
// names that balance.
TEST_F(Balance, ASaveMidCountWritesTheExactBalance) {
  struct Case {
    const char* what;
    bool charge;
    int32_t credit;
    int32_t exact;
  };
  for (const Case c :
       {Case{"a spin's charge", true, 0, 50000 - 15}, Case{"a credit", false, 20000, 70000},
        Case{"both at once", true, 20000, 70000 - 15}}) {
    SCOPED_TRACE(c.what);
    SaveState(50000);
    GameController& controller = Load();
    game.RunSeconds(1.1);  // start-up's own count is over
    if (c.charge) PressSpin();
    if (c.credit != 0) controller.IncTickets(c.credit);
    game.RunSeconds(0.3);
    ASSERT_TRUE(Counting());
    ASSERT_NE(Vars().Tickets, c.exact) << "the count shows a figure between";
    Vars().Save();
    EXPECT_EQ(StoredTickets(), c.exact);
    EXPECT_EQ(controller.ExactTickets(), c.exact);
    game.RunUntilSpinSettles();
    game.RunSeconds(1.1);  // every count over before the next case saves its own balance
  }
}

// A spin of a spin-till-win run is charged at once, without a count; a count still running
// must not write over that charge.
TEST_F(Balance, ARunSpinChargedDuringACountIsNotLost) {
  GameController& controller = Load();
  controller.IncTickets(1000);
  game.RunSeconds(0.3);
  controller.SpinTillWin = true;
  PressSpin();
  ASSERT_TRUE(controller.ReelsSpinning);
  game.RunSeconds(1.0);
  EXPECT_FALSE(Counting());
  EXPECT_EQ(Vars().Tickets, 50000 + 1000 - 15);
}

struct LadderStep {
  int32_t bet;
  int32_t raise;
  int32_t lower;
  int32_t single;
};

TEST_F(Balance, BetLaddersWalkAndWrap) {
  const std::vector<LadderStep> ladder = {
      {1, 2, 250, 2},   {2, 3, 1, 3},    {3, 5, 2, 5},     {5, 10, 3, 10},
      {10, 25, 5, 25},  {25, 50, 10, 1}, {50, 100, 25, 1}, {100, 250, 50, 1},
      {250, 1, 100, 1}, {7, 1, 100, 1},  {0, 1, 100, 1},
  };
  GameController& controller = Load();
  for (const LadderStep& step : ladder) {
    SCOPED_TRACE(::testing::Message() << "bet " << step.bet);
    const auto press = [&](void (GameController::*handler)()) {
      Vars().Bet = step.bet;
      (controller.*handler)();
      return Vars().Bet;
    };
    EXPECT_EQ(press(&GameController::CLICK_RaiseBet), step.raise);
    EXPECT_EQ(press(&GameController::CLICK_LowerBet), step.lower);
    EXPECT_EQ(press(&GameController::CLICK_Bet), step.single);
  }
  EXPECT_EQ(game.Fakes().Store.CommitCount(), 0);  // the bet buttons save nothing
}

TEST_F(Balance, BetLabelsAndThePayTableFollowTheBet) {
  Vars().Tickets = 1000;
  GameController& controller = Load();
  controller.PayTableWins = {1000, 200, 150, 100, 25, 20, 15, 10, 5, 2, 1};
  Vars().Bet = 100;
  ASSERT_TRUE(game.Click("Button_RaiseBet"));  // to 250: the spin now costs more than the balance
  EXPECT_EQ(LabelText("TotalBetText"), "Total Bet: 1250");
  EXPECT_EQ(LabelText("BetText"), "250");
  EXPECT_EQ(LabelText("PayTableAmount0"), "250,000");
  EXPECT_EQ(LabelText("PayTableAmount8"), "1,250");
  EXPECT_EQ(LabelText("PayTableAmount10"), "250");
  EXPECT_TRUE(SpinInteractable());  // never greyed out here; the press is refused instead
  EXPECT_EQ(game.Fakes().Audio.PlayCount("button_click"), 1);
}

}  // namespace
}  // namespace game
