/*
 * Renders the sound a game asks for into 16-bit stereo samples in memory and measures how loud the
 * sum gets. Play puts a clip on a free channel, and AdvanceTo mixes the channels block by block up
 * to a given time, metering each block before the next overwrites it. A change made between two
 * advances is heard from the frame rendered so far. The relay drives this from a recording: once
 * per call it renders up to the given time, then copies over the stops, volume changes and new
 * voices.
 */
#include "mixing_device.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>

namespace game::fixture {
namespace {

constexpr int kMax = std::numeric_limits<int16_t>::max();
constexpr int kMin = std::numeric_limits<int16_t>::min();

// SDL_MixAudioFormat for signed 16-bit samples: the source scaled by the level (C's division,
// toward zero), added to what is there, saturating.
void AddScaled(const int16_t* from, std::size_t count, int level, int16_t* into) {
  for (std::size_t i = 0; i < count; ++i) {
    const int scaled = from[i] * level / engine::kMixerFullLevel;
    // Clamping at each add, not once at the end, makes the result depend on channel order.
    into[i] = static_cast<int16_t>(std::clamp(scaled + into[i], kMin, kMax));
  }
}

}  // namespace

engine::VoiceId MixingDevice::Play(const engine::AudioClip& clip, float volume, bool loop) {
  if (clip.IsEmpty()) return engine::kNoVoice;
  const std::vector<int16_t>* samples = Samples(clip.Name);
  if (samples == nullptr) return engine::kNoVoice;
  const auto free = std::find_if(channels_.begin(), channels_.end(),
                                 [](const Channel& channel) { return channel.Clip == nullptr; });
  if (free == channels_.end()) return engine::kNoVoice;
  free->Clip = samples;
  free->Position = 0;
  free->Level = engine::MixerLevel(volume);
  free->Loop = loop;
  // A new generation on each start makes ids from the channel's earlier voices stale. The id keeps
  // the channel plus one in its low byte: generation 3 on channel 0 gives 3 * 256 + 1 = 769. This
  // leaves room for at most 255 channels.
  ++free->Generation;
  const auto channel = static_cast<uint32_t>(free - channels_.begin());
  return (free->Generation << 8) | (channel + 1);
}

void MixingDevice::Stop(engine::VoiceId voice) {
  if (Channel* channel = ChannelOf(voice)) channel->Clip = nullptr;
}

void MixingDevice::SetVolume(engine::VoiceId voice, float volume) {
  if (Channel* channel = ChannelOf(voice)) channel->Level = engine::MixerLevel(volume);
}

bool MixingDevice::IsPlaying(engine::VoiceId voice) const {
  return IndexOf(voice).has_value();
}

void MixingDevice::AdvanceTo(double seconds) {
  // The target is rounded from the absolute time, so rounding errors don't add up over many calls.
  // A time already rendered does nothing.
  const auto target = static_cast<int64_t>(std::llround(seconds * engine::kSampleRate));
  while (rendered_frames_ < target) {
    const auto frames =
        static_cast<std::size_t>(std::min<int64_t>(target - rendered_frames_, kBlockFrames));
    RenderBlock(frames);
    rendered_frames_ += static_cast<int64_t>(frames);
  }
}

const std::vector<int16_t>* MixingDevice::Samples(const std::string& name) {
  if (const auto made = clips_.find(name); made != clips_.end()) {
    return made->second.empty() ? nullptr : &made->second;
  }
  std::optional<engine::Pcm> pcm = bank_.Make(name);
  // A name the bank can't make stays here as an empty entry, so it is asked for only once.
  // Channels keep pointers to these vectors, so entries must not move or be erased while playing.
  std::vector<int16_t>& samples = clips_[name];
  if (pcm) samples = std::move(pcm->Samples);
  return samples.empty() ? nullptr : &samples;
}

// A voice owns its channel while the channel plays and has not been given to another since.
std::optional<std::size_t> MixingDevice::IndexOf(engine::VoiceId voice) const {
  const auto index = static_cast<std::size_t>(voice & 0xffu);
  if (index == 0 || index > channels_.size()) return std::nullopt;
  const Channel& channel = channels_[index - 1];
  if (channel.Clip == nullptr || channel.Generation != (voice >> 8)) return std::nullopt;
  return index - 1;
}

MixingDevice::Channel* MixingDevice::ChannelOf(engine::VoiceId voice) {
  const std::optional<std::size_t> index = IndexOf(voice);
  return index ? &channels_[*index] : nullptr;
}

void MixingDevice::RenderBlock(std::size_t frames) {
  const std::size_t samples = 2 * frames;
  std::fill_n(block_.begin(), samples, int16_t{0});
  for (Channel& channel : channels_) {
    std::size_t done = 0;
    // One block may pass a loop's end several times: a 20-sample loop fills 50 samples as 20, 20
    // and 10, leaving Position at 10. An empty clip would loop forever here, but Play refuses
    // those.
    while (channel.Clip != nullptr && done < samples) {
      const std::size_t count = std::min(channel.Clip->size() - channel.Position, samples - done);
      AddScaled(channel.Clip->data() + channel.Position, count, channel.Level, &block_[done]);
      done += count;
      channel.Position += count;
      if (channel.Position < channel.Clip->size()) continue;
      channel.Position = 0;
      if (!channel.Loop) channel.Clip = nullptr;
    }
  }
  MeasureBlock(samples);
}

void MixingDevice::MeasureBlock(std::size_t samples) {
  for (std::size_t i = 0; i < samples; ++i) {
    // Widened to int because the magnitude of -32768 doesn't fit in 16 bits; it counts as full
    // scale too.
    const int magnitude = std::abs(int{block_[i]});
    if (magnitude >= kMax) {
      if (meter_.FullScaleSamples++ == 0) {
        meter_.FirstFullScale = static_cast<double>(meter_.Samples / 2) / engine::kSampleRate;
      }
    }
    if (magnitude > meter_.Peak) {
      meter_.Peak = magnitude;
      meter_.PeakSeconds = static_cast<double>(meter_.Samples / 2) / engine::kSampleRate;
    }
    ++meter_.Samples;
  }
}

// ---- RecordingRelay ----------------------------------------------------------------------

void RecordingRelay::Follow(double seconds) {
  // Rendering comes first, so the span up to `seconds` is mixed with the settings that held before
  // this call's changes.
  mix_.AdvanceTo(seconds);
  const auto& history = recording_.History;
  // Stops go before new voices, so that the channels they free can be taken below.
  for (Followed& voice : playing_) {
    const engine::RecordingAudioDevice::Played& played = history[voice.Index];
    if (played.Stopped) {
      mix_.Stop(voice.Voice);
    } else if (played.Volume != voice.Volume) {
      mix_.SetVolume(voice.Voice, played.Volume);
      voice.Volume = played.Volume;
    }
  }
  for (; seen_ < history.size(); ++seen_) {
    const engine::RecordingAudioDevice::Played& played = history[seen_];
    const engine::VoiceId voice = mix_.Play({played.Clip}, played.Volume, played.Loop);
    if (played.Stopped) mix_.Stop(voice);
    playing_.push_back({seen_, voice, played.Volume});
  }
  // A voice over (stopped, or a one-shot played out) hears nothing more.
  std::erase_if(playing_, [this](const Followed& voice) { return !mix_.IsPlaying(voice.Voice); });
}

}  // namespace game::fixture
