/*
 * Takes the player from its own object at Start; without one, Update does nothing.
 */
#include "screens/background_sound.h"

#include "state/global_vars.h"

namespace game {

void BackgroundSound::Start() {
  SoundPlayer = GetComponent<engine::AudioPlayer>();
}

void BackgroundSound::Update() {
  if (SoundPlayer) SoundPlayer->SetVolume(GlobalVars::Get().MusicVolume * 0.5f);
}

}  // namespace game
