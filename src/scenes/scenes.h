// The game's scenes, registered by name on a World.
//
// The design space is a 16:9 rectangle of the world, 640 by 360 units (1280x720 pixels at
// scale 2), placed so the reel cells sit on the world points the reel drawing uses: cell X 60,
// 169 and 277, rows at Y 280, 325 and 370.
#pragma once

#include <string_view>

#include "engine/math.h"
#include "engine/world.h"

namespace game {

inline constexpr engine::Rect kDesignSpace{{-40.0f, 100.0f}, {640.0f, 360.0f}};

// The splash, "Title Screen" and "Game".
void RegisterScenes(engine::World& world);

// Opens the application: the splash scene first, always, since it loads the saved state and
// makes the rewarded-ad gateway; then, when `start_scene` names another scene, that one at once
// (for tests and screenshots). Call outside a frame.
void OpenFirstScene(engine::World& world, std::string_view start_scene = {});

void BuildSplashScene(engine::World& world);
void BuildTitleScene(engine::World& world);
void BuildGameScene(engine::World& world);

}  // namespace game
