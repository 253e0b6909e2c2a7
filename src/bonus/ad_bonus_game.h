// AdBonusGame: the coffin-pick game a watched rewarded video opens.
//
// Three coffins on a panel over the game hide 10,000 tickets, 25,000 tickets and a chest-pick
// mini game, one each, every arrangement equally likely. The player opens one; its prize shows
// at once, in orange. A second after it has opened the other two open by themselves, and three
// seconds after the pick the panel closes and Finished hears the prize (-1 for the mini game).
// The rules it keeps:
// - Finished is called exactly once per pick, never from inside Begin or the pick; Begin may
//   be called again later and deals afresh.
// - A pick is taken only while CanClick is set; a second press, or any press after the pick,
//   is ignored.
// - A prize picked is owed from the moment it shows: SettleNow() (the application pausing or
//   closing, the scene being left) opens what is still closed and reports the prize at once.
//   Before the pick nothing is owed and SettleNow does nothing.
// - Every tween names this component as its owner, and the keys carry the coffin's number, so
//   the steps of different coffins never stop one another.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "bonus/box_pictures.h"
#include "engine/audio.h"
#include "engine/object.h"
#include "engine/template.h"
#include "engine/widgets.h"

namespace game {

class AdBonusGame : public engine::Component {
 public:
  // The prize: 10000, 25000, or -1 for the mini game.
  using DONE_AdBonus = std::function<void(int32_t WinAmount)>;
  template <class T>
  using Ref = engine::Ref<T>;

  static constexpr std::size_t kCoffins = 3;

  // --- Set in the scene -------------------------------------------------------------------
  std::array<Ref<engine::TextLabel>, kCoffins> PrizeText;
  std::array<Ref<engine::Button>, kCoffins> SelectionButtons;  // each on an object with an Image
  std::array<std::string, kCoffins> CoffinFramesSprite;        // pictures: closed, opening, open
  const engine::Template* SmokeTemplate = nullptr;             // removes itself
  engine::AudioClip SOUND_CoffinOpen;

  // --- Working state ----------------------------------------------------------------------
  Ref<engine::AudioPlayer> SoundPlayer;  // the panel's own, taken at the pick
  std::array<int32_t, kCoffins> Rewards{};
  std::array<std::string_view, kCoffins> RewardsText = {"10,000", "25,000", "Minigame"};
  std::array<int32_t, kCoffins> RewardAmounts = {10000, 25000, -1};
  bool CanClick = true;
  DONE_AdBonus Finished;

  // Deals the prizes and shows the coffins; returns at once.
  void Begin(DONE_AdBonus End);
  void CLICK_Button(int32_t Which);
  void OpenOtherSelections(int32_t Which);

  // A coffin has been picked and its prize not yet reported.
  bool PrizeOwed() const { return picked_ >= 0; }
  void SettleNow();

 protected:
  void OnApplicationPause() override { SettleNow(); }
  void OnApplicationQuit() override { SettleNow(); }
  void OnSceneUnload() override { SettleNow(); }

 private:
  void SetCoffinPicture(std::size_t coffin, BoxLook look);
  void ShowPrize(std::size_t coffin, bool shown);
  void PlayOpenSound();
  void MakeSmoke(std::size_t coffin);
  void Report();
  void StopSteps();

  int32_t picked_ = -1;  // the coffin picked and not yet reported
};

}  // namespace game
