// The two switches do what their labels say: Music governs every piece of music (the game's
// background loop, the mini game's loop and its closing tune), Sound Effects every effect (the
// clicks, the reels' whirr and stops, the wins, the big-win fanfares, the voices, the chests).
// Each of the four settings plays the same scripted session (a big win, then a mini game), and
// every voice the device was given is judged by the volume it sounded at.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game_fixture.h"

namespace game {
namespace {

const std::set<std::string> kMusic = {"music_saloon", "minigame_music", "minigame_end"};

struct Heard {
  std::set<std::string> Music;
  std::set<std::string> Effects;
};

Heard PlaySession(bool music, bool sound) {
  HeadlessGame game;
  game.Fakes().Ads.Ready = false;
  // The switches as a saved game holds them, so the scene starts with them.
  game.Fakes().Store.SetInt("Music", music ? 1 : 0);
  game.Fakes().Store.SetInt("Sound", sound ? 1 : 0);
  game.Fakes().Store.Commit();
  GameController& c = game.LoadGame();
  for (const std::array<int32_t, 3>& stops : {std::array<int32_t, 3>{9, 9, 9}, {8, 8, 0}}) {
    c.SetNextStops(stops[0], stops[1], stops[2]);
    EXPECT_TRUE(game.Click("ButtonSpin"));
    EXPECT_TRUE(game.PlayUntilSpinSettles(60.0));
  }
  Heard heard;
  for (const auto& voice : game.Fakes().Audio.History) {
    if (voice.Volume <= 0.0f) continue;
    (kMusic.count(voice.Clip) != 0 ? heard.Music : heard.Effects).insert(voice.Clip);
  }
  return heard;
}

TEST(SoundSwitchesTest, MusicAndSoundEffectsEachGovernTheirOwn) {
  for (const bool music : {true, false}) {
    for (const bool sound : {true, false}) {
      SCOPED_TRACE(std::string("music ") + (music ? "on" : "off") + ", sound effects " +
                   (sound ? "on" : "off"));
      const Heard heard = PlaySession(music, sound);
      if (music) {
        EXPECT_EQ(heard.Music, kMusic) << "every piece of music is heard";
      } else {
        EXPECT_EQ(heard.Music, std::set<std::string>{});
      }
      if (sound) {
        for (const char* effect :
             {"button_click", "reels_spin_loop", "reel_stop", "bigwin_epic", "chest_open"}) {
          EXPECT_EQ(heard.Effects.count(effect), 1u) << effect;
        }
      } else {
        EXPECT_EQ(heard.Effects, std::set<std::string>{});
      }
    }
  }
}

}  // namespace
}  // namespace game
