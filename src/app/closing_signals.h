// The closing signals SDL leaves alone, SIGHUP (the terminal closed) and SIGQUIT (Ctrl+\ in
// that terminal), close the game as closing its window does.
//
// SDL turns SIGTERM and SIGINT into its quit event, which the loop answers by closing the
// application properly; SIGHUP and SIGQUIT it leaves at their default actions, which end the
// process on the spot (SIGQUIT with a core dump), a running balance count unsaved. While a
// watch lives, each of them only raises a flag (all a signal handler may safely do), and the
// loop, reading it between frames, closes through the same path as every other way out.
//
// A signal already ignored when the watch starts stays ignored, each on its own: whoever
// started the game asked for that (SIGHUP under nohup, SIGQUIT in a shell's background job).
// One handled by someone else is left to them. The watch puts back what it found when it ends.
// One watch at a time: the flag is the process's.
#pragma once

#include <signal.h>

#include <array>
#include <cstddef>

namespace app {

class ClosingSignalWatch {
 public:
  static constexpr std::array<int, 2> kSignals = {SIGHUP, SIGQUIT};

  ClosingSignalWatch();
  ~ClosingSignalWatch();
  ClosingSignalWatch(const ClosingSignalWatch&) = delete;
  ClosingSignalWatch& operator=(const ClosingSignalWatch&) = delete;

  // False for a signal that is not one of kSignals, or was already ignored or handled by
  // someone else and is left so.
  bool Watching(int signal_number) const;
  // Whether one of the watched signals has come since the watch started.
  bool CloseAsked() const;

 private:
  struct Found {
    struct sigaction previous {};
    bool watching = false;
  };
  std::array<Found, kSignals.size()> found_{};
};

}  // namespace app
