// AdBonusGame: the coffin-pick game. Timing, from the pick at 0:
//   0      the picked coffin: opening picture, smoke, sound; its prize shown in orange
//   0.25   the picked coffin open
//   1.25   the other two coffins: opening picture, one sound each
//   1.5    the other two open, their prizes shown (pale yellow)
//   3      Finished hears the prize; the panel is hidden
#include "bonus/ad_bonus_game.h"

#include <utility>

#include "engine/check.h"
#include "engine/random.h"
#include "engine/world.h"
#include "screens/smoke_puff.h"
#include "state/global_vars.h"

namespace game {
namespace {

constexpr engine::Color kPaleYellow{1.0f, 1.0f, 0.6f, 1.0f};
constexpr engine::Color kOrange{1.0f, 0.5f, 0.0f, 1.0f};
// Used for the picked coffin and again for the other two, so a change moves the reveal of their
// prizes twice: 0.25 + 1 + 0.25 = 1.5 seconds after the pick.
constexpr float kOpeningSeconds = 0.25f;
constexpr float kOthersWaitSeconds = 1.0f;
// Has to stay above the 1.5 seconds the other coffins need, or the panel would close before their
// prizes are seen.
constexpr float kCloseAfterSeconds = 3.0f;

// The number gives each coffin a tween of its own under a shared text. StopSteps builds the same
// keys again to find them.
engine::TweenKey CoffinKey(std::string_view text, std::size_t coffin) {
  return engine::TweenKey::Numbered(text, static_cast<int>(coffin));
}

}  // namespace

// Resets everything the previous round left behind, then deals the prizes at once, so the outcome
// is fixed before the player picks.
void AdBonusGame::Begin(DONE_AdBonus End) {
  CanClick = true;
  Owner().SetActive(true);
  Finished = std::move(End);
  picked_ = -1;
  for (std::size_t i = 0; i < kCoffins; ++i) {
    SetCoffinPicture(i, BoxLook::Closed);
    if (auto* button = SelectionButtons[i].get()) button->Interactable = true;
  }
  for (std::size_t i = 0; i < kCoffins; ++i) ShowPrize(i, false);
  // Rewards holds, per coffin, an index into RewardsText and RewardAmounts. Zero also marks a
  // coffin as not dealt yet, which the loop below relies on.
  Rewards = {0, 0, 0};
  engine::RandomSource& random = GetWorld().Random();
  const auto count = static_cast<int32_t>(kCoffins);
  Rewards[static_cast<std::size_t>(random.Range(0, count))] = 2;
  std::size_t second = 0;
  // Draws again until it hits a coffin other than the one holding 2; the one left over keeps 0. If
  // the first draw is 1, the deal is {0, 2, 0}; a second draw of 1 is repeated, and a 2 then gives
  // {0, 2, 1}. The number of draws therefore varies from round to round.
  do {
    second = static_cast<std::size_t>(random.Range(0, count));
  } while (Rewards[second] != 0);
  Rewards[second] = 1;
  for (std::size_t i = 0; i < kCoffins; ++i) {
    if (auto* label = PrizeText[i].get()) {
      label->Text.assign(RewardsText[static_cast<std::size_t>(Rewards[i])]);
      // The coffin picked last time was left orange.
      label->TextColor = kPaleYellow;
    }
  }
}

void AdBonusGame::CLICK_Button(int32_t Which) {
  if (!CanClick || Which < 0 || Which >= static_cast<int32_t>(kCoffins)) return;
  const auto coffin = static_cast<std::size_t>(Which);
  // Closes the round to further clicks until the next Begin; a second pick would change picked_
  // while the prize is still pending.
  CanClick = false;
  picked_ = Which;
  SoundPlayer = GetComponent<engine::AudioPlayer>();
  for (const auto& selection : SelectionButtons) {
    if (auto* button = selection.get()) button->Interactable = false;
  }
  ShowPrize(coffin, true);
  if (auto* label = PrizeText[coffin].get()) label->TextColor = kOrange;
  PlayOpenSound();
  SetCoffinPicture(coffin, BoxLook::Opening);
  MakeSmoke(coffin);
  engine::Tweens& tweens = GetWorld().GetTweens();
  // No per-frame callback is given, so the tween is just a timer: only Seconds and OnComplete
  // matter, not the values it runs between.
  tweens.Start({.Key = CoffinKey("CoffinAnimate", coffin),
                .Owner = this,
                .From = 0.0f,
                .To = static_cast<float>(Which),
                .Seconds = kOpeningSeconds,
                .OnComplete = [this, coffin] {
                  SetCoffinPicture(coffin, BoxLook::Open);
                  for (std::size_t k = 0; k < kCoffins; ++k) {
                    if (k != coffin) OpenOtherSelections(static_cast<int32_t>(k));
                  }
                }});
  // Started beside the coffin's tween rather than chained to it, so the three seconds count from
  // the pick.
  tweens.Start({.Key = "FinishMiniGame",
                .Owner = this,
                .From = 0.0f,
                .To = kCloseAfterSeconds,
                .Seconds = kCloseAfterSeconds,
                .OnComplete = [this] { Report(); }});
}

// Called once for each unpicked coffin when the picked one is open. The wait and the opening are
// chained, and the coffin's own number keeps its keys apart from those of the others.
void AdBonusGame::OpenOtherSelections(int32_t Which) {
  const auto coffin = static_cast<std::size_t>(Which);
  GetWorld().GetTweens().Start({.Key = CoffinKey("CoffinWait", coffin),
                                .Owner = this,
                                .From = 0.0f,
                                .To = 1.0f,
                                .Seconds = kOthersWaitSeconds,
                                .OnComplete = [this, coffin] {
                                  SetCoffinPicture(coffin, BoxLook::Opening);
                                  PlayOpenSound();
                                  GetWorld().GetTweens().Start(
                                      {.Key = CoffinKey("CoffinAnimate", coffin),
                                       .Owner = this,
                                       .From = 0.0f,
                                       .To = static_cast<float>(coffin),
                                       .Seconds = kOpeningSeconds,
                                       .OnComplete = [this, coffin] {
                                         SetCoffinPicture(coffin, BoxLook::Open);
                                         ShowPrize(coffin, true);
                                       }});
                                }});
}

// The prize goes out first and the panel closes after, as at the end of the three seconds; the
// receiver may start the mini game, which plays on its own panel.
void AdBonusGame::Report() {
  // Needs a pick, since picked_ is used as an index. With Rewards {0, 2, 1} and coffin 1 picked,
  // the prize is RewardAmounts[2].
  const int32_t prize =
      RewardAmounts[static_cast<std::size_t>(Rewards[static_cast<std::size_t>(picked_)])];
  picked_ = -1;
  // The call goes through a copy, so the callable stays alive even if the receiver replaces
  // Finished.
  const DONE_AdBonus finished = Finished;
  if (finished) finished(prize);
  Owner().SetActive(false);
}

// Jumps to the end of the reveal and pays at once; without an owed prize it does nothing. The
// picked prize is already orange from the click.
void AdBonusGame::SettleNow() {
  if (!PrizeOwed()) return;
  // Must come before Report: a finish timer left running would report a second time, with picked_
  // already back at -1.
  StopSteps();
  for (std::size_t i = 0; i < kCoffins; ++i) {
    SetCoffinPicture(i, BoxLook::Open);
    ShowPrize(i, true);
  }
  Report();
}

// Has to name every key that CLICK_Button and OpenOtherSelections start. The picked coffin never
// has a wait, so one of these stops names a step that was not started.
void AdBonusGame::StopSteps() {
  engine::Tweens& tweens = GetWorld().GetTweens();
  tweens.Stop("FinishMiniGame");
  for (std::size_t i = 0; i < kCoffins; ++i) {
    tweens.Stop(CoffinKey("CoffinAnimate", i).View());
    tweens.Stop(CoffinKey("CoffinWait", i).View());
  }
}

// --- Pictures, prizes, sound and smoke --------------------------------------------------------

void AdBonusGame::SetCoffinPicture(std::size_t coffin, BoxLook look) {
  engine::Button* button = SelectionButtons[coffin].get();
  // A missing button is passed on as a null object, not skipped here.
  ShowBoxLook(button != nullptr ? &button->Owner() : nullptr, CoffinFramesSprite, look);
}

void AdBonusGame::ShowPrize(std::size_t coffin, bool shown) {
  if (auto* label = PrizeText[coffin].get()) label->Owner().SetActive(shown);
}

void AdBonusGame::PlayOpenSound() {
  // SoundPlayer is looked up at the click. The volume is read at each play, so a change during the
  // reveal applies to the coffins still to open.
  if (auto* player = SoundPlayer.get()) {
    player->PlayOneShot(SOUND_CoffinOpen, GlobalVars::Get().SoundVolume);
  }
}

// A child of the panel, beside the coffin it comes out of.
void AdBonusGame::MakeSmoke(std::size_t coffin) {
  if (const engine::Button* button = SelectionButtons[coffin].get()) {
    game::MakeSmoke(SmokeTemplate, Owner(), button->Owner().LocalPosition() + kSmokeOffset);
  }
}

}  // namespace game
