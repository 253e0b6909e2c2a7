// A save that fails (a full disk, a read-only folder) is told to the player once, in the game's
// own message box, in whichever scene shows; later failures say nothing more, and a save that
// works again clears the failure.
#include <gtest/gtest.h>

#include <string>

#include "harness/headless_game.h"
#include "screens/message_box.h"
#include "screens/save_failure_notice.h"
#include "state/global_vars.h"
#include "state/scene_names.h"

namespace game {
namespace {

// The notices open under the scene's dialog holder.
int Notices(engine::World& world) {
  int shown = 0;
  for (const engine::GameObject* child : world.Find("Holder")->Children()) {
    const auto* box = child->GetComponent<MessageBox>();
    shown += box != nullptr && box->Title->Text == kSaveFailureTitle;
  }
  return shown;
}

TEST(SaveFailureTest, TheFirstFailedSaveIsToldOnceInTheSceneThatShows) {
  for (const std::string_view scene : {kGameSceneName, kTitleSceneName}) {
    SCOPED_TRACE(std::string(scene));
    HeadlessGame game;
    game.Open(scene);
    game.RunSeconds(1.5);
    ASSERT_EQ(Notices(game.GetWorld()), 0);
    game.Fakes().Store.FailCommits(true);
    EXPECT_FALSE(GlobalVars::Get().Save());
    game.RunFrames(1);
    ASSERT_EQ(Notices(game.GetWorld()), 1);
    const auto* box = game.GetWorld().Find("Holder")->Children().back()->GetComponent<MessageBox>();
    EXPECT_EQ(box->Message->Text, SaveFailureMessage("database or disk is full"));
    EXPECT_FALSE(GlobalVars::Get().Save());
    game.RunSeconds(0.5);
    EXPECT_EQ(Notices(game.GetWorld()), 1) << "told once";
    EXPECT_TRUE(GlobalVars::Get().LastSaveFailed());

    game.Fakes().Store.FailCommits(false);
    EXPECT_TRUE(GlobalVars::Get().Save());
    EXPECT_FALSE(GlobalVars::Get().LastSaveFailed());
    EXPECT_EQ(game.Fakes().Store.CommittedInt("Tickets"), GlobalVars::Get().Tickets);
  }
}

}  // namespace
}  // namespace game
