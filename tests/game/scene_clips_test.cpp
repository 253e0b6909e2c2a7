// The clips the scenes name and the clips the bank makes are the same set: a name a scene plays
// that the bank lacks is silence in the game, and a bank clip no scene names is a typo on one
// side or dead weight. Everything a player can meet is built (the splash, the title and the
// game, the templates they instantiate, the advert) and every object is walked, hidden ones
// too, for the clips its components carry.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bonus/ad_bonus_game.h"
#include "bonus/mini_game.h"
#include "engine/audio.h"
#include "engine/object.h"
#include "engine/template.h"
#include "harness/headless_game.h"
#include "scenes/ad_video.h"
#include "scenes/game_templates.h"
#include "scenes/message_box_template.h"
#include "scenes/options_template.h"
#include "screens/message_box.h"
#include "screens/options_window.h"
#include "screens/title_screen.h"
#include "slot/game_controller.h"
#include "sounds/sound_bank.h"
#include "state/scene_names.h"

namespace game {
namespace {

using engine::AudioClip;
using engine::Component;
using engine::GameObject;

// A clip field as it was found: the name it holds and where it is, as "<Component.Field> on
// <object path> (<what was built>)".
struct ClipUse {
  std::string Clip;
  std::string Where;
  bool MayBeEmpty = false;
};

class ClipUses {
 public:
  // Notes the clips of `object`'s whole tree, found while `built` was on the world.
  void Walk(const std::string& built, const GameObject& object) {
    const std::string on = " on " + PathOf(object) + " (" + built + ")";
    for (const engine::ComponentPtr& component : object.Components()) Note(*component, on);
    for (const GameObject* child : object.Children()) Walk(built, *child);
  }

  const std::vector<ClipUse>& All() const { return uses_; }

 private:
  static std::string PathOf(const GameObject& object) {
    const GameObject* parent = object.Parent();
    return parent == nullptr ? object.Name() : PathOf(*parent) + "/" + object.Name();
  }

  // The header of each component says which of its clips may be empty.
  void Note(const Component& component, const std::string& on) {
    // A player without a clip of its own layers one-shots, or is given its clip when it plays.
    if (const auto* player = dynamic_cast<const engine::AudioPlayer*>(&component)) {
      Add("AudioPlayer.Clip", on, player->Clip, true);
    }
    if (const auto* c = dynamic_cast<const GameController*>(&component)) {
      const std::string at = "GameController.";
      Add(at + "ButtonSound", on, c->ButtonSound);
      Add(at + "ReelsSpinMusic", on, c->ReelsSpinMusic);
      Add(at + "ReelsSpinEnd", on, c->ReelsSpinEnd, true);
      Add(at + "ReelsStopSound", on, c->ReelsStopSound);
      Add(at + "LineWinSound", on, c->LineWinSound);
      Add(at + "MultiLineWinSound", on, c->MultiLineWinSound);
      AddEach(at + "Voices", on, c->Voices);
      AddEach(at + "BigWinSounds", on, c->BigWinSounds);
      Add(at + "SOUND_MoveUp", on, c->SOUND_MoveUp);
    }
    if (const auto* mini = dynamic_cast<const MiniGame*>(&component)) {
      const std::string at = "MiniGame.";
      Add(at + "MusicStart", on, mini->MusicStart);
      Add(at + "MusicEnd", on, mini->MusicEnd);
      Add(at + "SoundBlip", on, mini->SoundBlip);
      AddEach(at + "VoiceSounds", on, mini->VoiceSounds);
      Add(at + "SOUND_Selection", on, mini->SOUND_Selection);
      Add(at + "SOUND_EggOpen", on, mini->SOUND_EggOpen);
    }
    if (const auto* coffins = dynamic_cast<const AdBonusGame*>(&component)) {
      Add("AdBonusGame.SOUND_CoffinOpen", on, coffins->SOUND_CoffinOpen);
    }
    if (const auto* title = dynamic_cast<const TitleScreen*>(&component)) {
      Add("TitleScreen.ButtonSound", on, title->ButtonSound);
      Add("TitleScreen.MusicEndSound", on, title->MusicEndSound, true);
    }
    if (const auto* box = dynamic_cast<const MessageBox*>(&component)) {
      Add("MessageBox.ButtonSound", on, box->ButtonSound);
    }
    if (const auto* window = dynamic_cast<const OptionsWindow*>(&component)) {
      Add("OptionsWindow.ButtonSound", on, window->ButtonSound);
    }
  }

  void Add(const std::string& field, const std::string& on, const AudioClip& clip,
           bool may_be_empty = false) {
    uses_.push_back({clip.Name, field + on, may_be_empty});
  }
  void AddEach(const std::string& field, const std::string& on,
               const std::vector<AudioClip>& clips) {
    for (size_t i = 0; i < clips.size(); ++i) {
      Add(field + "[" + std::to_string(i) + "]", on, clips[i]);
    }
  }

  std::vector<ClipUse> uses_;
};

// Builds what the player can meet, one after the other on one headless game, and walks each.
std::vector<ClipUse> EveryClipUse() {
  HeadlessGame game;
  engine::World& world = game.GetWorld();
  ClipUses uses;
  const auto walk_scene = [&](std::string_view scene) {
    game.Open(scene);
    for (const GameObject* root : world.Roots()) uses.Walk("scene " + std::string(scene), *root);
  };
  walk_scene(kSplashSceneName);
  walk_scene(kTitleSceneName);
  walk_scene(kGameSceneName);

  std::vector<const engine::Template*> templates{&MessageBoxTemplate(), &OptionsTemplate(),
                                                 &ConfettiTemplate(), &SmokeTemplate()};
  for (const engine::Template& cell : SymbolTemplates()) templates.push_back(&cell);
  for (const engine::Template* made : templates) {
    uses.Walk("template " + made->Name, world.Instantiate(*made));
  }
  uses.Walk("the advert", MakeAdVideo(world, 15.0, 5.0, [](engine::AdResult) {}).Owner());
  return uses.All();
}

std::set<std::string_view> BankClips() {
  const std::span<const std::string_view> names = sounds::ClipNames();
  return {names.begin(), names.end()};
}

TEST(SceneClipsTest, EveryClipASceneNamesIsInTheBank) {
  const std::set<std::string_view> bank = BankClips();
  for (const ClipUse& use : EveryClipUse()) {
    if (use.Clip.empty()) {
      EXPECT_TRUE(use.MayBeEmpty) << use.Where << " names no clip";
      continue;
    }
    EXPECT_TRUE(bank.contains(use.Clip))
        << "\"" << use.Clip << "\", named by " << use.Where << ", is not a clip of the bank";
  }
}

TEST(SceneClipsTest, EveryClipOfTheBankIsNamedBySomeScene) {
  const std::vector<ClipUse> uses = EveryClipUse();
  for (const std::string_view clip : sounds::ClipNames()) {
    const bool named =
        std::any_of(uses.begin(), uses.end(), [&](const ClipUse& use) { return use.Clip == clip; });
    EXPECT_TRUE(named) << "the bank's \"" << clip << "\" is named by no scene";
  }
}

}  // namespace
}  // namespace game
