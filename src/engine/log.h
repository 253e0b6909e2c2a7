// The debug log: one line per call, for the developer, never shown to the player.
//
// Two kinds of line: Log() for what the player's machine did or could not do, which a program
// always writes; Debug() for the game's own notes of how play went (the ad bonus's prize), which
// a program writes only when asked (the game's --verbose). A log that keeps no such difference
// takes a debug line as any other.
//
// The game writes to it only on the advertisement path; the engine writes a line whenever it
// recovers from something on the player's machine (a corrupt save file, a failed commit) so that
// nothing is silently lost; the desktop's backend (sdl/) says what it could not do: a picture,
// a font or a sound it has not got or could not make, a link the desktop cannot open (that one
// from a worker thread, so an implementation takes lines from any thread). Implementations
// never throw and never block for long. The program's own (app/program_log.h) writes each line
// to standard error in the game's voice, "boothill: ", the one place that prefix is written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class DebugLog {
 public:
  virtual ~DebugLog() = default;
  virtual void Log(std::string_view line) = 0;
  virtual void Debug(std::string_view line) { Log(line); }
};

// Keeps every line, for tests to read.
class RecordingLog final : public DebugLog {
 public:
  void Log(std::string_view line) override { Lines.emplace_back(line); }
  bool Contains(std::string_view fragment) const;

  std::vector<std::string> Lines;
};

}  // namespace engine
