// Quick spin and tap-to-stop: they change when the spin steps run, never what they do. The same
// seed plays the same game at normal speed, quick, and with the reels stopped by a tap; a tap
// lands the reels one after the other on their stops, and is refused once nothing moves.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "game_fixture.h"
#include "state/balance_journal.h"

namespace game {
namespace {

enum class Pace { Normal, Quick, Tapped };

const char* NameOf(Pace pace) {
  return pace == Pace::Normal ? "normal" : pace == Pace::Quick ? "quick" : "tapped";
}

struct SpinResult {
  std::array<int32_t, 3> Stops;
  int32_t TotalWin;
  std::array<int32_t, 6> WinLines;
  std::array<int32_t, 6> LineWinAmounts;
  int64_t Balance;
  friend bool operator==(const SpinResult&, const SpinResult&) = default;
};

using JournalLine = std::tuple<BalanceJournal::Entry, int64_t, int64_t>;

struct PlayedRun {
  std::vector<SpinResult> Spins;
  std::vector<engine::ScriptedRandom::Draw> Draws;
  std::vector<JournalLine> Journal;
  std::vector<std::optional<int32_t>> SavedInts;
  std::optional<std::string> SavedBonus;
  // Game seconds from each press to the last reel's stop and to the spin's result.
  std::vector<double> ToLastStop;
  std::vector<double> ToResult;
  int TapsTaken = 0;  // taps that came while a reel still moved
};

constexpr int kSpinsPerRun = 12;
constexpr double kFrame = engine::HeadlessWorld::kFrame;

// A run of spins on a fresh game from `seed`, as a player would play it: press, pick the chests
// from the left when the mini game comes, wait for the controls. A tapping player taps the reels
// at a moment drawn from a generator of the test's own, anywhere in the first two seconds.
// The bars of the game's strips as move-up bars: the move-up, a feature the game's own strips
// leave dormant, then comes on most spins, and reel 3's second draw reads reel 1 after its
// move-up whenever reel 2 stops long enough after reel 1.
constexpr ReelStrip MoveUpBars(ReelStrip strip) {
  for (int32_t& symbol : strip) {
    if (symbol >= SymbolCodes::REEL_BAR1 && symbol <= SymbolCodes::REEL_BAR3) {
      symbol += SymbolCodes::REEL_MOVEUP1BAR - SymbolCodes::REEL_BAR1;
    }
  }
  return strip;
}

enum class Strips { Game, MoveUp };

PlayedRun Play(uint64_t seed, Pace pace, Strips strips = Strips::Game) {
  RecordingJournal journal;
  HeadlessGame game(nullptr, &journal);
  game.Fakes().Ads.Ready = false;  // no offer: the runs differ in length, the offer's timer too
  game.Fakes().Random.Reseed(seed);
  GameController& c = game.LoadGame();
  if (strips == Strips::MoveUp) {
    game.SetStrips(MoveUpBars(kStripA), MoveUpBars(kStripA), MoveUpBars(kStripB));
  }
  GlobalVars::Get().QuickSpin = pace == Pace::Quick ? 1 : 0;
  std::mt19937 moments(static_cast<uint32_t>(seed));
  std::uniform_int_distribution<int> tap_frame(0, 120);
  PlayedRun run;
  for (int spin = 0; spin < kSpinsPerRun; ++spin) {
    const int tap_at = tap_frame(moments);
    EXPECT_TRUE(game.Click("ButtonSpin", 0.0));
    int frame = 0;
    std::optional<double> to_last_stop;
    std::optional<double> to_result;
    while (!SpinHasSettled(game.GetWorld(), c) && frame < 6000) {
      if (pace == Pace::Tapped && frame == tap_at) {
        const bool moving = c.ReelSpinning3;
        EXPECT_TRUE(game.Click("TapToStop", 0.0));
        EXPECT_EQ(c.StopAsked, moving);
        run.TapsTaken += moving ? 1 : 0;
      }
      PickNextChest(game.GetWorld(), c);
      game.RunFrames(1);
      ++frame;
      if (!to_last_stop && !c.ReelSpinning3) to_last_stop = frame * kFrame;
      if (!to_result && !c.ReelsSpinning) to_result = frame * kFrame;
    }
    run.Spins.push_back(
        {{c.Reel1, c.Reel2, c.Reel3}, c.TotalWin, c.WinLines, c.LineWinAmounts, c.ExactTickets()});
    run.ToLastStop.push_back(to_last_stop.value_or(-1.0));
    run.ToResult.push_back(to_result.value_or(-1.0));
  }
  game.RunSeconds(3.0);  // the last counts end and save
  run.Draws = game.Fakes().Random.Draws;
  // Every charge, top-up and credit; a save comes when a count ends, which a quicker spin moves.
  for (const auto& line : journal.Lines) {
    if (line.What == BalanceJournal::Entry::Save) continue;
    run.Journal.emplace_back(line.What, line.Amount, line.Balance);
  }
  for (const char* key : {"Bet", "Tickets", "Music", "Sound", "FirstTime"}) {
    run.SavedInts.push_back(game.Fakes().Store.CommittedInt(key));
  }
  run.SavedBonus = game.Fakes().Store.CommittedString("NextBonus");
  return run;
}

void ExpectTheSameGame(const PlayedRun& run, const PlayedRun& normal) {
  EXPECT_EQ(run.Spins, normal.Spins);
  EXPECT_EQ(run.Draws, normal.Draws);
  EXPECT_EQ(run.Journal, normal.Journal);
  EXPECT_EQ(run.SavedInts, normal.SavedInts);
  EXPECT_EQ(run.SavedBonus, normal.SavedBonus);
}

TEST(QuickSpinAndTapToStop, TheSameSeedPlaysTheSameGameAtEveryPace) {
  int taps_taken = 0;
  int wins = 0;
  for (const uint64_t seed : {1u, 20261225u, 777u, 4242u}) {
    SCOPED_TRACE(seed);
    const PlayedRun normal = Play(seed, Pace::Normal);
    for (const SpinResult& spin : normal.Spins) wins += spin.TotalWin > 0 ? 1 : 0;
    for (const Pace pace : {Pace::Quick, Pace::Tapped}) {
      SCOPED_TRACE(NameOf(pace));
      const PlayedRun other = Play(seed, pace);
      ExpectTheSameGame(other, normal);
      ASSERT_EQ(other.ToLastStop.size(), normal.ToLastStop.size());
      for (std::size_t spin = 0; spin < normal.ToLastStop.size(); ++spin) {
        if (pace == Pace::Quick) {
          // Three steps for every 20 ms: the stops come in a third of the time, give or take
          // the fixed step a stop falls in and the frame that shows it; the last reel's
          // landing keeps its own quarter second.
          EXPECT_NEAR(other.ToLastStop[spin], normal.ToLastStop[spin] / 3.0, 0.02 + 1.5 * kFrame);
          EXPECT_NEAR(other.ToResult[spin] - other.ToLastStop[spin],
                      normal.ToResult[spin] - normal.ToLastStop[spin], 0.02 + kFrame);
        } else {
          EXPECT_LE(other.ToResult[spin], normal.ToResult[spin]);
        }
      }
      taps_taken += other.TapsTaken;
    }
  }
  EXPECT_GT(taps_taken, 20) << "most taps should come while the reels move";
  EXPECT_GT(wins, 8) << "the seeds should bring wins to compare";
}

// A quicker spin reaches reel 2's stop sooner in game time than reel 1's landing, and with it
// its move-up, would have ended at normal pace; the move-up due by then is made before the
// second draw, so the draw reads reel 1 where a normal spin would have it.
TEST(QuickSpinAndTapToStop, TheMoveUpBeforeTheSecondDrawIsTheNormalPaces) {
  for (const uint64_t seed : {2u, 11u, 13u}) {
    SCOPED_TRACE(seed);
    const PlayedRun normal = Play(seed, Pace::Normal, Strips::MoveUp);
    for (const Pace pace : {Pace::Quick, Pace::Tapped}) {
      SCOPED_TRACE(NameOf(pace));
      ExpectTheSameGame(Play(seed, pace, Strips::MoveUp), normal);
    }
  }
}

class TapToStop : public fixture::GameTest {
 protected:
  engine::RecordingAudioDevice& Audio() { return game.Fakes().Audio; }
  bool TapTaken() { return ButtonOf("TapToStop").Interactable; }
  std::array<int32_t, 3> Positions() {
    const GameController& c = game.Controller();
    return {c.Reel1, c.Reel2, c.Reel3};
  }
  std::array<bool, 3> Spinning() {
    const GameController& c = game.Controller();
    return {c.ReelSpinning1, c.ReelSpinning2, c.ReelSpinning3};
  }
  // A tap on the reel window, landing in a frame that moves no time on.
  void Tap() { ASSERT_TRUE(game.Click("TapToStop", 0.0)); }
};

// Twenty extra moves and stops a long way round: a tap after five steps lands reel 1 at the
// next fixed step, reel 2 at the one after and reel 3 at the third, each on its drawn stop and
// with its bounce and stop sound, and the result comes after the landing's quarter second.
TEST_F(TapToStop, ATapLandsTheReelsOneAfterTheOtherOnTheirStops) {
  GameController& c = Load(3, 5, 7);
  // 23 moves before reel 1 may stop: reel 1 stops on the 27th, reel 2 twenty moves later and
  // reel 3 eighteen after that.
  ScriptSpin(11, 2, 10, 20);
  PressSpin();
  EXPECT_TRUE(TapTaken());
  Steps(5);
  Tap();
  EXPECT_TRUE(c.StopAsked);
  const int stops_before = Audio().PlayCount("reel_stop");

  const std::array<std::array<bool, 3>, 3> spinning_after = {
      {{false, true, true}, {false, false, true}, {false, false, false}}};
  for (const std::array<bool, 3>& spinning : spinning_after) {
    Steps(1);
    EXPECT_EQ(Spinning(), spinning);
    EXPECT_FALSE(SpinInteractable()) << "the spin button stays locked";
  }
  EXPECT_EQ(Positions(), (std::array<int32_t, 3>{2, 10, 20}));
  EXPECT_EQ(Audio().PlayCount("reel_stop"), stops_before + 3);
  EXPECT_FALSE(TapTaken());
  EXPECT_TRUE(game.GetWorld().GetTweens().IsRunning("MoveReel9Down"));
  EXPECT_TRUE(c.ReelsSpinning);
  Steps(13);  // the last reel's two halves of 0.125 s
  EXPECT_FALSE(c.ReelsSpinning);
  EXPECT_EQ(Random().Remaining(), 0u);
  EXPECT_EQ(Random().FallbackDraws(), 0u);
}

// With nothing moving the tap is taken by nothing: before a spin, during the last reel's
// landing (the result comes on the very frame it would have), and once the spin is over.
TEST_F(TapToStop, ATapIsRefusedWhenNothingMoves) {
  GameController& c = Load(3, 5, 7);
  Tap();
  EXPECT_FALSE(TapTaken());
  EXPECT_FALSE(c.StopAsked);
  EXPECT_FALSE(c.ReelsSpinning);
  EXPECT_TRUE(SpinInteractable());

  // The same spin twice, the second tapped during reel 3's landing: it ends on the same frame.
  std::array<int, 2> frames_to_result{};
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "untapped" : "tapped during the landing");
    game.SetPositions(3, 5, 7);
    ScriptSpin(0, 16, 18, 20);
    PressSpin();
    int frames = 0;
    while (c.ReelSpinning3 && frames < 500) {
      Steps(1);
      ++frames;
    }
    ASSERT_TRUE(c.ReelsSpinning) << "reel 3 lands";
    Steps(3);
    frames += 3;
    if (run == 1) {
      Tap();
      EXPECT_FALSE(c.StopAsked);
    }
    while (c.ReelsSpinning && frames < 500) {
      Steps(1);
      ++frames;
    }
    frames_to_result[static_cast<std::size_t>(run)] = frames;
    EXPECT_EQ(Positions(), (std::array<int32_t, 3>{16, 18, 20}));
    ASSERT_TRUE(game.RunUntilSpinSettles());
  }
  EXPECT_EQ(frames_to_result[1], frames_to_result[0]);

  Tap();  // the spin is over
  EXPECT_FALSE(c.StopAsked);
  EXPECT_FALSE(c.ReelsSpinning);
  EXPECT_EQ(Random().Remaining(), 0u);
}

}  // namespace
}  // namespace game
