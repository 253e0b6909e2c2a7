// The daily bonus in the game scene: when it falls due, what the countdown shows, the one
// dialog per due time, the credit through the balance count, and the bonus that is never lost
// when its dialog is dropped unanswered.
#include "state/daily_bonus.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "game_fixture.h"
#include "screens/message_box.h"
#include "state/scene_names.h"

namespace game {
namespace {

using engine::kTicksPerHour;
using engine::kTicksPerMinute;
using engine::kTicksPerSecond;

constexpr int32_t kStart = 50000;

TEST(DailyBonusCountdown, ShowsHoursMinutesAndSecondsTruncatedAndNeverAMinusSign) {
  struct Case {
    const char* what;
    int64_t remaining;
    const char* shown;
  };
  const std::array<Case, 7> cases = {{
      {"equal to the tick", 0, "Next Bonus: 0:00:00"},
      {"a full interval", 20 * kTicksPerHour, "Next Bonus: 20:00:00"},
      {"each field truncated",
       19 * kTicksPerHour + 5 * kTicksPerMinute + 7 * kTicksPerSecond + 9'000'000,
       "Next Bonus: 19:05:07"},
      {"clock moved back: whole days dropped", 68 * kTicksPerHour, "Next Bonus: 20:00:00"},
      {"below one second", kTicksPerSecond - 1, "Next Bonus: 0:00:00"},
      {"slightly negative", -kTicksPerSecond / 2, "Next Bonus: 0:00:00"},
      {"far overdue", -50 * kTicksPerHour, "Next Bonus: 0:00:00"},
  }};
  const int64_t now = 638'000'000'000'000'000;
  std::string text;
  for (const Case& c : cases) {
    DailyBonus::WriteCountdown(text, GameController::DisplayNextBonus, now + c.remaining, now);
    EXPECT_EQ(text, c.shown) << c.what;
  }
}

class DailyBonusTest : public fixture::GameTest {
 protected:
  int64_t Now() { return game.Fakes().Clock.NowTicks(); }
  // The scene's frame at exactly the clock's present moment.
  void FrameNow() { game.RunFrames(1, 0.0); }
  // The dialogs open under the holder (answered ones fading out count until they are gone).
  int OpenDialogs() {
    int open = 0;
    for (const engine::GameObject* child : game.GetWorld().Find("Holder")->Children()) {
      const auto* box = child->GetComponent<MessageBox>();
      open += box != nullptr && box->Title->Text == DailyBonus::Title;
    }
    return open;
  }
  void Collect() { ASSERT_TRUE(game.Click("OKButton")); }
  // Loads the scene with the next bonus `due_in` from now (negative: overdue).
  void LoadWithBonusIn(int64_t due_in) {
    SaveState(kStart);
    Vars().NextDailyBonusTimeStamp = Now() + due_in;
    Vars().Save();
    Load();
  }
};

// The check and the countdown of one frame, over where the clock stands against the stamp.
TEST_F(DailyBonusTest, TheCheckAnnouncesOnlyAStampStrictlyEarlierThanTheLocalTime) {
  struct Case {
    const char* what;
    int64_t stamp_from_now;  // at the frame
    bool at_zero;            // the stamp is tick 0 instead
    int dialogs;
    const char* countdown;
  };
  const std::array<Case, 5> cases = {{
      {"equal to the tick: not yet due", 0, false, 0, "Next Bonus: 0:00:00"},
      {"one tick overdue", -1, false, 1, "Next Bonus: 20:00:00"},
      {"far in the past (an unreadable save reads as 0)", 0, true, 1, "Next Bonus: 20:00:00"},
      {"clock moved back: waits twenty hours at most", 68 * kTicksPerHour, false, 0,
       "Next Bonus: 20:00:00"},
      {"half a second to go", kTicksPerSecond / 2, false, 0, "Next Bonus: 0:00:00"},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vars().NextDailyBonusTimeStamp = Now() + kTicksPerHour;  // not due while loading
    SaveState(kStart);
    Load();
    Vars().NextDailyBonusTimeStamp = c.at_zero ? 0 : Now() + c.stamp_from_now;
    const int64_t at = Now();
    FrameNow();
    EXPECT_EQ(OpenDialogs(), c.dialogs);
    EXPECT_EQ(LabelText("NextBonusText"), c.countdown);
    if (c.dialogs == 1) {
      // Moved 20 hours past this frame; saved before the dialog opened, and still due in the
      // file until it is credited.
      EXPECT_EQ(Vars().NextDailyBonusTimeStamp, at + DailyBonus::Interval);
      EXPECT_EQ(game.Fakes().Store.CommittedString("NextBonus"),
                std::to_string(c.at_zero ? 0 : at + c.stamp_from_now));
    }
  }
}

TEST_F(DailyBonusTest, OneDialogPerDueTimeAndTheNextOneTwentyHoursAfterTheFrameItFellDue) {
  LoadWithBonusIn(-3 * 24 * kTicksPerHour);  // missed days are not made up
  EXPECT_EQ(OpenDialogs(), 1);
  const int64_t next = Vars().NextDailyBonusTimeStamp;
  game.RunSeconds(2.0);
  EXPECT_EQ(OpenDialogs(), 1);
  Collect();
  game.RunSeconds(1.0);
  EXPECT_EQ(OpenDialogs(), 0);
  game.Fakes().Clock.Set(next);
  FrameNow();
  EXPECT_EQ(OpenDialogs(), 0);
  game.Fakes().Clock.Set(next + 1);
  FrameNow();
  EXPECT_EQ(OpenDialogs(), 1);
}

// Both scenes keep the one stamp in the saved state: a bonus announced before the scene starts
// again is not announced twice.
TEST_F(DailyBonusTest, ABonusAnnouncedIsNotAnnouncedAgainWhenTheSceneStartsAgain) {
  LoadWithBonusIn(-kTicksPerMinute);
  ASSERT_EQ(OpenDialogs(), 1);
  Collect();
  game.GetWorld().LoadScene(kTitleSceneName);
  game.RunFrames(2);
  game.LoadGame();
  game.RunFrames(10);
  EXPECT_EQ(OpenDialogs(), 0);
}

TEST_F(DailyBonusTest, CollectCountsTheBonusInOverOneSecondAndSavesIt) {
  LoadWithBonusIn(-kTicksPerMinute);
  Collect();
  game.RunSeconds(0.5);
  const int32_t halfway = Vars().Tickets;
  EXPECT_GT(halfway, kStart);
  EXPECT_LT(halfway, kStart + DailyBonus::Amount);
  EXPECT_EQ(StoredTickets(), kStart);
  game.RunSeconds(0.6);
  EXPECT_EQ(Vars().Tickets, kStart + DailyBonus::Amount);
  EXPECT_EQ(StoredTickets(), kStart + DailyBonus::Amount);
  EXPECT_EQ(LabelText("TicketsText"), "70,000");
}

// The bonus dialog opens over a spin; the spin goes on beneath it and lands.
TEST_F(DailyBonusTest, TheDialogOpensOverASpinThatGoesOnBeneathIt) {
  SaveState(kStart);
  GameController& c = Load();
  PressSpin();
  Vars().NextDailyBonusTimeStamp = Now() - 1;
  game.RunFrames(1);
  EXPECT_EQ(OpenDialogs(), 1);
  EXPECT_TRUE(c.ReelsSpinning);
  EXPECT_TRUE(game.RunUntilSpinSettles());
}

// An announced bonus is credited exactly once, whenever its dialog goes: answered, dropped by
// leaving the scene, or dropped by the application closing.
TEST_F(DailyBonusTest, AnAnnouncedBonusIsCreditedExactlyOnceHoweverItsDialogGoes) {
  enum class End { Answered, SceneLeft, Closed, ClosedThenAnswered };
  struct Case {
    const char* what;
    End end;
  };
  const std::array<Case, 4> cases = {{
      {"answered", End::Answered},
      {"scene left unanswered", End::SceneLeft},
      {"application closed unanswered", End::Closed},
      {"closed, then answered after all", End::ClosedThenAnswered},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadWithBonusIn(-kTicksPerMinute);
    ASSERT_EQ(OpenDialogs(), 1);
    if (c.end == End::SceneLeft) game.GetWorld().LoadScene(kTitleSceneName);
    if (c.end == End::Closed || c.end == End::ClosedThenAnswered) {
      game.GetWorld().ApplicationQuit();
    }
    if (c.end == End::Answered || c.end == End::ClosedThenAnswered) Collect();
    game.RunSeconds(1.5);
    EXPECT_EQ(Vars().Tickets, kStart + DailyBonus::Amount);
    EXPECT_EQ(StoredTickets(), kStart + DailyBonus::Amount);
    if (game.GetWorld().ActiveScene() != kGameSceneName) {
      game.LoadGame();
      game.RunSeconds(1.1);  // start-up's own count of the balance is over
    }
  }
}

// The file never holds a bonus taken and not paid: while the dialog waits, every save (a count
// ending, the options' SAVE) writes the bonus as still due; the save that first holds the new
// bonus time holds the credit too, even in the middle of the count that shows it.
TEST_F(DailyBonusTest, TheFileHoldsABonusTakenOnlyWithItsCredit) {
  LoadWithBonusIn(-kTicksPerMinute);
  ASSERT_EQ(OpenDialogs(), 1);
  const std::string still_due = *game.Fakes().Store.CommittedString("NextBonus");
  EXPECT_LT(std::stoll(still_due), Now());
  Vars().Save();
  EXPECT_EQ(game.Fakes().Store.CommittedString("NextBonus"), still_due);
  EXPECT_EQ(StoredTickets(), kStart);

  Collect();
  game.RunSeconds(0.3);
  Vars().Save();  // mid-count: the shown balance is not there yet, the exact one is saved
  EXPECT_EQ(StoredTickets(), kStart + DailyBonus::Amount);
  EXPECT_EQ(game.Fakes().Store.CommittedString("NextBonus"),
            std::to_string(Vars().NextDailyBonusTimeStamp));
  EXPECT_GT(Vars().NextDailyBonusTimeStamp, Now());
}

// The next bonus is never more than twenty hours away, and never past the calendar: a clock
// once set far ahead (then put right) does not hold it back for years, and a clock at the end of
// the year 9999 does not make it due at every start.
TEST_F(DailyBonusTest, TheNextBonusIsNeverMoreThanTwentyHoursAwayNorPastTheCalendar) {
  LoadWithBonusIn(5 * 365 * 24 * kTicksPerHour);
  FrameNow();
  EXPECT_EQ(OpenDialogs(), 0);
  EXPECT_EQ(Vars().NextDailyBonusTimeStamp, Now() + DailyBonus::Interval);
  EXPECT_EQ(LabelText("NextBonusText"), "Next Bonus: 20:00:00");

  for (const int64_t overdue : {-kTicksPerMinute, kTicksPerHour}) {
    SCOPED_TRACE(overdue);
    game.Fakes().Clock.Set(engine::kMaxTicks - 2 * kTicksPerHour);
    LoadWithBonusIn(overdue);
    FrameNow();
    EXPECT_EQ(OpenDialogs(), overdue < 0 ? 1 : 0);
    if (overdue < 0) Collect();
    game.RunSeconds(1.5);
    EXPECT_LE(Vars().NextDailyBonusTimeStamp, engine::kMaxTicks);
    // The next start reads the saved time back: not due again.
    game.LoadGame();
    FrameNow();
    EXPECT_EQ(OpenDialogs(), 0);
  }
}

// A paused game may be ended without a word (a phone does that): the bonus is credited and
// saved at the pause, the dialog stays, and its answer credits nothing more.
TEST_F(DailyBonusTest, PausingCreditsTheBonusAndTheDialogLeftOpenCreditsNothingMore) {
  LoadWithBonusIn(-kTicksPerMinute);
  game.GetWorld().ApplicationPause();
  EXPECT_EQ(StoredTickets(), kStart + DailyBonus::Amount);
  game.RunFrames(1);
  EXPECT_EQ(OpenDialogs(), 1);
  Collect();
  game.RunSeconds(1.5);
  game.GetWorld().ApplicationQuit();
  EXPECT_EQ(StoredTickets(), kStart + DailyBonus::Amount);
}

}  // namespace
}  // namespace game
