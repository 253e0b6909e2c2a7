// fuzz_script: any bytes as a script file for app::ParseScript.
//
// It must never crash, and what it hands back keeps the promises of script.h: a script or an
// error, never both; an error is one line "fuzz.txt:LINE: ..." naming a line the text has; a
// script's steps come in line order and each holds only what its command allows (waits of 0
// to 3600 s, stops 0 to 25, a click's name trimmed and without a comment in it, a screenshot
// ending in .png, a known key); and the same text parses the same way twice.
//
//   make fuzz                      # every target, FUZZ_SECONDS each
//   build/fuzz/bin/fuzz_script -dict=fuzz/fuzz_script.dict build/fuzz/corpus/fuzz_script
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/script.h"
#include "fuzz_check.h"

namespace {

using app::ScriptStep;
using fuzz::Expect;

constexpr std::string_view kSource = "fuzz.txt";

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// What the rest of a line becomes: trimmed, on one line, and with no comment left in it.
bool IsCleanText(std::string_view text) {
  if (text.empty() || IsBlank(text.front()) || IsBlank(text.back())) return false;
  if (text.front() == '#' || text.find('\n') != std::string_view::npos) return false;
  for (size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '#' && IsBlank(text[i - 1])) return false;
  }
  return true;
}

bool EndsWithPng(std::string_view text) {
  if (text.size() <= 4) return false;
  std::string tail(text.substr(text.size() - 4));
  std::transform(tail.begin(), tail.end(), tail.begin(), [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  });
  return tail == ".png";
}

void CheckStep(const ScriptStep& step) {
  switch (step.What) {
    case ScriptStep::Kind::Wait:
      Expect(step.Seconds >= 0.0 && step.Seconds <= 3600.0, "a wait is 0 to 3600 seconds");
      break;
    case ScriptStep::Kind::Click:
      Expect(IsCleanText(step.Text), "a click names an object, trimmed, without a comment");
      break;
    case ScriptStep::Kind::Tap:
      Expect(std::isfinite(step.Point.x) && std::isfinite(step.Point.y), "a tap is a finite point");
      break;
    case ScriptStep::Kind::Screenshot:
      Expect(IsCleanText(step.Text) && EndsWithPng(step.Text), "a screenshot names a .png file");
      break;
    case ScriptStep::Kind::Stops:
      for (const int stop : step.Stops) Expect(stop >= 0 && stop <= 25, "a stop is 0 to 25");
      break;
    case ScriptStep::Kind::Key:
      Expect(app::GameKeyNamed(app::NameOf(step.Key)) == step.Key, "a key is one the game has");
      break;
    case ScriptStep::Kind::Quit:
      break;
  }
}

bool Same(const ScriptStep& a, const ScriptStep& b) {
  return a.What == b.What && a.Line == b.Line && a.Seconds == b.Seconds && a.Text == b.Text &&
         a.Point == b.Point && a.Stops == b.Stops && a.Key == b.Key;
}

// "fuzz.txt:LINE: message" with LINE a line of the text; the line number, 0 when malformed.
int ErrorLine(std::string_view error) {
  if (!error.starts_with(kSource) || error.size() <= kSource.size() + 1 ||
      error[kSource.size()] != ':') {
    return 0;
  }
  error.remove_prefix(kSource.size() + 1);
  int line = 0;
  size_t digits = 0;
  while (digits < error.size() && digits < 9 &&
         std::isdigit(static_cast<unsigned char>(error[digits]))) {
    line = line * 10 + (error[digits++] - '0');
  }
  return error.substr(digits).starts_with(": ") ? line : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const app::ScriptParse first = app::ParseScript(text, kSource);
  Expect(first.Parsed.has_value() != !first.Error.empty(), "a script or an error, never both");

  std::string_view body = text;
  if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
  const int lines = static_cast<int>(std::count(body.begin(), body.end(), '\n')) + 1;

  if (!first.Parsed) {
    const int line = ErrorLine(first.Error);
    Expect(line >= 1 && line <= lines, "an error starts with the file and a line it has");
    Expect(first.Error.find('\n') == std::string::npos, "an error is one line");
  } else {
    Expect(first.Parsed->Source == kSource, "a script keeps its file name");
    int previous = 0;
    for (const ScriptStep& step : first.Parsed->Steps) {
      Expect(step.Line > previous && step.Line <= lines, "steps come in line order");
      previous = step.Line;
      CheckStep(step);
    }
  }

  const app::ScriptParse second = app::ParseScript(text, kSource);
  Expect(second.Error == first.Error && second.Parsed.has_value() == first.Parsed.has_value(),
         "the same text fails the same way twice");
  if (first.Parsed) {
    const auto& a = first.Parsed->Steps;
    const auto& b = second.Parsed->Steps;
    Expect(std::equal(a.begin(), a.end(), b.begin(), b.end(), Same),
           "the same text gives the same steps twice");
  }
  return 0;
}
