// The program's voice on standard error: every line the game writes there starts "boothill: ",
// so a player (or a test) can tell the game's lines from anything else. A message of several
// lines is prefixed on each. The engine's debug log (engine/log.h), and through it the desktop's
// backend, and SDL's own log lines (warnings it raises while starting a driver) all come here,
// so the prefix lives in this one place.
#pragma once

#include <string_view>

#include "engine/log.h"

namespace app {

// Writes the message, each of its lines prefixed; a last newline ends it and adds no line. Safe
// from any thread: each line is one write of its own.
void Say(std::string_view text);

// The engine's debug log, in the same voice.
// Its debug lines are written only when the run asked for them (--verbose).
class ProgramLog final : public engine::DebugLog {
 public:
  void Log(std::string_view line) override { Say(line); }
  void Debug(std::string_view line) override {
    if (verbose_) Say(line);
  }
  void SetVerbose(bool verbose) { verbose_ = verbose; }

 private:
  bool verbose_ = false;
};

// Sends SDL's log lines here, each as "SDL: <its message>". Call once SDL's hints are set,
// before it starts its video.
void SayWhatSdlLogs();

}  // namespace app
