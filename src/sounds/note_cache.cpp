// The note cache the tunes play through: each (note, length) is synthesised once, at its first
// use, and placed in the mix as often as it sounds.
//
// Rules it keeps (instruments.h): a cached take is the very take the instrument makes, so
// playing through the cache sounds exactly as playing each note afresh.
#include "sounds/instruments.h"

namespace sounds {

void NoteCache::Play(double start, double seconds, int midi, synth::Placement where) {
  const int frames = At(seconds);
  auto [slot, inserted] = takes_.try_emplace({midi, frames});
  if (inserted) slot->second = make_(static_cast<float>(midi), frames);
  mix_.AddTake(At(start), slot->second, where);
}

}  // namespace sounds
