// The game program's command line: its options in our own words, read through the shared
// command line (app/command_line.h), which holds CLI11.
#include "app/options.h"

#include "app/command_line.h"

#include "state/scene_names.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace app {
namespace {

// Turns the desktop's argument list or a page's query string into the same Options value. One
// table of entries serves both: ParseOptions hands it to the shared ParseCommandLine, while
// ParseQuery splits the query itself and ApplyQueryPair looks its keys up there. The Apply
// functions share one contract: an empty result means the value was stored, and other text is the
// end of a complaint that begins with the option's name. A bad argument ends the desktop run, but
// after a bad query pair the next pairs are still read.
constexpr std::string_view kProgramName = "boothill";

constexpr int kMinWidth = 320;
constexpr int kMaxWidth = 7680;
constexpr int kMinHeight = 180;
constexpr int kMaxHeight = 4320;

std::string ApplySeed(const std::string& text, Options& values) {
  const auto seed = ParseWhole<uint64_t>(text);
  // The bound in the message is the largest uint64_t. Zero is a valid seed, so the test is on the
  // optional and not on the number.
  if (!seed) return "expects a whole number from 0 to 18446744073709551615, got " + Quoted(text);
  values.Seed = *seed;
  return {};
}

// A run of zero frames would end before it began, so counts start at one.
std::string ApplyFrameCount(const std::string& text, std::optional<int64_t>& count) {
  const auto frames = ParseWhole<int64_t>(text);
  if (!frames || *frames < 1)
    return "expects a whole number of frames, 1 or more, got " + Quoted(text);
  count = *frames;
  return {};
}

// Splits at the first 'x': in "1280x720" it stands at index 4, giving "1280" and "720". Without
// one both halves are nullopt, so a wrong shape and a number that does not parse share the first
// message.
std::string ApplySize(const std::string& text, Options& values) {
  const size_t cross = text.find('x');
  const std::string_view whole = text;
  const auto width =
      cross == std::string::npos ? std::nullopt : ParseWhole<int>(whole.substr(0, cross));
  const auto height =
      cross == std::string::npos ? std::nullopt : ParseWhole<int>(whole.substr(cross + 1));
  if (!width || !height) return "expects WIDTHxHEIGHT such as 1280x720, got " + Quoted(text);
  if (*width < kMinWidth || *width > kMaxWidth) {
    return "expects a width from 320 to 7680 pixels, got " + std::to_string(*width);
  }
  if (*height < kMinHeight || *height > kMaxHeight) {
    return "expects a height from 180 to 4320 pixels, got " + std::to_string(*height);
  }
  // Stored together after both checks, so a good width with a bad height does not leave a
  // half-changed window size.
  values.Width = *width;
  values.Height = *height;
  return {};
}

std::string ApplyClock(const std::string& text, Options& values) {
  const auto clock = engine::ParseLocalDateTime(text);
  if (!clock) {
    return "expects a real local time as \"YYYY-MM-DD HH:MM:SS\" such as \"2026-12-22 08:00:00\", "
           "got " +
           Quoted(text);
  }
  values.Clock = *clock;
  return {};
}

std::string ApplyAds(const std::string& text, Options& values) {
  const auto mode = game::ParseAdMode(text);
  if (!mode) return "expects video, none, fail, skip or instant, got " + Quoted(text);
  values.Ads = *mode;
  return {};
}

std::string ApplyScene(const std::string& text, Options& values) {
  for (const std::string_view scene :
       {game::kSplashSceneName, game::kTitleSceneName, game::kGameSceneName}) {
    if (text == scene) {
      values.Scene = text;
      return {};
    }
  }
  return "expects Splash, \"Title Screen\" or Game, got " + Quoted(text);
}

// An entry is one of two kinds. A switch has a null value name and a pointer to the bool it sets;
// a value option has a value name, a null pointer there and an Apply function. ApplyQueryPair
// tells them apart by that pointer and calls Apply without testing it.
const auto kOptionEntries = std::to_array<OptionEntry<Options>>({
    {"--data-dir", "DIR",
     "Keep the saved game in DIR (default: your preferences folder; a fresh temporary "
     "one for --demo and --bench-frames)",
     nullptr,
     [](const std::string& text, Options& values) {
       values.DataDir = text;
       return std::string{};
     }},
    {"--seed", "N", "Seed every random draw with N, so a run can be repeated", nullptr, ApplySeed},
    {"--size", "WxH", "Window size in pixels, such as 1280x720", nullptr, ApplySize},
    {"--fullscreen", nullptr, "Start in full screen", &Options::Fullscreen},
    {"--software", nullptr, "Draw with the software renderer", &Options::Software},
    {"--mute", nullptr, "Play no sound", &Options::Mute},
    {"--verbose", nullptr, "Write the game's debug lines (the ad bonus's prize) to standard error",
     &Options::Verbose},
    {"--frames", "N", "Run N frames, then quit", nullptr,
     [](const std::string& text, Options& values) { return ApplyFrameCount(text, values.Frames); }},
    {"--video-driver", "NAME", "The SDL video driver, such as offscreen, x11 or wayland", nullptr,
     [](const std::string& text, Options& values) {
       values.VideoDriver = text;
       return std::string{};
     }},
    {"--clock", "TIME", "Start the wall clock at local TIME, \"YYYY-MM-DD HH:MM:SS\"", nullptr,
     ApplyClock},
    {"--script", "FILE",
     "Play the commands in FILE (wait, click, tap, key, screenshot, stops, quit)", nullptr,
     [](const std::string& text, Options& values) {
       values.ScriptPath = text;
       return std::string{};
     }},
    {"--bench-frames", "N", "Auto-spin for N frames, print frame CPU times, then quit", nullptr,
     [](const std::string& text, Options& values) {
       return ApplyFrameCount(text, values.BenchFrames);
     }},
    {"--demo", nullptr, "Play a dozen auto-spins without a display, with screenshots",
     &Options::Demo},
    {"--shots", "DIR", "Where --demo saves its screenshots (default: demo-shots)", nullptr,
     [](const std::string& text, Options& values) {
       values.ShotsDir = text;
       return std::string{};
     }},
    {"--ads", "MODE", "Rewarded videos: video (default), none, fail, skip or instant", nullptr,
     ApplyAds},
    {"--ledger", "FILE", "Append every charge, top-up, credit and save to FILE, one JSON line each",
     nullptr,
     [](const std::string& text, Options& values) {
       values.LedgerPath = text;
       return std::string{};
     }},
    {"--scene", "NAME", "Start on the scene NAME: Splash (default), \"Title Screen\" or Game",
     nullptr, ApplyScene},
    {"--history", nullptr,
     "Print the saved spin history as JSON lines, oldest first, and exit (the save is only read)",
     &Options::History},
});

// --script, --bench-frames, --demo and --history each decide what the whole run does.
std::string CheckOneRunMode(const Options& values) {
  // Collected in a fixed order, not the order typed, and just the first two are named: with
  // --history, --demo and --script given, the message is about --script and --demo.
  std::vector<std::string_view> modes;
  if (!values.ScriptPath.empty()) modes.push_back("--script");
  if (values.BenchFrames) modes.push_back("--bench-frames");
  if (values.Demo) modes.push_back("--demo");
  if (values.History) modes.push_back("--history");
  if (modes.size() < 2) return {};
  return std::string(modes[0]) + " and " + std::string(modes[1]) + " cannot be used together";
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The query's text as typed: '+' is a space and %XX a byte; a '%' without two hex digits stays.
std::string Unescaped(std::string_view text) {
  std::string plain;
  for (std::size_t at = 0; at < text.size(); ++at) {
    // The bound asks for two more characters after the '%', so "%4" at the end is kept as typed
    // and text[at + 2] stays in range. "%41" becomes 4 * 16 + 1 = 65, the letter A.
    if (text[at] == '%' && at + 2 < text.size() && HexDigit(text[at + 1]) >= 0 &&
        HexDigit(text[at + 2]) >= 0) {
      plain.push_back(static_cast<char>(HexDigit(text[at + 1]) * 16 + HexDigit(text[at + 2])));
      // Passes the two digits; the loop's own step passes the '%'. The decoded byte is not looked
      // at again, so "%2B" gives a plus sign and not a space.
      at += 2;
    } else {
      plain.push_back(text[at] == '+' ? ' ' : text[at]);
    }
  }
  return plain;
}

// The options of the command line that make sense on a page; the others (a data folder, a
// script, a window size, ...) are the desktop's.
constexpr std::array<std::string_view, 7> kPageOptions = {
    "--seed", "--clock", "--ads", "--scene", "--mute", "--verbose", "--bench-frames"};

// Applies one unescaped pair and returns the same kind of text as the Apply functions. The ledger
// comes first because its value means something else here: the word console, not a file name.
std::string ApplyQueryPair(std::string_view key, std::string value, Options& values) {
  if (key == "ledger") {
    if (value != "console") return "expects console, got " + Quoted(value);
    values.LedgerPath = "/dev/stdout";
    return {};
  }
  const std::string flag = "--" + std::string(key);
  if (std::find(kPageOptions.begin(), kPageOptions.end(), flag) == kPageOptions.end()) {
    return "is not an option of the page";
  }
  // The result is not compared with the end, since each name in kPageOptions is also a Flag in the
  // table. A name added there needs a table entry too, or the next line reads past the array.
  const auto entry =
      std::find_if(kOptionEntries.begin(), kOptionEntries.end(),
                   [&flag](const OptionEntry<Options>& e) { return flag == e.Flag; });
  if (entry->Switch != nullptr) {
    // A key with no value counts as on: "mute", "mute=" and "mute=1" set the switch, "mute=0"
    // clears it.
    if (value != "1" && value != "0" && !value.empty()) {
      return "expects 1 or 0, got " + Quoted(value);
    }
    values.*(entry->Switch) = value != "0";
    return {};
  }
  // A time in a query cannot hold a plain space as easily as a 'T'.
  if (key == "clock" && value.size() > 10 && value[10] == 'T') value[10] = ' ';
  return entry->Apply(value, values);
}

}  // namespace

QueryOptions ParseQuery(std::string_view query) {
  QueryOptions parsed;
  for (std::size_t start = 0; start < query.size();) {
    // min turns npos into the query's length, so the last pair needs no closing '&'; stepping
    // start past the end then stops the loop.
    const std::size_t end = std::min(query.find('&', start), query.size());
    const std::string_view pair = query.substr(start, end - start);
    start = end + 1;
    if (pair.empty()) continue;
    const std::size_t equals = std::min(pair.find('='), pair.size());
    // Unescaping comes after the split, so an escaped '&' (%26) or '=' (%3D) stays part of its key
    // or value.
    const std::string key = Unescaped(pair.substr(0, equals));
    const std::string value = equals < pair.size() ? Unescaped(pair.substr(equals + 1)) : "";
    // A key given twice is applied twice: a later good value wins, and a later bad one leaves the
    // earlier in place.
    if (const std::string wrong = ApplyQueryPair(key, value, parsed.Values); !wrong.empty()) {
      parsed.Complaints.push_back("the page's query: " + Quoted(key) + " " + wrong +
                                  "; it is ignored");
    }
  }
  return parsed;
}

// --history is left out because main prints the history and returns before RunGame, so no frame is
// stepped.
bool Options::FixedSteps() const {
  return !ScriptPath.empty() || Frames.has_value() || BenchFrames.has_value() || Demo;
}

ParsedOptions ParseOptions(int argc, const char* const* argv) {
  constexpr ProgramSpec kProgram{.Name = kProgramName,
                                 .Description = "Boothill Bonanza, a Wild West slot machine.",
                                 .Version = "Boothill Bonanza " BOOTHILL_VERSION};
  ParsedOptions parsed = ParseCommandLine<Options>(kProgram, kOptionEntries, argc, argv);
  if (parsed.Result == ParsedOptions::Outcome::Exit) return parsed;
  // This check needs several options at once, which no single Apply function looks at, so it waits
  // until the whole line has been read.
  if (const std::string wrong = CheckOneRunMode(parsed.Values); !wrong.empty()) {
    return EndParse<Options>(RejectArgument(kProgram.Name, wrong));
  }
  return parsed;
}

}  // namespace app
