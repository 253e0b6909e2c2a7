/*
 * Plays a bank's clips through SDL_mixer and judges beforehand, on Linux, whether a device is
 * likely. Each clip moves from Waiting to Making to Made: NextToMake() claims it under the mutex,
 * Make() fills in its samples, and MadeClip() blocks until that is done. Play() then wraps the
 * finished samples in a chunk and starts it on a free channel. The id it returns is decoded by
 * ChannelOf(), through which Stop(), SetVolume() and IsPlaying() all go.
 */
#include "sdl/mixer_audio.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sdl {

// MixerLevel()'s result is handed to Mix_Volume() unconverted, so both scales must have the same
// top.
static_assert(engine::kMixerFullLevel == MIX_MAX_VOLUME, "the engine's levels are SDL_mixer's");

#ifdef __linux__
namespace {

bool SoundServerHere() {
  if (std::getenv("PULSE_SERVER") != nullptr) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return false;
  const std::filesystem::path folder(runtime);
  // With an error code, exists() answers false for a path it cannot examine instead of throwing.
  std::error_code ignored;
  return std::filesystem::exists(folder / "pulse" / "native", ignored) ||
         std::filesystem::exists(folder / "pipewire-0", ignored);
}

bool SoundCardHere() {
  std::error_code ignored;
  return std::filesystem::exists("/dev/snd", ignored);
}

// Whether one of SDL's audio drivers could open a device here. Only the drivers whose needs
// can be seen from outside are judged; any other is given its chance.
bool DriverMayOpen(std::string_view driver) {
  std::string name(driver);
  // The cast to unsigned char matters: tolower() is undefined for negative values, which a plain
  // char may hold.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // ALSA's default device may well lead to a sound server rather than a card.
  if (name == "alsa") return SoundCardHere() || SoundServerHere();
  if (name == "pulseaudio" || name == "pipewire") return SoundServerHere();
  if (name == "dsp") {
    std::error_code ignored;
    return std::filesystem::exists("/dev/dsp", ignored);
  }
  return true;
}

}  // namespace
#endif

bool NoSoundDeviceHere() {
#ifdef __linux__
  const char* asked = std::getenv("SDL_AUDIODRIVER");
  if (asked == nullptr || *asked == '\0') return !SoundCardHere() && !SoundServerHere();
  // SDL tries the drivers named, in the order given, separated by commas.
  const std::string_view drivers = asked;
  // For "alsa,dsp" (8 characters) the pieces are 0 to 4 and 5 to 8, then start is 9 and the loop
  // ends. The <= lets a trailing comma yield an empty name, which DriverMayOpen() accepts.
  for (std::size_t start = 0; start <= drivers.size();) {
    const std::size_t end = std::min(drivers.find(',', start), drivers.size());
    if (DriverMayOpen(drivers.substr(start, end - start))) return false;
    start = end + 1;
  }
  return true;
#else
  return false;
#endif
}

std::unique_ptr<MixerAudioDevice> MixerAudioDevice::Open(const engine::ClipBank& bank,
                                                         engine::DebugLog& log, std::string& error,
                                                         Synthesis synthesis) {
  if (Mix_OpenAudio(engine::kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
    error = Mix_GetError();
    return nullptr;
  }
  Mix_AllocateChannels(kChannels);
  auto device = std::make_unique<MixerAudioDevice>(log);
  device->bank_ = &bank;
  for (const std::string_view name : bank.ClipNames()) device->clips_.push_back({.Name = name});
  device->on_thread_ = synthesis == Synthesis::OnThread;
  // Started last, as the thread reads bank_ and clips_ at once. The raw pointer stays good because
  // the destructor joins the thread before any member goes.
  if (device->on_thread_)
    device->synthesis_ = std::thread([raw = device.get()] { raw->Synthesize(); });
  return device;
}

MixerAudioDevice::~MixerAudioDevice() {
  {
    // The lock is released before the join: the thread may still need the mutex to finish its
    // clip, and would otherwise never end.
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  if (synthesis_.joinable()) synthesis_.join();
  // Playback halts before the chunks go, and the sample vectors the chunks point into outlive this
  // body.
  Mix_HaltChannel(-1);
  for (Clip& clip : clips_) Mix_FreeChunk(clip.Chunk);
  Mix_CloseAudio();
}

void MixerAudioDevice::Synthesize() {
  while (Clip* clip = NextToMake()) Make(*clip);
}

void MixerAudioDevice::Make(Clip& clip) {
  // Made outside the lock, so other clips can be asked for meanwhile; the Making state keeps
  // anyone else off this one.
  std::optional<engine::Pcm> pcm = bank_->Make(clip.Name);
  const std::lock_guard lock(mutex_);
  if (pcm) clip.Samples = std::move(*pcm);
  // Set even when the bank made nothing, or whoever waits for this clip would wait forever.
  clip.State = Progress::Made;
  made_.notify_all();
}

bool MixerAudioDevice::MakeAhead() {
  if (on_thread_) return false;
  Clip* clip = NextToMake();
  if (clip == nullptr) return false;
  Make(*clip);
  return true;
}

// Finding a clip and marking it Making happen under one lock, so no clip is claimed twice.
MixerAudioDevice::Clip* MixerAudioDevice::NextToMake() {
  const std::lock_guard lock(mutex_);
  if (stopping_) return nullptr;
  // A clip someone waits for goes first.
  while (!wanted_.empty()) {
    Clip& wanted = clips_[wanted_.back()];
    wanted_.pop_back();
    if (wanted.State != Progress::Waiting) continue;
    wanted.State = Progress::Making;
    return &wanted;
  }
  for (Clip& clip : clips_) {
    if (clip.State != Progress::Waiting) continue;
    clip.State = Progress::Making;
    return &clip;
  }
  return nullptr;
}

MixerAudioDevice::Clip* MixerAudioDevice::MadeClip(std::string_view name) {
  const auto found = std::find_if(clips_.begin(), clips_.end(),
                                  [name](const Clip& clip) { return clip.Name == name; });
  if (found == clips_.end()) return nullptr;
  if (!on_thread_ && found->State == Progress::Waiting) {
    found->State = Progress::Making;
    // Called before the lock below is taken, since Make() locks the same non-recursive mutex.
    Make(*found);
  }
  std::unique_lock lock(mutex_);
  if (found->State == Progress::Waiting) {
    wanted_.push_back(static_cast<std::size_t>(found - clips_.begin()));
  }
  made_.wait(lock, [&found] { return found->State == Progress::Made; });
  return &*found;
}

std::size_t MixerAudioDevice::ClipCount() {
  // Without a thread this loop makes everything; with one it ends at once and the wait below does
  // the work.
  while (MakeAhead()) {
  }
  std::unique_lock lock(mutex_);
  made_.wait(lock, [this] {
    return std::all_of(clips_.begin(), clips_.end(),
                       [](const Clip& clip) { return clip.State == Progress::Made; });
  });
  return static_cast<std::size_t>(std::count_if(clips_.begin(), clips_.end(), [](const Clip& clip) {
    return !clip.Samples.Samples.empty();
  }));
}

std::span<const int16_t> MixerAudioDevice::Samples(std::string_view name) {
  const Clip* clip = MadeClip(name);
  if (clip == nullptr) return {};
  return clip->Samples.Samples;
}

engine::VoiceId MixerAudioDevice::Play(const engine::AudioClip& clip, float volume, bool loop) {
  if (clip.IsEmpty()) return engine::kNoVoice;
  Clip* made = MadeClip(clip.Name);
  if (made != nullptr && made->Chunk == nullptr && !made->Samples.Samples.empty()) {
    std::vector<int16_t>& samples = made->Samples.Samples;
    // SDL_mixer does not copy these samples, so the vector must stay unchanged while the chunk
    // exists. The length is in bytes: 1000 samples give 2000.
    made->Chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(samples.data()),
                                    static_cast<Uint32>(samples.size() * sizeof(int16_t)));
  }
  if (made == nullptr || made->Chunk == nullptr) {
    if (unknown_reported_.insert(clip.Name).second) {
      log_.Log("no sound for the clip \"" + clip.Name + "\"");
    }
    return engine::kNoVoice;
  }
  // The first free channel, as SDL_mixer would pick it, but given its level before it starts:
  // a level set after the start could let the mixer play the voice's first samples at the
  // level of the voice the channel had before.
  const int channel = FreeChannel();
  if (channel < 0) return engine::kNoVoice;  // every channel is busy
  Mix_Volume(channel, engine::MixerLevel(volume));
  if (Mix_PlayChannel(channel, made->Chunk, loop ? -1 : 0) != channel) return engine::kNoVoice;
  const auto index = static_cast<std::size_t>(channel);
  ++generations_[index];
  // Channel 2 at generation 5 gives 5 x 256 + 3 = 1283. Storing the channel plus one keeps the low
  // byte from being 0.
  return (generations_[index] << 8) | static_cast<uint32_t>(channel + 1);
}

int MixerAudioDevice::FreeChannel() {
  for (int channel = 0; channel < kChannels; ++channel) {
    if (Mix_Playing(channel) == 0) return channel;
  }
  return -1;
}

int MixerAudioDevice::ChannelOf(engine::VoiceId voice) const {
  // 1283 gives back channel 2 and generation 5; a low byte of 0 becomes -1 and is refused.
  const int channel = static_cast<int>(voice & 0xffu) - 1;
  if (channel < 0 || channel >= kChannels) return -1;
  return generations_[static_cast<std::size_t>(channel)] == (voice >> 8) ? channel : -1;
}

void MixerAudioDevice::Stop(engine::VoiceId voice) {
  if (const int channel = ChannelOf(voice); channel >= 0) Mix_HaltChannel(channel);
}

void MixerAudioDevice::SetVolume(engine::VoiceId voice, float volume) {
  if (const int channel = ChannelOf(voice); channel >= 0)
    Mix_Volume(channel, engine::MixerLevel(volume));
}

bool MixerAudioDevice::IsPlaying(engine::VoiceId voice) const {
  const int channel = ChannelOf(voice);
  // Both tests are needed: an id still matches its channel after the sound ends, until another
  // voice starts there.
  return channel >= 0 && Mix_Playing(channel) != 0;
}

}  // namespace sdl
