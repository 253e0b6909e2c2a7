// "Title Screen" for now: a stand-in with the game's name, the balance and a play button, so
// the game's quit button has somewhere to go. The real title screen replaces this builder.
#include "engine/format.h"
#include "scenes/scene_kit.h"
#include "scenes/scenes.h"
#include "state/global_vars.h"
#include "state/scene_names.h"

namespace game {

void BuildTitleScene(engine::World& world) {
  using namespace scene_kit;
  world.SetView(kDesignSpace);
  const engine::Vec2 center = kDesignSpace.Center();
  AddSprite(Place(world, "Background", nullptr, center), "background_title", kDesignSpace.Size);
  MakeLabel(world, "Logo", nullptr, {center.x, center.y + 70.0f}, "Boothill Bonanza",
            {.FontSize = 48.0f, .Color = kGold, .Face = engine::FontFace::Display});
  GlobalVars& vars = GlobalVars::Get();
  vars.Load();
  MakeLabel(world, "Tickets", nullptr, {center.x, center.y + 10.0f},
            engine::Format("{0:N0}", {vars.Tickets}),
            {.FontSize = 22.0f, .Face = engine::FontFace::Display});
  engine::Button& play = MakeButton(world, "ButtonPlay", nullptr, {center.x, center.y - 70.0f},
                                    {160.0f, 60.0f}, "button_spin", "PLAY", 28.0f);
  play.OnClick = [&world] { world.LoadScene(kGameSceneName); };
}

}  // namespace game
