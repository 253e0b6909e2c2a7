// SplashScreen: the maker's panel, the application's first scene.
//
// When its object is loaded it hides the panel, starts the fade-in and loads the saved state
// (the first use of the state in the process, so a first run's bonus and offer times count from
// here). Then three steps, each started by the end of the one before: fade in over a second,
// hold for seven, fade out over a second, and load "Title Screen". It takes no input: nothing
// shortens it, but a saved game with a spin cut short by a kill, which the game scene finishes
// first thing: then it loads "Game" at once.
#pragma once

#include "engine/object.h"
#include "engine/widgets.h"

namespace game {

class SplashScreen : public engine::Component {
 public:
  // --- Set in the scene -------------------------------------------------------------------
  engine::Ref<engine::PanelFader> ZeltSplash;

  void FadeInZelt();
  void Wait();
  void FadeOutZelt();

 protected:
  void Awake() override;  // the load step
  void Start() override;

 private:
  void SetOpacity(float value);
};

}  // namespace game
