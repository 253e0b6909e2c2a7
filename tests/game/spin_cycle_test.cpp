// The spin cycle through the real scene: press, spin clock, stops, second draw, landing,
// evaluation and the next spin.
#include <gtest/gtest.h>

#include <array>

#include "engine/input.h"
#include "engine/widgets.h"
#include "game_fixture.h"
#include "screens/message_box.h"

namespace game {
namespace {

constexpr std::array<ReelStrip, 3> kRealStrips = {kStripA, kStripA, kStripB};

class SpinCycle : public fixture::GameTest {
 protected:
  engine::RecordingAudioDevice& Audio() { return game.Fakes().Audio; }
  bool Waiting() { return game.GetWorld().GetTweens().IsRunning("NextSpinWait"); }
};

TEST_F(SpinCycle, AllThreeReelsStopOnTheThirteenthMoveAndLandBeforeTheChargeEnds) {
  GameController& c = Load(3, 5, 7);
  Vars().Bet = 1;
  Script({0, 16});  // 12 moves first; reel 1 is to stop at 16, its position after 13 moves
  PressSpin();
  EXPECT_TRUE(c.ReelsSpinning);
  EXPECT_EQ(c.JustMoveCount, 12);
  EXPECT_EQ(c.ReelStop1, 16);
  EXPECT_EQ(c.ReelStop2, -1);
  EXPECT_FALSE(SpinInteractable());
  EXPECT_FALSE(BetButtonsInteractable());
  ASSERT_NE(Audio().Last(), nullptr);
  EXPECT_EQ(Audio().Last()->Clip, "reels_spin_loop");
  EXPECT_TRUE(Audio().Last()->Loop);

  Script({18, 20, 0});  // reels 2 and 3 stop on the same move; the roll keeps reel 3's stop
  Steps(25);            // 12 moves and a lifted redraw
  EXPECT_TRUE(c.ReelSpinning1 && c.ReelSpinning2 && c.ReelSpinning3);
  EXPECT_EQ(c.Reel1, 17);
  EXPECT_EQ(c.JustMoveCount, 0);

  Steps(1);  // the 13th move
  EXPECT_FALSE(c.ReelSpinning1 || c.ReelSpinning2 || c.ReelSpinning3);
  EXPECT_EQ((std::array<int, 3>{c.Reel1, c.Reel2, c.Reel3}), (std::array<int, 3>{16, 18, 20}));
  EXPECT_TRUE(c.ReelsSpinning);  // landing
  EXPECT_EQ(Audio().PlayCount("reel_stop"), 3);
  EXPECT_FALSE(Audio().IsSounding("reels_spin_loop"));

  Steps(12);  // two halves of 0.125 s: the down half ends in its 7th frame, the up half 6 later
  EXPECT_TRUE(c.ReelsSpinning);
  Steps(1);
  EXPECT_FALSE(c.ReelsSpinning);
  EXPECT_TRUE(game.GetWorld().GetTweens().IsRunning("DecTickets"));  // 0.78 s after the press
  EXPECT_EQ(Random().Remaining(), 0u);
  EXPECT_EQ(Random().FallbackDraws(), 0u);
}

TEST_F(SpinCycle, AStopEqualToThePositionAtThePressTakesAFullTurn) {
  GameController& c = Load(3, 5, 7);
  Script({0, 3, 2});
  PressSpin();
  Steps(51);  // 25 moves and a lifted redraw
  EXPECT_TRUE(c.ReelSpinning1);
  Steps(1);
  EXPECT_FALSE(c.ReelSpinning1);
  EXPECT_EQ(c.Reel1, 3);
  EXPECT_EQ(c.ReelStop2, 2);
}

TEST_F(SpinCycle, SecondDrawKeepsTheLowerPayingStopAndTheSecondOnATie) {
  // Reels 1 and 2 stop at 8 (wild, wild on the centre row) on the 13th move.
  const auto score = [&](int reel3) {
    const ReelWindow window{{&kStripA, &kStripA, &kStripB}, {8, 8, reel3}};
    return TestWinScore(EvaluateWindow(window, RulesOf(game.Controller())), Vars().Bet);
  };
  Load(21, 21, 7);
  int tie_a = -1;
  int tie_b = -1;
  for (int a = 1; a < 25 && tie_a < 0; ++a) {
    for (int b = a + 1; b < 25; ++b) {
      if (score(a) == score(b)) {
        tie_a = a;
        tie_b = b;
        break;
      }
    }
  }
  ASSERT_GT(score(8), score(3));
  struct Case {
    int first;
    int roll;
    int second;  // -1: not drawn
    int lands;
  };
  const std::array<Case, 5> cases = {{
      {8, 26, 3, 3},              // the second pays less: it stays
      {3, 26, 8, 3},              // the second pays more: the first is put back
      {tie_a, 26, tie_b, tie_b},  // a tie keeps the second
      {8, 25, -1, 8},             // 26 rolls in 100 keep the first without a second draw
      {3, 99, 8, 3},
  }};
  for (const Case& spin : cases) {
    SCOPED_TRACE(::testing::Message() << "first " << spin.first << ", roll " << spin.roll);
    GameController& c = game.Controller();
    game.SetPositions(21, 21, 7);
    Script({0, 8, 8, spin.first, spin.roll});
    if (spin.second >= 0) Script({spin.second});
    PressSpin();
    ASSERT_TRUE(game.RunUntilSpinSettles());
    EXPECT_EQ(c.Reel3, spin.lands);
    EXPECT_EQ(Random().Remaining(), 0u);
  }
}

TEST_F(SpinCycle, APressThatTheBalanceCannotCoverIsRefused) {
  Vars().Tickets = 200;
  Vars().Bet = 250;
  GameController& c = Load();
  EXPECT_TRUE(SpinInteractable());  // start-up never greys the button out
  ButtonOf("Button_RaiseBet").Interactable = false;
  PressSpin();
  EXPECT_FALSE(c.ReelsSpinning);
  EXPECT_FALSE(SpinInteractable());
  EXPECT_TRUE(BetButtonsInteractable());
  EXPECT_EQ(Vars().Tickets, 200);
  EXPECT_EQ(game.Fakes().Audio.PlayCount("button_click"), 1);
  EXPECT_NE(game.GetWorld().Find("Confetti"), nullptr);
  EXPECT_EQ(Random().Remaining(), 0u);
}

TEST_F(SpinCycle, ALosingSpinGivesTheControlsBackWithTheEndSound) {
  Load();
  const auto lose = FindWindow(kRealStrips, [](const WindowOutcome& o) {
    return Loses(o) && o[0].Result == LineResult::NoWin;
  });
  ScriptSpin(0, lose[0], lose[1], lose[2]);
  PressSpin();
  ASSERT_TRUE(game.RunUntilSpinSettles());
  EXPECT_TRUE(SpinInteractable());
  EXPECT_TRUE(BetButtonsInteractable());
  EXPECT_EQ(Audio().PlayCount("reels_spin_end"), 1);
  EXPECT_EQ(game.Controller().TotalWin, 0);
}

TEST_F(SpinCycle, AutoSpinWaitsTwoSecondsAndSwitchingItOffStopsTheChainAfterOneMoreSpin) {
  GameController& c = Load();
  ASSERT_TRUE(game.Click("AutoSpin", 0.0));  // switched on while the machine waits: a press
  ASSERT_TRUE(c.AutoSpin->IsOn());
  EXPECT_TRUE(c.ReelsSpinning);
  EXPECT_EQ(c.ExactTickets(), 50000 - 15);
  ASSERT_TRUE(game.RunUntilSpinSettles());
  EXPECT_TRUE(Waiting());
  EXPECT_FALSE(SpinInteractable());

  ASSERT_TRUE(game.Click("AutoSpin"));  // off during the pause: the press still comes
  game.RunSeconds(1.9);
  EXPECT_FALSE(c.ReelsSpinning);
  game.RunSeconds(0.2);
  EXPECT_TRUE(c.ReelsSpinning);
  ASSERT_TRUE(game.RunUntilSpinSettles());
  EXPECT_FALSE(Waiting());
  EXPECT_TRUE(SpinInteractable());
  EXPECT_TRUE(BetButtonsInteractable());
}

// While an automatic chain runs, STOP stands over the locked spin button; its press switches
// auto-spin off and the spin under way still ends as it would. Auto-spin switched on during the
// player's own spin adds no press of its own.
TEST_F(SpinCycle, StopOverTheSpinButtonEndsTheChainAfterTheSpinUnderWay) {
  GameController& c = Load();
  PressSpin();
  ASSERT_TRUE(game.Click("AutoSpin"));  // during the player's spin: no second press
  EXPECT_TRUE(c.ReelsSpinning);
  const engine::GameObject& stop = c.ButtonStopAuto->Owner();
  EXPECT_TRUE(stop.ActiveInHierarchy());
  EXPECT_EQ(stop.FindChild("Text")->GetComponent<engine::TextLabel>()->Text, "STOP");
  EXPECT_EQ(engine::PointerInput::TopmostSelectable(game.GetWorld(), c.ButtonSpin->WorldPosition()),
            c.ButtonStopAuto.get());
  ASSERT_TRUE(game.RunUntilSpinSettles());
  EXPECT_TRUE(Waiting());
  game.RunSeconds(2.1);  // the automatic press
  ASSERT_TRUE(c.ReelsSpinning);
  ASSERT_TRUE(game.Click("ButtonStopAuto"));
  EXPECT_FALSE(c.AutoSpin->IsOn());
  EXPECT_FALSE(stop.ActiveInHierarchy());
  EXPECT_TRUE(c.ReelsSpinning);
  ASSERT_TRUE(game.RunUntilSpinSettles());
  EXPECT_FALSE(Waiting());
  EXPECT_TRUE(SpinInteractable());
  EXPECT_EQ(engine::PointerInput::TopmostSelectable(game.GetWorld(), c.ButtonSpin->WorldPosition()),
            c.ButtonSpin->GetComponent<engine::Selectable>());
}

TEST_F(SpinCycle, AutoSpinSwitchesOffWhenTheBalanceRunsShort) {
  Vars().Tickets = 230;
  Vars().Bet = 25;  // 125 a spin, leaving 105
  GameController& c = Load();
  const auto lose = FindWindow(kRealStrips, [](const WindowOutcome& o) {
    return Loses(o) && o[0].Result == LineResult::NoWin;
  });
  ScriptSpin(11, lose[0], lose[1], lose[2]);  // 24 moves: the charge count ends first
  ASSERT_TRUE(game.Click("AutoSpin", 0.0));   // the press
  ASSERT_TRUE(game.RunUntilSpinSettles());
  EXPECT_EQ(Vars().Tickets, 105);
  EXPECT_FALSE(c.AutoSpin->IsOn());
  EXPECT_FALSE(Waiting());
  EXPECT_TRUE(SpinInteractable());
}

TEST_F(SpinCycle, SpinTillWinChainsChargedSpinsUntilOneWins) {
  GameController& c = Load();
  ReelStrip with_spin = kStripB;
  with_spin[3] = SymbolCodes::REEL_SPINTOWIN;  // position 6
  const std::array<ReelStrip, 3> strips = {kStripA, kStripA, with_spin};
  game.SetStrips(strips[0], strips[1], strips[2]);
  const auto trigger =
      FindWindow(strips, [](const WindowOutcome& o) { return Loses(o) && o[0].SpinToWinTrigger; });
  const auto win = FindWindow(strips, [](const WindowOutcome& o) { return !Loses(o); });
  ASSERT_EQ(trigger[2], 6);

  ScriptSpin(0, trigger[0], trigger[1], trigger[2]);
  PressSpin();
  ASSERT_TRUE(game.RunUntilSpinSettles());
  EXPECT_TRUE(c.SpinTillWin);
  EXPECT_TRUE(Waiting());  // automatic, though auto-spin is off
  game.RunSeconds(1.0);    // the charge count has ended and saved

  const int32_t before = Vars().Tickets;
  const std::string label = LabelText("TicketsText");
  ScriptSpin(0, win[0], win[1], win[2]);
  game.RunSeconds(1.1);
  ASSERT_TRUE(c.ReelsSpinning);
  EXPECT_EQ(Vars().Tickets, before - 5 * Vars().Bet);                 // charged at once ...
  EXPECT_FALSE(game.GetWorld().GetTweens().IsRunning("DecTickets"));  // ... without a count
  EXPECT_EQ(LabelText("TicketsText"), label);

  ASSERT_TRUE(game.RunUntilSpinSettles());
  EXPECT_FALSE(c.SpinTillWin);
  EXPECT_GT(c.TotalWin, 0);
  EXPECT_TRUE(SpinInteractable());
}

TEST_F(SpinCycle, TheMoveUpOfReelThreeIsWhatTheEvaluationSees) {
  GameController& c = Load();
  ReelStrip with_bar = kStripB;
  with_bar[3] = SymbolCodes::REEL_MOVEUP3BAR;  // position 6, resting below the centre at 7
  game.SetStrips(kStripA, kStripA, with_bar);
  ScriptSpin(0, 0, 12, 7);  // three bars, three bars, and the bar below the centre
  PressSpin();
  ASSERT_TRUE(game.RunUntilSpinSettles());
  EXPECT_EQ(c.Reel3, 6);
  EXPECT_EQ(game.Fakes().Audio.PlayCount("move_up"), 1);
  EXPECT_EQ(c.WinLines[0], 1);
  EXPECT_EQ(c.LineWinType[1], static_cast<int32_t>(Wins::Bars3));
}

TEST_F(SpinCycle, MoveUpLiftsOnlyABarRestingJustBelowTheCentre) {
  GameController& c = Load();
  ReelStrip bar_first = kStripA;
  bar_first[0] = SymbolCodes::REEL_MOVEUP1BAR;
  ReelStrip bar_second = kStripA;
  bar_second[1] = SymbolCodes::REEL_MOVEUP2BAR;
  struct Case {
    const ReelStrip* strip;
    int position;
    int after;
  };
  const std::array<Case, 4> cases = {{
      {&bar_first, 1, 0},   // gap above the bar: lifted onto the centre row
      {&bar_first, 0, 0},   // below position 0 is 25, a gap
      {&bar_first, 2, 2},   // at an even position the row below is a gap
      {&bar_second, 1, 1},  // a bar above the centre stays
  }};
  for (const Case& move : cases) {
    game.SetStrips(*move.strip, kStripA, kStripB);
    game.SetPositions(move.position, 5, 7);
    const int sounds = game.Fakes().Audio.PlayCount("move_up");
    c.DoMoveUp1();
    EXPECT_EQ(c.Reel1, move.after) << "position " << move.position;
    const bool moved = move.after != move.position;
    EXPECT_EQ(game.Fakes().Audio.PlayCount("move_up"), sounds + (moved ? 1 : 0));
    if (moved) {
      EXPECT_EQ(c.ReelSpots[2]->Name(), "Symbol17");  // redrawn, bar in the middle
    }
  }
}

TEST_F(SpinCycle, AMiniGameSymbolHandsOverAndTheCycleResumesAfterIt) {
  GameController& c = Load();
  Vars().Bet = 10;
  // Reel 3 at 0 shows the mini-game symbol on the centre row; find reels 1 and 2 for which
  // nothing else on the window pays.
  std::array<int, 2> quiet = {-1, -1};
  for (int a = 0; a < 25 && quiet[0] < 0; ++a) {
    for (int b = 0; b < 25; ++b) {
      const ReelWindow window{{&kStripA, &kStripA, &kStripB}, {a, b, 0}};
      if (TestWinScore(EvaluateWindow(window, RulesOf(c)), Vars().Bet) == 100 * Vars().Bet) {
        quiet = {a, b};
        break;
      }
    }
  }
  ASSERT_GE(quiet[0], 0);
  ScriptSpin(0, quiet[0], quiet[1], 0);
  PressSpin();
  while (c.ReelsSpinning) Steps(1);
  EXPECT_FALSE(c.NeedsMiniGame);
  EXPECT_EQ(c.StoredBet, 10);
  EXPECT_FALSE(c.PayTableAmounts->ActiveSelf());
  EXPECT_FALSE(SpinInteractable());

  Vars().Bet = 25;  // as the ad bonus does; the mini game's end puts the player's bet back
  game.RunSeconds(0.5);
  for (const char* chest : {"Chest0", "Chest1", "Chest2"}) {
    ASSERT_TRUE(game.Click(chest));
    game.RunSeconds(1.0);
  }
  ASSERT_TRUE(game.RunUntilSpinSettles());
  EXPECT_EQ(Vars().Bet, 10);
  EXPECT_TRUE(c.PayTableAmounts->ActiveSelf());
  EXPECT_TRUE(SpinInteractable());
}

TEST_F(SpinCycle, ADueAdOfferComesBeforeTheNextAutomaticSpinAndTheChainResumes) {
  GameController& c = Load();
  c.NeedsAd = true;
  ASSERT_TRUE(game.Click("AutoSpin", 0.0));  // the press
  ASSERT_TRUE(game.RunUntilSpinSettles() || game.GetWorld().Find("MessageBox") != nullptr);
  engine::GameObject* dialog = game.GetWorld().Find("MessageBox");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->Parent(), c.Holder.get());
  EXPECT_EQ(dialog->FindChild("Title")->GetComponent<engine::TextLabel>()->Text, "Get a Reward");
  EXPECT_FALSE(c.NeedsAd);
  EXPECT_FALSE(Waiting());
  game.RunSeconds(0.6);
  ASSERT_TRUE(game.Click("CancelButton"));  // "Skip"
  EXPECT_TRUE(Waiting());
  EXPECT_GT(Vars().NextAdTimeStamp, game.Fakes().Clock.NowTicks());
}

}  // namespace
}  // namespace game
