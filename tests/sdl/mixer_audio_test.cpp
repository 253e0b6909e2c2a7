// The sound device on SDL_mixer, with SDL's dummy audio driver: voices are channels, and an
// old voice id never reaches the sound that took its channel later; the bank is made on the
// device's own thread, sample for sample as the recipes make it, and a clip asked for early is
// waited for rather than dropped.
#include "sdl/mixer_audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>

namespace sdl {
namespace {

class MixerAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");  // no sound card needed
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    std::string error;
    device_ = MixerAudioDevice::Open(error);
    ASSERT_TRUE(device_) << error;
  }
  void TearDown() override {
    device_.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  std::unique_ptr<MixerAudioDevice> device_;
};

TEST_F(MixerAudioTest, EveryClipOfTheBankIsMadeAsItsRecipeMakesIt) {
  EXPECT_EQ(device_->ClipCount(), ClipNames().size());
  for (const std::string_view name : ClipNames()) {
    SCOPED_TRACE(name);
    const std::optional<Pcm> here = SynthesizeClip(name);
    ASSERT_TRUE(here);
    const std::span<const int16_t> made = device_->Samples(name);
    EXPECT_TRUE(std::equal(made.begin(), made.end(), here->Samples.begin(), here->Samples.end()));
  }
  EXPECT_TRUE(device_->Samples("no_such_clip").empty());
}

// The clips asked for the moment the device opens: the bank's last clip, one from its middle
// and its first. Each is heard (waited for, not dropped), whatever the thread was making.
TEST_F(MixerAudioTest, ClipsPlayedBeforeTheBankIsMadeAreHeard) {
  for (const char* name : {"music_title_end", "music_saloon", "button_click"}) {
    SCOPED_TRACE(name);
    const engine::VoiceId voice = device_->Play({name}, 1.0f, true);
    ASSERT_NE(voice, engine::kNoVoice);
    EXPECT_TRUE(device_->IsPlaying(voice));
    device_->Stop(voice);
  }
}

// Closed while its thread is still making the bank, the device stops the thread and frees
// everything (the sanitizer build tells a thread left running, or a clip freed under it).
TEST_F(MixerAudioTest, ClosingWhileTheBankIsMadeStopsTheThread) {
  for (int round = 0; round < 3; ++round) {
    device_.reset();
    std::string error;
    device_ = MixerAudioDevice::Open(error);
    ASSERT_TRUE(device_) << error;
  }
}

TEST_F(MixerAudioTest, AStaleVoiceCannotTouchTheSoundThatTookItsChannel) {
  // Loops, so nothing ends by itself while the test looks.
  const engine::VoiceId first = device_->Play({"music_saloon"}, 0.5f, true);
  ASSERT_NE(first, engine::kNoVoice);
  EXPECT_TRUE(device_->IsPlaying(first));
  device_->Stop(first);
  EXPECT_FALSE(device_->IsPlaying(first));

  const engine::VoiceId second = device_->Play({"reels_spin_loop"}, 1.0f, true);
  ASSERT_NE(second, engine::kNoVoice);
  EXPECT_NE(second, first);
  device_->Stop(first);
  device_->SetVolume(first, 0.0f);
  EXPECT_TRUE(device_->IsPlaying(second));
  EXPECT_FALSE(device_->IsPlaying(first));
  device_->Stop(second);
  EXPECT_FALSE(device_->IsPlaying(second));
}

TEST_F(MixerAudioTest, UnknownAndEmptyClipsPlayNothing) {
  EXPECT_EQ(device_->Play({"no_such_clip"}, 1.0f, false), engine::kNoVoice);
  EXPECT_EQ(device_->Play({}, 1.0f, false), engine::kNoVoice);
  EXPECT_FALSE(device_->IsPlaying(engine::kNoVoice));
}

}  // namespace
}  // namespace sdl
