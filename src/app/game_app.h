// The game program: options in, a window (or the offscreen demo), the frame loop, exit code out.
//
// Start-up runs in these steps (GameApp::Prepare), and nothing touches the saved state before
// every check passed: SIGHUP and SIGQUIT watched (closing_signals.h); the script read; SDL's video
// started (where no display can be opened, the no-display demo takes over on the offscreen driver)
// with its image and font libraries; the fonts and art found (and the demo's screenshot folder
// made); the save opened: the data folder made (for the runs that play by themselves, the demo and
// --bench-frames, a fresh temporary one removed at the end, unless --data-dir names one: they
// never play on the player's saved game), the ledger opened, the lock taken, the store opened;
// the services made: the clock, the random source, the platform, the rewarded-video service (as
// --ads says) and the sound (or silence; its clips are made on a thread of their own, so nothing
// after waits for them); the window opened and the art and text caches given its renderer; the
// world made and the video service attached to it, the saved state bound to it with the ledger,
// the scenes registered, the splash loaded (it loads the saved state and makes the rewarded-ad
// gateway) and then the scene --scene names, if any; the script's runner, or the demo's
// auto-play, set going.
//
// The loop: events (the keys of keyboard.h act as touches would), one world frame, the frame
// drawn only when it differs from the last one, presented. Played live, frames take the real
// time between them and the loop sleeps until the next tick when it has nothing to do; under a
// script, --frames, --bench-frames or the demo, every frame is exactly 1/60 s of game time, so a
// run with the same seed and clock replays exactly.
//
// Every way out (closing the window, Ctrl+Q, Escape on the title, the end of a script or of
// --frames, SIGTERM, SIGINT, SIGQUIT and SIGHUP) closes the application properly first: whatever a
// spin still owes is settled by the game's rules, running balance counts finish, and the state is
// saved. A close that comes while a frame waits for its art (a scene loading) is answered
// without waiting for art nobody will see (raster_pool.h). Going to the background or being
// minimised only pauses: counts finish and the state is saved, and play goes on. A script that
// fails is the exception: the run is abandoned where it stands. What was saved before the
// failing step stays (a count that ended, say); nothing is saved from that step on, the
// closing's own saves included (commit_gate.h).
// One game per save: the save's own lock is taken before the store opens, and a save that is
// locked or cannot be opened ends the start with one line. A run whose last save failed ends
// with a final line saying the balance was not saved.
// Exit codes: 0 fine (a signal that closes the game too, as closing the window), 1 a failure at
// start-up (another copy on the save, a save that cannot be opened, ...) or while running, or a
// last save that failed, 2 a bad argument, script line or script file, 3 a script that clicked
// an object that is not there.
#pragma once

#include "app/options.h"

namespace app {

// The saved game's file in the data folder.
inline constexpr const char* kSaveFileName = "state.db";

// Ends the process with the run's exit code once its saves are done and closed; the window, the
// sound and the art workers are left for the system to take back, so the process is gone as
// soon as its window closes. In the browser it returns once the game is started: the page calls
// its frames from then on, and its end closes the saves and tells the page.
#ifdef __EMSCRIPTEN__
void RunGame(Options options);
#else
[[noreturn]] void RunGame(Options options);
#endif

}  // namespace app
