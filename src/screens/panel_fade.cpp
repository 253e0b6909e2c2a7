/*
 * Runs a panel's opacity through two tweens owned by the panel, the second destroying the panel's
 * object when it ends.
 */
#include "screens/panel_fade.h"

#include "engine/tween.h"
#include "engine/widgets.h"
#include "engine/world.h"

namespace game {
namespace {

void SetOpacity(engine::Component& panel, float value) {
  if (auto* fader = panel.GetComponent<engine::PanelFader>()) fader->Alpha = value;
}

}  // namespace

void FadePanelIn(engine::Component& panel, PanelFadeKeys keys, float seconds) {
  // Hides the panel at once, without waiting for the tween's first progress call.
  SetOpacity(panel, 0.0f);
  panel.GetWorld().GetTweens().Start(
      {.Key = keys.In,
       .Owner = &panel,
       .From = 0.0f,
       .To = 1.0f,
       .Seconds = seconds,
       .OnProgress = [&panel](float value) { SetOpacity(panel, value); }});
}

void FadePanelOutAndDestroy(engine::Component& panel, PanelFadeKeys keys, float seconds) {
  engine::Tweens& tweens = panel.GetWorld().GetTweens();
  // The keys differ, so a fade-in still running would go on writing Alpha against the fade-out.
  tweens.Stop(keys.In);
  const auto* fader = panel.GetComponent<engine::PanelFader>();
  // Closed at Alpha 0.4, it goes from 0.4 to 0 over the full time.
  tweens.Start({.Key = keys.Out,
                .Owner = &panel,
                .From = fader != nullptr ? fader->Alpha : 1.0f,
                .To = 0.0f,
                .Seconds = seconds,
                .OnProgress = [&panel](float value) { SetOpacity(panel, value); },
                .OnComplete = [&panel] { panel.GetWorld().Destroy(panel.Owner()); }});
}

}  // namespace game
