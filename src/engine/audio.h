// The audio model: clips by name, players on objects, and the device that makes the sound.
//
// - An AudioClip is only a name; the device knows what it sounds like. An empty clip plays
//   nothing (some scene sounds are optional).
// - An AudioPlayer has a clip, a loop flag and a volume; Play() (re)starts its clip,
//   PlayOneShot() layers a clip at a volume over whatever plays. A hidden or destroyed player
//   is silent: hiding it stops everything it started, and it does not play while hidden.
// - AudioDevice is what the backend provides (SDL_mixer in the app). RecordingAudioDevice
//   keeps every call for tests; SilentAudioDevice plays nothing.
// - A ClipBank is what a clip sounds like: the game's sounds, by name, as samples. The backend
//   plays what the bank it is given makes, so it knows no clip of its own.
// - MixerLevel() is the one mapping from a voice's volume to the level a mixer channel plays it
//   at, headroom included; the desktop's device and the tests that render its mix both use it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"

namespace engine {

struct AudioClip {
  std::string Name;
  bool IsEmpty() const { return Name.empty(); }
  friend bool operator==(const AudioClip&, const AudioClip&) = default;
};

// ---- What a clip sounds like ------------------------------------------------------------

inline constexpr int kSampleRate = 44100;  // stereo, interleaved int16 frames

struct Pcm {
  std::vector<int16_t> Samples;  // L, R, L, R, ...: the size is even
  bool Loops = false;            // made to repeat: its end flows into its start
};

// Every clip of a bank has a name of ClipNames(), which stay put for the bank's life, in a
// stable order; Make() gives its samples, the same on every call, and nullopt for any other
// name. Make() may be called from any thread, and may take a while.
class ClipBank {
 public:
  virtual ~ClipBank() = default;
  virtual std::span<const std::string_view> ClipNames() const = 0;
  virtual std::optional<Pcm> Make(std::string_view name) const = 0;
};

// ---- The mixer's levels ---------------------------------------------------------------------

// The desktop's mixer (SDL_mixer) plays each voice on one of kMixerChannels channels at a whole
// level out of kMixerFullLevel, and adds the channels up saturating at int16's limits: what sums
// past full scale is clipped, not scaled.
inline constexpr int kMixerChannels = 32;
inline constexpr int kMixerFullLevel = 128;

// The level a voice at full volume plays at: 8.5 dB of headroom, the same for every voice. Each
// clip of the bank peaks at -3 dBFS on its own, and play stacks them: up to three reels stop in
// one frame, over the spinning reels and the music, some 11 dB above one clip. With this much
// room the loudest stacks stay under full scale and a session's loud moments still come within
// 6 dB of it (tests/game/mix_headroom_test.cpp). One gain for all keeps the balance between the
// sounds, and an even level keeps a half volume (the background loop's) exactly half.
inline constexpr int kMixerHeadroomLevel = 48;

// The level of a voice at `volume` (0 to 1, clamped), to the nearest whole level.
constexpr int MixerLevel(float volume) {
  const float clamped = volume < 0.0f ? 0.0f : volume > 1.0f ? 1.0f : volume;
  return static_cast<int>(clamped * kMixerHeadroomLevel + 0.5f);
}

// ---- Playing ------------------------------------------------------------------------------

using VoiceId = uint32_t;
inline constexpr VoiceId kNoVoice = 0;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual VoiceId Play(const AudioClip& clip, float volume, bool loop) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  virtual bool IsPlaying(VoiceId voice) const = 0;
};

class SilentAudioDevice final : public AudioDevice {
 public:
  VoiceId Play(const AudioClip&, float, bool) override { return kNoVoice; }
  void Stop(VoiceId) override {}
  void SetVolume(VoiceId, float) override {}
  bool IsPlaying(VoiceId) const override { return false; }
};

// Every voice keeps playing until stopped (a test decides when a one-shot is over with
// Finish()).
class RecordingAudioDevice final : public AudioDevice {
 public:
  struct Played {
    VoiceId Voice = kNoVoice;
    std::string Clip;
    float Volume = 0.0f;
    bool Loop = false;
    bool Stopped = false;
  };

  VoiceId Play(const AudioClip& clip, float volume, bool loop) override;
  void Stop(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  bool IsPlaying(VoiceId voice) const override;
  void Finish(VoiceId voice) { Stop(voice); }
  // Ends every voice that does not loop, as if its sound had played out (long runs such as
  // benchmarks call it, so players do not hold on to one-shots that never end).
  void FinishOneShots();

  // How often the clip was started, whatever happened since.
  int PlayCount(std::string_view clip) const;
  // The clip is sounding now.
  bool IsSounding(std::string_view clip) const;
  const Played* Last() const { return History.empty() ? nullptr : &History.back(); }

  std::vector<Played> History;

 private:
  Played* FindVoice(VoiceId voice);
  std::size_t finished_upto_ = 0;
  const Played* FindVoice(VoiceId voice) const;
};

class AudioPlayer : public Component {
 public:
  AudioClip Clip;
  bool Loop = false;
  bool PlayOnEnable = false;  // start the clip each time the object becomes active (music)

  void Play();
  void Stop();
  void PlayOneShot(const AudioClip& clip, float volume);
  float Volume() const { return volume_; }
  void SetVolume(float volume);
  bool IsPlaying() const;

 protected:
  void OnEnable() override {
    if (PlayOnEnable) Play();
  }
  void OnDisable() override { StopAll(); }

 private:
  void StopAll();
  void ForgetFinishedShots();

  float volume_ = 1.0f;
  VoiceId voice_ = kNoVoice;
  std::vector<VoiceId> one_shots_;
};

}  // namespace engine
