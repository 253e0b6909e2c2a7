/*
 * Gives each player one main voice and a list of layered one-shots, and keeps a record of what the
 * test device was asked to play. Players hold the voice ids the device returns and use them for
 * later stops, and for volume changes to the main voice. Stop ends the main voice alone, while
 * hiding the player goes through StopAll and ends both kinds.
 */
#include "engine/audio.h"

#include <algorithm>

#include "engine/world.h"

namespace engine {

// ---- RecordingAudioDevice -------------------------------------------------------------

VoiceId RecordingAudioDevice::Play(const AudioClip& clip, float volume, bool loop) {
  // An id is the entry's position plus one, so the first voice is 1 and kNoVoice stays free.
  // FindVoice relies on this, so entries must not be removed or reordered.
  const auto voice = static_cast<VoiceId>(History.size() + 1);
  History.push_back({voice, clip.Name, volume, loop, false});
  return voice;
}

void RecordingAudioDevice::Stop(VoiceId voice) {
  if (Played* played = FindVoice(voice)) played->Stopped = true;
}

void RecordingAudioDevice::SetVolume(VoiceId voice, float volume) {
  if (Played* played = FindVoice(voice)) played->Volume = volume;
}

bool RecordingAudioDevice::IsPlaying(VoiceId voice) const {
  const Played* played = FindVoice(voice);
  return played != nullptr && !played->Stopped;
}

void RecordingAudioDevice::FinishOneShots() {
  // Resumes where the last call ended, so each entry is visited once however long the history
  // grows.
  for (; finished_upto_ < History.size(); ++finished_upto_) {
    if (!History[finished_upto_].Loop) History[finished_upto_].Stopped = true;
  }
}

int RecordingAudioDevice::PlayCount(std::string_view clip) const {
  return static_cast<int>(std::count_if(History.begin(), History.end(),
                                        [&](const Played& p) { return p.Clip == clip; }));
}

bool RecordingAudioDevice::IsSounding(std::string_view clip) const {
  return std::any_of(History.begin(), History.end(),
                     [&](const Played& p) { return p.Clip == clip && !p.Stopped; });
}

RecordingAudioDevice::Played* RecordingAudioDevice::FindVoice(VoiceId voice) {
  if (voice == kNoVoice || voice > History.size()) return nullptr;
  return &History[voice - 1];
}

const RecordingAudioDevice::Played* RecordingAudioDevice::FindVoice(VoiceId voice) const {
  if (voice == kNoVoice || voice > History.size()) return nullptr;
  return &History[voice - 1];
}

// ---- AudioPlayer -----------------------------------------------------------------------

void AudioPlayer::Play() {
  AudioDevice& device = GetWorld().Audio();
  // The old voice is stopped even if nothing new may start, so Play with an empty clip leaves
  // silence.
  if (voice_ != kNoVoice) device.Stop(voice_);
  voice_ = kNoVoice;
  if (Clip.IsEmpty() || !Owner().ActiveInHierarchy() || !Owner().IsAlive()) return;
  voice_ = device.Play(Clip, volume_, Loop);
}

void AudioPlayer::Stop() {
  if (voice_ == kNoVoice) return;
  GetWorld().Audio().Stop(voice_);
  voice_ = kNoVoice;
}

void AudioPlayer::PlayOneShot(const AudioClip& clip, float volume) {
  if (clip.IsEmpty() || !Owner().ActiveInHierarchy() || !Owner().IsAlive()) return;
  // Ended voices are dropped before another is added, which keeps the list short.
  ForgetFinishedShots();
  const VoiceId voice = GetWorld().Audio().Play(clip, volume, false);
  if (voice != kNoVoice) one_shots_.push_back(voice);
}

void AudioPlayer::SetVolume(float volume) {
  // Kept for the next Play too; one-shots keep the volume they were started with.
  volume_ = volume;
  if (voice_ != kNoVoice) GetWorld().Audio().SetVolume(voice_, volume);
}

bool AudioPlayer::IsPlaying() const {
  return voice_ != kNoVoice && GetWorld().Audio().IsPlaying(voice_);
}

void AudioPlayer::StopAll() {
  Stop();
  AudioDevice& device = GetWorld().Audio();
  for (VoiceId voice : one_shots_) device.Stop(voice);
  one_shots_.clear();
}

void AudioPlayer::ForgetFinishedShots() {
  const AudioDevice& device = GetWorld().Audio();
  std::erase_if(one_shots_, [&](VoiceId voice) { return !device.IsPlaying(voice); });
}

}  // namespace engine
