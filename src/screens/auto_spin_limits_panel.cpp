/*
 * Keeps the panel's switches in step with the limits in GlobalVars, which are the one record of
 * what is chosen. A tap writes its limit there, clicks and calls Changed, then ShowLimits sets
 * every switch again from the record. Closing saves that record before the fade that ends in the
 * panel's destruction.
 */
#include "screens/auto_spin_limits_panel.h"

#include "engine/world.h"
#include "screens/panel_fade.h"
#include "state/global_vars.h"

namespace game {
namespace {

constexpr PanelFadeKeys kFadeKeys{"LimitsFadeIn", "LimitsFadeOut"};

}  // namespace

void AutoSpinLimitsPanel::Start() {
  ShowLimits();
  FadePanelIn(*this, kFadeKeys, kFadeSeconds);
}

void AutoSpinLimitsPanel::ShowLimits() {
  const AutoSpinLimits& limits = GlobalVars::Get().AutoSpin;
  // Setting a switch can call back into the SELECT methods; the flag makes them return at once, so
  // no click, no Changed and no endless round follows.
  showing_ = true;
  for (const Choice& choice : Choices) {
    if (auto* chip = choice.Chip.get()) chip->SetIsOn(limits.*choice.Limit == choice.Value);
  }
  if (auto* bonus = StopOnBonus.get()) bonus->SetIsOn(limits.OnBonus == 1);
  showing_ = false;
}

// A lit choice tapped again goes dark for a moment; it is the limit still, so it is lit again.
void AutoSpinLimitsPanel::SELECT_Choice(std::size_t index, bool on) {
  if (showing_) return;
  if (on && !closing_ && index < Choices.size()) {
    const Choice& choice = Choices[index];
    GlobalVars::Get().AutoSpin.*choice.Limit = choice.Value;
    PlayClick();
    if (Changed) Changed();
  }
  // Runs for refused taps too, which puts the switch back to the limit in force.
  ShowLimits();
}

void AutoSpinLimitsPanel::SELECT_StopOnBonus(bool on) {
  if (showing_) return;
  if (!closing_) {
    GlobalVars::Get().AutoSpin.OnBonus = on ? 1 : 0;
    PlayClick();
    if (Changed) Changed();
  }
  ShowLimits();
}

void AutoSpinLimitsPanel::CLICK_Close() {
  if (closing_) return;
  closing_ = true;
  PlayClick();
  GlobalVars::Get().Save();
  FadePanelOutAndDestroy(*this, kFadeKeys, kFadeSeconds);
}

void AutoSpinLimitsPanel::PlayClick() {
  if (auto* player = GetComponent<engine::AudioPlayer>()) {
    player->PlayOneShot(ButtonSound, GlobalVars::Get().SoundVolume);
  }
}

}  // namespace game
