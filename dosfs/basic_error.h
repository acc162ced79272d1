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

}  // namespace tintor
