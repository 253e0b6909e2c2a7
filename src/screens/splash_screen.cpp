/*
 * Runs a chain of timed steps on one panel's opacity, in which each step's completion callback
 * starts the next and the last one loads the title scene. Awake begins the chain before it reads
 * the saved state, and an unfinished spin found there requests the game scene instead. Left to
 * itself, the chain takes 1 + 7 + 1 = 9 seconds.
 */
#include "screens/splash_screen.h"

#include "engine/tween.h"
#include "engine/world.h"
#include "state/global_vars.h"
#include "state/scene_names.h"

namespace game {

void SplashScreen::Awake() {
  SetOpacity(0.0f);
  FadeInZelt();
  GlobalVars& vars = GlobalVars::Get();
  vars.Load();
  // A spin cut short is finished before anything else: on the machine, at once.
  if (!vars.SpinUnderWay.empty()) GetWorld().LoadScene(kGameSceneName);
}

// The fade-in has not advanced yet, so nothing visible changes.
void SplashScreen::Start() {
  SetOpacity(0.0f);
}

void SplashScreen::SetOpacity(float value) {
  // Without a panel this does nothing, and the steps still follow one another, because their
  // timing does not depend on it.
  if (auto* panel = ZeltSplash.get()) panel->Alpha = value;
}

void SplashScreen::FadeInZelt() {
  GetWorld().GetTweens().Start({.Key = "ZeltFadeIn",
                                .Owner = this,
                                .From = 0.0f,
                                .To = 1.0f,
                                .Seconds = 1.0f,
                                .Easing = engine::Ease::QuadOut,
                                .OnProgress = [this](float value) { SetOpacity(value); },
                                .OnComplete = [this] { Wait(); }});
}

// The hold only measures seven seconds of frame time.
void SplashScreen::Wait() {
  // With no OnProgress the opacity stays where the fade-in left it, so From, To and Easing show
  // nowhere here; Seconds alone matters.
  GetWorld().GetTweens().Start({.Key = "ZeltWait",
                                .Owner = this,
                                .From = 0.0f,
                                .To = 1.0f,
                                .Seconds = 7.0f,
                                .Easing = engine::Ease::QuadOut,
                                .OnComplete = [this] { FadeOutZelt(); }});
}

void SplashScreen::FadeOutZelt() {
  GetWorld().GetTweens().Start({.Key = "ZeltFadeOut",
                                .Owner = this,
                                .From = 1.0f,
                                .To = 0.0f,
                                .Seconds = 1.0f,
                                .Easing = engine::Ease::QuadOut,
                                .OnProgress = [this](float value) { SetOpacity(value); },
                                .OnComplete = [this] { GetWorld().LoadScene(kTitleSceneName); }});
}

}  // namespace game
