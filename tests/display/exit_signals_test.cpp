// SIGINT, SIGTERM and SIGHUP end a wait in a system call, so that the request to exit is seen at once.
#include "display/exit_signals.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

namespace tintor {
namespace {

// A child waits in a read that nothing will ever answer. Once it has its handlers the signal is sent until
// the child ends, so it is sure to come while the read waits; a read restarted after it would wait for
// ever, and the child is killed after a few seconds.
bool SignalEndsAWaitingRead(int signal_number) {
  int ready[2];
  if (::pipe(ready) != 0) return false;
  const pid_t child = ::fork();
  if (child == 0) {
    InstallExitSignals();
    int never_written[2];
    if (::pipe(never_written) != 0) ::_exit(2);
    char byte = 0;
    if (::write(ready[1], &byte, 1) != 1) ::_exit(2);
    const ssize_t got = ::read(never_written[0], &byte, 1);
    ::_exit(got < 0 && errno == EINTR && ExitSignalled() ? 0 : 1);
  }
  ::close(ready[1]);
  char byte = 0;
  const bool handlers_installed = ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > give_up) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return false;
    }
    ::kill(child, signal_number);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return handlers_installed && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(ExitSignals, EndAWaitingSystemCall) {
  EXPECT_TRUE(SignalEndsAWaitingRead(SIGTERM));
  EXPECT_TRUE(SignalEndsAWaitingRead(SIGINT));
  EXPECT_TRUE(SignalEndsAWaitingRead(SIGHUP));
}

}  // namespace
}  // namespace tintor
