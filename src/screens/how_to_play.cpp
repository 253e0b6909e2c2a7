#include "screens/how_to_play.h"

#include <string_view>

#include "engine/tween.h"
#include "engine/widgets.h"
#include "engine/world.h"
#include "slot/game_controller.h"
#include "state/global_vars.h"

namespace game {
namespace {

// Keys of its own, so the page's fades never stop a dialog's or the machine's.
constexpr std::string_view kFadeInKey = "HowToPlayFadeIn";
constexpr std::string_view kFadeOutKey = "HowToPlayFadeOut";

// The bet buttons are the player's from the moment NextSpin hands the controls back until the
// next press (a press the balance refused leaves them so too); the whole road of a spin, from
// the press through its presentation, the chests, the offer and the coffins to the pause before
// an automatic spin, keeps them locked.
bool WaitsForPlayer(const GameController& controller) {
  const engine::Button* raise = controller.Button_RaiseBet.get();
  return !controller.ReelsSpinning && raise != nullptr && raise->Interactable;
}

}  // namespace

void HowToPlay::Start() {
  SetOpacity(0.0f);
  GetWorld().GetTweens().Start({.Key = kFadeInKey,
                                .Owner = this,
                                .From = 0.0f,
                                .To = 1.0f,
                                .Seconds = kFadeSeconds,
                                .OnProgress = [this](float value) { SetOpacity(value); }});
}

void HowToPlay::CLICK_Close() {
  if (Closing) return;
  Closing = true;
  if (auto* player = GetComponent<engine::AudioPlayer>()) {
    player->PlayOneShot(ButtonSound, GlobalVars::Get().SoundVolume);
  }
  engine::Tweens& tweens = GetWorld().GetTweens();
  tweens.Stop(kFadeInKey);
  // From where the fade-in stands, so a close in its first moments does not flash the page.
  const auto* fader = GetComponent<engine::PanelFader>();
  tweens.Start({.Key = kFadeOutKey,
                .Owner = this,
                .From = fader != nullptr ? fader->Alpha : 1.0f,
                .To = 0.0f,
                .Seconds = kFadeSeconds,
                .OnProgress = [this](float value) { SetOpacity(value); },
                .OnComplete = [this] { GetWorld().Destroy(Owner()); }});
}

void HowToPlay::SetOpacity(float value) {
  if (auto* fader = GetComponent<engine::PanelFader>()) fader->Alpha = value;
}

bool OpenHowToPlay(GameController& controller, const engine::Template& page) {
  if (!WaitsForPlayer(controller)) return false;
  controller.PlaySound(controller.ButtonSound);
  controller.GetWorld().Instantiate(page);
  return true;
}

}  // namespace game
