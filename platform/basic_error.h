#pragma once

namespace tintor {

// Every failure of the program is one of the numbered errors its users know from QuickBASIC
// (5 illegal function call, 53 file not found, 61 disk full, ...). Only the editor's dispatcher catches it.
struct BasicError {
  int number = 0;
};

namespace error {
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileMode = 54;
inline constexpr int kDiskFull = 61;
inline constexpr int kBadFileName = 64;
inline constexpr int kPathFileAccessError = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace error

// The user (or the session script) asked the program to end: closing the window (or losing it, or the
// display), SIGINT, SIGTERM, SIGHUP, "quit". Raised by the input calls; the dispatcher answers it with the
// exit sequence.
struct ExitRequested {};

// A scripted session has run out of input. It unwinds to whoever started the session (a test, or the
// headless entry point); the program does not run its exit sequence.
struct SessionEnded {};

}  // namespace tintor
