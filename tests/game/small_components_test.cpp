// The small components: KillObject (an effect object goes, children and all, KillTime seconds
// after it became active) and KelvoText (one text in two labels).
#include "screens/kelvo_text.h"
#include "screens/kill_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/headless.h"

namespace game {
namespace {

TEST(KillObjectTest, RemovesItsObjectKillTimeAfterItBecameActive) {
  struct Case {
    const char* name;
    double hidden_for;               // seconds made hidden before it is first shown
    std::optional<float> kill_time;  // a template's own lifetime, if any
  };
  const Case cases[] = {
      {"default lifetime, active at once", 0.0, std::nullopt},
      {"default lifetime, shown five seconds late", 5.0, std::nullopt},
      {"template lifetime", 0.0, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::HeadlessWorld headless;
    engine::World& world = headless.GetWorld();
    engine::GameObject& burst = world.CreateObject("Confetti");
    const engine::Ref<engine::GameObject> piece = &world.CreateObject("Piece", &burst);
    const engine::Ref<engine::GameObject> alive = &burst;
    if (c.hidden_for > 0.0) burst.SetActive(false);
    auto& killer = burst.AddComponent<KillObject>();
    if (c.kill_time) killer.KillTime = *c.kill_time;
    const int lifetime_frames =
        static_cast<int>(std::lround(killer.KillTime / engine::HeadlessWorld::kFrame));

    headless.RunSeconds(c.hidden_for);
    burst.SetActive(true);
    headless.RunFrames(1);  // it becomes active: Start
    headless.RunFrames(lifetime_frames - 1);
    ASSERT_TRUE(alive) << "gone early";
    headless.RunFrames(1);
    EXPECT_FALSE(alive);
    EXPECT_FALSE(piece);
  }
}

TEST(KelvoTextTest, BothLabelsShowTheTextAnEmptyOneEmptiesBoth) {
  engine::HeadlessWorld headless;
  engine::World& world = headless.GetWorld();
  engine::GameObject& object = world.CreateObject("Caption");
  auto& first = world.CreateObject("Line1", &object).AddComponent<engine::TextLabel>();
  auto& second = world.CreateObject("Line2", &object).AddComponent<engine::TextLabel>();
  auto& text = object.AddComponent<KelvoText>();
  text.Line1 = first;
  text.Line2 = second;
  for (const char* shown : {"YOU WIN 1,500", ""}) {
    text.SetText(shown);
    EXPECT_EQ(first.Text, shown);
    EXPECT_EQ(second.Text, shown);
  }
}

}  // namespace
}  // namespace game
