// The command line split by CLI11 and checked in our own words.
//
// CLI11 only splits the line: every value is taken as text (zero or one per use, so a missing
// value is ours to report too) and leftovers are allowed, so each complaint is one plain line
// naming the option. CLI11's exceptions stay inside this file.
#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>

namespace app {
namespace {

// The length of the well-formed UTF-8 character `text` starts with (no overlong forms, no
// surrogates, nothing past U+10FFFF); 0 when its first byte starts none.
std::size_t CharacterLength(std::string_view text) {
  const auto byte = [text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;  // the range of the second byte
  unsigned char high = 0xbf;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return 0;
  }
  return length;
}

void AppendHex(std::string& line, unsigned char byte) {
  constexpr char kHex[] = "0123456789abcdef";
  line.append(1, kHex[byte >> 4]).append(1, kHex[byte & 0xf]);
}

// Control characters (the 8-bit ones too) and bytes that are not UTF-8 written out, so a
// complaint stays one line whatever was typed and whatever CLI11 quotes of it, and sends the
// terminal nothing but text.
std::string WrittenOut(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    const auto byte = static_cast<unsigned char>(c);
    const std::size_t length = CharacterLength(text.substr(at));
    if (c == '\n') {
      line.append("\\n");
    } else if (c == '\r') {
      line.append("\\r");
    } else if (c == '\t') {
      line.append("\\t");
    } else if (length == 0 || byte < 0x20 || byte == 0x7f) {
      AppendHex(line.append("\\x"), byte);
    } else if (byte == 0xc2 && static_cast<unsigned char>(text[at + 1]) < 0xa0) {
      AppendHex(line.append("\\u00"), static_cast<unsigned char>(text[at + 1]));
    } else {
      line.append(text.substr(at, length));
    }
    at += std::max<std::size_t>(length, 1);
  }
  return line;
}

// What CLI11 did not take: an option the program does not have, or a word that belongs to no
// option.
std::string DescribeLeftover(const std::string& leftover) {
  if (leftover.size() > 1 && leftover.front() == '-') return "unknown option " + Quoted(leftover);
  return "unexpected argument " + Quoted(leftover) + " (every argument is an option)";
}

// CLI11 hands a bare switch over as "true"; anything else came from "--mute=something".
std::string CheckSwitch(const OptionSpec& option, const std::vector<std::string>& texts) {
  for (const std::string& text : texts) {
    if (text != "true") {
      return std::string(option.Flag) + " is a switch and takes no value, got " + Quoted(text);
    }
  }
  return {};
}

std::string CheckValue(const OptionSpec& option, const std::vector<std::string>& texts) {
  const std::string flag(option.Flag);
  if (texts.size() > 1) return flag + " is given more than once";
  if (texts.front().empty()) {
    return flag + " needs a value: " + flag + " " + std::string(option.ValueName);
  }
  return {};
}

// Reads what one given option was handed; returns the whole complaint, empty when fine.
std::string ReadGiven(const OptionSpec& option, size_t index, const std::vector<std::string>& texts,
                      const ReadOption& read) {
  const bool is_switch = option.ValueName.empty();
  if (std::string wrong = is_switch ? CheckSwitch(option, texts) : CheckValue(option, texts);
      !wrong.empty()) {
    return wrong;
  }
  const std::string wrong = read(index, is_switch ? std::string{} : texts.front());
  if (wrong.empty()) return wrong;
  return is_switch ? wrong : std::string(option.Flag) + " " + wrong;
}

}  // namespace

std::string Quoted(std::string_view text) {
  return '"' + WrittenOut(text) + '"';
}

// Both lines start with the program's name, as every line it writes to standard error does.
CommandLineExit RejectArgument(std::string_view program_name, std::string_view complaint) {
  const std::string name(program_name);
  return {kBadArgumentExitCode, name + ": " + WrittenOut(complaint) + "\n" + name +
                                    ": run with --help to see the options\n"};
}

std::optional<CommandLineExit> ReadCommandLine(const ProgramSpec& program,
                                               std::span<const OptionSpec> options, int argc,
                                               const char* const* argv, const ReadOption& read) {
  CLI::App cli{std::string(program.Description), std::string(program.Name)};
  cli.allow_extras();
  if (!program.Version.empty()) {
    cli.set_version_flag("--version", std::string(program.Version), "Print the version and exit");
  }
  if (!program.Footer.empty()) cli.footer(std::string(program.Footer));
  std::vector<std::vector<std::string>> texts(options.size());
  std::vector<CLI::Option*> given(options.size(), nullptr);
  for (size_t i = 0; i < options.size(); ++i) {
    const OptionSpec& option = options[i];
    const std::string flag(option.Flag);
    const std::string description(option.Description);
    if (option.ValueName.empty()) {
      given[i] = cli.add_flag(flag, texts[i], description);
      continue;
    }
    given[i] = cli.add_option(flag, texts[i], description)
                   ->type_name(std::string(option.ValueName))
                   ->expected(0, 1)
                   ->allow_extra_args(false)
                   ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  }

  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return CommandLineExit{0, cli.help()};
  } catch (const CLI::CallForVersion& version) {
    return CommandLineExit{0, std::string(version.what()) + "\n"};
  } catch (const CLI::ParseError& error) {
    return RejectArgument(program.Name, error.what());
  }

  const std::vector<std::string> leftovers = cli.remaining();
  if (!leftovers.empty()) return RejectArgument(program.Name, DescribeLeftover(leftovers.front()));
  for (size_t i = 0; i < options.size(); ++i) {
    if (given[i]->count() == 0) continue;
    const std::string wrong = ReadGiven(options[i], i, texts[i], read);
    if (!wrong.empty()) return RejectArgument(program.Name, wrong);
  }
  return std::nullopt;
}

}  // namespace app
