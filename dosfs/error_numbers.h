#pragma once

#include "dosfs/place.h"

namespace tintor {

// How the system's failures become the numbered errors the program knows.

// What a missing file means for the operation that met it: an operation that needs the file reports
// "file not found"; one that creates it can only have missed a directory on the way.
enum class Missing { FileNotFound, PathNotFound };

// The numbered error for a failed system call on the entry: 53 or 76 when something is missing (as
// `missing` says, and by whether its directory is still there), 64 for a name refused, 61 for a full disk,
// 75 for everything else that cannot be used.
int ErrorNumberFor(int errno_value, const Place& place, Missing missing);
[[noreturn]] void ThrowFor(int errno_value, const Place& place, Missing missing);
// The numbered error for a name whose way to its directory could not be followed.
[[noreturn]] void ThrowForPath(int errno_value);

}  // namespace tintor
