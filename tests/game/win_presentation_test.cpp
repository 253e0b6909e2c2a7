// The win presentation through the real scene: what the player sees and hears, frame by frame,
// from the moment a chosen window is evaluated, and the one hand-off that ends it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "bonus/mini_game.h"
#include "engine/format.h"
#include "game_fixture.h"
#include "state/scene_names.h"

namespace game {
namespace {

constexpr int kFramesPerSecond = 60;

int Frames(double seconds) {
  return static_cast<int>(seconds * kFramesPerSecond + 0.5);
}

// Something the player notices, and the frame it happens in (0: the evaluation's frame).
struct Event {
  int Frame = 0;
  std::string What;
};

class WinPresentation : public fixture::GameTest {
 protected:
  // What the scene shows and plays at one moment.
  struct Sample {
    std::string Text;
    float WindowAlpha = 0.0f;
    std::array<float, 5> Paylines{};
    std::vector<bool> Rows;
    int64_t Exact = 0;
    std::size_t Sounds = 0;
    bool Celebrating = false;
    bool Controls = false;
    bool Waiting = false;
    bool MiniGame = false;
    bool PayTable = false;
    bool QuitLocked = false;
  };

  Sample Take() {
    GameController& c = game.Controller();
    Sample now;
    now.Text = c.WinText->Text;
    now.WindowAlpha = c.WinTextWindow->GetComponent<engine::PanelFader>()->Alpha;
    for (std::size_t i = 0; i < 5; ++i) {
      now.Paylines[i] = c.Paylines[i]->GetComponent<engine::Sprite>()->Tint.a;
    }
    for (const auto& label : c.PayTableAmountsText) {
      now.Rows.push_back(label->TextColor == c.WinTextColor && !(c.WinTextColor == c.PayTextColor));
    }
    now.Exact = c.ExactTickets();
    now.Sounds = game.Fakes().Audio.History.size();
    now.Celebrating = c.BigWinWindow->ActiveSelf();
    now.Controls = SpinInteractable();
    now.Waiting = game.GetWorld().GetTweens().IsRunning("NextSpinWait");
    now.MiniGame = c.Minigame->Owner().ActiveSelf();
    now.PayTable = c.PayTableAmounts->ActiveSelf();
    now.QuitLocked = !ButtonOf("ButtonQuit").Interactable;
    return now;
  }

  void Compare(int frame, const Sample& was, const Sample& now) {
    const auto note = [&](std::string what) { events.push_back({frame, std::move(what)}); };
    const auto& history = game.Fakes().Audio.History;
    for (std::size_t i = was.Sounds; i < now.Sounds; ++i) note("sound " + history[i].Clip);
    if (now.Text != was.Text) note("text " + now.Text);
    if (now.WindowAlpha == 1.0f && was.WindowAlpha != 1.0f) note("text in");
    if (now.WindowAlpha == 0.0f && was.WindowAlpha != 0.0f) note("text out");
    for (std::size_t i = 0; i < 5; ++i) {
      const std::string line = "line " + std::to_string(i + 1);
      if (now.Paylines[i] == 1.0f && was.Paylines[i] != 1.0f) note(line + " lit");
      if (now.Paylines[i] == 0.0f && was.Paylines[i] != 0.0f) note(line + " dark");
    }
    for (std::size_t i = 0; i < now.Rows.size(); ++i) {
      if (now.Rows[i] != was.Rows[i])
        note("row " + std::to_string(i) + (now.Rows[i] ? " on" : " off"));
    }
    if (now.Exact > was.Exact) note("credit " + std::to_string(now.Exact - was.Exact));
    if (now.Celebrating != was.Celebrating)
      note(now.Celebrating ? "celebration" : "celebration over");
    if (now.Controls && !was.Controls) note("controls");
    if (now.Waiting && !was.Waiting) note("wait");
    if (now.MiniGame && !was.MiniGame) note("mini game");
    if (!now.PayTable && was.PayTable) note("pay table hidden");
    if (now.QuitLocked != was.QuitLocked) note(now.QuitLocked ? "quit locked" : "quit free");
  }

  // Spins onto the window and records everything for `seconds` from the frame the spin is
  // evaluated in (frame 0). The press is the spin button's, or switching auto-spin on.
  enum class Press { Spin, AutoSpin };
  void Present(const std::array<int, 3>& stops, double seconds, Press press = Press::Spin) {
    GameController& c = game.Controller();
    events.clear();
    Script({0});
    c.SetNextStops(stops[0], stops[1], stops[2]);
    if (press == Press::AutoSpin) {
      ASSERT_TRUE(game.Click("AutoSpin", 0.0));
    } else {
      PressSpin();
    }
    Sample was = Take();
    for (int frame = 0; frame < 600 && c.ReelsSpinning; ++frame) {
      game.RunFrames(1);
      if (c.ReelsSpinning) was = Take();
    }
    ASSERT_FALSE(c.ReelsSpinning);
    for (int frame = 0; frame <= Frames(seconds); ++frame) {
      if (frame > 0) game.RunFrames(1);
      const Sample now = Take();
      Compare(frame, was, now);
      was = now;
    }
  }

  // The frames an event happened in, in order.
  std::vector<int> When(const std::string& what) const {
    std::vector<int> frames;
    for (const Event& event : events) {
      if (event.What == what) frames.push_back(event.Frame);
    }
    return frames;
  }
  bool Saw(const std::string& prefix) const {
    return std::any_of(events.begin(), events.end(),
                       [&](const Event& e) { return e.What.starts_with(prefix); });
  }
  std::string Log() const {
    std::string log;
    for (const Event& event : events) log += std::to_string(event.Frame) + " " + event.What + "\n";
    return log;
  }

  // Windows by what they pay at the bet in force; "big" means more than 10 times the bet.
  std::array<int, 3> Window(int lines, bool big, bool mini_game) {
    const int64_t big_above = 10 * int64_t{Vars().Bet};
    return FindStops([&](const WindowOutcome& o) {
      return WinningLines(o) == lines && (TotalOf(o) > big_above) == big &&
             AsksForMiniGame(o) == mini_game;
    });
  }
  static std::string Row(const GameController& c, int line) {
    return "row " + std::to_string(c.LineWinType[static_cast<std::size_t>(line)]);
  }

  std::vector<Event> events;
};

TEST_F(WinPresentation, ASingleLineIsShownCreditedAtOnceAndHandsBackAQuarterSecondLater) {
  GameController& c = Load();
  const auto stops = Window(1, false, false);
  Present(stops, 3.0);
  const int line = c.WinLines[0];
  const std::string l = std::to_string(line);
  EXPECT_EQ(When("text " + engine::Format("Line {0} Wins {1:N0}", {line, c.TotalWin})),
            std::vector<int>{0})
      << Log();
  EXPECT_EQ(When("sound line_win"), std::vector<int>{0});
  EXPECT_EQ(When("credit " + std::to_string(c.TotalWin)), std::vector<int>{0});
  EXPECT_EQ(When(Row(c, line) + " on"), std::vector<int>{0});
  EXPECT_EQ(When("text in"), std::vector<int>{Frames(0.25)});
  EXPECT_EQ(When("line " + l + " lit"), std::vector<int>{Frames(0.25)});
  EXPECT_EQ(When("controls"), std::vector<int>{Frames(0.25)});
  EXPECT_EQ(When("quit free"), std::vector<int>{Frames(0.25)});
  EXPECT_EQ(When("line " + l + " dark"), std::vector<int>{Frames(1.2)});
  EXPECT_EQ(When(Row(c, line) + " off"), std::vector<int>{Frames(1.2)});
  EXPECT_EQ(When("text out"), std::vector<int>{Frames(2.5)});
  EXPECT_FALSE(Saw("celebration")) << Log();
  EXPECT_FALSE(Saw("sound multi_line_win"));
}

TEST_F(WinPresentation, ASingleLineBigWinIsCelebratedInsteadOfShown) {
  GameController& c = Load();
  Present(Window(1, true, false), 3.0);
  EXPECT_EQ(When("celebration"), std::vector<int>{0}) << Log();
  EXPECT_EQ(When("credit " + std::to_string(c.TotalWin)), std::vector<int>{0});
  EXPECT_EQ(When("celebration over"), std::vector<int>{Frames(2.5)});
  EXPECT_EQ(When("controls"), std::vector<int>{Frames(2.5)});
  EXPECT_FALSE(Saw("text ")) << Log();
  EXPECT_FALSE(Saw("sound line_win"));
  for (int line = 1; line <= 5; ++line) EXPECT_FALSE(Saw("line " + std::to_string(line)));
  EXPECT_FALSE(Saw("row "));
}

TEST_F(WinPresentation, ASingleLineWithTheChestStartsTheMiniGameWhileItsTextStaysUp) {
  GameController& c = Load();
  Present(Window(1, false, true), 1.0);
  EXPECT_EQ(When("sound line_win"), std::vector<int>{0}) << Log();
  EXPECT_EQ(When("mini game"), std::vector<int>{Frames(0.25)});
  EXPECT_EQ(When("pay table hidden"), std::vector<int>{Frames(0.25)});
  EXPECT_EQ(When("text in"), std::vector<int>{Frames(0.25)});
  EXPECT_FALSE(Saw("text out"));
  EXPECT_FALSE(Saw("controls"));
  EXPECT_FALSE(c.NeedsMiniGame);
  EXPECT_EQ(c.StoredBet, Vars().Bet);
}

TEST_F(WinPresentation, ThreeLinesOneAfterTheOtherThenTheTotalAndItsCredit) {
  GameController& c = Load();
  Present(Window(3, false, false), 7.0);
  EXPECT_EQ(When("sound multi_line_win"), (std::vector<int>{0, Frames(1.25), Frames(2.5)}))
      << Log();
  for (int k = 0; k < 3; ++k) {
    const std::string line = std::to_string(c.WinLines[static_cast<std::size_t>(k)]);
    EXPECT_EQ(When("line " + line + " dark"), std::vector<int>{Frames(1.25 * k + 1.2)}) << line;
  }
  EXPECT_EQ(When("sound line_win"), std::vector<int>{Frames(3.75)});
  EXPECT_EQ(When("credit " + std::to_string(c.TotalWin)), std::vector<int>{Frames(3.75)});
  EXPECT_EQ(When("text " + engine::Format("Total Win: {0:N0}", {c.TotalWin})),
            std::vector<int>{Frames(3.75)});
  // The total fades in, stays and fades out in 1.75 s; then the rows are normal and the
  // machine is the player's again.
  EXPECT_EQ(When("controls"), std::vector<int>{Frames(3.75 + 1.75)});
  EXPECT_EQ(When("text out").back(), Frames(3.75 + 1.75));
  EXPECT_EQ(c.WinCount, 0);
  EXPECT_FALSE(Saw("celebration"));
}

TEST_F(WinPresentation, TwoLinesOfOneKindLightTheirRowTwice) {
  GameController& c = Load();
  const auto stops = FindStops([](const WindowOutcome& o) {
    return WinningLines(o) == 2 && o[1].Result == LineResult::Win &&
           o[2].Result == LineResult::Win && o[1].Kind == Wins::Blanks &&
           o[2].Kind == Wins::Blanks && o[1].Amount >= 1;
  });
  Present(stops, 3.0);
  const std::string row = "row " + std::to_string(static_cast<int>(Wins::Blanks));
  EXPECT_EQ(When(row + " on"), (std::vector<int>{0, Frames(1.25)})) << Log();
  EXPECT_EQ(When(row + " off"), (std::vector<int>{Frames(1.2), Frames(1.25 + 1.2)}));
  EXPECT_EQ(c.WinLines[0], 2);
  EXPECT_EQ(c.WinLines[1], 3);
}

// A multi-line win that is also a big win and asks for the mini game runs the total (1.75 s)
// and the celebration (2.5 s) side by side, and hands off once, when both have ended.
TEST_F(WinPresentation, AMultiLineBigWinWithTheChestHandsOffOnceBothPartsHaveEnded) {
  GameController& c = Load();
  // With the chest on the centre line every other line has a gap on reel 3, so only blanks or
  // a single wild can pay beside it: a scene paying 50 for three blanks makes that a big win.
  c.PayTableWins[static_cast<std::size_t>(Wins::Blanks)] = 50;
  Present(Window(2, true, true), 8.0);
  const int lines_end = Frames(1.25 * 2);
  EXPECT_EQ(When("celebration"), std::vector<int>{lines_end}) << Log();
  EXPECT_EQ(When("mini game"), std::vector<int>{lines_end + Frames(2.5)});
  EXPECT_FALSE(Saw("controls"));  // the mini game is on, not the player's next spin
  EXPECT_FALSE(Saw("wait"));
  EXPECT_TRUE(c.Minigame->IsRunning());
}

// The celebration of a single winning line no longer drops the mini game the spin asked for.
TEST_F(WinPresentation, ASingleLineBigWinWithTheChestStartsTheMiniGameWhenTheCelebrationEnds) {
  GameController& c = Load();
  c.PayTableWins[static_cast<std::size_t>(Wins::Wilds1)] = 50;  // one wild beside the chest
  Present(Window(1, true, true), 3.0);
  EXPECT_EQ(When("celebration"), std::vector<int>{0}) << Log();
  EXPECT_EQ(When("mini game"), std::vector<int>{Frames(2.5)});
  EXPECT_FALSE(Saw("controls"));
  EXPECT_TRUE(c.Minigame->IsRunning());
}

// With an offer due, a second NextSpin would hand the controls back under the offer's dialog.
TEST_F(WinPresentation, AMultiLineBigWinWithoutTheChestCallsNextSpinOnce) {
  GameController& c = Load();
  const int64_t big_above = 10 * int64_t{Vars().Bet};
  const auto stops = FindStops([&](const WindowOutcome& o) {
    return WinningLines(o) >= 2 && TotalOf(o) > big_above && !AsksForMiniGame(o);
  });
  c.NeedsAd = true;
  Present(stops, 8.0);
  ASSERT_NE(game.GetWorld().Find("MessageBox"), nullptr) << Log();
  EXPECT_FALSE(Saw("controls")) << Log();
  EXPECT_FALSE(Saw("wait"));
}

TEST_F(WinPresentation, TheQuitButtonIsLockedFromThePressUntilTheControlsComeBack) {
  GameController& c = Load();
  const auto stops = Window(3, false, false);
  Script({0});
  c.SetNextStops(stops[0], stops[1], stops[2]);
  PressSpin();
  EXPECT_FALSE(ButtonOf("ButtonQuit").Interactable);
  // Tried in every second of the spin and its presentation: the scene stays.
  for (int second = 0; second < 8 && !SpinInteractable(); ++second) {
    ASSERT_TRUE(game.Click("ButtonQuit"));
    game.RunSeconds(1.0);
    ASSERT_EQ(game.GetWorld().ActiveScene(), kGameSceneName);
  }
  ASSERT_TRUE(SpinInteractable());
  EXPECT_TRUE(ButtonOf("ButtonQuit").Interactable);
  ASSERT_TRUE(game.Click("ButtonQuit"));
  EXPECT_EQ(game.GetWorld().ActiveScene(), kTitleSceneName);
}

// Tried as a new user would: 225 tickets at bet 25 leaves 100; a single line of 50 credits
// while the spin's NextSpin already runs, a quarter second into its count.
TEST_F(WinPresentation, AutoSpinAndThePressJudgeTheExactBalanceNotTheCountShown) {
  Vars().Bet = 25;
  SaveState(225, 25);
  GameController& c = Load();
  const auto stops = FindStops([](const WindowOutcome& o) {
    return WinningLines(o) == 1 && TotalOf(o) >= 25 && TotalOf(o) <= 250 && !AsksForMiniGame(o);
  });
  Present(stops, 0.25, Press::AutoSpin);
  ASSERT_LT(Vars().Tickets, 125);  // what the count shows now
  EXPECT_GE(c.ExactTickets(), 125);
  EXPECT_TRUE(c.AutoSpin->IsOn());
  EXPECT_EQ(When("wait"), std::vector<int>{Frames(0.25)}) << Log();

  // The player's own press, at the same moment of another such spin, is not refused either.
  ASSERT_TRUE(game.Click("AutoSpin"));  // off: the waiting spin still comes, then no more
  game.RunSeconds(2.5);
  ASSERT_TRUE(game.PlayUntilSpinSettles());
  game.RunSeconds(2.0);  // every count over, so the scene's end saves nothing of its own
  SaveState(225, 25);
  GameController& again = Load();
  Present(stops, 0.25);
  ASSERT_LT(Vars().Tickets, 125);
  ASSERT_TRUE(SpinInteractable());
  PressSpin();
  EXPECT_TRUE(again.ReelsSpinning);
}

// A new press clears the held text of a single line: its fade-out (2.25 s to 2.5 s after the
// text came up) would otherwise fall on the next presentation's text.
TEST_F(WinPresentation, ANewPressStopsTheHeldTextOfTheLastSingleLine) {
  GameController& c = Load();
  // A single line, then two lines one position further on each reel: pressed at 0.25 s, the
  // second spin stops all three reels on its 27th move, so its first line text is up from
  // about 1.8 s to 2.6 s after the first text.
  static constexpr std::array<ReelStrip, 3> kReal = {kStripA, kStripA, kStripB};
  const auto outcome = [&](const std::array<int, 3>& at) {
    const ReelWindow window{{&kReal[0], &kReal[1], &kReal[2]}, {at[0], at[1], at[2]}};
    return EvaluateWindow(window, RulesOf(c));
  };
  const auto next = [](const std::array<int, 3>& at) {
    std::array<int, 3> moved{};
    for (std::size_t i = 0; i < 3; ++i) moved[i] = (at[i] + kReelPositions - 1) % kReelPositions;
    return moved;
  };
  std::array<int, 3> first{-1, -1, -1};
  for (int n = 0; n < kReelPositions * kReelPositions * kReelPositions && first[0] < 0; ++n) {
    const std::array<int, 3> at = {n / 676, n / 26 % 26, n % 26};
    const WindowOutcome one = outcome(at);
    const WindowOutcome two = outcome(next(at));
    if (WinningLines(one) == 1 && TotalOf(one) <= 30 && !AsksForMiniGame(one) &&
        WinningLines(two) >= 2 && TotalOf(two) <= 30 && !AsksForMiniGame(two)) {
      first = at;
    }
  }
  ASSERT_GE(first[0], 0);
  Present(first, 0.25);
  const double first_text = game.GetWorld().Time() - 0.25;
  ASSERT_TRUE(SpinInteractable());
  Present(next(first), 0.0);
  while (game.GetWorld().Time() - first_text < 2.5 - 1e-9) game.RunFrames(1);
  EXPECT_EQ(c.WinText->Text,
            engine::Format("Line {0} Wins {1:N0}", {c.WinLines[0], c.LineWinAmounts[0]}));
  EXPECT_EQ(c.WinTextWindow->GetComponent<engine::PanelFader>()->Alpha, 1.0f);
}

// --- Grading -----------------------------------------------------------------------------------

TEST_F(WinPresentation, WinsAreGradedStrictlyAboveTenFiftyAndAHundredTimesTheBet) {
  GameController& c = Load();
  Vars().Bet = 10;
  struct Case {
    int32_t win;
    const char* title;  // empty: no celebration
    const char* sound;
  };
  const std::array<Case, 6> cases = {{
      {100, "", ""},
      {101, "Big Win!", "bigwin_big"},
      {500, "Big Win!", "bigwin_big"},
      {501, "HUGE Win!", "bigwin_huge"},
      {1000, "HUGE Win!", "bigwin_huge"},
      {1001, "EPIC Win!", "bigwin_epic"},
  }};
  auto& audio = game.Fakes().Audio;
  for (const Case& grade : cases) {
    SCOPED_TRACE(grade.win);
    const std::size_t sounds = audio.History.size();
    c.TotalWin = grade.win;
    const bool big = c.DisplayWinEffect();
    EXPECT_EQ(big, *grade.title != '\0');
    if (!big) {
      EXPECT_EQ(audio.History.size(), sounds);
      EXPECT_FALSE(c.BigWinWindow->ActiveSelf());
      continue;
    }
    EXPECT_EQ(c.BigWinTitleText->Text, grade.title);
    // Two sounds at once: the grade's at the music volume, a voice at the sound volume.
    ASSERT_EQ(audio.History.size(), sounds + 2);
    EXPECT_EQ(audio.History[sounds].Clip, grade.sound);
    EXPECT_EQ(audio.History[sounds].Volume, Vars().MusicVolume);
    EXPECT_TRUE(audio.History[sounds + 1].Clip.starts_with("voice_"));
    EXPECT_EQ(c.BigWinAmountText->Text, "0");
    EXPECT_TRUE(c.BigWinWindow->ActiveSelf());
    if (grade.win == 1001) {
      game.RunFrames(Frames(0.25 + 0.5));  // grown in, then half the count
      EXPECT_EQ(c.BigWinAmountText->Text, "500");
    }
    game.RunSeconds(2.6);
    EXPECT_FALSE(c.BigWinWindow->ActiveSelf());
  }
}

TEST_F(WinPresentation, TheCelebrationCountEndsOnTheExactAmountHoweverLarge) {
  GameController& c = Load();
  Vars().Bet = 1;
  c.TotalWin = 2'000'000'001;  // far beyond what a float counts exactly
  ASSERT_TRUE(c.DisplayWinEffect());
  game.RunFrames(Frames(0.25 + 1.0));
  EXPECT_EQ(c.BigWinAmountText->Text, "2,000,000,001");
}

// The win meter beside the balance: what each spin paid in all (its mini game included) from
// the moment it is credited, 0 from the next press and after a losing spin, in view through the
// celebration.
TEST_F(WinPresentation, TheWinMeterShowsWhatTheLastSpinPaid) {
  GameController& c = Load();
  game.Fakes().Ads.Ready = false;
  EXPECT_EQ(c.WinMeterText->Text, "0");
  struct Case {
    const char* Name;
    std::array<int, 3> Stops;
  };
  const std::vector<Case> cases = {
      {"one line", Window(1, false, false)},    {"a losing spin", FindStops(Loses)},
      {"three lines", Window(3, false, false)}, {"a big win", Window(5, true, false)},
      {"the chest", Window(1, false, true)},
  };
  for (const Case& spin : cases) {
    SCOPED_TRACE(spin.Name);
    const int64_t before = c.ExactTickets();
    LandOn(spin.Stops);
    // From the evaluation on the meter is what the spin has credited so far, nothing more.
    const auto paid = [&] { return c.ExactTickets() - before + 5 * int64_t{Vars().Bet}; };
    for (int frame = 0; frame < 60 * 60 && !SpinHasSettled(game.GetWorld(), c); ++frame) {
      EXPECT_EQ(c.WinMeterText->Text, engine::Format("{0:N0}", {paid()}));
      PickNextChest(game.GetWorld(), c);
      game.RunFrames(1);
      if (c.BigWinWindow->ActiveSelf()) {
        const engine::Vec2 big = c.BigWinWindow->WorldPosition();
        const engine::Vec2 size = c.BigWinBackground->Size;
        EXPECT_LT(big.y + size.y / 2, c.WinMeterText->Owner().WorldPosition().y - 10.0f);
        EXPECT_TRUE(c.WinMeterText->Owner().ActiveInHierarchy());
      }
    }
    ASSERT_TRUE(SpinHasSettled(game.GetWorld(), c));
    EXPECT_EQ(c.WinMeterText->Text, engine::Format("{0:N0}", {paid()}));
    EXPECT_EQ(paid() == 0, std::string_view(spin.Name) == "a losing spin");
  }
  PressSpin();
  EXPECT_EQ(c.WinMeterText->Text, "0");
}

// A tap on the reels or the win text (or on the celebration while it counts) jumps the
// presentation to its end. For every kind of presentation, skipped at once or a second and a
// half in, the machine ends exactly where the whole presentation ends it: the same balance,
// the same save, the same meter, the same mini game; only sooner.
TEST_F(WinPresentation, ASkippedWinPaysExactlyWhatTheWholePresentationPays) {
  Load();
  game.Fakes().Ads.Ready = false;
  struct Kind {
    const char* Name;
    std::array<int, 3> Stops;
  };
  const std::vector<Kind> kinds = {
      {"one line", Window(1, false, false)},
      {"one line, big", Window(1, true, false)},
      {"three lines", Window(3, false, false)},
      {"five lines, big", Window(5, true, false)},
      {"one line and the chest", Window(1, false, true)},
      {"lines and the chest", FindStops([](const WindowOutcome& o) {
         return WinningLines(o) >= 2 && AsksForMiniGame(o);
       })},
  };
  struct End {
    int64_t Exact = 0;
    int32_t Saved = 0;
    std::string Meter;
    int Frames = 0;
  };
  // Plays the spin from the same saved game and the same draws; `skip_after` < 0 skips nothing.
  const auto play = [this](const std::array<int, 3>& stops, double skip_after) {
    SaveState(50000);
    Random().Reseed(99);
    GameController& c = Load();
    LandOn(stops);
    End end;
    for (; end.Frames < 60 * 60 && !SpinHasSettled(game.GetWorld(), c); ++end.Frames) {
      const bool due = skip_after >= 0.0 && end.Frames >= Frames(skip_after);
      if (due && c.ButtonSkipWin->Owner().ActiveInHierarchy()) {
        EXPECT_TRUE(game.Click("ButtonSkipWin"));
      } else if (due && c.BigWinWindow->ActiveInHierarchy()) {
        EXPECT_TRUE(game.Click("ButtonSkipBigWin"));
      } else {
        PickNextChest(game.GetWorld(), c);
        game.RunFrames(1);
      }
    }
    EXPECT_TRUE(SpinHasSettled(game.GetWorld(), c));
    end.Exact = c.ExactTickets();
    game.RunSeconds(3.0);  // every count over and saved
    end.Saved = StoredTickets();
    end.Meter = c.WinMeterText->Text;
    return end;
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.Name);
    const End whole = play(kind.Stops, -1.0);
    for (const double skip_after : {0.0, 1.5}) {
      SCOPED_TRACE(skip_after);
      const End skipped = play(kind.Stops, skip_after);
      EXPECT_EQ(skipped.Exact, whole.Exact);
      EXPECT_EQ(skipped.Saved, whole.Saved);
      EXPECT_EQ(skipped.Meter, whole.Meter);
      EXPECT_LE(skipped.Frames, whole.Frames);
    }
  }
  // The five lines held the controls for 11 s; skipped at once, the celebration that follows
  // jumps to its amount and holds it a second.
  const End five = play(kinds[3].Stops, 0.0);
  EXPECT_LT(five.Frames, Frames(2.0));
}

}  // namespace
}  // namespace game
