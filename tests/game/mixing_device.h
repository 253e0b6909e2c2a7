// MixingDevice: an audio device for tests that hears what it plays. It renders every voice as
// the desktop's SDL_mixer mixes it, from the real clips of the bank it is given, so a test can
// measure the game's mixed output: its peak and the samples that reached full scale.
//
// Rules it keeps, each SDL_mixer's with the levels sdl::MixerAudioDevice gives it:
// - A voice takes the lowest free of engine::kMixerChannels channels (none free: it is not
//   played) at engine::MixerLevel() of its volume; a volume change takes effect from then on.
// - Each channel adds sample * level / kMixerFullLevel (truncated toward zero) into the sum,
//   channel after channel in channel order, saturating at int16's limits at every add.
// - A one-shot ends after its last sample, freeing its channel; a loop starts again at once.
// - Time is the caller's: AdvanceTo() renders up to a moment, and Play, Stop and SetVolume
//   take effect at the moment rendered up to.
// The mix itself is not kept, only measured, so an hour of it costs no memory.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio.h"

namespace game::fixture {

class MixingDevice final : public engine::AudioDevice {
 public:
  // What the mix came to so far.
  struct Meter {
    int Peak = 0;                  // the largest |sample|
    int64_t FullScaleSamples = 0;  // samples at int16's limits (|sample| >= 32767)
    double PeakSeconds = 0.0;      // when the peak first sounded
    double FirstFullScale = -1.0;  // when full scale was first reached; -1: never
    int64_t Samples = 0;           // every sample rendered, both sides of the stereo
  };

  // The bank must outlive the device.
  explicit MixingDevice(const engine::ClipBank& bank) : bank_(bank) {}

  engine::VoiceId Play(const engine::AudioClip& clip, float volume, bool loop) override;
  void Stop(engine::VoiceId voice) override;
  void SetVolume(engine::VoiceId voice, float volume) override;
  bool IsPlaying(engine::VoiceId voice) const override;

  // Renders the mix up to `seconds` from the start (an earlier moment renders nothing).
  void AdvanceTo(double seconds);
  const Meter& Measured() const { return meter_; }

 private:
  struct Channel {
    const std::vector<int16_t>* Clip = nullptr;  // null: free
    std::size_t Position = 0;                    // the next sample, an index into Clip
    int Level = 0;
    bool Loop = false;
    uint32_t Generation = 0;
  };
  static constexpr std::size_t kBlockFrames = 4096;

  // The clip's samples, made at their first play; null when the bank has no sound for it.
  const std::vector<int16_t>* Samples(const std::string& name);
  // The channel a voice still owns.
  std::optional<std::size_t> IndexOf(engine::VoiceId voice) const;
  Channel* ChannelOf(engine::VoiceId voice);
  void RenderBlock(std::size_t frames);
  void MeasureBlock(std::size_t samples);

  const engine::ClipBank& bank_;
  std::map<std::string, std::vector<int16_t>, std::less<>> clips_;
  std::array<Channel, engine::kMixerChannels> channels_{};
  std::vector<int16_t> block_ = std::vector<int16_t>(2 * kBlockFrames);
  int64_t rendered_frames_ = 0;
  Meter meter_;
};

// Plays on a MixingDevice what the game asked of its recording device, one frame at a time:
// each call is taken at the moment of the frame it was made in, as a real device hears it
// between two frames. The recording is only read.
class RecordingRelay {
 public:
  // Both must outlive the relay.
  RecordingRelay(const engine::RecordingAudioDevice& recording, MixingDevice& mix)
      : recording_(recording), mix_(mix) {}

  // After a frame that ended `seconds` from the start: renders up to then, then passes on the
  // frame's calls (the stops and volume changes of voices playing, then the voices started).
  void Follow(double seconds);

 private:
  struct Followed {
    std::size_t Index = 0;  // in the recording's History
    engine::VoiceId Voice = engine::kNoVoice;
    float Volume = 0.0f;
  };

  const engine::RecordingAudioDevice& recording_;
  MixingDevice& mix_;
  std::size_t seen_ = 0;
  std::vector<Followed> playing_;
};

}  // namespace game::fixture
