/*
 * Runs the title scene from two sides: Update polls the music switch and the daily bonus each
 * frame, while buttons, dialogs and the rewarded video report back through callbacks. Every route
 * from the play button, with or without the video, ends in FadeScreenOut, and the end of that fade
 * calls Leave, which loads the game. Balance and switches live in GlobalVars, while daily_bonus_
 * keeps what is announced but not yet credited. Callbacks given to dialogs and the video hold a
 * Ref and test it before use.
 */
#include "screens/title_screen.h"

#include "bonus/ad_viewer.h"
#include "engine/check.h"
#include "engine/clock.h"
#include "engine/format.h"
#include "engine/platform.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "screens/message_box.h"
#include "screens/more_games.h"
#include "screens/save_failure_notice.h"
#include "screens/studio.h"
#include "state/global_vars.h"
#include "state/scene_names.h"

namespace game {

// --- Start-up and the frame -------------------------------------------------------------------

void TitleScreen::Start() {
  GlobalVars& vars = GlobalVars::Get();
  // The music switch and the balance are read further down, so the state has to be loaded first.
  vars.Load();
  SoundPlayer = GetComponent<engine::AudioPlayer>();
  engine::World& world = GetWorld();
  // Local time, so the year on the notice changes at the player's own midnight.
  const int32_t year = engine::LocalFromTicks(world.Clock().NowTicks()).Year;
  if (auto* notice = NoticeText.get()) notice->Text = studio::NoticeLine(year);
  if (auto* version = VersionText.get()) {
    version->Text = "Version ";
    version->Text.append(world.Host().Version());
  }
  if (auto* screen = Screen.get()) screen->Alpha = 0.0f;
  FadeScreenIn();
  // The title music starts by itself with the scene; with music off it falls silent at once.
  if (vars.Music == 0) {
    if (auto* player = SoundPlayer.get()) player->Stop();
  }
  // Takes the present switch as the baseline, so the first CheckMusic does not mistake the loaded
  // value for a change.
  LastMusic = vars.Music;
  ShowTickets();
}

void TitleScreen::Update() {
  ShowSaveFailureOnce(GetWorld(), MBTemplate, Holder.get());
  CheckMusic();
  RunDailyBonus();
}

// A change made in an options window reaches the music on the next frame; switched on again,
// the tune starts from its beginning.
void TitleScreen::CheckMusic() {
  const int32_t music = GlobalVars::Get().Music;
  if (music == LastMusic) return;
  // Noted before the player is looked up, so a change that finds no player is used up instead of
  // being tried again every frame.
  LastMusic = music;
  engine::AudioPlayer* player = SoundPlayer.get();
  if (player == nullptr) return;
  if (music != 0) {
    player->Play();
  } else {
    player->Stop();
  }
}

void TitleScreen::RunDailyBonus() {
  const int64_t now = GetWorld().Clock().NowTicks();
  if (daily_bonus_.CheckDue(now)) OpenDailyBonusDialog();
  if (auto* countdown = NextBonusText.get()) {
    // The due time is read from the state after CheckDue has run, so a change made to it there
    // shows in the same frame.
    daily_bonus_.ShowCountdown(countdown->Text, DisplayNextBonus,
                               GlobalVars::Get().NextDailyBonusTimeStamp,
                               GetWorld().Clock().NowTicks());
  }
}

void TitleScreen::ShowTickets() {
  if (auto* label = Tickets.get()) {
    engine::FormatTo(label->Text, DisplayTicketsText, {GlobalVars::Get().Tickets});
  }
}

// Does not look at the sound or music switch; callers test the one that applies before calling.
void TitleScreen::PlayOnce(const engine::AudioClip& clip) {
  if (auto* player = SoundPlayer.get()) player->PlayOneShot(clip, 1.0f);
}

// --- The daily bonus --------------------------------------------------------------------------

void TitleScreen::OpenDailyBonusDialog() {
  // The template is dereferenced just below, so here it is a must, whereas the first-play offer
  // simply goes without its dialog when there is none.
  engine::Check(MBTemplate != nullptr, "the title scene needs a message box template");
  const engine::Ref<TitleScreen> self(this);
  DailyBonus::OpenDialog(GetWorld(), *MBTemplate, Holder.get(), [self](int32_t answer) {
    if (self) self->DONE_MessageBox(answer);
  });
}

// The answer is not looked at: the dialog has only its OK button. The title credits at once,
// without a count, and shows the new balance.
void TitleScreen::DONE_MessageBox(int32_t /*Answer*/) {
  // A pause with the dialog still open has already credited the bonus, so the answer that comes
  // later finds nothing owed and must not pay a second time.
  if (!daily_bonus_.TakeAnswered()) return;
  GlobalVars& vars = GlobalVars::Get();
  vars.CreditNow(DailyBonus::Amount);
  ShowTickets();
  vars.Save();
}

// Leaves saving to its callers. Both save straight afterwards, even when nothing was owed.
void TitleScreen::CreditAnnouncedBonuses() {
  // An amount to credit, not a number of dialogs: it goes to CreditNow without being multiplied by
  // DailyBonus::Amount.
  const int64_t owed = daily_bonus_.TakeAllOwed();
  if (owed <= 0) return;
  GlobalVars::Get().CreditNow(static_cast<int32_t>(owed));
  ShowTickets();
}

// Play pressed with the bonus dialog still open: what was announced is credited, not lost.
void TitleScreen::OnSceneUnload() {
  // Credit first, then save, or the file would hold the balance without the bonus.
  CreditAnnouncedBonuses();
  GlobalVars::Get().Save();
}

void TitleScreen::OnApplicationPause() {
  CreditAnnouncedBonuses();
  GlobalVars::Get().Save();
}

// --- Buttons ----------------------------------------------------------------------------------

void TitleScreen::BUTTON_CLICK_Play() {
  if (!CanClick) return;
  // Cleared before the offer or the fade starts, so a second tap cannot begin either one twice.
  CanClick = false;
  // Stopped ahead of the one-shots because they go through the same player. The music switch and
  // LastMusic still agree, so CheckMusic does not start the tune again during the fade.
  if (auto* player = SoundPlayer.get()) player->Stop();
  const GlobalVars& vars = GlobalVars::Get();
  if (vars.Music == 1 && !MusicEndSound.IsEmpty()) PlayOnce(MusicEndSound);
  if (vars.Sound == 1) PlayOnce(ButtonSound);
  if (vars.FirstTime == 1) {
    DoFirstTimeAd();
  } else {
    FadeScreenOut();
  }
}

void TitleScreen::BUTTON_CLICK_MoreGames() {
  if (!CanClick) return;
  if (GlobalVars::Get().Sound == 1) PlayOnce(ButtonSound);
  OpenMoreGames(GetWorld(), this, MBTemplate, Holder);
}

void TitleScreen::BUTTON_CLICK_Options() {
  if (!CanClick) return;
  if (GlobalVars::Get().Sound == 1) PlayOnce(ButtonSound);
  if (OptionsScreen != nullptr) GetWorld().Instantiate(*OptionsScreen);
}

// --- The first-play offer ---------------------------------------------------------------------

void TitleScreen::DoFirstTimeAd() {
  const AdViewer* gateway = AdViewer::Instance;
  // The buttons are already dead here, so when the offer cannot be made the screen must leave at
  // once or the player would be stuck on it.
  if (gateway == nullptr || !gateway->GetAdAvailable() || MBTemplate == nullptr) {
    FadeScreenOut();
    return;
  }
  const engine::Ref<TitleScreen> self(this);
  MessageBox::MakeUnder(GetWorld(), *MBTemplate, Holder.get())
      .Open(
          FirstPlayTitle, FirstPlayMessage,
          [self](int32_t answer) {
            if (self) self->DONE_MessageBox_FirstTime(answer);
          },
          FirstPlayOKText, FirstPlayCancelText);
}

void TitleScreen::DONE_MessageBox_FirstTime(int32_t Answer) {
  // Looked up again rather than carried over from DoFirstTimeAd, since the dialog may have stayed
  // open for any length of time. A refusal leaves FirstTime at 1, so the offer comes back the next
  // time play is pressed on this screen.
  AdViewer* gateway = AdViewer::Instance;
  if (Answer != MessageBox::kAnswerOK || gateway == nullptr) {
    FadeScreenOut();
    return;
  }
  const engine::Ref<TitleScreen> self(this);
  gateway->ViewAd([self](bool watched) {
    if (self) self->RewardedVideoAdRewardedEvent(watched);
  });
}

void TitleScreen::RewardedVideoAdRewardedEvent(bool OK) {
  if (OK) {
    GlobalVars& vars = GlobalVars::Get();
    // The flag and the reward are both set before the one save, so neither is written without the
    // other.
    vars.FirstTime = 0;
    vars.CreditNow(FirstPlayReward);
    vars.Save();
  }
  if (OK || MBTemplate == nullptr) {
    FadeScreenOut();
    return;
  }
  // A video that brings nothing says why in one sentence; the game follows once it is read.
  const AdViewer* gateway = AdViewer::Instance;
  // Decided before the dialog opens, since it picks the text. Without a gateway the result counts
  // as not skipped, and the general no-video message is shown.
  const bool skipped = gateway != nullptr && gateway->LastResult() == engine::AdResult::Skipped;
  const engine::Ref<TitleScreen> self(this);
  MessageBox::MakeUnder(GetWorld(), *MBTemplate, Holder.get())
      .Open(
          AdViewer::kNoRewardTitle, skipped ? NoRewardSkippedMessage : AdViewer::kNoVideoMessage,
          [self](int32_t) {
            if (self) self->FadeScreenOut();
          },
          "OK", "");
}

// --- Fades and zooms --------------------------------------------------------------------------

void TitleScreen::FadeScreenIn() {
  ZoomTitleIn();
  // Zoom and fade run side by side for the same second under separate keys; on the way in nothing
  // waits for either to end.
  StartFade("FadeScreenIn", 0.0f, 1.0f, /*leave_at_end=*/false);
}

void TitleScreen::FadeScreenOut() {
  ZoomTitleOut();
  StartFade("FadeScreenOut", 1.0f, 0.0f, /*leave_at_end=*/true);
}

void TitleScreen::ZoomTitleIn() {
  // Starts at fifty times the size and settles at the normal one. Quad-out covers three quarters
  // of the way in half the time, so after half a second the scale is 50 - 0.75 * 49 = 13.25.
  StartZoom("ZoomTitleIn", 50.0f, 1.0f);
}

void TitleScreen::ZoomTitleOut() {
  StartZoom("ZoomTitleOut", 1.0f, 0.0f);
}

void TitleScreen::StartZoom(std::string_view key, float from, float to) {
  GetWorld().GetTweens().Start({.Key = key,
                                .Owner = this,
                                .From = from,
                                .To = to,
                                .Seconds = 1.0f,
                                .Easing = engine::Ease::QuadOut,
                                .OnProgress = [this](float value) {
                                  if (auto* title = Title.get()) {
                                    title->SetLocalScale({value, value});
                                  }
                                }});
}

// Leaving hangs on the end of this tween and not on the panel: with no Screen set, the second
// still passes and Leave is still called. The zoom has no completion step, so the scene change is
// requested once.
void TitleScreen::StartFade(std::string_view key, float from, float to, bool leave_at_end) {
  engine::Tweens::Spec step{.Key = key,
                            .Owner = this,
                            .From = from,
                            .To = to,
                            .Seconds = 1.0f,
                            .OnProgress = [this](float value) {
                              if (auto* screen = Screen.get()) screen->Alpha = value;
                            }};
  if (leave_at_end) step.OnComplete = [this] { Leave(); };
  GetWorld().GetTweens().Start(std::move(step));
}

void TitleScreen::Leave() {
  // Set before the load is requested, so the player sees that the game is busy while the next
  // scene comes up.
  GetWorld().Host().SetBusyIndicator(true);
  GetWorld().LoadScene(kGameSceneName);
}

}  // namespace game
