// The engine's audio device on SDL_mixer.
//
// Every clip of the sound bank is synthesised once when the device opens and kept as a mixer
// chunk; a voice is one mixer channel. Voice ids carry the channel and a generation, so an id
// whose channel has since been reused reads as finished and cannot stop someone else's sound.
// Open() fails softly: with no audio device the caller plays silent instead.
#pragma once

#include <SDL_mixer.h>

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/audio.h"
#include "sdl/sound_bank.h"

namespace sdl {

// True where it is plain that no sound can be heard: on Linux, no sound card and no sound
// server, or none that the audio drivers named in SDL_AUDIODRIVER need (ALSA a card or a
// server, PulseAudio and PipeWire a server). Probing anyway would only fill the terminal with
// the sound libraries' complaints before failing. A driver it cannot judge (dummy, disk, jack)
// is always given its chance.
bool NoSoundDeviceHere();

class MixerAudioDevice final : public engine::AudioDevice {
 public:
  static constexpr int kChannels = 32;

  // Null with a message when no audio device can be opened.
  static std::unique_ptr<MixerAudioDevice> Open(std::string& error);
  ~MixerAudioDevice() override;
  MixerAudioDevice() = default;
  MixerAudioDevice(const MixerAudioDevice&) = delete;
  MixerAudioDevice& operator=(const MixerAudioDevice&) = delete;

  engine::VoiceId Play(const engine::AudioClip& clip, float volume, bool loop) override;
  void Stop(engine::VoiceId voice) override;
  void SetVolume(engine::VoiceId voice, float volume) override;
  bool IsPlaying(engine::VoiceId voice) const override;

  std::size_t ClipCount() const { return clips_.size(); }

 private:
  struct Clip {
    Pcm Samples;
    Mix_Chunk* Chunk = nullptr;
  };
  // The channel of a voice that still owns it, or -1.
  int ChannelOf(engine::VoiceId voice) const;

  std::map<std::string, Clip, std::less<>> clips_;
  std::array<uint32_t, kChannels> generations_{};
  std::set<std::string, std::less<>> unknown_reported_;
};

}  // namespace sdl
