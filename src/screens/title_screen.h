// TitleScreen: the controller of "Title Screen", between the splash and the game.
//
// At start-up it zooms the game's name in while the panel fades in, shows the balance, the
// daily-bonus countdown, the notice line and the version, and lets the title music play unless
// music is off. Every frame it makes the music follow the music switch (an options window may
// change it), then runs the daily bonus shared with the game scene (DailyBonus). Play leaves for
// "Game" after a zoom-out and fade-out, first offering a rewarded video worth 25,000 until one
// has once been watched to its end (FirstTime).
//
// Rules it keeps:
// - CanClick is cleared for good by play: from then on none of the three buttons responds.
// - The first-play reward is credited and saved only for a video watched to its end; whatever
//   the outcome, the screen then leaves. Its balance label is not refreshed (the game shows it).
// - A daily bonus announced here is owed until credited exactly once: at its answer, or at once
//   when the scene is left or the application pauses or closes with its dialog still open.
// - The state is saved when the application pauses or closes, so switches changed in an
//   options window are kept.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/audio.h"
#include "engine/object.h"
#include "engine/template.h"
#include "engine/widgets.h"
#include "state/daily_bonus.h"

namespace game {

class TitleScreen : public engine::Component {
 public:
  TitleScreen() { SetProcessUpdate(true); }
  static constexpr std::string_view DisplayTicketsText = "{0:N0}";
  static constexpr std::string_view DisplayNextBonus = "Next Bonus In: {0}:{1:00}:{2:00}";
  static constexpr int32_t FirstPlayReward = 25000;
  static constexpr std::string_view FirstPlayTitle = "First Play";
  static constexpr std::string_view FirstPlayMessage =
      "Watch a short ad and get an extra 25,000 to start with!";
  static constexpr std::string_view FirstPlayOKText = "Collect";
  static constexpr std::string_view FirstPlayCancelText = "Skip";
  static constexpr std::string_view NoRewardSkippedMessage =
      "Watch the video to the end to get the extra 25,000.";

  // --- Set in the scene -------------------------------------------------------------------
  engine::Ref<engine::PanelFader> Screen;
  engine::Ref<engine::GameObject> Title;
  engine::Ref<engine::TextLabel> NoticeText;
  engine::AudioClip ButtonSound;
  engine::AudioClip MusicEndSound;  // may be empty
  const engine::Template* OptionsScreen = nullptr;
  engine::Ref<engine::TextLabel> VersionText;
  engine::Ref<engine::TextLabel> Tickets;
  engine::Ref<engine::TextLabel> NextBonusText;
  const engine::Template* MBTemplate = nullptr;
  engine::Ref<engine::GameObject> Holder;
  // --- Taken at start-up --------------------------------------------------------------------
  engine::Ref<engine::AudioPlayer> SoundPlayer;
  // --- Working state ----------------------------------------------------------------------
  bool CanClick = true;
  int32_t LastMusic = 1;

  void BUTTON_CLICK_Play();
  void BUTTON_CLICK_MoreGames();
  void BUTTON_CLICK_Options();
  void DONE_MessageBox(int32_t Answer);
  void DONE_MessageBox_FirstTime(int32_t Answer);
  void RewardedVideoAdRewardedEvent(bool OK);
  void DoFirstTimeAd();
  void FadeScreenIn();
  void FadeScreenOut();
  void ZoomTitleIn();
  void ZoomTitleOut();

  // Bonuses announced and not yet answered, for tests.
  int32_t OwedDailyBonuses() const { return daily_bonus_.Owed(); }

 protected:
  void Start() override;
  void Update() override;
  void OnSceneUnload() override;
  void OnApplicationPause() override;

 private:
  void CheckMusic();
  void RunDailyBonus();
  void OpenDailyBonusDialog();
  // Credits every announced bonus whose dialog is still open, and saves.
  void CreditAnnouncedBonuses();
  void ShowTickets();
  void PlayOnce(const engine::AudioClip& clip);
  void StartZoom(std::string_view key, float from, float to);
  void StartFade(std::string_view key, float from, float to, bool leave_at_end);
  void Leave();

  DailyBonus daily_bonus_;
};

}  // namespace game
