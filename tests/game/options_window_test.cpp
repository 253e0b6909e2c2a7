// The options window: its three switches and what they change at once, the save, the store link,
// the controls refused while it fades, and the one window nothing beneath can be reached past.
#include "screens/options_window.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "harness/headless_game.h"
#include "screens/message_box.h"
#include "screens/studio.h"
#include "screens/title_screen.h"
#include "state/global_vars.h"
#include "state/scene_names.h"

namespace game {
namespace {

class OptionsWindowTest : public ::testing::Test {
 protected:
  GlobalVars& Vars() { return GlobalVars::Get(); }
  engine::RecordingAudioDevice& Audio() { return game().Fakes().Audio; }
  engine::MemoryStore& Store() { return game().Fakes().Store; }

  // Opens the title, settled, and an options window over it; `settle` lets the window fade in.
  void OpenWindow(bool settle = true) {
    game().Open(kTitleSceneName);
    game().RunSeconds(1.0);
    ASSERT_TRUE(game().Click("ButtonOptions"));
    clicks_before_ = Clicks();
    if (settle) game().RunSeconds(1.0);
  }
  OptionsWindow* Window() {
    engine::GameObject* root = game().GetWorld().Find("OptionsScreen");
    return root != nullptr ? root->GetComponent<OptionsWindow>() : nullptr;
  }
  bool SwitchOn(std::string_view name) {
    return game().GetWorld().Find(name)->GetComponent<engine::Toggle>()->IsOn();
  }
  int Clicks() { return Audio().PlayCount("button_click"); }
  int NewClicks() { return Clicks() - clicks_before_; }

  // A fresh game, as a new process would start; the one before it goes first, since the saved
  // state and the gateway are process-wide.
  void Restart() {
    game_.reset();
    game_.emplace();
  }
  HeadlessGame& game() { return *game_; }
  std::optional<HeadlessGame> game_{std::in_place};
  int clicks_before_ = 0;
};

TEST_F(OptionsWindowTest, TheSwitchesStartFromTheStateAndChangeItAtOnce) {
  Vars().Sound = 0;  // as a saved game would have it
  Vars().SoundVolume = 0.0f;
  Vars().QuickSpin = 1;
  Vars().Save();
  OpenWindow();
  EXPECT_TRUE(SwitchOn("Music"));
  EXPECT_FALSE(SwitchOn("SoundEffects"));
  EXPECT_TRUE(SwitchOn("QuickSpin"));

  ASSERT_TRUE(game().Click("SoundEffects"));
  EXPECT_EQ(Vars().Sound, 1);
  EXPECT_EQ(Vars().SoundVolume, 1.0f);
  EXPECT_EQ(NewClicks(), 1);  // switching sound on clicks
  ASSERT_TRUE(game().Click("Music"));
  EXPECT_EQ(Vars().Music, 0);
  EXPECT_EQ(Vars().MusicVolume, 0.0f);
  EXPECT_EQ(NewClicks(), 2);
  ASSERT_TRUE(game().Click("SoundEffects"));
  EXPECT_EQ(Vars().Sound, 0);
  EXPECT_EQ(Vars().SoundVolume, 0.0f);
  EXPECT_EQ(NewClicks(), 2) << "switching sound off is silent";
  ASSERT_TRUE(game().Click("Music"));
  EXPECT_EQ(Vars().Music, 1);
  EXPECT_EQ(NewClicks(), 2) << "and so is every control after it";
  ASSERT_TRUE(game().Click("QuickSpin"));
  EXPECT_EQ(Vars().QuickSpin, 0);
  EXPECT_EQ(Store().CommittedInt("Music"), 1) << "nothing is saved before the save button";
  EXPECT_EQ(Store().CommittedInt("Sound"), 0);
  EXPECT_EQ(Store().CommittedInt("QuickSpin"), 1);
}

TEST_F(OptionsWindowTest, SaveWritesEveryFieldThenTheWindowFadesOutAndGoes) {
  OpenWindow();
  ASSERT_TRUE(game().Click("Music"));
  ASSERT_TRUE(game().Click("QuickSpin"));
  EXPECT_EQ(Vars().QuickSpin, 1);
  Vars().Tickets = 43210;
  Vars().Bet = 10;
  Vars().FirstTime = 0;
  // Not due within the click's frame: a bonus announced there would stay due in the file.
  Vars().NextDailyBonusTimeStamp = game().Fakes().Clock.NowTicks() + engine::kTicksPerHour + 12345;
  ASSERT_TRUE(game().Click("ButtonSave"));
  EXPECT_EQ(Store().CommittedInt("Music"), 0);
  EXPECT_EQ(Store().CommittedInt("Sound"), 1);
  EXPECT_EQ(Store().CommittedInt("QuickSpin"), 1);
  EXPECT_EQ(Store().CommittedInt("Tickets"), 43210);
  EXPECT_EQ(Store().CommittedInt("Bet"), 10);
  EXPECT_EQ(Store().CommittedInt("FirstTime"), 0);
  EXPECT_EQ(Store().CommittedString("NextBonus"), std::to_string(Vars().NextDailyBonusTimeStamp));
  EXPECT_TRUE(Window()->SettingUp);
  game().RunSeconds(0.95);
  ASSERT_NE(Window(), nullptr);
  game().RunSeconds(0.1);
  EXPECT_EQ(Window(), nullptr);
}

TEST_F(OptionsWindowTest, MoreGamesOpensTheStoreLinkAndTheWindowStays) {
  OpenWindow();
  ASSERT_TRUE(game().Click("OptionsScreen/ButtonMoreGames"));
  ASSERT_EQ(game().Fakes().Host.OpenedUrls.size(), 1u);
  EXPECT_EQ(game().Fakes().Host.OpenedUrls[0], "market://search?q=pub:Quorvel Games");
  EXPECT_EQ(NewClicks(), 1);
  EXPECT_FALSE(Window()->SettingUp);
  // A device that can open nothing says so over the window, which stays.
  game().Fakes().Host.Unopenable = {"market://search?q=pub:Quorvel Games",
                                    std::string(studio::MakerWebAddress())};
  ASSERT_TRUE(game().Click("OptionsScreen/ButtonMoreGames"));
  game().RunFrames(2);
  const engine::GameObject* box = game().GetWorld().Find("MessageBox");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetComponent<MessageBox>()->Title->Text, "More Games");
  EXPECT_NE(Window(), nullptr);
}

// In the first second and during the fade-out no control does anything: no click, no change,
// no save, no link; and a switch tapped then keeps showing the state.
TEST_F(OptionsWindowTest, ControlsAreRefusedWhileTheWindowFades) {
  enum class When { FadingIn, FadingOut };
  for (const When when : {When::FadingIn, When::FadingOut}) {
    SCOPED_TRACE(when == When::FadingIn ? "fading in" : "fading out");
    Restart();
    OpenWindow(/*settle=*/when == When::FadingOut);
    if (when == When::FadingOut) {
      ASSERT_TRUE(game().Click("ButtonSave"));
      clicks_before_ = Clicks();
    }
    const int commits = Store().CommitCount();
    for (const char* control :
         {"Music", "SoundEffects", "QuickSpin", "ButtonSave", "OptionsScreen/ButtonMoreGames"}) {
      ASSERT_TRUE(game().Click(control)) << control;
    }
    EXPECT_EQ(NewClicks(), 0);
    EXPECT_EQ(Vars().Music, 1);
    EXPECT_EQ(Vars().Sound, 1);
    EXPECT_TRUE(SwitchOn("Music")) << "the switch still shows the state";
    EXPECT_TRUE(SwitchOn("SoundEffects"));
    EXPECT_EQ(Vars().QuickSpin, 0);
    EXPECT_FALSE(SwitchOn("QuickSpin"));
    EXPECT_EQ(Store().CommitCount(), commits);
    EXPECT_TRUE(game().Fakes().Host.OpenedUrls.empty());
  }
}

// The window covers the screen: neither options button can make a second window, and the
// title's play button cannot be pressed beneath it.
TEST_F(OptionsWindowTest, OneWindowAtATimeAndNothingBeneathItIsReachable) {
  OpenWindow();
  ASSERT_TRUE(game().Click("ButtonOptions"));
  ASSERT_TRUE(game().Click("ButtonPlay"));
  int windows = 0;
  for (const engine::GameObject* root : game().GetWorld().Roots()) {
    windows += root->GetComponent<OptionsWindow>() != nullptr;
  }
  EXPECT_EQ(windows, 1);
  const auto* title = game().GetWorld().Find("TitleScreen")->GetComponent<TitleScreen>();
  EXPECT_TRUE(title->CanClick);
  ASSERT_TRUE(game().Click("ButtonSave"));
  game().RunSeconds(1.1);
  ASSERT_TRUE(game().Click("ButtonOptions"));  // the window gone, the button works again
  EXPECT_NE(Window(), nullptr);
}

// Opened in the title's first second, the window's fade does not stop the title's own: the
// title still fades in whole.
TEST_F(OptionsWindowTest, AWindowOpenedWhileTheTitleFadesInLeavesTheTitlesFadeAlone) {
  game().Open(kTitleSceneName);
  game().RunSeconds(0.3);
  ASSERT_TRUE(game().Click("ButtonOptions"));
  game().RunSeconds(1.0);
  const auto* title = game().GetWorld().Find("TitleScreen")->GetComponent<TitleScreen>();
  EXPECT_EQ(title->Screen->Alpha, 1.0f);
  EXPECT_FALSE(Window()->SettingUp);
}

// Music off in a window on the title: the title music stops within the frame of the tap (the
// title looks after its touches are handled) and starts again from its beginning when switched
// back on.
TEST_F(OptionsWindowTest, TheTitleMusicFollowsTheMusicSwitchOnTheNextFrame) {
  OpenWindow();
  const int started = Audio().PlayCount("music_title");
  ASSERT_TRUE(Audio().IsSounding("music_title"));
  ASSERT_TRUE(game().Click("Music"));
  EXPECT_FALSE(Audio().IsSounding("music_title"));
  ASSERT_TRUE(game().Click("Music"));
  EXPECT_TRUE(Audio().IsSounding("music_title"));
  EXPECT_EQ(Audio().PlayCount("music_title"), started + 1);
}

// In the game, sound effects off silences the saloon's background player on the next frame;
// music off does not touch it.
TEST_F(OptionsWindowTest, MusicOffSilencesTheBackgroundPlayerOnTheNextFrameSoundOffDoesNot) {
  game().LoadGame();
  game().RunSeconds(1.0);
  ASSERT_TRUE(game().Click("ButtonOptions"));
  game().RunSeconds(1.0);
  const auto* background =
      game().GetWorld().Find("BackgroundSound")->GetComponent<engine::AudioPlayer>();
  ASSERT_EQ(background->Volume(), 0.5f);
  ASSERT_TRUE(game().Click("SoundEffects"));
  game().RunFrames(1);
  EXPECT_EQ(background->Volume(), 0.5f);
  ASSERT_TRUE(game().Click("Music", 0.0));
  game().RunFrames(1);
  EXPECT_EQ(background->Volume(), 0.0f);
}

// Closing or pausing the application saves what the window changed and the bet just chosen.
TEST_F(OptionsWindowTest, PausingOrClosingKeepsTheSwitchesAndTheBet) {
  for (const bool close : {false, true}) {
    SCOPED_TRACE(close ? "closed" : "paused");
    Restart();
    game().LoadGame();
    game().RunSeconds(1.0);
    ASSERT_TRUE(game().Click("Button_RaiseBet"));
    ASSERT_TRUE(game().Click("ButtonOptions"));
    game().RunSeconds(1.0);
    ASSERT_TRUE(game().Click("SoundEffects"));
    if (close) {
      game().GetWorld().ApplicationQuit();
    } else {
      game().GetWorld().ApplicationPause();
    }
    EXPECT_EQ(Store().CommittedInt("Bet"), 5);
    EXPECT_EQ(Store().CommittedInt("Sound"), 0);
  }
}

}  // namespace
}  // namespace game
