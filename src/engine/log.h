// The debug log: one line per call, for the developer, never shown to the player.
//
// The game writes to it only on the advertisement path; the engine writes a line whenever it
// recovers from something on the player's machine (a corrupt save file, a failed commit) so that
// nothing is silently lost. Implementations never throw and never block for long. The program's
// own (app/game_app.cpp) writes each line to standard error in the game's voice, "boothill: ".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class DebugLog {
 public:
  virtual ~DebugLog() = default;
  virtual void Log(std::string_view line) = 0;
};

// Keeps every line, for tests to read.
class RecordingLog final : public DebugLog {
 public:
  void Log(std::string_view line) override { Lines.emplace_back(line); }
  bool Contains(std::string_view fragment) const;

  std::vector<std::string> Lines;
};

}  // namespace engine
