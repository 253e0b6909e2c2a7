// The desktop's keys on the real scenes: each acts as a touch on its button would, so what
// locks or covers a button keeps the key from it too.
#include "app/keyboard.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/format.h"
#include "engine/widgets.h"
#include "harness/headless_game.h"
#include "scenes/game_templates.h"
#include "scenes/message_box_template.h"
#include "screens/history_panel.h"
#include "screens/message_box.h"
#include "state/global_vars.h"
#include "state/scene_names.h"

namespace app {
namespace {

// A key, then the frame its tap lands in.
KeyOutcome Press(game::HeadlessGame& game, GameKey key) {
  // The outcome comes back before the frame runs, so it tells what the key found on the screen,
  // not what the click then did. Checks on the reels, the bet or an answer depend on the frame
  // that follows.
  const KeyOutcome outcome = PressKey(game.GetWorld(), key);
  game.RunFrames(1);
  return outcome;
}

// An open dialog under the game's dialog holder that writes down its answer.
game::MessageBox& OpenDialog(game::HeadlessGame& game, std::vector<int>& answers, int name) {
  game::MessageBox& box = game::MessageBox::MakeUnder(game.GetWorld(), game::MessageBoxTemplate(),
                                                      game.Controller().Holder.get());
  // The callback keeps a reference to answers, so the vector must live as long as the box can
  // still answer, while name is copied. Each entry is name * 10 + answer: OK on dialog 2 logs 21,
  // so one number tells both the dialog and the button.
  box.Open(
      "Dialog", "Answer me",
      [&answers, name](int32_t answer) { answers.push_back(name * 10 + answer); }, "OK", "Cancel");
  return box;
}

TEST(KeyboardTest, SpaceAndEnterPressTheMainButtonOfTheScene) {
  struct Case {
    std::string_view Scene;
    GameKey Key;
    KeyOutcome Outcome;
    std::string_view SceneAfter;
    bool Spinning;
  };
  // The title rows expect the game scene with still reels: the key that starts play must not also
  // count as a spin. The splash row has no main button, so its key finds nothing and the scene
  // stays.
  const std::vector<Case> cases = {
      {game::kGameSceneName, GameKey::Space, KeyOutcome::Tapped, game::kGameSceneName, true},
      {game::kGameSceneName, GameKey::Enter, KeyOutcome::Tapped, game::kGameSceneName, true},
      {game::kTitleSceneName, GameKey::Space, KeyOutcome::Tapped, game::kGameSceneName, false},
      {game::kTitleSceneName, GameKey::Enter, KeyOutcome::Tapped, game::kGameSceneName, false},
      {game::kSplashSceneName, GameKey::Space, KeyOutcome::Nothing, game::kSplashSceneName, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Scene) + " " + std::string(NameOf(c.Key)));
    game::HeadlessGame game;
    game.Fakes().Ads.Ready = false;  // no first-play offer on the title: play goes straight on
    game.Open(c.Scene);
    // One second is short enough that the splash is still the active scene, which its row relies
    // on.
    game.RunSeconds(1.0);
    // Read before the key, since the spin's charge is measured against this balance.
    const int32_t tickets = game::GlobalVars::Get().Tickets;
    EXPECT_EQ(Press(game, c.Key), c.Outcome);
    game.RunFrames(1);
    if (c.Scene == game::kTitleSceneName) game.RunSeconds(1.0);  // the title fades out
    EXPECT_EQ(game.GetWorld().ActiveScene(), c.SceneAfter);
    if (c.Spinning) {
      EXPECT_TRUE(game.Controller().ReelsSpinning);
      // ExactTickets counts a running change as already finished, so the charge shows at once even
      // if the displayed number is still moving.
      EXPECT_LT(game.Controller().ExactTickets(), tickets) << "the spin was not charged";
    }
  }
}

TEST(KeyboardTest, SpaceAnswersTheTopmostWaitingDialogAndNeverSpinsUnderIt) {
  game::HeadlessGame game;
  game::GameController& controller = game.LoadGame();
  std::vector<int> answers;
  OpenDialog(game, answers, 1);
  OpenDialog(game, answers, 2);  // drawn over the first
  game.RunFrames(1);
  // Just opened, a dialog takes no key, and the key reaches nothing under it either.
  EXPECT_EQ(Press(game, GameKey::Space), KeyOutcome::Nothing);
  game.RunSeconds(0.5);
  EXPECT_TRUE(answers.empty());
  EXPECT_FALSE(controller.ReelsSpinning);

  EXPECT_EQ(Press(game, GameKey::Space), KeyOutcome::Tapped);
  EXPECT_EQ(answers, (std::vector<int>{2 * 10 + game::MessageBox::kAnswerOK}));
  // The answered dialog fades out over the other and still takes the touches meant for it.
  EXPECT_EQ(Press(game, GameKey::Enter), KeyOutcome::Nothing);
  EXPECT_EQ(Press(game, GameKey::Escape), KeyOutcome::Nothing);
  game.RunSeconds(1.0);
  EXPECT_EQ(Press(game, GameKey::Enter), KeyOutcome::Tapped);
  EXPECT_EQ(answers, (std::vector<int>{21, 11}));
  EXPECT_FALSE(controller.ReelsSpinning);
  EXPECT_EQ(game.GetWorld().ActiveScene(), game::kGameSceneName);

  game.RunSeconds(1.0);  // both gone: the keys are the machine's again
  EXPECT_EQ(Press(game, GameKey::Space), KeyOutcome::Tapped);
  EXPECT_TRUE(controller.ReelsSpinning);
}

// While the reels move the spin button is locked and Space stops the reels instead; once the
// last reel stands, it reaches nothing until the controls are back.
TEST(KeyboardTest, SpaceDuringASpinStopsTheReelsAtOnce) {
  game::HeadlessGame game;
  game::GameController& controller = game.LoadGame();
  ASSERT_EQ(Press(game, GameKey::Space), KeyOutcome::Tapped);
  ASSERT_TRUE(controller.ReelSpinning3);
  // The outcome is Tapped for a stop just as for a spin, so StopAsked is what tells the two apart.
  EXPECT_EQ(Press(game, GameKey::Space), KeyOutcome::Tapped);
  EXPECT_TRUE(controller.StopAsked);
  // Four frames are enough for ReelSpinning3 to clear and too few for ReelsSpinning to. The Enter
  // below needs that gap, when there is no reel left to stop and the spin button is still locked.
  game.RunFrames(4);  // a reel lands at each fixed step
  EXPECT_FALSE(controller.ReelSpinning3);
  ASSERT_TRUE(controller.ReelsSpinning) << "the last reel is still landing";
  EXPECT_EQ(Press(game, GameKey::Enter), KeyOutcome::Nothing);
  ASSERT_TRUE(game.PlayUntilSpinSettles());
  EXPECT_EQ(Press(game, GameKey::Space), KeyOutcome::Tapped) << "and then it spins again";
  EXPECT_TRUE(controller.ReelsSpinning);
  // A new spin must begin with the request cleared, or the stop asked for in the last spin would
  // cut this one short.
  EXPECT_FALSE(controller.StopAsked);
}

// Space on a win shown line by line jumps to its end: three lines, then the controls back at
// once; on a celebration it jumps the count to the amount.
TEST(KeyboardTest, SpaceDuringAWinJumpsToItsEnd) {
  game::HeadlessGame game;
  game::GameController& controller = game.LoadGame();
  struct Case {
    const char* Name;
    std::array<int32_t, 3> Stops;
  };
  for (const Case& c : {Case{"three lines", {0, 0, 2}}, Case{"a big win", {9, 9, 9}}}) {
    SCOPED_TRACE(c.Name);
    controller.SetNextStops(c.Stops[0], c.Stops[1], c.Stops[2]);
    ASSERT_EQ(Press(game, GameKey::Space), KeyOutcome::Tapped);
    for (int frame = 0; frame < 600 && controller.ReelsSpinning; ++frame) game.RunFrames(1);
    ASSERT_GT(controller.WinCount, 1);
    const int64_t owed = controller.ExactTickets() + controller.TotalWin;
    EXPECT_EQ(Press(game, GameKey::Space), KeyOutcome::Tapped);
    EXPECT_EQ(controller.ExactTickets(), owed);  // credited at once
    if (controller.BigWinWindow->ActiveSelf()) {
      game.RunFrames(1);
      EXPECT_EQ(Press(game, GameKey::Space), KeyOutcome::Tapped);
      EXPECT_EQ(controller.BigWinAmountText->Text,
                engine::Format(controller.DisplayBigWinText, {int64_t{controller.TotalWin}}));
    }
    ASSERT_TRUE(game.RunUntilSpinSettles(1.5));
  }
}

// Back closes what is on top, one thing a press: the auto-spin limits panel as its CLOSE would,
// the options window as its SAVE would, then the dialog drawn last is declined, then the one
// under it; only then does it leave the game.
TEST(KeyboardTest, EscapeClosesWhatIsOnTopBeforeItGoesBack) {
  game::HeadlessGame game;
  game.LoadGame();
  std::vector<int> answers;
  OpenDialog(game, answers, 1);
  OpenDialog(game, answers, 2);
  game.RunFrames(1);
  game.GetWorld().Instantiate(*game.Controller().OptionsScreen);         // over the dialogs
  game.GetWorld().Instantiate(*game.Controller().AutoSpinLimitsScreen);  // over them all
  game.RunSeconds(1.0);
  ASSERT_NE(game.GetWorld().Find("OptionsScreen"), nullptr);
  int commits = game.Fakes().Store.CommitCount();
  EXPECT_EQ(Press(game, GameKey::Escape), KeyOutcome::Tapped);
  game.RunSeconds(0.5);
  EXPECT_EQ(game.GetWorld().Find("AutoSpinLimits"), nullptr) << "the panel on top closed first";
  EXPECT_NE(game.GetWorld().Find("OptionsScreen"), nullptr);
  EXPECT_GT(game.Fakes().Store.CommitCount(), commits) << "as CLOSE closes it, saving";
  commits = game.Fakes().Store.CommitCount();
  EXPECT_EQ(Press(game, GameKey::Escape), KeyOutcome::Tapped);
  game.RunSeconds(1.0);
  EXPECT_EQ(game.GetWorld().Find("OptionsScreen"), nullptr) << "closed first";
  EXPECT_GT(game.Fakes().Store.CommitCount(), commits) << "as SAVE closes it, saving";
  EXPECT_TRUE(answers.empty());
  const int cancel = game::MessageBox::kAnswerCancel;
  for (const std::vector<int>& after :
       {std::vector<int>{20 + cancel}, std::vector<int>{20 + cancel, 10 + cancel}}) {
    EXPECT_EQ(Press(game, GameKey::Escape), KeyOutcome::Tapped);
    EXPECT_EQ(answers, after);
    game.RunSeconds(1.0);  // the answered dialog fades out
  }
  EXPECT_EQ(game.GetWorld().ActiveScene(), game::kGameSceneName);
  EXPECT_EQ(Press(game, GameKey::Escape), KeyOutcome::Tapped);
  game.RunFrames(1);
  EXPECT_EQ(game.GetWorld().ActiveScene(), game::kTitleSceneName);
}

// The how-to-play page closes as its CLOSE does; the game stays, and no key reaches under it.
TEST(KeyboardTest, EscapeClosesTheHowToPlayPageAndNothingUnderItAnswersAKey) {
  game::HeadlessGame game;
  game.LoadGame();
  ASSERT_TRUE(game.Click("PayTableButton"));
  game.RunSeconds(0.5);
  ASSERT_NE(game.GetWorld().Find("HowToPlay"), nullptr);
  for (const GameKey key : {GameKey::Space, GameKey::Up}) {
    EXPECT_EQ(Press(game, key), KeyOutcome::Nothing);
  }
  EXPECT_FALSE(game.Controller().ReelsSpinning);
  EXPECT_EQ(Press(game, GameKey::Escape), KeyOutcome::Tapped);
  game.RunSeconds(0.5);
  EXPECT_EQ(game.GetWorld().Find("HowToPlay"), nullptr);
  EXPECT_EQ(game.GetWorld().ActiveScene(), game::kGameSceneName);
}

TEST(KeyboardTest, EscapeLeavesTheGameOnlyOnceTheSpinIsOverAndClosesTheTitle) {
  game::HeadlessGame game;
  game.LoadGame();
  ASSERT_EQ(Press(game, GameKey::Space), KeyOutcome::Tapped);
  ASSERT_TRUE(game.Controller().ReelsSpinning);
  EXPECT_EQ(Press(game, GameKey::Escape), KeyOutcome::Nothing) << "the quit button is locked";
  game.RunFrames(1);
  EXPECT_EQ(game.GetWorld().ActiveScene(), game::kGameSceneName);

  ASSERT_TRUE(game.RunUntilSpinSettles());
  EXPECT_EQ(Press(game, GameKey::Escape), KeyOutcome::Tapped);
  game.RunFrames(1);
  EXPECT_EQ(game.GetWorld().ActiveScene(), game::kTitleSceneName);

  // On the title, back closes the game; but not from under a dialog.
  std::vector<int> answers;
  game::MessageBox& box =
      game::MessageBox::MakeUnder(game.GetWorld(), game::MessageBoxTemplate(), nullptr);
  box.Open(
      "Title", "A question", [&answers](int32_t answer) { answers.push_back(answer); }, "OK", "");
  game.RunSeconds(0.5);
  EXPECT_EQ(Press(game, GameKey::Escape), KeyOutcome::Nothing);
  EXPECT_EQ(Press(game, GameKey::Space), KeyOutcome::Tapped);
  EXPECT_EQ(answers, (std::vector<int>{game::MessageBox::kAnswerOK}));
  // Answered, the dialog waits no more, though it is still fading out.
  ASSERT_NE(game.GetWorld().Find("MessageBox"), nullptr);
  EXPECT_EQ(PressKey(game.GetWorld(), GameKey::Escape), KeyOutcome::Quit);
  EXPECT_EQ(PressKey(game.GetWorld(), GameKey::Up), KeyOutcome::Nothing);
}

TEST(KeyboardTest, UpAndDownWalkTheBetLadderAndWrap) {
  struct Case {
    std::vector<GameKey> Keys;
    int32_t Bet;
  };
  // Each row starts from a bet of 3. Three downs end at 250, so stepping below the lowest bet goes
  // to the highest. The last row goes 3, 5, 3, 2, 3 and shows that up and down undo each other.
  const std::vector<Case> cases = {
      {{GameKey::Up}, 5},
      {{GameKey::Up, GameKey::Up, GameKey::Up}, 25},
      {{GameKey::Down}, 2},
      {{GameKey::Down, GameKey::Down, GameKey::Down}, 250},
      {{GameKey::Up, GameKey::Down, GameKey::Down, GameKey::Up}, 3},
  };
  for (const Case& c : cases) {
    game::HeadlessGame game;
    game.LoadGame();
    // The expected bets are counted from 3, so another starting bet would make the rows
    // meaningless; the assertion stops the test there.
    ASSERT_EQ(game::GlobalVars::Get().Bet, 3);
    for (const GameKey key : c.Keys) EXPECT_EQ(Press(game, key), KeyOutcome::Tapped);
    EXPECT_EQ(game::GlobalVars::Get().Bet, c.Bet) << c.Keys.size() << " keys";
  }
}

// On the history panel the arrows scroll it (never the bet under it) and Escape closes it; during
// the replay of a row, Space or Escape ends it.
TEST(KeyboardTest, OnTheHistoryUpAndDownScrollEscapeClosesAndAReplayEndsAtAKey) {
  game::HeadlessGame game;
  game.LoadGame();
  for (int i = 0; i < 12; ++i) {
    game::GlobalVars::Get().AppendSpinHistory({.Bet = 3, .Stops = {1, 2, 3}, .BalanceAfter = 5});
  }
  const auto offset = [&game] {
    const auto* panel = game.GetWorld().Find("HistoryPanel");
    return panel == nullptr ? -1.0f : panel->GetComponent<game::HistoryPanel>()->Offset();
  };
  ASSERT_TRUE(game.Click("ButtonHistory"));
  EXPECT_EQ(Press(game, GameKey::Up), KeyOutcome::Nothing) << "at the top already";
  EXPECT_EQ(Press(game, GameKey::Down), KeyOutcome::Tapped);
  EXPECT_EQ(Press(game, GameKey::Down), KeyOutcome::Tapped);
  EXPECT_EQ(Press(game, GameKey::Up), KeyOutcome::Tapped);
  EXPECT_GT(offset(), 0.0f);
  EXPECT_EQ(game::GlobalVars::Get().Bet, 3);
  EXPECT_EQ(Press(game, GameKey::Escape), KeyOutcome::Tapped);
  game.RunSeconds(0.5);
  EXPECT_EQ(offset(), -1.0f) << "closed";
  EXPECT_EQ(game.GetWorld().ActiveScene(), game::kGameSceneName);

  for (const GameKey key : {GameKey::Space, GameKey::Escape}) {
    ASSERT_TRUE(game.Click("ButtonHistory"));
    ASSERT_TRUE(game.Click("HistoryRow1"));
    game.RunSeconds(0.5);
    ASSERT_TRUE(game.Controller().Replaying());
    EXPECT_EQ(Press(game, key), KeyOutcome::Tapped) << NameOf(key);
    EXPECT_FALSE(game.Controller().Replaying()) << NameOf(key);
    EXPECT_EQ(game.GetWorld().ActiveScene(), game::kGameSceneName);
  }
}

TEST(KeyboardTest, NoKeyReachesAButtonUnderABlocker) {
  enum class Cover { OptionsWindow, BlockerOverTheScreen, BlockerOverTheSpinButton };
  struct Case {
    Cover Over;
    const char* Name;
    bool BarStillFree;  // the bet and quit buttons lie outside the cover
  };
  const std::vector<Case> cases = {
      {Cover::OptionsWindow, "the options window", false},
      {Cover::BlockerOverTheScreen, "a blocker over the screen", false},
      {Cover::BlockerOverTheSpinButton, "a blocker over the spin button", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    game::HeadlessGame game;
    game::GameController& controller = game.LoadGame();
    engine::World& world = game.GetWorld();
    if (c.Over == Cover::OptionsWindow) {
      ASSERT_TRUE(game.Click("ButtonOptions"));
      ASSERT_NE(world.Find("OptionsScreen"), nullptr);
    } else {
      engine::GameObject& cover = world.CreateObject("Cover");
      auto& blocker = cover.AddComponent<engine::InputBlocker>();
      if (c.Over == Cover::BlockerOverTheSpinButton) {
        cover.SetWorldPosition(world.Find("ButtonSpin")->WorldPosition());
        blocker.Size = {20.0f, 20.0f};
      }
    }
    EXPECT_EQ(Press(game, GameKey::Space), KeyOutcome::Nothing);
    EXPECT_EQ(Press(game, GameKey::Enter), KeyOutcome::Nothing);
    // Back closes the options window (its SAVE is on top), and nothing under a blocker.
    if (!c.BarStillFree) {
      EXPECT_EQ(Press(game, GameKey::Escape),
                c.Over == Cover::OptionsWindow ? KeyOutcome::Tapped : KeyOutcome::Nothing);
    }
    EXPECT_EQ(Press(game, GameKey::Up) == KeyOutcome::Tapped, c.BarStillFree);
    game.RunFrames(2);
    EXPECT_FALSE(controller.ReelsSpinning);
    EXPECT_EQ(world.ActiveScene(), game::kGameSceneName);
    EXPECT_EQ(game::GlobalVars::Get().Bet, c.BarStillFree ? 5 : 3);
  }
}

TEST(KeyboardTest, SdlPressesMapToGameKeysOnceAndNeverWithAShortcut) {
  struct Case {
    SDL_Keycode Code;
    Uint16 Modifiers;
    Uint8 Repeat;
    std::optional<GameKey> Key;
  };
  // Shift, Caps Lock and Num Lock leave a key usable, while Ctrl, Alt and the GUI key turn it into
  // a shortcut and give no game key. A repeat count above zero gives none either, so a held key
  // acts once.
  const std::vector<Case> cases = {
      {SDLK_SPACE, KMOD_NONE, 0, GameKey::Space},   {SDLK_RETURN, KMOD_NONE, 0, GameKey::Enter},
      {SDLK_KP_ENTER, KMOD_NUM, 0, GameKey::Enter}, {SDLK_UP, KMOD_NONE, 0, GameKey::Up},
      {SDLK_DOWN, KMOD_LSHIFT, 0, GameKey::Down},   {SDLK_ESCAPE, KMOD_CAPS, 0, GameKey::Escape},
      {SDLK_SPACE, KMOD_NONE, 1, std::nullopt},  // held down
      {SDLK_UP, KMOD_NONE, 3, std::nullopt},        {SDLK_RETURN, KMOD_LALT, 0, std::nullopt},
      {SDLK_SPACE, KMOD_RCTRL, 0, std::nullopt},    {SDLK_ESCAPE, KMOD_LGUI, 0, std::nullopt},
      {SDLK_q, KMOD_LCTRL, 0, std::nullopt},  // the run loop's own
      {SDLK_a, KMOD_NONE, 0, std::nullopt},         {SDLK_LEFT, KMOD_NONE, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SDL_KeyboardEvent event{};
    event.type = SDL_KEYDOWN;
    event.state = SDL_PRESSED;
    event.repeat = c.Repeat;
    event.keysym.sym = c.Code;
    event.keysym.mod = c.Modifiers;
    EXPECT_EQ(GameKeyOf(event), c.Key) << SDL_GetKeyName(c.Code) << " mod " << c.Modifiers;
    // The same event is reused with its code and modifiers unchanged, so the release is refused
    // for being a release, even for a key that mapped a moment ago.
    event.type = SDL_KEYUP;
    event.state = SDL_RELEASED;
    EXPECT_EQ(GameKeyOf(event), std::nullopt) << "a release presses nothing";
  }
}

}  // namespace
}  // namespace app
