// `boothill --history`: the saved spin history printed as JSON lines, one spin a line, oldest
// first (the order the spins were played), and nothing else.
//
// Rules it keeps:
// - The save is only read: through a connection of its own that writes nothing and takes no lock
//   beyond the moment of the read, so it may run beside a game playing on the same save (the
//   game's own lock is never touched).
// - A row that cannot be read is one line saying so, valid JSON too:
//   {"unreadable":true,"index":N}, N its place counted from 0, oldest first.
// - No save there (nothing played yet) prints nothing and exits 0, as does a save from before
//   the history; a save that cannot be read is one line on standard error, exit code 1.
#pragma once

#include <cstdio>
#include <string>

namespace app {

// Prints the history of the save in `folder` (the player's preferences folder when empty).
// Returns the exit code.
int PrintSavedHistory(const std::string& folder, std::FILE* out, std::FILE* err);

}  // namespace app
