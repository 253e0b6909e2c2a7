// The rewarded-ad gateway's object: made once per world, before any scene asks for
// AdViewer::Instance, and kept across every scene load (the gateway marks itself so). For now
// the app makes it; the splash scene will, once the splash, title and options screens come.
#include "bonus/ad_viewer.h"
#include "scenes/scenes.h"

namespace game {

engine::GameObject& CreateAdGateway(engine::World& world) {
  engine::GameObject& gateway = world.CreateObject("AdViewer");
  gateway.AddComponent<AdViewer>();
  return gateway;
}

}  // namespace game
