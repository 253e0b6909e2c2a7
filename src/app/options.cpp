// The command line, read with CLI11 and checked in our own words.
//
// CLI11 only splits the line: every value is taken as text (zero or one per use, so a missing
// value is ours to report too) and leftovers are allowed, so each complaint the player sees is
// one plain line naming the option. CLI11's exceptions stay inside this file.
#include "app/options.h"

#include "state/scene_names.h"

#include <CLI/CLI.hpp>

#include <array>
#include <charconv>
#include <string_view>
#include <vector>

namespace app {
namespace {

constexpr std::string_view kProgramName = "boothill";
constexpr int kBadArgumentExitCode = 2;

// The limits are inclusive, and ApplySize spells the same numbers out in its messages, so a change
// here needs one there too.
constexpr int kMinWidth = 320;
constexpr int kMaxWidth = 7680;
constexpr int kMinHeight = 180;
constexpr int kMaxHeight = 4320;

// Reads a value option's text into the options; returns what was wrong, empty when nothing.
using ApplyValue = std::string (*)(const std::string& text, Options& values);

// One option: a switch sets a bool member, anything else takes a value through Apply.
struct OptionEntry {
  const char* Flag;
  const char* ValueName;  // null for a switch
  const char* Description;
  // Exactly one of Switch and Apply is set in each table entry. ParseOptions picks CheckSwitch
  // when Switch is not null and CheckValue otherwise, and neither tests the pointer it goes on to
  // use.
  bool Options::*Switch = nullptr;
  ApplyValue Apply = nullptr;
};

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.append(1, '"').append(text).append(1, '"');
  return quoted;
}

// Control characters written out ("\n", "\x1b"), so a complaint stays one line whatever the
// player typed and whatever CLI11 quotes of it.
std::string WrittenOut(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  for (const char c : text) {
    // Taken as unsigned so the bytes of UTF-8 text, 0x80 and up, do not turn negative where char
    // is signed and fall under the 0x20 test; they pass through unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      line.append("\\n");
    } else if (c == '\r') {
      line.append("\\r");
    } else if (c == '\t') {
      line.append("\\t");
    } else if (byte < 0x20 || byte == 0x7f) {
      constexpr char kHex[] = "0123456789abcdef";
      // One hex digit for each half of the byte: 0x1b gives 1 and 11, written as "\x1b".
      line.append("\\x").append(1, kHex[byte >> 4]).append(1, kHex[byte & 0xf]);
    } else {
      line.append(1, c);
    }
  }
  return line;
}

// The whole text, digits only (a sign where the type has one); no spaces, no trailing junk.
template <class Integer>
std::optional<Integer> ParseWhole(std::string_view text) {
  Integer value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character that does not fit, so "12x" parses as 12 with stop on
  // the x and is refused here. A number too large for Integer comes back as an error, and so does
  // "-1" for an unsigned type.
  if (error != std::errc{} || stop != end || text.empty()) return std::nullopt;
  return value;
}

std::string ApplySeed(const std::string& text, Options& values) {
  // Parsed as unsigned, so a minus sign is refused rather than wrapped round to a huge seed.
  const auto seed = ParseWhole<uint64_t>(text);
  if (!seed) return "expects a whole number from 0 to 18446744073709551615, got " + Quoted(text);
  values.Seed = *seed;
  return {};
}

// A run of zero frames would end before it began, so counts start at one.
std::string ApplyFrameCount(const std::string& text, std::optional<int64_t>& count) {
  // count is written only on success. The caller passes the member to fill, which lets --frames
  // and --bench-frames share the rule and the wording.
  const auto frames = ParseWhole<int64_t>(text);
  if (!frames || *frames < 1)
    return "expects a whole number of frames, 1 or more, got " + Quoted(text);
  count = *frames;
  return {};
}

std::string ApplySize(const std::string& text, Options& values) {
  // Splits at the first 'x': "1280x720" gives 1280 and 720, while "1x2x3" leaves "2x3" for the
  // height, which does not parse. Without any 'x' both sides stay empty and the one format message
  // covers it.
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
  // Stored only once both sides have passed, so a refused size never changes half of the window.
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
  // An exact match, capitals and spaces included, so a scene name of two words has to reach the
  // program as one argument.
  for (const std::string_view scene :
       {game::kSplashSceneName, game::kTitleSceneName, game::kGameSceneName}) {
    if (text == scene) {
      values.Scene = text;
      return {};
    }
  }
  return "expects Splash, \"Title Screen\" or Game, got " + Quoted(text);
}

// Adding an option means adding an entry here: ParseOptions registers, reads and checks by walking
// this table. The index ties an entry to its texts and its CLI11 option, and the order decides
// which of several bad options is reported.
const std::array kOptionEntrys = {
    OptionEntry{"--data-dir", "DIR",
                "Keep the saved game in DIR (default: your preferences folder; a fresh temporary "
                "one for --demo and --bench-frames)",
                nullptr,
                [](const std::string& text, Options& values) {
                  // Any text will do here, because CheckValue has turned an empty one away before
                  // Apply runs.
                  values.DataDir = text;
                  return std::string{};
                }},
    OptionEntry{"--seed", "N", "Seed every random draw with N, so a run can be repeated", nullptr,
                ApplySeed},
    OptionEntry{"--size", "WxH", "Window size in pixels, such as 1280x720", nullptr, ApplySize},
    OptionEntry{"--fullscreen", nullptr, "Start in full screen", &Options::Fullscreen},
    OptionEntry{"--software", nullptr, "Draw with the software renderer", &Options::Software},
    OptionEntry{"--mute", nullptr, "Play no sound", &Options::Mute},
    OptionEntry{"--frames", "N", "Run N frames, then quit", nullptr,
                [](const std::string& text, Options& values) {
                  return ApplyFrameCount(text, values.Frames);
                }},
    OptionEntry{"--video-driver", "NAME", "The SDL video driver, such as offscreen, x11 or wayland",
                nullptr,
                [](const std::string& text, Options& values) {
                  values.VideoDriver = text;
                  return std::string{};
                }},
    OptionEntry{"--clock", "TIME", "Start the wall clock at local TIME, \"YYYY-MM-DD HH:MM:SS\"",
                nullptr, ApplyClock},
    OptionEntry{"--script", "FILE",
                "Play the commands in FILE (wait, click, tap, key, screenshot, stops, quit)",
                nullptr,
                [](const std::string& text, Options& values) {
                  values.ScriptPath = text;
                  return std::string{};
                }},
    OptionEntry{"--bench-frames", "N", "Auto-spin for N frames, print frame CPU times, then quit",
                nullptr,
                [](const std::string& text, Options& values) {
                  return ApplyFrameCount(text, values.BenchFrames);
                }},
    OptionEntry{"--demo", nullptr, "Play a dozen auto-spins without a display, with screenshots",
                &Options::Demo},
    OptionEntry{"--shots", "DIR", "Where --demo saves its screenshots (default: demo-shots)",
                nullptr,
                [](const std::string& text, Options& values) {
                  values.ShotsDir = text;
                  return std::string{};
                }},
    OptionEntry{"--ads", "MODE", "Rewarded videos: video (default), none, fail, skip or instant",
                nullptr, ApplyAds},
    OptionEntry{"--ledger", "FILE",
                "Append every charge, top-up, credit and save to FILE, one JSON line each", nullptr,
                [](const std::string& text, Options& values) {
                  values.LedgerPath = text;
                  return std::string{};
                }},
    OptionEntry{"--scene", "NAME",
                "Start on the scene NAME: Splash (default), \"Title Screen\" or Game", nullptr,
                ApplyScene},
};

ParsedOptions Finish(int exit_code, std::string output) {
  ParsedOptions parsed;
  parsed.Result = ParsedOptions::Outcome::Exit;
  parsed.ExitCode = exit_code;
  parsed.Output = std::move(output);
  return parsed;
}

// Both lines start with the program's name, as every line it writes to standard error does.
ParsedOptions Reject(const std::string& complaint) {
  const std::string name(kProgramName);
  // Only the complaint goes through WrittenOut; the line breaks added after it and after the hint
  // must stay real ones.
  return Finish(kBadArgumentExitCode, name + ": " + WrittenOut(complaint) + "\n" + name +
                                          ": run with --help to see the options\n");
}

// What CLI11 did not take: an option we do not have, or a word that belongs to no option.
std::string DescribeLeftover(const std::string& leftover) {
  if (leftover.size() > 1 && leftover.front() == '-') return "unknown option " + Quoted(leftover);
  return "unexpected argument " + Quoted(leftover) + " (every argument is an option)";
}

// CLI11 hands a bare switch over as "true"; anything else came from "--mute=something".
std::string CheckSwitch(const OptionEntry& entry, const std::vector<std::string>& texts,
                        Options& values) {
  // Every use of the switch is looked at, so "--mute --mute" passes like one "--mute" and a bad
  // value in a later use is still caught.
  for (const std::string& text : texts) {
    if (text != "true") {
      return std::string(entry.Flag) + " is a switch and takes no value, got " + Quoted(text);
    }
  }
  values.*entry.Switch = true;
  return {};
}

std::string CheckValue(const OptionEntry& entry, const std::vector<std::string>& texts,
                       Options& values) {
  const std::string flag = entry.Flag;
  // Each use adds one text, so two texts mean two uses. front() below needs at least one, which
  // holds because ParseOptions skips options with a count of zero.
  if (texts.size() > 1) return flag + " is given more than once";
  if (texts.front().empty()) return flag + " needs a value: " + flag + " " + entry.ValueName;
  const std::string wrong = entry.Apply(texts.front(), values);
  // Apply's complaints begin with the verb so that the flag can go in front: --frames 0 becomes
  // --frames expects a whole number of frames, 1 or more, got "0".
  return wrong.empty() ? wrong : flag + " " + wrong;
}

// --script, --bench-frames and --demo each decide what the whole run does.
std::string CheckOneRunMode(const Options& values) {
  // Filled in the fixed order below, and only the first two are named: with all three given, the
  // message speaks of --script and --bench-frames.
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
  Options values;
  CLI::App cli{"Boothill Bonanza, a Wild West slot machine.", std::string(kProgramName)};
  // Makes CLI11 collect the words it does not know instead of throwing, so DescribeLeftover can
  // phrase the complaint.
  cli.allow_extras();
  cli.set_version_flag("--version", "Boothill Bonanza " BOOTHILL_VERSION,
                       "Print the version and exit");
  // Sized before the loop and never resized: CLI11 keeps a reference to each texts[i] and writes
  // through it during parse.
  std::vector<std::vector<std::string>> texts(kOptionEntrys.size());
  std::vector<CLI::Option*> given(kOptionEntrys.size(), nullptr);
  for (size_t i = 0; i < kOptionEntrys.size(); ++i) {
    const OptionEntry& entry = kOptionEntrys[i];
    if (entry.Switch != nullptr) {
      given[i] = cli.add_flag(entry.Flag, texts[i], entry.Description);
      continue;
    }
    // allow_extra_args(false) keeps an option bound to a vector from swallowing the words after
    // its value, so "--seed 5 6" leaves 6 as a leftover. TakeAll keeps the texts of repeated uses,
    // which CheckValue needs to see that there were two.
    given[i] = cli.add_option(entry.Flag, texts[i], entry.Description)
                   ->type_name(entry.ValueName)
                   ->expected(0, 1)
                   ->allow_extra_args(false)
                   ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  }

  try {
    // The help and version exceptions derive from ParseError, so their handlers have to stand
    // before its handler or both would end as complaints with exit code 2.
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return Finish(0, cli.help());
  } catch (const CLI::CallForVersion& version) {
    return Finish(0, std::string(version.what()) + "\n");
  } catch (const CLI::ParseError& error) {
    return Reject(error.what());
  }

  const std::vector<std::string> leftovers = cli.remaining();
  // Unknown words are reported before any value is checked, and only the first of them.
  if (!leftovers.empty()) return Reject(DescribeLeftover(leftovers.front()));
  for (size_t i = 0; i < kOptionEntrys.size(); ++i) {
    if (given[i]->count() == 0) continue;
    const OptionEntry& entry = kOptionEntrys[i];
    const std::string wrong = entry.Switch != nullptr ? CheckSwitch(entry, texts[i], values)
                                                      : CheckValue(entry, texts[i], values);
    if (!wrong.empty()) return Reject(wrong);
  }
  // Needs the loop above to have finished, since it reads the stored values and not the command
  // line.
  if (const std::string wrong = CheckOneRunMode(values); !wrong.empty()) return Reject(wrong);

  ParsedOptions parsed;
  parsed.Values = std::move(values);
  return parsed;
}

}  // namespace app
