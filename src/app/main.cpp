// Boothill Bonanza: the game's program.
#include <cstdio>

#include "app/game_app.h"
#include "app/options.h"

int main(int argc, char** argv) {
  app::ParsedOptions parsed = app::ParseOptions(argc, argv);
  if (parsed.Result == app::ParsedOptions::Outcome::Exit) {
    // The exit code also picks the stream: 0 is text the player asked for, anything else is a
    // complaint.
    std::fputs(parsed.Output.c_str(), parsed.ExitCode == 0 ? stdout : stderr);
    return parsed.ExitCode;
  }
  app::RunGame(std::move(parsed.Values));
}
