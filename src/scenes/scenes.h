// The game's scenes, registered by name on a World.
//
// The design space is a 16:9 rectangle of the world, 640 by 360 units (1280x720 pixels at
// scale 2), placed so the reel cells sit on the world points the reel drawing uses: cell X 60,
// 169 and 277, rows at Y 280, 325 and 370.
#pragma once

#include "engine/math.h"
#include "engine/world.h"

namespace game {

inline constexpr engine::Rect kDesignSpace{{-40.0f, 100.0f}, {640.0f, 360.0f}};

// "Game", and "Title Screen" (for now a simple stand-in with a play button).
void RegisterScenes(engine::World& world);

void BuildGameScene(engine::World& world);
// The rewarded-ad gateway (AdViewer) on its own object, which survives scene loads. For now the
// app (and the test harness) makes it when the world starts, before the first scene; the
// splash scene takes it over when the splash, title and options screens come.
engine::GameObject& CreateAdGateway(engine::World& world);
void BuildTitleStandIn(engine::World& world);

}  // namespace game
