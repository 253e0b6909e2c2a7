#include "app/closing_signals.h"

#include <atomic>

#include "engine/check.h"

namespace app {
namespace {

// Set from the handler, so it must be lock-free to be safe there.
std::atomic<bool> close_asked{false};
static_assert(std::atomic<bool>::is_always_lock_free);
std::atomic<bool> watch_alive{false};

void OnClosingSignal(int) {
  close_asked.store(true, std::memory_order_relaxed);
}

}  // namespace

ClosingSignalWatch::ClosingSignalWatch() {
  engine::Check(!watch_alive.exchange(true), "ClosingSignalWatch: one watch at a time");
  close_asked.store(false);
  struct sigaction action {};
  action.sa_handler = OnClosingSignal;
  sigemptyset(&action.sa_mask);
  // A closing signal must not break the write or the wait it lands in (a screenshot into a
  // pipe, a FIFO being read): the loop sees the flag soon enough.
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    Found& found = found_[i];
    sigaction(kSignals[i], nullptr, &found.previous);
    const bool at_default =
        found.previous.sa_handler == SIG_DFL && (found.previous.sa_flags & SA_SIGINFO) == 0;
    found.watching = at_default && sigaction(kSignals[i], &action, nullptr) == 0;
  }
}

ClosingSignalWatch::~ClosingSignalWatch() {
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    if (found_[i].watching) sigaction(kSignals[i], &found_[i].previous, nullptr);
  }
  watch_alive.store(false);
}

bool ClosingSignalWatch::Watching(int signal_number) const {
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    if (kSignals[i] == signal_number) return found_[i].watching;
  }
  return false;
}

bool ClosingSignalWatch::CloseAsked() const {
  return close_asked.load(std::memory_order_relaxed);
}

}  // namespace app
