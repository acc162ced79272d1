// Steps run in a child process, for what a test cannot do to its own: a disk of its own that fills or is
// read-only, a memory limit, a kill at a chosen system call.
#pragma once

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tintor::testing {

// The address sanitizer reserves terabytes of address space for itself, so a test that limits a child's
// address space cannot run under it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// How a child ended and what it reported.
struct ChildOutcome {
  // The child could not set up what it needed (no private mounts here, say): the test is to be skipped.
  bool unsupported = false;
  // Killed by this signal, or 0 when it exited.
  int signal = 0;
  int exit_status = 0;
  std::string report;
};

// The exit status a child gives when the machine does not allow what it needs, and when its steps threw.
inline constexpr int kChildUnsupported = 77;
inline constexpr int kChildFailed = 70;

// Runs `steps` in a forked child: what they return is the report. The child ends with _exit, so nothing of
// the test's own process (its temporary directories, its output) is touched twice.
inline ChildOutcome InChild(const std::function<std::string()>& steps) {
  int pipe_ends[2];
  ChildOutcome outcome;
  if (::pipe(pipe_ends) != 0) {
    outcome.unsupported = true;
    return outcome;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_ends[0]);
    std::string report;
    try {
      report = steps();
    } catch (...) {
      // Nothing may unwind into the test framework's copy in the child: it would go on running tests.
      ::_exit(kChildFailed);
    }
    const ssize_t ignored = ::write(pipe_ends[1], report.data(), report.size());
    static_cast<void>(ignored);
    ::_exit(0);
  }
  ::close(pipe_ends[1]);
  std::array<char, 512> chunk{};
  for (ssize_t got; (got = ::read(pipe_ends[0], chunk.data(), chunk.size())) > 0;)
    outcome.report.append(chunk.data(), static_cast<std::size_t>(got));
  ::close(pipe_ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  if (WIFEXITED(status)) outcome.exit_status = WEXITSTATUS(status);
  outcome.unsupported = WIFEXITED(status) && outcome.exit_status == kChildUnsupported;
  return outcome;
}

// In a child: limits the address space the process may map to `bytes`.
inline void LimitAddressSpace(std::size_t bytes) {
  const rlimit limit{bytes, bytes};
  if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(kChildUnsupported);
}

// In a child: mounts a tmpfs of `size` (for example "64k") on `directory`, seen by this process alone, so
// that a full or read-only disk, or a second file system, can be met for real. Ends the child as
// unsupported where the machine allows no private mounts.
inline void MountPrivateDisk(const std::filesystem::path& directory, const char* size) {
  const std::string options = std::string("size=") + size;
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tintor-test", directory.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    ::_exit(kChildUnsupported);
  }
}

// In a child: makes the private disk on `directory` read-only.
inline void MakeDiskReadOnly(const std::filesystem::path& directory) {
  if (::mount(nullptr, directory.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
    ::_exit(kChildUnsupported);
  }
}

// In a child: from now on the process is killed (SIGSYS) the moment it makes any of these system calls,
// as a SIGKILL at that point of its work would end it.
inline void KillAtSystemCalls(const std::vector<long>& numbers) {
  std::vector<sock_filter> program;
  program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
  for (const long number : numbers) {
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(number), 0, 1));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
  }
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0) {
    ::_exit(kChildUnsupported);
  }
}

// The system calls that rename and remove files, under every name the C library may use for them.
inline std::vector<long> RenameCalls() {
  return {
#ifdef SYS_rename
      SYS_rename,
#endif
      SYS_renameat, SYS_renameat2};
}
inline std::vector<long> UnlinkCalls() {
  return {
#ifdef SYS_unlink
      SYS_unlink,
#endif
      SYS_unlinkat};
}

}  // namespace tintor::testing
