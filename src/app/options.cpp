// The game program's command line: its options in our own words, read through the shared
// command line (app/command_line.h), which holds CLI11.
#include "app/options.h"

#include "app/command_line.h"

#include "state/scene_names.h"

#include <array>
#include <string_view>
#include <vector>

namespace app {
namespace {

constexpr std::string_view kProgramName = "boothill";

constexpr int kMinWidth = 320;
constexpr int kMaxWidth = 7680;
constexpr int kMinHeight = 180;
constexpr int kMaxHeight = 4320;

std::string ApplySeed(const std::string& text, Options& values) {
  const auto seed = ParseWhole<uint64_t>(text);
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
});

// --script, --bench-frames and --demo each decide what the whole run does.
std::string CheckOneRunMode(const Options& values) {
  std::vector<std::string_view> modes;
  if (!values.ScriptPath.empty()) modes.push_back("--script");
  if (values.BenchFrames) modes.push_back("--bench-frames");
  if (values.Demo) modes.push_back("--demo");
  if (modes.size() < 2) return {};
  return std::string(modes[0]) + " and " + std::string(modes[1]) + " cannot be used together";
}

}  // namespace

bool Options::FixedSteps() const {
  return !ScriptPath.empty() || Frames.has_value() || BenchFrames.has_value() || Demo;
}

ParsedOptions ParseOptions(int argc, const char* const* argv) {
  constexpr ProgramSpec kProgram{.Name = kProgramName,
                                 .Description = "Boothill Bonanza, a Wild West slot machine.",
                                 .Version = "Boothill Bonanza " BOOTHILL_VERSION};
  ParsedOptions parsed = ParseCommandLine<Options>(kProgram, kOptionEntries, argc, argv);
  if (parsed.Result == ParsedOptions::Outcome::Exit) return parsed;
  if (const std::string wrong = CheckOneRunMode(parsed.Values); !wrong.empty()) {
    return EndParse<Options>(RejectArgument(kProgram.Name, wrong));
  }
  return parsed;
}

}  // namespace app
