// The game program: options in, a window (or the offscreen demo), the frame loop, exit code out.
//
// Start-up runs in this order, and nothing touches the saved state before every check passed:
// the script is read, the data folder made, SDL's video started (where no display can be
// opened, the no-display demo takes over on the offscreen driver), the art and fonts found, the
// store opened, the scenes registered and "Game" loaded, the window opened.
//
// The loop: events, one world frame, the frame drawn only when it differs from the last one,
// presented. Played live, frames take the real time between them and the loop sleeps until the
// next tick when it has nothing to do; under a script, --frames, --bench-frames or the demo,
// every frame is exactly 1/60 s of game time, so a run with the same seed and clock replays
// exactly.
//
// Every way out (closing the window, Ctrl+Q, the end of a script or of --frames) tells the
// components that the application pauses first, so running balance counts finish and are saved.
// A script that fails is the exception: the run is abandoned, and the saved state stays as it
// was last committed, so a broken script never writes anything of its own.
// Exit codes: 0 fine, 1 a failure at start-up or while running, 2 a bad argument or script line,
// 3 a script that clicked an object that is not there.
#pragma once

#include "app/options.h"

namespace app {

int RunGame(Options options);

}  // namespace app
