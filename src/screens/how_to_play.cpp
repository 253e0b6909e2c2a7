#include "screens/how_to_play.h"

#include <string_view>

#include "engine/world.h"
#include "screens/panel_fade.h"
#include "slot/game_controller.h"
#include "state/global_vars.h"

namespace game {
namespace {

// Keys of its own, so the page's fades never stop a dialog's or the machine's.
constexpr PanelFadeKeys kFadeKeys{"HowToPlayFadeIn", "HowToPlayFadeOut"};

}  // namespace

void HowToPlay::Start() {
  FadePanelIn(*this, kFadeKeys, kFadeSeconds);
}

void HowToPlay::CLICK_Close() {
  if (Closing) return;
  Closing = true;
  if (auto* player = GetComponent<engine::AudioPlayer>()) {
    player->PlayOneShot(ButtonSound, GlobalVars::Get().SoundVolume);
  }
  FadePanelOutAndDestroy(*this, kFadeKeys, kFadeSeconds);
}

bool OpenHowToPlay(GameController& controller, const engine::Template& page) {
  if (!controller.ControlsArePlayers()) return false;
  controller.PlaySound(controller.ButtonSound);
  controller.GetWorld().Instantiate(page);
  return true;
}

}  // namespace game
