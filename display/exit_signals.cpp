#include "display/exit_signals.h"

#include <atomic>
#include <csignal>
#include <initializer_list>

namespace tintor {

namespace {

// Set from a signal handler, so it must be lock-free to be safe there.
std::atomic<bool> exit_signalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnExitSignal(int /*signal_number*/) {
  exit_signalled.store(true, std::memory_order_relaxed);
}

}  // namespace

void InstallExitSignals() {
  struct sigaction action {};
  action.sa_handler = OnExitSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a system call that waits (on a pipe, a slow device) returns at the signal instead of
  // waiting on, so the request to exit is seen and the exit sequence runs.
  action.sa_flags = 0;
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal_number, &action, nullptr);
}

bool ExitSignalled() {
  return exit_signalled.load(std::memory_order_relaxed);
}

}  // namespace tintor
