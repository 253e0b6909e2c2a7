// The terminal closing (SIGHUP) closes the game as closing its window does.
//
// SDL turns SIGTERM and SIGINT into its quit event, which the loop answers by closing the
// application properly; SIGHUP it leaves at its default action, which ends the process on the
// spot, a running balance count unsaved. While a watch lives, SIGHUP only raises a flag (all a
// signal handler may safely do), and the loop, reading it between frames, closes through the
// same path as every other way out.
//
// A SIGHUP already ignored when the watch starts (the game started under nohup) stays ignored:
// whoever started it asked it to outlive its terminal. The watch puts back what it found when
// it ends. One watch at a time: the flag is the process's.
#pragma once

#include <signal.h>

namespace app {

class HangUpWatch {
 public:
  HangUpWatch();
  ~HangUpWatch();
  HangUpWatch(const HangUpWatch&) = delete;
  HangUpWatch& operator=(const HangUpWatch&) = delete;

  // False when SIGHUP was already ignored, or handled by someone else, and is left so.
  bool Watching() const { return watching_; }
  // Whether a SIGHUP has come since the watch started.
  bool HungUp() const;

 private:
  struct sigaction previous_ {};
  bool watching_ = false;
};

}  // namespace app
