// The sound device on SDL_mixer, with SDL's dummy audio driver: voices are channels, and an
// old voice id never reaches the sound that took its channel later.
#include "sdl/mixer_audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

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

TEST_F(MixerAudioTest, EveryClipOfTheBankIsLoaded) {
  EXPECT_EQ(device_->ClipCount(), ClipNames().size());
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
