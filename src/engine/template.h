// Templates: named builders of object trees (message boxes, confetti, reel symbol cells).
//
// Build receives the freshly made root, already placed at the template's own local position,
// and creates children, adds components and wires the Refs inside the tree. World::Instantiate
// runs it; Awake and OnEnable of everything built run once Build has returned, so components
// see their fields wired.
#pragma once

#include <functional>
#include <string>

#include "engine/math.h"

namespace engine {

class GameObject;

struct Template {
  std::string Name;
  std::function<void(GameObject& root)> Build;
  Vec2 LocalPosition{};
  Vec2 LocalScale{1.0f, 1.0f};
  float LocalRotation = 0.0f;
};

}  // namespace engine
