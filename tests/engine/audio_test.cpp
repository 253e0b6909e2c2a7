// Audio players: what reaches the device, and silence for hidden or destroyed players.
#include <gtest/gtest.h>

#include "engine/headless.h"

namespace engine {
namespace {

// Checks go through the recording device: History gets one entry per sound started, and an entry
// follows its sound afterwards, so index 0 stays the music throughout.
TEST(AudioPlayerTest, PlaysLoopsAndOneShotsAndFallsSilentWhenHidden) {
  HeadlessWorld headless;
  RecordingAudioDevice& device = headless.Fakes().Audio;
  GameObject& object = headless.GetWorld().CreateObject("Machine");
  auto& player = object.AddComponent<AudioPlayer>();
  player.Clip = {"spin_music"};
  player.Loop = true;
  player.SetVolume(0.5f);
  player.Play();
  player.PlayOneShot({"button_click"}, 1.0f);
  player.PlayOneShot({}, 1.0f);  // an empty clip plays nothing
  // Two entries for three one-shot or loop requests: the music and the click. The empty clip adds
  // none.
  ASSERT_EQ(device.History.size(), 2u);
  EXPECT_EQ(device.History[0].Clip, "spin_music");
  EXPECT_TRUE(device.History[0].Loop);
  EXPECT_FLOAT_EQ(device.History[0].Volume, 0.5f);
  EXPECT_TRUE(player.IsPlaying());

  // The volume must reach the sound already under way, so the first entry changes in place.
  player.SetVolume(0.0f);  // the music switch goes off while it plays
  EXPECT_FLOAT_EQ(device.History[0].Volume, 0.0f);

  object.SetActive(false);
  EXPECT_FALSE(device.IsSounding("spin_music"));
  EXPECT_FALSE(device.IsSounding("button_click"));
  player.PlayOneShot({"chest_open"}, 1.0f);  // hidden players stay silent
  EXPECT_EQ(device.PlayCount("chest_open"), 0);

  // Hiding stopped the music, so it is started again to give Destroy something to silence.
  object.SetActive(true);
  player.Play();
  headless.GetWorld().Destroy(object);
  EXPECT_FALSE(device.IsSounding("spin_music"));
}

TEST(AudioPlayerTest, PlayRestartsTheClipInsteadOfLayeringIt) {
  HeadlessWorld headless;
  auto& player = headless.GetWorld().CreateObject("Reels").AddComponent<AudioPlayer>();
  player.Clip = {"reel_stop"};
  player.Play();
  player.Play();
  EXPECT_EQ(headless.Fakes().Audio.PlayCount("reel_stop"), 2);
  // PlayCount includes plays since stopped, hence 2 above; just one entry is still unstopped
  // because the second Play ended the first.
  EXPECT_EQ(
      std::count_if(headless.Fakes().Audio.History.begin(), headless.Fakes().Audio.History.end(),
                    [](const auto& p) { return !p.Stopped; }),
      1);
}

TEST(AudioPlayerTest, MusicPlaysOnEnableAndOnlyOneShotsPlayOut) {
  HeadlessWorld headless;
  RecordingAudioDevice& device = headless.Fakes().Audio;
  GameObject& object = headless.GetWorld().CreateObject("Saloon");
  // Inactive before the player is added, so the clip and flags are in place when SetActive(true)
  // triggers the start.
  object.SetActive(false);
  auto& player = object.AddComponent<AudioPlayer>();
  player.Clip = {"music"};
  player.Loop = true;
  player.PlayOnEnable = true;
  EXPECT_EQ(device.PlayCount("music"), 0);
  object.SetActive(true);
  EXPECT_TRUE(device.IsSounding("music"));

  player.PlayOneShot({"click"}, 1.0f);
  // Ends the one-shots sounding at this moment; the looping music must carry on.
  device.FinishOneShots();
  EXPECT_FALSE(device.IsSounding("click"));
  EXPECT_TRUE(device.IsSounding("music"));
  player.PlayOneShot({"thunk"}, 1.0f);  // later shots are not touched by the earlier call
  EXPECT_TRUE(device.IsSounding("thunk"));
}

}  // namespace
}  // namespace engine
