#include "screens/options_window.h"

#include "engine/platform.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "screens/more_games.h"
#include "state/global_vars.h"

namespace game {
namespace {

// Ours, not the title's "FadeScreenIn" and "FadeScreenOut": a window opened in the title's first
// second would otherwise stop the title's fade-in and leave it half faded for good.
constexpr std::string_view kFadeInKey = "OptionsFadeIn";
constexpr std::string_view kFadeOutKey = "OptionsFadeOut";

}  // namespace

void OptionsWindow::Start() {
  FadeScreenIn();
  const GlobalVars& vars = GlobalVars::Get();
  if (auto* music = Music.get()) music->SetIsOn(vars.Music == 1);
  if (auto* sound = SoundEffects.get()) sound->SetIsOn(vars.Sound == 1);
  if (auto* quick = QuickSpin.get()) quick->SetIsOn(vars.QuickSpin == 1);
  SoundPlayer = GetComponent<engine::AudioPlayer>();
  // Starting again stops the first fade-in (same key): this is the one that ends SettingUp.
  FadeScreenIn();
}

bool OptionsWindow::PutBackWhileFading(engine::Toggle* toggle, int32_t state) const {
  if (!SettingUp) return false;
  if (toggle != nullptr) toggle->SetIsOn(state == 1);
  return true;
}

void OptionsWindow::PlayClick() {
  if (GlobalVars::Get().Sound != 1) return;
  if (auto* player = SoundPlayer.get()) {
    player->PlayOneShot(ButtonSound, GlobalVars::Get().SoundVolume);
  }
}

void OptionsWindow::SELECT_Music() {
  GlobalVars& vars = GlobalVars::Get();
  if (PutBackWhileFading(Music.get(), vars.Music)) return;
  PlayClick();
  const bool on = Music && Music->IsOn();
  vars.Music = on ? 1 : 0;
  vars.MusicVolume = on ? 1.0f : 0.0f;
}

// Switching sound effects on clicks; switching them off is silent.
void OptionsWindow::SELECT_Sound() {
  GlobalVars& vars = GlobalVars::Get();
  if (PutBackWhileFading(SoundEffects.get(), vars.Sound)) return;
  const bool on = SoundEffects && SoundEffects->IsOn();
  vars.Sound = on ? 1 : 0;
  vars.SoundVolume = on ? 1.0f : 0.0f;
  PlayClick();
}

// The spin clock reads the switch at every step, so a spin under way speeds up or slows down at
// once; its draws and stops stay what they would have been.
void OptionsWindow::SELECT_QuickSpin() {
  GlobalVars& vars = GlobalVars::Get();
  if (PutBackWhileFading(QuickSpin.get(), vars.QuickSpin)) return;
  PlayClick();
  vars.QuickSpin = QuickSpin && QuickSpin->IsOn() ? 1 : 0;
}

void OptionsWindow::CLICK_Save() {
  if (SettingUp) return;
  PlayClick();
  GlobalVars::Get().Save();
  FadeScreenOut();
}

void OptionsWindow::CLICK_MoreGames() {
  if (SettingUp) return;
  PlayClick();
  // Over the window, which stays open under it.
  OpenMoreGames(GetWorld(), this, MBTemplate, nullptr);
}

void OptionsWindow::SetOpacity(float value) {
  if (auto* fader = GetComponent<engine::PanelFader>()) fader->Alpha = value;
}

void OptionsWindow::FadeScreenIn() {
  GetWorld().GetTweens().Start({.Key = kFadeInKey,
                                .Owner = this,
                                .From = 0.0f,
                                .To = 1.0f,
                                .Seconds = 1.0f,
                                .OnProgress = [this](float value) { SetOpacity(value); },
                                .OnComplete = [this] { SettingUp = false; }});
}

void OptionsWindow::FadeScreenOut() {
  SettingUp = true;
  GetWorld().GetTweens().Start({.Key = kFadeOutKey,
                                .Owner = this,
                                .From = 1.0f,
                                .To = 0.0f,
                                .Seconds = 1.0f,
                                .OnProgress = [this](float value) { SetOpacity(value); },
                                .OnComplete = [this] { GetWorld().Destroy(Owner()); }});
}

}  // namespace game
