// The game scene as built: every controller field wired to an object named like it, the
// start-up state, the layout the reel drawing relies on, and the scene's way in and out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <string>
#include <vector>

#include "bonus/ad_bonus_game.h"
#include "bonus/mini_game.h"
#include "engine/format.h"
#include "game_fixture.h"
#include "scenes/scenes.h"
#include "state/scene_names.h"

namespace game {
namespace {

class GameScene : public fixture::GameTest {};

// Each field is compared by address with what Find returns for its name, so a field wired to a
// neighbouring object of the same type fails. Component fields go through Owner() because Find
// yields the object, not the component on it.
TEST_F(GameScene, ControllerFieldsPointAtObjectsNamedLikeThem) {
  GameController& c = Load();
  const std::vector<std::pair<std::string, const engine::GameObject*>> named = {
      {"TotalBetText", &c.TotalBetText->Owner()},
      {"TicketsText", &c.TicketsText->Owner()},
      {"ButtonSpin", c.ButtonSpin.get()},
      {"ReelsHolder", c.ReelsHolder.get()},
      {"WinTextWindow", c.WinTextWindow.get()},
      {"WinText", &c.WinText->Owner()},
      {"AutoSpin", &c.AutoSpin->Owner()},
      {"AutoSpinText", &c.AutoSpinText->Owner()},
      {"BigWinWindow", c.BigWinWindow.get()},
      {"BigWinAmountText", &c.BigWinAmountText->Owner()},
      {"BigWinTitleText", &c.BigWinTitleText->Owner()},
      {"Minigame", &c.Minigame->Owner()},
      {"NextBonusText", &c.NextBonusText->Owner()},
      {"Holder", c.Holder.get()},
      {"AdBonus", &c.AdBonus->Owner()},
      {"Button_RaiseBet", &c.Button_RaiseBet->Owner()},
      {"Button_LowerBet", &c.Button_LowerBet->Owner()},
      {"BetText", &c.BetText->Owner()},
      {"BackgroundSound", &c.BackgroundSound->Owner()},
      {"PayTableAmounts", c.PayTableAmounts.get()},
      {"ButtonQuit", &c.ButtonQuit->Owner()},
      {"Line1", &c.Minigame->Line1->Owner()},
      {"Line2", &c.Minigame->Line2->Owner()},
  };
  for (const auto& [name, object] : named) {
    EXPECT_EQ(game.GetWorld().Find(name), object) << name;
  }
  ASSERT_NE(c.BigWinBackground.get(), nullptr);
  EXPECT_NE(c.OptionsScreen, nullptr);
  EXPECT_NE(c.AutoSpinLimitsScreen, nullptr);
  EXPECT_NE(c.Confetti, nullptr);
  EXPECT_NE(c.MBTemplate, nullptr);
  // The player has to be the one on the controller's own object; an AudioPlayer elsewhere in the
  // scene would not do.
  EXPECT_EQ(c.SoundPlayer.get(), c.GetComponent<engine::AudioPlayer>());
  EXPECT_FALSE(c.Voices.empty());
  EXPECT_EQ(c.BigWinSounds.size(), 3u);
  for (const engine::AudioClip* clip : {&c.ButtonSound, &c.ReelsSpinMusic, &c.ReelsStopSound,
                                        &c.LineWinSound, &c.MultiLineWinSound, &c.SOUND_MoveUp}) {
    EXPECT_FALSE(clip->IsEmpty());
  }
  // An assertion rather than an expectation, since the loop below indexes by symbol code and must
  // not run past a short list. Position matters: entry 3 has to be Symbol3, or the reels would
  // show one symbol and pay for another.
  ASSERT_EQ(c.ReelSymbols.size(), static_cast<std::size_t>(kSymbolCodeCount));
  for (int code = 0; code < kSymbolCodeCount; ++code) {
    EXPECT_EQ(c.ReelSymbols[static_cast<std::size_t>(code)]->Name,
              engine::Format("Symbol{0}", {code}));
  }
  ASSERT_EQ(c.Paylines.size(), 5u);
  ASSERT_EQ(c.PayTableAmountsText.size(), static_cast<std::size_t>(kWinKindCount));
  // One pay is needed for each label; extra pays at the end are allowed.
  EXPECT_GE(c.PayTableWins.size(), c.PayTableAmountsText.size());
  for (int kind = 0; kind < kWinKindCount; ++kind) {
    EXPECT_EQ(c.PayTableAmountsText[static_cast<std::size_t>(kind)]->Owner().Name(),
              engine::Format("PayTableAmount{0}", {kind}));
  }
}

TEST_F(GameScene, StartUpFillsTheReelsAndHidesWhatWaits) {
  // The bet is per line, so 5 on five lines gives the "Total Bet: 25" checked below, and the first
  // pay-table label shows five times its base pay.
  Vars().Bet = 5;
  GameController& c = Load(3, 5, 7);
  // Reels 1 and 2 share a strip and reel 3 has its own. The fixture's FindStops builds its windows
  // from the same arrangement, so a change here has to be made there too.
  EXPECT_EQ(c.Order[0], kStripA);
  EXPECT_EQ(c.Order[1], kStripA);
  EXPECT_EQ(c.Order[2], kStripB);
  EXPECT_EQ((std::array<int, 3>{c.Reel1, c.Reel2, c.Reel3}), (std::array<int, 3>{3, 5, 7}));
  // Slots count from 1; index 0 is not one of the nine visible cells checked here.
  for (int slot = 1; slot <= 9; ++slot) EXPECT_TRUE(c.ReelSpots[static_cast<std::size_t>(slot)]);
  for (const auto& line : c.Paylines) {
    const auto* sprite = line->GetComponent<engine::Sprite>();
    // A waiting payline is hidden by its alpha alone. Clearing the whole tint would hide it as
    // well, but would lose the line's colour, which the next check rules out.
    EXPECT_EQ(sprite->Tint.a, 0.0f);
    EXPECT_GT(sprite->Tint.r + sprite->Tint.g + sprite->Tint.b, 0.0f);  // colour kept
  }
  EXPECT_FALSE(c.Minigame->Owner().ActiveSelf());
  EXPECT_FALSE(c.AdBonus->Owner().ActiveSelf());
  EXPECT_FALSE(c.BigWinWindow->ActiveSelf());
  EXPECT_EQ(c.PayTextColor, c.PayTableAmountsText[0]->TextColor);
  EXPECT_EQ(LabelText("TicketsText"), "50,000");
  EXPECT_EQ(LabelText("TotalBetText"), "Total Bet: 25");
  EXPECT_EQ(LabelText("PayTableAmount0"), engine::Format("{0:N0}", {5 * c.PayTableWins[0]}));
  // Exact to the tick, so no frame that moves the clock may run between Load() and this line.
  EXPECT_EQ(Vars().NextAdTimeStamp, game.Fakes().Clock.NowTicks() + 5 * engine::kTicksPerMinute);
  EXPECT_EQ(game.Fakes().Audio.PlayCount("voice_yeehaw"), 1);  // the voice drawn as 0
  EXPECT_TRUE(game.Fakes().Audio.IsSounding("music_saloon"));
  // Start-up has to use up exactly the four draws Load() scripts. One left over would be taken by
  // the next spin as its extra moves and shift every draw after it.
  EXPECT_EQ(Random().Remaining(), 0u);
}

TEST_F(GameScene, TheLayoutKeepsTheReelWindowAndControlsOnScreen) {
  GameController& c = Load();
  const engine::Rect view = game.GetWorld().View();
  EXPECT_EQ(view, kDesignSpace);
  EXPECT_FLOAT_EQ(view.Size.x / view.Size.y, 16.0f / 9.0f);
  const auto* clip = c.ReelsHolder->GetComponent<engine::ClipRect>();
  ASSERT_NE(clip, nullptr);
  const engine::Vec2 window = c.ReelsHolder->WorldPosition();
  // The row heights used below are measured from this centre: 45 apart, at 325 - 45, 325 and 325 +
  // 45.
  EXPECT_EQ(window, (engine::Vec2{169.0f, 325.0f}));
  // The three rows (280, 325, 370) lie inside the clip; the cells a symbol step away do not.
  EXPECT_LT(window.y - clip->Size.y / 2, 280.0f - 22.5f + 1.0f);
  EXPECT_GT(window.y + clip->Size.y / 2, 370.0f + 22.5f - 1.0f);
  // 415 is the centre of the next cell up, 370 + 45. With the centre at 325, these bounds keep
  // half the clip's height between 66.5 and 90.
  EXPECT_LT(window.y + clip->Size.y / 2, 415.0f);
  // A symbol on the top or bottom row stands whole inside the window.
  const engine::GameObject& cell = *c.ReelSpots[2];
  // The sprite's size is local, so the cell's world scale is applied to get its height on screen.
  // One cell is measured and stands for both outer rows.
  const float half = cell.GetComponent<engine::Sprite>()->Size.y * cell.WorldScale().y / 2;
  EXPECT_LE(370.0f + half, window.y + clip->Size.y / 2);
  EXPECT_GE(280.0f - half, window.y - clip->Size.y / 2);
  // Every chest of the mini game takes touches, each with its own amount label.
  ASSERT_EQ(c.Minigame->ButtonSelect.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(c.Minigame->ButtonSelect[i]->Name(), engine::Format("Chest{0}", {i}));
    EXPECT_GE(c.Minigame->ButtonSelect[i]->GetComponent<engine::Button>()->Size.y, 24.0f);
    EXPECT_TRUE(c.Minigame->WinAmountsText[i]);
  }
  for (const char* name : {"ButtonSpin", "Button_RaiseBet", "Button_LowerBet", "AutoSpin",
                           "ButtonAutoSpinLimits", "ButtonOptions", "ButtonQuit"}) {
    const engine::GameObject* object = game.GetWorld().Find(name);
    const auto* selectable = object->GetComponent<engine::Selectable>();
    const engine::Vec2 at = object->WorldPosition();
    EXPECT_GE(selectable->Size.y, 24.0f) << name;  // 48 px at 1280x720
    EXPECT_GE(at.x - selectable->Size.x / 2, view.Min.x) << name;
    EXPECT_LE(at.x + selectable->Size.x / 2, view.Min.x + view.Size.x) << name;
    EXPECT_GE(at.y - selectable->Size.y / 2, view.Min.y) << name;
    EXPECT_LE(at.y + selectable->Size.y / 2, view.Min.y + view.Size.y) << name;
    // Being on screen is not enough: another selectable lying over the control's centre would take
    // the press instead, and only this hit test shows it.
    EXPECT_EQ(engine::PointerInput::TopmostSelectable(game.GetWorld(), at), selectable) << name;
  }
}

// Each amount of the pay table has the rest of its row to itself: its box starts right of the
// row's symbols and caption and ends inside its column (the left one at the divider).
TEST_F(GameScene, PayTableAmountsHaveTheirRowsToThemselves) {
  GameController& c = Load();
  const float panel = c.PayTableAmounts->WorldPosition().x;
  ASSERT_EQ(c.PayTableAmountsText.size(), static_cast<std::size_t>(kWinKindCount));
  for (int kind = 0; kind < kWinKindCount; ++kind) {
    SCOPED_TRACE(kind);
    const engine::TextLabel& amount = *c.PayTableAmountsText[static_cast<std::size_t>(kind)];
    const engine::GameObject& row = *amount.Owner().Parent();
    const float amount_left = amount.Owner().WorldPosition().x - amount.Size.x / 2;
    const float amount_right = amount_left + amount.Size.x;
    // Starts at the row's own x, then moves right to the furthest edge of any symbol or caption.
    float others_right = row.WorldPosition().x;
    for (const engine::GameObject* part : row.Children()) {
      // The amount is itself a child of the row; counted in, its right edge would make the check
      // below fail for every row.
      if (part == &amount.Owner()) continue;
      const auto* sprite = part->GetComponent<engine::Sprite>();
      const auto* caption = part->GetComponent<engine::TextLabel>();
      // Each other part of a row must carry a Sprite or a TextLabel: without a sprite, the caption
      // is read unchecked.
      const float half = (sprite != nullptr ? sprite->Size.x : caption->Size.x) / 2;
      others_right = std::max(others_right, part->WorldPosition().x + half);
    }
    // The text shrinks to fit its box, so the box's edges bound what is drawn; the minimum width
    // below keeps the box from being squeezed away.
    EXPECT_TRUE(amount.ShrinkToFit);
    EXPECT_GE(amount_left, others_right);
    EXPECT_GE(amount.Size.x, 14.0f);
    // Kinds 0 to 5 form the left column, which ends at the panel's x; the later kinds have the 123
    // units to the right of it.
    EXPECT_LE(amount_right, kind < 6 ? panel : panel + 123.0f);
  }
}

TEST_F(GameScene, ConfettiFliesOutFallsAndFadesBeforeItGoes) {
  Load();
  // The press moves no time on, so the first snapshot holds the pieces where the burst places
  // them.
  PressSpin();
  engine::GameObject* burst = game.GetWorld().Find("Confetti");
  ASSERT_NE(burst, nullptr);
  auto places = [burst] {
    std::vector<engine::Vec2> seen;
    for (const engine::GameObject* piece : burst->Children())
      seen.push_back(piece->LocalPosition());
    return seen;
  };
  const std::vector<engine::Vec2> start = places();
  game.RunSeconds(0.2);
  const std::vector<engine::Vec2> early = places();
  // Now 2.3 s into the burst: late enough for the fade to show, yet before the burst is removed,
  // since its pieces are read again below. The next test finds it gone at 2.6 s.
  game.RunSeconds(2.1);
  const std::vector<engine::Vec2> late = places();
  ASSERT_EQ(start.size(), late.size());
  for (std::size_t i = 0; i < start.size(); ++i) {
    // Measured as distance from the burst's middle, so pieces flying left and right both count.
    EXPECT_GT(std::abs(early[i].x), std::abs(start[i].x)) << "piece " << i << " flies out";
    EXPECT_LT(late[i].y, early[i].y - 100.0f) << "piece " << i << " falls";
  }
  // In its last moments every piece has faded.
  for (const engine::GameObject* piece : burst->Children()) {
    EXPECT_LT(piece->GetComponent<engine::Sprite>()->Tint.a, 0.5f);
  }
}

TEST_F(GameScene, ConfettiGoesAwayAndOptionsOpenAndClose) {
  Load();
  PressSpin();
  ASSERT_NE(game.GetWorld().Find("Confetti"), nullptr);
  game.RunSeconds(2.6);
  EXPECT_EQ(game.GetWorld().Find("Confetti"), nullptr);

  // Lets the first spin finish; were it still running, the ReelsSpinning check below would fail
  // whatever the covered button did.
  game.RunSeconds(5.0);
  ASSERT_TRUE(game.Click("ButtonOptions"));
  ASSERT_NE(game.GetWorld().Find("OptionsScreen"), nullptr);
  // A true result does not mean the spin handler ran, so the reels are checked next.
  ASSERT_TRUE(game.Click("ButtonSpin"));  // covered by the window
  EXPECT_FALSE(game.Controller().ReelsSpinning);
  game.RunSeconds(1.0);  // its fade-in
  ASSERT_TRUE(game.Click("ButtonSave"));
  game.RunSeconds(1.1);  // its fade-out
  EXPECT_EQ(game.GetWorld().Find("OptionsScreen"), nullptr);
}

TEST_F(GameScene, QuitGoesToTheTitleAndPlayComesBack) {
  Load();
  ASSERT_TRUE(game.Click("ButtonQuit"));
  EXPECT_EQ(game.GetWorld().ActiveScene(), kTitleSceneName);
  // The controller goes with its scene, so a reference taken from the first Load() must not be
  // used from here on.
  EXPECT_EQ(game.GetWorld().Find("GameController"), nullptr);
  ASSERT_TRUE(game.Click("ButtonPlay"));
  game.RunSeconds(0.5);
  ASSERT_TRUE(game.Click("CancelButton"));  // "Skip" on the first-play offer
  // The title loads the game scene itself, without the fixture's Load(), so the start-up draws are
  // queued by hand, and before the fade ends: three reel positions, then the voice.
  Script({3, 5, 7, 0});
  game.RunSeconds(1.0);  // the title fades out
  EXPECT_EQ(game.GetWorld().ActiveScene(), kGameSceneName);
  game.RunFrames(1);
  // The second scripted draw is reel 2's position.
  EXPECT_EQ(game.Controller().Reel2, 5);  // a fresh controller, started again
}

}  // namespace
}  // namespace game
