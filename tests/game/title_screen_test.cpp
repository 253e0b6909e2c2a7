// The title scene: its start-up, the music following the switch, the three buttons, the
// first-play offer with every outcome of its video, the daily bonus credited at once, and the
// way out to the game().
#include "screens/title_screen.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "harness/headless_game.h"
#include "screens/message_box.h"
#include "screens/studio.h"
#include "state/daily_bonus.h"
#include "state/global_vars.h"
#include "state/scene_names.h"

namespace game {
namespace {

constexpr const char* kStoreLink = "market://search?q=pub:Quorvel Games";

class TitleScreenTest : public ::testing::Test {
 protected:
  GlobalVars& Vars() { return GlobalVars::Get(); }
  engine::RecordingAudioDevice& Audio() { return game().Fakes().Audio; }
  engine::MemoryStore& Store() { return game().Fakes().Store; }

  // What the store holds when the title opens (the splash and the title read it).
  void Stored(int32_t tickets, int32_t first_time = 1, int32_t music = 1, int32_t sound = 1) {
    Store().SetInt("Tickets", tickets);
    Store().SetInt("FirstTime", first_time);
    Store().SetInt("Music", music);
    Store().SetInt("Sound", sound);
    Store().Commit();
  }
  TitleScreen& Open() {
    game().Open(kTitleSceneName);
    return Title();
  }
  TitleScreen& Title() {
    return *game().GetWorld().Find("TitleScreen")->GetComponent<TitleScreen>();
  }
  const std::string& Text(std::string_view name) {
    return game().GetWorld().Find(name)->GetComponent<engine::TextLabel>()->Text;
  }
  float ScreenAlpha() { return Title().Screen->Alpha; }
  float TitleScale() { return Title().Title->LocalScale().x; }
  bool MusicSounding() { return Audio().IsSounding("music_title"); }
  // The first-play dialog, with its text.
  bool OfferShown() {
    const auto* box = game().GetWorld().Find("MessageBox");
    return box != nullptr && box->GetComponent<MessageBox>()->Title->Text == "First Play" &&
           box->GetComponent<MessageBox>()->Message->Text ==
               "Watch a short ad and get an extra 25,000 to start with!";
  }
  const std::string& Scene() { return game().GetWorld().ActiveScene(); }

  // A fresh game, as a new process would start; the one before it goes first, since the saved
  // state and the gateway are process-wide.
  void Restart() {
    game_.reset();
    game_.emplace();
  }
  HeadlessGame& game() { return *game_; }
  std::optional<HeadlessGame> game_{std::in_place};
};

TEST_F(TitleScreenTest, StartUpFadesAndZoomsInAndShowsTheBalanceNoticeAndVersion) {
  Stored(123456);
  Open();
  EXPECT_EQ(Text("Tickets"), "123,456");
  EXPECT_EQ(Text("VersionText"), "Version 1.0");
  EXPECT_EQ(Text("NoticeText"), "\xC2\xA9 2026 Quorvel Games\nhttps://www.quorvel-games.example");
  EXPECT_EQ(Text("NextBonusText"), "Next Bonus In: 19:59:59");
  EXPECT_TRUE(MusicSounding());
  EXPECT_GT(TitleScale(), 40.0f);  // one frame into the zoom from 50
  EXPECT_LT(ScreenAlpha(), 0.05f);
  game().RunFrames(29);     // half a second in
  const float left = 0.5f;  // of the step, so the ease-out has covered 1 - 0.5 * 0.5 of it
  EXPECT_NEAR(ScreenAlpha(), 0.5f, 0.001f);
  EXPECT_NEAR(TitleScale(), 1.0f + 49.0f * left * left, 0.01f);
  game().RunFrames(30);
  EXPECT_EQ(ScreenAlpha(), 1.0f);
  EXPECT_EQ(TitleScale(), 1.0f);
}

TEST_F(TitleScreenTest, TheNoticeNamesBothYearsOnlyWhenTheyDiffer) {
  struct Case {
    int year;
    const char* first_line;
  };
  // A clock set before the first year shows the first year alone, never a range backwards.
  for (const Case& c :
       {Case{2026, "\xC2\xA9 2026 Quorvel Games"}, Case{2031, "\xC2\xA9 2026-2031 Quorvel Games"},
        Case{2020, "\xC2\xA9 2026 Quorvel Games"}}) {
    Restart();
    game().Fakes().Clock.Set(engine::TicksFromLocal({.Year = c.year, .Month = 3, .Day = 1}));
    game().Open(kTitleSceneName);
    const std::string& notice =
        game().GetWorld().Find("NoticeText")->GetComponent<engine::TextLabel>()->Text;
    EXPECT_EQ(notice.substr(0, notice.find('\n')), c.first_line);
  }
}

TEST_F(TitleScreenTest, MusicOffAtStartIsSilentAndTheSwitchReachesTheMusicOnTheNextFrame) {
  Stored(50000, 1, /*music=*/0);
  Open();
  EXPECT_FALSE(MusicSounding());
  const int started = Audio().PlayCount("music_title");

  Vars().Music = 1;  // as an options window switches it
  EXPECT_FALSE(MusicSounding());
  game().RunFrames(1);
  EXPECT_TRUE(MusicSounding());
  EXPECT_EQ(Audio().PlayCount("music_title"), started + 1);  // from its beginning
  Vars().Music = 0;
  game().RunFrames(1);
  EXPECT_FALSE(MusicSounding());
}

TEST_F(TitleScreenTest, PlayLeavesOnceAndLocksTheOtherButtons) {
  Stored(50000, /*first_time=*/0);
  Open();
  game().RunSeconds(1.0);  // in and settled
  ASSERT_TRUE(game().Click("ButtonPlay"));
  EXPECT_FALSE(Title().CanClick);
  EXPECT_FALSE(MusicSounding());
  EXPECT_EQ(Audio().PlayCount("music_title_end"), 1);
  EXPECT_EQ(Audio().PlayCount("button_click"), 1);
  ASSERT_TRUE(game().Click("ButtonPlay"));
  ASSERT_TRUE(game().Click("ButtonMoreGames"));
  ASSERT_TRUE(game().Click("ButtonOptions"));
  EXPECT_EQ(Audio().PlayCount("button_click"), 1);
  EXPECT_TRUE(game().Fakes().Host.OpenedUrls.empty());
  EXPECT_EQ(game().GetWorld().Find("OptionsScreen"), nullptr);

  game().RunSeconds(0.9);
  EXPECT_EQ(Scene(), kTitleSceneName);
  EXPECT_LT(ScreenAlpha(), 0.2f);
  EXPECT_LT(TitleScale(), 0.2f);
  game().RunSeconds(0.15);
  EXPECT_EQ(Scene(), kGameSceneName);
  // Busy while the machine loads, and no longer once it has.
  EXPECT_EQ(game().Fakes().Host.BusySet, (std::vector<bool>{true, false}));
  EXPECT_FALSE(game().Fakes().Host.Busy);
}

TEST_F(TitleScreenTest, PlayClicksOnlyWhatTheSwitchesAllow) {
  struct Case {
    int32_t music, sound;
    bool end_sound_set;
    int closing, clicks;
  };
  for (const Case& c : {Case{1, 1, true, 1, 1}, Case{1, 1, false, 0, 1}, Case{0, 1, true, 0, 1},
                        Case{1, 0, true, 1, 0}}) {
    Restart();
    game().Fakes().Store.SetInt("Music", c.music);
    game().Fakes().Store.SetInt("Sound", c.sound);
    game().Fakes().Store.SetInt("FirstTime", 0);
    game().Fakes().Store.Commit();
    game().Open(kTitleSceneName);
    auto* title = game().GetWorld().Find("TitleScreen")->GetComponent<TitleScreen>();
    if (!c.end_sound_set) title->MusicEndSound = {};
    ASSERT_TRUE(game().Click("ButtonPlay"));
    EXPECT_EQ(game().Fakes().Audio.PlayCount("music_title_end"), c.closing);
    EXPECT_EQ(game().Fakes().Audio.PlayCount("button_click"), c.clicks);
  }
}

// More games always answers: the store's list, else the maker's page, else a message saying
// neither can be opened and where to look.
TEST_F(TitleScreenTest, MoreGamesFallsBackToTheMakersPageThenSaysWhy) {
  const std::string web(studio::MakerWebAddress());
  struct Case {
    const char* Name;
    std::set<std::string> Unopenable;
    std::vector<std::string> Opened;
  };
  const std::vector<Case> cases = {
      {"a store", {}, {std::string(kStoreLink)}},
      {"no store", {std::string(kStoreLink)}, {web}},
      {"nothing", {std::string(kStoreLink), web}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Open();
    game().Fakes().Host.OpenedUrls.clear();
    game().Fakes().Host.Unopenable = c.Unopenable;
    ASSERT_TRUE(game().Click("ButtonMoreGames"));
    game().RunFrames(2);  // the answer comes at the start of the next frame
    EXPECT_EQ(game().Fakes().Host.OpenedUrls, c.Opened);
    const engine::GameObject* box = game().GetWorld().Find("MessageBox");
    ASSERT_EQ(box != nullptr, c.Opened.empty());
    if (box == nullptr) continue;
    const auto* message = box->GetComponent<MessageBox>();
    EXPECT_EQ(message->Title->Text, "More Games");
    EXPECT_EQ(message->Message->Text,
              "This device cannot open the store or a web page. Find our games at " + web + ".");
    game().RunSeconds(1.0);
    ASSERT_TRUE(game().Click("OKButton"));
    game().RunSeconds(1.0);
    EXPECT_EQ(game().GetWorld().Find("MessageBox"), nullptr);
    EXPECT_TRUE(Title().CanClick);
  }
}

TEST_F(TitleScreenTest, MoreGamesOpensTheStoreLinkAsItStandsAndOptionsOpensAWindow) {
  Open();
  ASSERT_TRUE(game().Click("ButtonMoreGames"));
  ASSERT_EQ(game().Fakes().Host.OpenedUrls.size(), 1u);
  EXPECT_EQ(game().Fakes().Host.OpenedUrls[0], kStoreLink);
  EXPECT_TRUE(Title().CanClick);
  ASSERT_TRUE(game().Click("ButtonOptions"));
  EXPECT_NE(game().GetWorld().Find("OptionsScreen"), nullptr);
  EXPECT_EQ(Audio().PlayCount("button_click"), 2);
}

// Every road of the first-play offer: the reward only for a video watched to its end, saved,
// a video that brings nothing saying why, and the way to the game in every case.
TEST_F(TitleScreenTest, TheFirstPlayOfferPaysOnlyAVideoWatchedToItsEnd) {
  enum class Answer { NotReady, Skip, Finished, Skipped, Failed };
  struct Case {
    const char* what;
    Answer answer;
    int32_t first_time_after;
    int32_t tickets_after;
    std::string why;  // the message of a video that brought nothing
  };
  const Case cases[] = {
      {"no video ready: no offer", Answer::NotReady, 1, 50000, ""},
      {"the player skips the offer", Answer::Skip, 1, 50000, ""},
      {"watched to its end", Answer::Finished, 0, 75000, ""},
      {"the video skipped", Answer::Skipped, 1, 50000,
       "Watch the video to the end to get the extra 25,000."},
      {"the video failed", Answer::Failed, 1, 50000,
       "No video is ready right now. Try again in a few minutes."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    game().Fakes().Ads.Ready = c.answer != Answer::NotReady;
    game().Open(kTitleSceneName);
    ASSERT_TRUE(game().Click("ButtonPlay"));
    if (c.answer != Answer::NotReady) {
      game().RunSeconds(0.5);
      ASSERT_TRUE(OfferShown()) << "the offer opens, in its own words";
      ASSERT_TRUE(game().Click(c.answer == Answer::Skip ? "CancelButton" : "OKButton"));
    }
    if (c.answer >= Answer::Finished) {
      game().RunSeconds(3.0);  // the video plays; the title waits for it
      EXPECT_EQ(game().GetWorld().ActiveScene(), kTitleSceneName);
      const engine::AdResult results[] = {engine::AdResult::Finished, engine::AdResult::Skipped,
                                          engine::AdResult::Failed};
      ASSERT_TRUE(game().Fakes().Ads.Answer(results[static_cast<int>(c.answer) - 2]));
      game().RunFrames(1);
    }
    const MessageBox* box = nullptr;
    for (const engine::GameObject* child : game().GetWorld().Find("Holder")->Children()) {
      const auto* dialog = child->GetComponent<MessageBox>();
      if (dialog != nullptr && dialog->Title->Text == "No Reward") box = dialog;
    }
    ASSERT_EQ(box != nullptr, !c.why.empty());
    if (box != nullptr) {
      EXPECT_EQ(box->Message->Text, c.why);
      game().RunSeconds(2.0);
      EXPECT_EQ(game().GetWorld().ActiveScene(), kTitleSceneName) << "it waits to be read";
      ASSERT_TRUE(game().Click("OKButton"));
    }
    const auto& tickets =
        game().GetWorld().Find("Tickets")->GetComponent<engine::TextLabel>()->Text;
    EXPECT_EQ(tickets, "50,000") << "the label is left as it was";
    game().RunSeconds(1.1);
    EXPECT_EQ(game().GetWorld().ActiveScene(), kGameSceneName);
    EXPECT_EQ(game().Fakes().Store.CommittedInt("FirstTime").value_or(1), c.first_time_after);
    EXPECT_EQ(GlobalVars::Get().Tickets, c.tickets_after);
    if (c.answer == Answer::Finished) {
      EXPECT_EQ(game().Fakes().Store.CommittedInt("Tickets"), 75000);
    }
  }
}

TEST_F(TitleScreenTest, OnceWatchedTheOfferIsNotMadeAgain) {
  Stored(50000, /*first_time=*/0);
  Open();
  ASSERT_TRUE(game().Click("ButtonPlay"));
  game().RunSeconds(0.5);
  EXPECT_EQ(game().GetWorld().Find("MessageBox"), nullptr);
  EXPECT_EQ(game().Fakes().Ads.Waiting(), 0u);
}

class TitleDailyBonusTest : public TitleScreenTest {
 protected:
  void OpenWithBonusDue() {
    Vars().FirstTime = 0;
    Vars().NextDailyBonusTimeStamp = game().Fakes().Clock.NowTicks() - 1;
    Vars().Save();
    Open();
  }
};

TEST_F(TitleDailyBonusTest, ABonusDueOnTheTitleIsCreditedAtOnceShownAndSaved) {
  OpenWithBonusDue();
  ASSERT_EQ(Title().OwedDailyBonuses(), 1);
  EXPECT_EQ(Text("NextBonusText"), "Next Bonus In: 20:00:00");
  game().RunSeconds(0.5);
  ASSERT_TRUE(game().Click("OKButton"));
  EXPECT_EQ(Vars().Tickets, 70000);
  EXPECT_EQ(Text("Tickets"), "70,000");
  EXPECT_EQ(Store().CommittedInt("Tickets"), 70000);
  EXPECT_EQ(Title().OwedDailyBonuses(), 0);
}

// The dialog covers the play button, but a bonus may fall due while the title fades out after
// play: the dialog is dropped with the scene, and what it announced is credited and saved all
// the same.
TEST_F(TitleDailyBonusTest, ABonusLeftUnansweredIsCreditedWhenTheTitleIsLeft) {
  OpenWithBonusDue();
  Title().FadeScreenOut();  // as play does
  game().RunSeconds(1.1);
  ASSERT_EQ(Scene(), kGameSceneName);
  EXPECT_EQ(Store().CommittedInt("Tickets"), 70000);
  EXPECT_EQ(game().GetWorld().Find("MessageBox"), nullptr);
}

TEST_F(TitleDailyBonusTest, PausingCreditsTheBonusAndItsLateAnswerCreditsNothingMore) {
  OpenWithBonusDue();
  game().GetWorld().ApplicationPause();
  EXPECT_EQ(Store().CommittedInt("Tickets"), 70000);
  game().RunSeconds(0.5);
  ASSERT_TRUE(game().Click("OKButton"));
  EXPECT_EQ(Vars().Tickets, 70000);
}

TEST_F(TitleDailyBonusTest, TheCreditSaturatesAtTheHighestBalance) {
  OpenWithBonusDue();
  Vars().Tickets = 2'147'480'000;
  game().RunSeconds(0.5);
  ASSERT_TRUE(game().Click("OKButton"));
  EXPECT_EQ(Vars().Tickets, 2'147'483'647);
}

}  // namespace
}  // namespace game
