/*
 * Splits each message into prefixed lines on standard error, and routes SDL's log output through
 * the same function.
 */
#include "app/program_log.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace app {
namespace {

void SayFromSdl(void*, int, SDL_LogPriority, const char* message) {
  Say(std::string("SDL: ") + message);
}

}  // namespace

void Say(std::string_view text) {
  if (text.ends_with('\n')) text.remove_suffix(1);
  // With no newline left, end is the text's size and the next start passes it, ending the loop; an
  // empty message still writes one bare prefix.
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    std::fprintf(stderr, "boothill: %.*s\n", static_cast<int>(line.size()), line.data());
    start = end + 1;
  }
}

void SayWhatSdlLogs() {
  SDL_LogSetOutputFunction(SayFromSdl, nullptr);
}

}  // namespace app
