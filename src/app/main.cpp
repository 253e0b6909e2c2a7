// Boothill Bonanza: the game's program.
#include <signal.h>

#include <cstdio>

#include "app/game_app.h"
#include "app/history_listing.h"
#include "app/options.h"
#include "app/process_memory.h"
#include "app/program_log.h"

#ifdef __EMSCRIPTEN__
#include "web/page.h"
#endif

int main(int argc, char** argv) {
  app::ReturnLargeBlocksToTheSystem();
#ifdef __EMSCRIPTEN__
  // A page has no command line: its options come from its address's query, and a bad one is
  // said on the console and passed over.
  (void)argc;
  (void)argv;
  app::QueryOptions parsed = app::ParseQuery(web::Query());
  for (const std::string& complaint : parsed.Complaints) app::Say(complaint);
  app::RunGame(std::move(parsed.Values));
  return 0;
#else
  // Under a file-size limit (ulimit -f) a write past it would end the process on the spot, the
  // game unsaved and silent. Ignored, the write fails instead (EFBIG): the save that meets the
  // limit fails as on a full disk, and the game says so and ends saying it was not saved.
  signal(SIGXFSZ, SIG_IGN);
  app::ParsedOptions parsed = app::ParseOptions(argc, argv);
  if (parsed.Result == app::ParsedOptions::Outcome::Exit) {
    std::fputs(parsed.Output.c_str(), parsed.ExitCode == 0 ? stdout : stderr);
    return parsed.ExitCode;
  }
  if (parsed.Values.History) return app::PrintSavedHistory(parsed.Values.DataDir, stdout, stderr);
  app::RunGame(std::move(parsed.Values));
#endif
}
