/*
 * Ties each scene name to its builder and opens the application through the splash.
 */
#include "scenes/scenes.h"

#include <string>

#include "state/scene_names.h"

namespace game {

void RegisterScenes(engine::World& world) {
  world.RegisterScene(std::string(kSplashSceneName), BuildSplashScene);
  world.RegisterScene(std::string(kTitleSceneName), BuildTitleScene);
  world.RegisterScene(std::string(kGameSceneName), BuildGameScene);
}

void OpenFirstScene(engine::World& world, std::string_view start_scene) {
  world.LoadScene(kSplashSceneName);
  // An empty name stays on the splash, and the comparison keeps it from loading twice.
  if (!start_scene.empty() && start_scene != kSplashSceneName) world.LoadScene(start_scene);
}

}  // namespace game
