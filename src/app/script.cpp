// Reading automation scripts into steps, and playing the steps frame by frame.
//
// The parser is strict on purpose: a script that means something other than what it says
// would make a demo or a check pass for the wrong reason, so every doubtful line is an error.
#include "app/script.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "app/command_line.h"
#include "engine/check.h"
#include "engine/decimal_text.h"

namespace app {
namespace {

constexpr double kMaxWaitSeconds = 3600.0;
// Keeps llround in range whatever frame time a caller passes; no run lasts this long anyway.
constexpr double kMostFramesToWait = 1e15;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kReadChunk = 64 * 1024;
constexpr std::size_t kMostBytesQuoted = 200;
static_assert(kMaxScriptBytes == 1024 * 1024, "the refusal's message says 1 MiB");

// A file descriptor, closed when it goes.
class OpenFile {
 public:
  // Takes over the descriptor, and accepts the -1 of a failed open so that the caller can test
  // Get() afterwards.
  explicit OpenFile(int fd) : fd_(fd) {}
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (fd_ >= 0) close(fd_);
  }
  int Get() const { return fd_; }

 private:
  int fd_;
};

bool IsBlank(char c) {
  // '\r' is in the list so that scripts with Windows line ends read the same; '\n' is not, because
  // ParseScript splits on it first.
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A '#' opening the line or following whitespace starts a comment; one inside a word does not.
std::string_view StripComment(std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i) {
    // "click A#1 # go" is cut to "click A#1 ". Testing i == 0 first keeps line[i - 1] inside the
    // line.
    if (line[i] == '#' && (i == 0 || IsBlank(line[i - 1]))) return line.substr(0, i);
  }
  return line;
}

struct WordAndRest {
  std::string_view Word;
  std::string_view Rest;  // trimmed
};

// Expects trimmed text.
WordAndRest SplitFirstWord(std::string_view text) {
  size_t end = 0;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  // "tap 10 20" gives "tap" and "10 20"; empty text gives two empty views.
  return {text.substr(0, end), Trim(text.substr(end))};
}

bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

// What a script line holds, quoted as the command line's complaints quote what was typed
// (control characters and bytes that are not UTF-8 written out), and no more than its first
// kMostBytesQuoted bytes: a line can be most of a megabyte, and the complaint stays short. The
// cut never falls inside a character, and says how long the whole was.
std::string Cited(std::string_view text) {
  if (text.size() <= kMostBytesQuoted) return Quoted(text);
  std::size_t cut = kMostBytesQuoted;
  for (int backed = 0; backed < 3 && IsContinuationByte(text[cut]); ++backed) --cut;
  return Quoted(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes in all)";
}

std::string CitedOrNothing(std::string_view text) {
  return text.empty() ? std::string("nothing") : Cited(text);
}

std::string Located(std::string_view source, int line, std::string_view message) {
  return std::string(source) + ":" + std::to_string(line) + ": " + std::string(message);
}

// Plain decimals only ("1.5", "-3", ".25"): no exponents, no infinities.
std::optional<double> ParseDecimal(std::string_view text) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = engine::FromChars(text.data(), end, value, std::chars_format::fixed);
  if (text.empty() || error != std::errc{} || stop != end || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::optional<float> ParseCoordinate(std::string_view text) {
  const auto value = ParseDecimal(text);
  // Checked before the cast, since converting a double outside the range of float is undefined.
  if (!value || std::abs(*value) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(*value);
}

bool EndsWithPng(std::string_view path) {
  constexpr std::string_view kExtension = ".png";
  // A bare ".png" is refused: something has to stand before the extension.
  if (path.size() <= kExtension.size()) return false;
  const std::string_view tail = path.substr(path.size() - kExtension.size());
  return std::equal(tail.begin(), tail.end(), kExtension.begin(), [](char a, char b) {
    // Only a is lowered, so kExtension must stay in small letters; "A.PNG" passes.
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  });
}

// Each reads a command's arguments into the step; returns what was wrong, empty when nothing.
using ParseArguments = std::string (*)(std::string_view arguments, ScriptStep& step);

std::string ParseWait(std::string_view arguments, ScriptStep& step) {
  const auto seconds = ParseDecimal(arguments);
  if (!seconds) return "wait expects a number of seconds, got " + CitedOrNothing(arguments);
  if (*seconds < 0.0 || *seconds > kMaxWaitSeconds) {
    return "wait expects 0 to 3600 seconds, got " + Cited(arguments);
  }
  step.Seconds = *seconds;
  return {};
}

std::string ParseClick(std::string_view arguments, ScriptStep& step) {
  if (arguments.empty()) return "click expects an object name, got nothing";
  // Everything after the command is the name, inner spaces included, so "click Title Screen" looks
  // for one object.
  step.Text = arguments;
  return {};
}

std::string ParseTap(std::string_view arguments, ScriptStep& step) {
  const WordAndRest first = SplitFirstWord(arguments);
  const WordAndRest second = SplitFirstWord(first.Rest);
  const auto x = ParseCoordinate(first.Word);
  const auto y = ParseCoordinate(second.Word);
  if (!x || !y || !second.Rest.empty()) {
    return "tap expects two numbers X Y, got " + CitedOrNothing(arguments);
  }
  step.Point = {*x, *y};
  return {};
}

std::string ParseScreenshot(std::string_view arguments, ScriptStep& step) {
  if (!EndsWithPng(arguments)) {
    return "screenshot expects a file name ending in .png, got " + CitedOrNothing(arguments);
  }
  step.Text = arguments;
  return {};
}

// Three reel positions, each a whole number from 0 to 25.
std::string ParseStops(std::string_view arguments, ScriptStep& step) {
  std::string_view rest = arguments;
  for (int& stop : step.Stops) {
    const WordAndRest word = SplitFirstWord(rest);
    const char* end = word.Word.data() + word.Word.size();
    const auto [stopped, error] = std::from_chars(word.Word.data(), end, stop);
    if (word.Word.empty() || error != std::errc{} || stopped != end || stop < 0 || stop > 25) {
      return "stops expects three reel positions from 0 to 25, got " + CitedOrNothing(arguments);
    }
    rest = word.Rest;
  }
  if (!rest.empty()) {
    return "stops expects three reel positions from 0 to 25, got " + CitedOrNothing(arguments);
  }
  return {};
}

std::string ParseKey(std::string_view arguments, ScriptStep& step) {
  const std::optional<GameKey> key = GameKeyNamed(arguments);
  if (!key) {
    return "key expects space, enter, up, down or escape, got " + CitedOrNothing(arguments);
  }
  step.Key = *key;
  return {};
}

std::string ParseQuit(std::string_view arguments, ScriptStep&) {
  if (!arguments.empty()) return "quit takes nothing after it, got " + Cited(arguments);
  return {};
}

struct Command {
  std::string_view Word;
  ScriptStep::Kind What;
  ParseArguments Parse;
};

// Command words match exactly, in small letters. A new command also has to be added to the message
// at the end of ParseLine and to the switch in Perform.
constexpr std::array kCommands = {
    Command{"wait", ScriptStep::Kind::Wait, ParseWait},
    Command{"click", ScriptStep::Kind::Click, ParseClick},
    Command{"tap", ScriptStep::Kind::Tap, ParseTap},
    Command{"screenshot", ScriptStep::Kind::Screenshot, ParseScreenshot},
    Command{"stops", ScriptStep::Kind::Stops, ParseStops},
    Command{"key", ScriptStep::Kind::Key, ParseKey},
    Command{"quit", ScriptStep::Kind::Quit, ParseQuit},
};

// Expects a trimmed line without its comment.
std::string ParseLine(std::string_view line, ScriptStep& step) {
  const WordAndRest command = SplitFirstWord(line);
  for (const Command& known : kCommands) {
    if (known.Word != command.Word) continue;
    step.What = known.What;
    return known.Parse(command.Rest, step);
  }
  return "unknown command " + Cited(command.Word) +
         " (expected wait, click, tap, screenshot, stops, key or quit)";
}

ScriptParse Failed(std::string error) {
  return {std::nullopt, std::move(error)};
}

}  // namespace

ScriptParse ParseScript(std::string_view text, std::string_view source_name) {
  // Left in place, the mark would stick to the first word and make it an unknown command.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  Script script{std::string(source_name), {}};
  int line_number = 0;
  // The last line may lack a line break: min() turns "not found" into the end of the text, and
  // start then passes the size and ends the loop. Text that ends in '\n' yields one more empty
  // line, which is skipped.
  for (size_t start = 0; start <= text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = Trim(StripComment(text.substr(start, end - start)));
    start = end + 1;
    // Counts blank and comment lines as well, so the number agrees with what an editor shows.
    ++line_number;
    if (line.empty()) continue;
    ScriptStep step;
    step.Line = line_number;
    if (const std::string wrong = ParseLine(line, step); !wrong.empty()) {
      return Failed(Located(source_name, line_number, wrong));
    }
    script.Steps.push_back(std::move(step));
  }
  return {std::move(script), {}};
}

ScriptParse LoadScript(const std::string& path) {
  const OpenFile file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0) {
    const int why = errno;
    if (why == ENOENT) return Failed(path + ": no such script file");
    return Failed(path + ": cannot open the script file: " + std::strerror(why));
  }
  // Read in chunks, one byte past the limit at most, so a file of any size (or one that never
  // ends) costs no more than the largest script allowed.
  std::string text;
  for (;;) {
    const std::size_t had = text.size();
    // At exactly the limit, had is 1048576 and one more byte is asked for, which tells a full
    // script from one too large. wanted is never 0, so a read of 0 bytes can only mean the end.
    const std::size_t wanted = std::min(kReadChunk, kMaxScriptBytes + 1 - had);
    text.resize(had + wanted);
    const ssize_t got = read(file.Get(), text.data() + had, wanted);
    if (got < 0) {
      const int why = errno;
      text.resize(had);
      if (why == EINTR) continue;
      // A folder opens as a file would; only reading it says what it is.
      if (why == EISDIR) return Failed(path + ": is a folder, not a script file");
      return Failed(path + ": cannot read the script file: " + std::strerror(why));
    }
    // A read may bring less than was asked for; the unused tail is cut off so its zero bytes do
    // not get into the script.
    text.resize(had + static_cast<std::size_t>(got));
    if (got == 0) break;
    if (text.size() > kMaxScriptBytes) {
      return Failed(path + ": is larger than 1 MiB, too large for a script");
    }
  }
  return ParseScript(text, path);
}

ScriptRunner::ScriptRunner(Script script, ScreenshotHandler screenshot, StopsHandler stops)
    : script_(std::move(script)), screenshot_(std::move(screenshot)), stops_(std::move(stops)) {}

ScriptRunner::Status ScriptRunner::BeforeFrame(engine::World& world, double frame_seconds) {
  engine::Check(frame_seconds > 0.0, "ScriptRunner: a frame must take some time");
  // Once finished or failed, the runner stays so, and further calls perform nothing.
  if (status_ != Status::Running) return status_;
  bool performed_any = false;
  // Steps with no wait between them all happen before the same frame. A wait that rounds to zero
  // frames does not end the loop.
  while (frames_left_to_wait_ == 0) {
    if (next_step_ == script_.Steps.size()) {
      // The frame after the last steps still runs, so the taps they queued land.
      if (!performed_any) status_ = Status::Finished;
      return status_;
    }
    performed_any = true;
    // next_step_ moves on before Perform runs, so a quit can set it to the end without being
    // overwritten.
    if (!Perform(script_.Steps[next_step_++], world, frame_seconds)) return status_;
  }
  --frames_left_to_wait_;  // the coming frame is one of those the wait lets pass
  return status_;
}

bool ScriptRunner::Perform(const ScriptStep& step, engine::World& world, double frame_seconds) {
  switch (step.What) {
    case ScriptStep::Kind::Wait:
      // Rounds to the nearest frame: at 1/60 s a wait of 0.1 gives 6 frames, and one of 0.004
      // gives 0.24, so none. The division relies on BeforeFrame's check that frame_seconds is
      // above zero.
      frames_left_to_wait_ =
          std::llround(std::min(step.Seconds / frame_seconds, kMostFramesToWait));
      return true;
    case ScriptStep::Kind::Click:
      return Click(step, world);
    case ScriptStep::Kind::Tap:
      world.Input().QueueTap(step.Point);
      return true;
    case ScriptStep::Kind::Screenshot:
      return Screenshot(step);
    case ScriptStep::Kind::Stops:
      return Stops(step);
    case ScriptStep::Kind::Key:
      return Key(step, world);
    case ScriptStep::Kind::Quit:
      // Ends like a script that has run out of steps: the coming frame still runs and the next
      // call reports Finished.
      next_step_ = script_.Steps.size();
      return true;
  }
  return true;
}

bool ScriptRunner::Click(const ScriptStep& step, engine::World& world) {
  const engine::GameObject* target = world.Find(step.Text);
  if (target == nullptr) {
    return Fail(step, kClickFailedExitCode,
                "click: no object named " + Cited(step.Text) + " in the scene");
  }
  if (!target->ActiveInHierarchy()) {
    return Fail(step, kClickFailedExitCode, "click: object " + Cited(step.Text) + " is hidden");
  }
  world.Input().QueueTap(target->WorldPosition());
  return true;
}

bool ScriptRunner::Screenshot(const ScriptStep& step) {
  std::string why;
  if (!screenshot_) {
    why = "this run has no screen to capture";
  } else if (screenshot_(step.Text, why)) {
    return true;
  }
  if (why.empty()) why = "it could not be written";
  return Fail(step, kScreenshotFailedExitCode, "screenshot " + Cited(step.Text) + ": " + why);
}

bool ScriptRunner::Stops(const ScriptStep& step) {
  std::string why;
  if (!stops_) {
    why = "this run has no slot machine";
  } else if (stops_(step.Stops, why)) {
    return true;
  }
  if (why.empty()) why = "there is no slot machine in the scene";
  // Shares the exit code of a failed click.
  return Fail(step, kClickFailedExitCode, "stops: " + why);
}

bool ScriptRunner::Key(const ScriptStep& step, engine::World& world) {
  if (PressKey(world, step.Key) != KeyOutcome::Quit) return true;
  // The player closed the game: no frame follows, as none follows closing the window.
  next_step_ = script_.Steps.size();
  status_ = Status::Finished;
  return false;
}

bool ScriptRunner::Fail(const ScriptStep& step, int exit_code, const std::string& message) {
  // Setting the status and returning false belong together: callers pass the false on, and
  // BeforeFrame then returns Failed without touching a later step.
  status_ = Status::Failed;
  exit_code_ = exit_code;
  error_ = Located(script_.Source, step.Line, message);
  return false;
}

}  // namespace app
