// Automation scripts: a text file of commands that plays the game as a player would, for demos,
// screenshots and checks that need the real program.
//
// One command a line; blank lines and lines starting with '#' are skipped, and a '#' after
// whitespace starts a trailing comment (so "Button#2" stays a name):
//   wait SECONDS        let game time pass (0 to 3600, decimals allowed)
//   click OBJECT-NAME   tap the centre of the named object (the rest of the line, spaces too)
//   tap X Y             tap a point of the design space, in world units
//   screenshot FILE.png write what is on screen to FILE.png
//   stops A B C         the next spin stops its reels at positions A, B and C (0 to 25), after
//                       its normal moves and without drawing its stops
//   key NAME            press a key as a player would: space, enter, up, down or escape
//                       (keyboard.h says what each does)
//   quit                end the run
//
// Rules it keeps:
// - The whole file is parsed before anything runs, so a typo on the last line costs nothing.
// - Every complaint starts "FILE:LINE: ", as compilers do, so editors can jump to it.
// - What the script said is quoted in a complaint as the command line's are (command_line.h:
//   control characters and bytes that are not UTF-8 written out), cut after its first 200
//   bytes, so a complaint is one short line of plain text whatever the file holds.
// - Clicks go through the world's pointer input, the path a real touch takes, and land in the
//   next World::Frame; a click on a missing or hidden object fails the run (exit code 3)
//   rather than tapping empty screen.
// - Keys go through the same path as the desktop's keyboard; one that reaches nothing is no
//   fault (Escape during a spin is meant to do nothing), and one that closes the application
//   ends the run at once, as closing the window would.
// - Waits count frames, not clock time, so a run plays the same on any machine.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/keyboard.h"
#include "engine/math.h"
#include "engine/world.h"

namespace app {

struct ScriptStep {
  enum class Kind { Wait, Click, Tap, Screenshot, Stops, Key, Quit };
  Kind What = Kind::Wait;
  int Line = 0;
  double Seconds = 0.0;
  std::string Text;  // the object name or the file path
  engine::Vec2 Point{};
  std::array<int, 3> Stops{};
  GameKey Key = GameKey::Space;
};

struct Script {
  std::string Source;  // the file name, for messages
  std::vector<ScriptStep> Steps;
};

// Exactly one of the two is set.
struct ScriptParse {
  std::optional<Script> Parsed;
  std::string Error;
};

// The longest script file read. Scripts are a few dozen lines; anything this long is not one
// (a device, a FIFO that never ends, the wrong file), and is refused before more of it is read.
inline constexpr std::size_t kMaxScriptBytes = std::size_t{1} << 20;

ScriptParse ParseScript(std::string_view text, std::string_view source_name);
// A file that is missing, cannot be read or is longer than kMaxScriptBytes is an Error too,
// which names the file.
ScriptParse LoadScript(const std::string& path);

class ScriptRunner {
 public:
  // Writes the current screen to a PNG file; returns false with a message when it could not.
  using ScreenshotHandler = std::function<bool(const std::string& path, std::string& error)>;
  // Sets the stops of the next spin; returns false with a message when there is no machine.
  using StopsHandler = std::function<bool(const std::array<int, 3>& stops, std::string& error)>;
  enum class Status { Running, Finished, Failed };

  static constexpr int kScreenshotFailedExitCode = 1;
  static constexpr int kClickFailedExitCode = 3;

  ScriptRunner(Script script, ScreenshotHandler screenshot, StopsHandler stops = {});

  // Call once before each frame of `frame_seconds` (which must be more than zero): performs
  // every step that is due, in order, until a wait starts or the script ends. A wait of S
  // seconds lets llround(S / frame_seconds) frames pass before the following step.
  // Finished comes on the first call with nothing left to do (after the last step or a quit),
  // so the frame after the last steps still runs and their taps land: stop the run as soon as
  // this is not Running. Failed comes on the call whose step failed, and Finished on the call
  // whose key closed the application.
  Status BeforeFrame(engine::World& world, double frame_seconds);

  Status CurrentStatus() const { return status_; }
  const std::string& Error() const { return error_; }  // set when Failed
  int ExitCode() const { return exit_code_; }          // 0, or one of the codes above

 private:
  // Returns false when the step ended the run (status_ says how).
  bool Perform(const ScriptStep& step, engine::World& world, double frame_seconds);
  bool Click(const ScriptStep& step, engine::World& world);
  bool Screenshot(const ScriptStep& step);
  bool Stops(const ScriptStep& step);
  bool Key(const ScriptStep& step, engine::World& world);
  bool Fail(const ScriptStep& step, int exit_code, const std::string& message);

  Script script_;
  ScreenshotHandler screenshot_;
  StopsHandler stops_;
  size_t next_step_ = 0;
  int64_t frames_left_to_wait_ = 0;
  Status status_ = Status::Running;
  std::string error_;
  int exit_code_ = 0;
};

}  // namespace app
