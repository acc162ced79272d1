#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace tintor {

// The files of a session outside the editor's own: the script it reads and the files its output steps
// write. Nothing here waits on a FIFO.

// The whole text of the script file at `path`. Only a regular file is read, so that neither a FIFO (whose
// open and reads wait for a writer) nor a device (endless, as /dev/zero is) can hold the program before it
// starts, and at most `limit_bytes` of it: a larger file is refused before a byte is read, one that grows
// past the limit while it is read as well. Throws std::invalid_argument naming the file and the reason.
std::string ReadSessionScriptFile(const std::filesystem::path& path, std::size_t limit_bytes);

// Writes an output step's file: a regular file is created or replaced, a device (a terminal, /dev/null)
// written to; a FIFO is refused, since opening one waits for a reader and writing to it for the reads.
// Throws std::runtime_error naming the file and the reason when the file is refused or cannot be written,
// and ExitRequested when SIGINT or SIGTERM comes while the write waits (on a terminal whose output is
// stopped, say): the step is then left unfinished.
void WriteSessionOutput(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace tintor
