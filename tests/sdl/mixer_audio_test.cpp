// The sound device on SDL_mixer, with SDL's dummy audio driver: voices are channels, and an
// old voice id never reaches the sound that took its channel later; the bank is made on the
// device's own thread, sample for sample as the recipes make it, and a clip asked for early is
// waited for rather than dropped; a clip it has no sound for is said once in its log.
#include "sdl/mixer_audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/log.h"

namespace sdl {
namespace {

// A bank of a few tones, each a little slow to make, as the game's own sounds are: the device
// is still making them while a test plays the first ones.
class ToneBank final : public engine::ClipBank {
 public:
  static constexpr std::array<std::string_view, 6> kNames{"low",  "loop",      "mid",
                                                          "high", "long_loop", "last"};

  std::span<const std::string_view> ClipNames() const override { return kNames; }
  std::optional<engine::Pcm> Make(std::string_view name) const override {
    const auto found = std::find(kNames.begin(), kNames.end(), name);
    if (found == kNames.end()) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto index = static_cast<int>(found - kNames.begin());
    engine::Pcm pcm{.Loops = name.ends_with("loop")};
    const int frames = engine::kSampleRate / 4 * (index + 1);
    for (int frame = 0; frame < frames; ++frame) {
      const double wave = std::sin(frame * (0.01 + 0.005 * index));
      const auto sample = static_cast<int16_t>(8000.0 * wave);
      pcm.Samples.insert(pcm.Samples.end(), {sample, sample});
    }
    return pcm;
  }
};

class MixerAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");  // no sound card needed
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    std::string error;
    device_ = MixerAudioDevice::Open(bank_, log_, error);
    ASSERT_TRUE(device_) << error;
  }
  void TearDown() override {
    device_.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  ToneBank bank_;
  engine::RecordingLog log_;
  std::unique_ptr<MixerAudioDevice> device_;
};

TEST_F(MixerAudioTest, EveryClipOfTheBankIsMadeAsTheBankMakesIt) {
  EXPECT_EQ(device_->ClipCount(), bank_.ClipNames().size());
  for (const std::string_view name : bank_.ClipNames()) {
    SCOPED_TRACE(name);
    const std::optional<engine::Pcm> here = bank_.Make(name);
    ASSERT_TRUE(here);
    const std::span<const int16_t> made = device_->Samples(name);
    EXPECT_TRUE(std::equal(made.begin(), made.end(), here->Samples.begin(), here->Samples.end()));
  }
  EXPECT_TRUE(device_->Samples("no_such_clip").empty());
}

// The clips asked for the moment the device opens: the bank's last clip, one from its middle
// and its first. Each is heard (waited for, not dropped), whatever the thread was making.
TEST_F(MixerAudioTest, ClipsPlayedBeforeTheBankIsMadeAreHeard) {
  for (const char* name : {"last", "mid", "low"}) {
    SCOPED_TRACE(name);
    const engine::VoiceId voice = device_->Play({name}, 1.0f, true);
    ASSERT_NE(voice, engine::kNoVoice);
    EXPECT_TRUE(device_->IsPlaying(voice));
    device_->Stop(voice);
  }
}

// Without a thread (the browser's build): a clip played is made then and there, MakeAhead()
// makes the rest one at a time, and the bank comes out as the thread would have made it.
TEST_F(MixerAudioTest, WithoutAThreadClipsAreMadeWhenPlayedOrAhead) {
  device_.reset();
  std::string error;
  device_ = MixerAudioDevice::Open(bank_, log_, error, MixerAudioDevice::Synthesis::WhenPlayed);
  ASSERT_TRUE(device_) << error;
  const engine::VoiceId voice = device_->Play({"last"}, 1.0f, true);
  ASSERT_NE(voice, engine::kNoVoice);
  EXPECT_TRUE(device_->IsPlaying(voice));
  int made_ahead = 0;
  while (device_->MakeAhead()) ++made_ahead;
  EXPECT_EQ(made_ahead, static_cast<int>(bank_.ClipNames().size()) - 1);
  EXPECT_EQ(device_->ClipCount(), bank_.ClipNames().size());
  const std::optional<engine::Pcm> here = bank_.Make("mid");
  ASSERT_TRUE(here);
  const std::span<const int16_t> made = device_->Samples("mid");
  EXPECT_TRUE(std::equal(made.begin(), made.end(), here->Samples.begin(), here->Samples.end()));
}

// Closed while its thread is still making the bank, the device stops the thread and frees
// everything (the sanitizer build tells a thread left running, or a clip freed under it).
TEST_F(MixerAudioTest, ClosingWhileTheBankIsMadeStopsTheThread) {
  for (int round = 0; round < 3; ++round) {
    device_.reset();
    std::string error;
    device_ = MixerAudioDevice::Open(bank_, log_, error);
    ASSERT_TRUE(device_) << error;
  }
}

TEST_F(MixerAudioTest, AStaleVoiceCannotTouchTheSoundThatTookItsChannel) {
  // Loops, so nothing ends by itself while the test looks.
  const engine::VoiceId first = device_->Play({"loop"}, 0.5f, true);
  ASSERT_NE(first, engine::kNoVoice);
  EXPECT_TRUE(device_->IsPlaying(first));
  device_->Stop(first);
  EXPECT_FALSE(device_->IsPlaying(first));

  const engine::VoiceId second = device_->Play({"long_loop"}, 1.0f, true);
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
  for (int time = 0; time < 2; ++time) {
    EXPECT_EQ(device_->Play({"no_such_clip"}, 1.0f, false), engine::kNoVoice);
    EXPECT_EQ(device_->Play({}, 1.0f, false), engine::kNoVoice);
  }
  EXPECT_FALSE(device_->IsPlaying(engine::kNoVoice));
  EXPECT_EQ(log_.Lines, std::vector<std::string>{"no sound for the clip \"no_such_clip\""});
}

}  // namespace
}  // namespace sdl
