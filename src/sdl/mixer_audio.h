// The engine's audio device on SDL_mixer.
//
// Every clip of the bank it is given (the game's sounds) is made once, on a thread of the
// device's own started by Open(), so the window, the art and the first frame do not wait for the
// bank; a voice is one mixer channel. Voice ids carry the channel and a generation, so an id whose
// channel has since been reused reads as finished and cannot stop someone else's sound.
// - A voice plays at engine::MixerLevel() of its volume, the level that leaves the mix its
//   headroom (engine/audio.h), set on its channel before it starts.
// - A clip played before it is made is made next, and Play() waits for it: the first sound of
//   a run comes seconds after the start, and a sound the game asked for is never dropped.
// - The synthesis thread only asks the bank for samples; mixer chunks are made on the thread
//   that plays them, the main one, as SDL_mixer expects.
// - Closing stops the thread between two clips and joins it, before the mixer closes.
// - A clip the bank cannot make (or a name it does not know) plays nothing, and is said once
//   in the log the device is given.
// - Without threads (Synthesis::WhenPlayed, the browser's build), no thread is started: a clip is
//   made on the main thread the first time it is played, and MakeAhead() makes one more clip
//   ahead of need when the caller has time to spare.
// Open() fails softly: with no audio device the caller plays silent instead.
#pragma once

#include <SDL_mixer.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/audio.h"
#include "engine/log.h"
#include "sdl/threading.h"

namespace sdl {

// True where it is plain that no sound can be heard: on Linux, no sound card and no sound
// server, or none that the audio drivers named in SDL_AUDIODRIVER need (ALSA a card or a
// server, PulseAudio and PipeWire a server). Probing anyway would only fill the terminal with
// the sound libraries' complaints before failing. A driver it cannot judge (dummy, disk, jack)
// is always given its chance.
bool NoSoundDeviceHere();

class MixerAudioDevice final : public engine::AudioDevice {
 public:
  static constexpr int kChannels = engine::kMixerChannels;
  enum class Synthesis { OnThread, WhenPlayed };

  // Null with a message when no audio device can be opened. The bank and the log must outlive
  // the device.
  static std::unique_ptr<MixerAudioDevice> Open(const engine::ClipBank& bank, engine::DebugLog& log,
                                                std::string& error,
                                                Synthesis synthesis = kThreads
                                                                          ? Synthesis::OnThread
                                                                          : Synthesis::WhenPlayed);
  ~MixerAudioDevice() override;
  explicit MixerAudioDevice(engine::DebugLog& log) : log_(log) {}
  MixerAudioDevice(const MixerAudioDevice&) = delete;
  MixerAudioDevice& operator=(const MixerAudioDevice&) = delete;

  engine::VoiceId Play(const engine::AudioClip& clip, float volume, bool loop) override;
  void Stop(engine::VoiceId voice) override;
  void SetVolume(engine::VoiceId voice, float volume) override;
  bool IsPlaying(engine::VoiceId voice) const override;

  // Without a thread of its own: makes the next clip not yet made; false when none is left.
  bool MakeAhead();

  // How many clips the bank made, once it has made them all.
  std::size_t ClipCount();
  // The samples of a clip of the bank, once made; empty for a name the bank does not know.
  std::span<const int16_t> Samples(std::string_view name);

 private:
  enum class Progress { Waiting, Making, Made };
  struct Clip {
    std::string_view Name;  // one of the bank's ClipNames(), which outlive the device
    // Under the mutex. Samples are written by the synthesis thread before the clip is marked
    // made, and only read after.
    Progress State = Progress::Waiting;
    engine::Pcm Samples;
    Mix_Chunk* Chunk = nullptr;  // main thread only, made at the first play
  };
  void Synthesize();
  void Make(Clip& clip);
  // The next clip to make, marked as being made; null once every clip is made or on closing.
  Clip* NextToMake();
  // The clip of the bank with this name, made (waiting for it, and asking for it next, if it
  // is not yet); null for a name the bank does not know.
  Clip* MadeClip(std::string_view name);
  // The lowest channel playing nothing, or -1.
  static int FreeChannel();
  // The channel of a voice that still owns it, or -1.
  int ChannelOf(engine::VoiceId voice) const;

  engine::DebugLog& log_;
  const engine::ClipBank* bank_ = nullptr;
  // In the bank's order; the vector is sized once, before the thread starts, and never moves.
  std::vector<Clip> clips_;
  std::mutex mutex_;
  std::condition_variable made_;
  std::vector<std::size_t> wanted_;  // clips asked for before they were made, most recent last
  bool stopping_ = false;
  bool on_thread_ = true;
  std::thread synthesis_;
  std::array<uint32_t, kChannels> generations_{};
  std::set<std::string, std::less<>> unknown_reported_;
};

}  // namespace sdl
