#include "sdl/mixer_audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace sdl {
namespace {

int MixerVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

bool NoSoundDeviceHere() {
#ifdef __linux__
  if (std::getenv("SDL_AUDIODRIVER") != nullptr || std::getenv("PULSE_SERVER") != nullptr) {
    return false;
  }
  std::error_code ignored;
  if (std::filesystem::exists("/dev/snd", ignored)) return false;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr) return true;
  const std::filesystem::path folder(runtime);
  return !std::filesystem::exists(folder / "pulse" / "native", ignored) &&
         !std::filesystem::exists(folder / "pipewire-0", ignored);
#else
  return false;
#endif
}

std::unique_ptr<MixerAudioDevice> MixerAudioDevice::Open(std::string& error) {
  if (Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
    error = Mix_GetError();
    return nullptr;
  }
  Mix_AllocateChannels(kChannels);
  auto device = std::make_unique<MixerAudioDevice>();
  for (const std::string_view name : ClipNames()) {
    std::optional<Pcm> pcm = SynthesizeClip(name);
    if (!pcm || pcm->Samples.empty()) continue;
    Clip& clip = device->clips_[std::string(name)];
    clip.Samples = std::move(*pcm);
    clip.Chunk =
        Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(clip.Samples.Samples.data()),
                          static_cast<Uint32>(clip.Samples.Samples.size() * sizeof(int16_t)));
  }
  return device;
}

MixerAudioDevice::~MixerAudioDevice() {
  Mix_HaltChannel(-1);
  for (auto& [name, clip] : clips_) Mix_FreeChunk(clip.Chunk);
  Mix_CloseAudio();
}

engine::VoiceId MixerAudioDevice::Play(const engine::AudioClip& clip, float volume, bool loop) {
  if (clip.IsEmpty()) return engine::kNoVoice;
  const auto found = clips_.find(clip.Name);
  if (found == clips_.end() || found->second.Chunk == nullptr) {
    if (unknown_reported_.insert(clip.Name).second) {
      std::fprintf(stderr, "boothill: no sound for the clip \"%s\"\n", clip.Name.c_str());
    }
    return engine::kNoVoice;
  }
  const int channel = Mix_PlayChannel(-1, found->second.Chunk, loop ? -1 : 0);
  if (channel < 0 || channel >= kChannels) return engine::kNoVoice;  // every channel is busy
  Mix_Volume(channel, MixerVolume(volume));
  const auto index = static_cast<std::size_t>(channel);
  ++generations_[index];
  return (generations_[index] << 8) | static_cast<uint32_t>(channel + 1);
}

int MixerAudioDevice::ChannelOf(engine::VoiceId voice) const {
  const int channel = static_cast<int>(voice & 0xffu) - 1;
  if (channel < 0 || channel >= kChannels) return -1;
  return generations_[static_cast<std::size_t>(channel)] == (voice >> 8) ? channel : -1;
}

void MixerAudioDevice::Stop(engine::VoiceId voice) {
  if (const int channel = ChannelOf(voice); channel >= 0) Mix_HaltChannel(channel);
}

void MixerAudioDevice::SetVolume(engine::VoiceId voice, float volume) {
  if (const int channel = ChannelOf(voice); channel >= 0) Mix_Volume(channel, MixerVolume(volume));
}

bool MixerAudioDevice::IsPlaying(engine::VoiceId voice) const {
  const int channel = ChannelOf(voice);
  return channel >= 0 && Mix_Playing(channel) != 0;
}

}  // namespace sdl
