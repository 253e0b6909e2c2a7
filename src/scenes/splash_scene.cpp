// The splash scene, the one the application opens with: the maker's panel on a night sky.
//
// It also makes the rewarded-ad gateway's object, the one object that outlives every scene, so
// the gateway exists before the title or the game asks for it.
#include "bonus/ad_viewer.h"
#include "scenes/scene_kit.h"
#include "scenes/scenes.h"
#include "screens/splash_screen.h"
#include "screens/studio.h"

namespace game {
namespace {

// The gateway (AdViewer) on its own object; it marks itself to survive every scene load.
void CreateAdGateway(engine::World& world) {
  world.CreateObject("AdViewer").AddComponent<AdViewer>();
}

}  // namespace

void BuildSplashScene(engine::World& world) {
  using namespace scene_kit;
  world.SetView(kDesignSpace);
  if (AdViewer::Instance == nullptr) CreateAdGateway(world);
  const engine::Vec2 center = kDesignSpace.Center();
  AddSprite(Place(world, "Background", nullptr, center), "splash_backdrop", kDesignSpace.Size);

  engine::GameObject& panel = Place(world, "ZeltSplash", nullptr, center);
  auto& fader = panel.AddComponent<engine::PanelFader>();
  AddSprite(Place(world, "MakerMark", &panel, {0.0f, 30.0f}), "splash_mark", {180.0f, 150.0f});
  MakeLabel(world, "MakerName", &panel, {0.0f, -72.0f}, studio::MakerName(),
            {.FontSize = 30.0f, .Color = kGold, .Face = engine::FontFace::Display});

  engine::GameObject& controller = Place(world, "SplashScreen", nullptr, center);
  controller.AddComponent<SplashScreen>().ZeltSplash = fader;
}

}  // namespace game
