#include "app/hang_up.h"

#include <atomic>

#include "engine/check.h"

namespace app {
namespace {

// Set from the handler, so it must be lock-free to be safe there.
std::atomic<bool> hung_up{false};
static_assert(std::atomic<bool>::is_always_lock_free);
std::atomic<bool> watch_alive{false};

void OnHangUp(int) {
  hung_up.store(true, std::memory_order_relaxed);
}

}  // namespace

HangUpWatch::HangUpWatch() {
  engine::Check(!watch_alive.exchange(true), "HangUpWatch: one watch at a time");
  hung_up.store(false);
  sigaction(SIGHUP, nullptr, &previous_);
  if (previous_.sa_handler != SIG_DFL || (previous_.sa_flags & SA_SIGINFO) != 0) return;
  struct sigaction action {};
  action.sa_handler = OnHangUp;
  sigemptyset(&action.sa_mask);
  // A hang-up must not break the write or the wait it lands in (a screenshot into a pipe, a
  // FIFO being read): the loop sees the flag soon enough.
  action.sa_flags = SA_RESTART;
  watching_ = sigaction(SIGHUP, &action, nullptr) == 0;
}

HangUpWatch::~HangUpWatch() {
  if (watching_) sigaction(SIGHUP, &previous_, nullptr);
  watch_alive.store(false);
}

bool HangUpWatch::HungUp() const {
  return hung_up.load(std::memory_order_relaxed);
}

}  // namespace app
