// The game's sounds, synthesised from short recipes at start-up: no sound files ship.
//
// Rules it keeps:
// - ClipNames() lists every clip the bank makes, in a stable order; the names are the ones the
//   scenes play. SynthesizeClip() gives std::nullopt for any other name.
// - A clip is stereo at kSampleRate, bit-identical on every run, its peak a few dB below full
//   scale. One-shots start and end at silence; loops (music, the spinning reels) last a whole
//   number of beats and their end flows into their start.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "engine/audio.h"
#include "sounds/synth.h"

namespace sounds {

// Every clip name the bank can make, in a stable order.
std::span<const std::string_view> ClipNames();

// Synthesises the named clip; std::nullopt for a name the bank does not know.
std::optional<Pcm> SynthesizeClip(std::string_view name);

// The bank as the engine's audio devices take it; it lives as long as the process.
const engine::ClipBank& Bank();

}  // namespace sounds
