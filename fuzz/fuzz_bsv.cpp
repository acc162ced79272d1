// Loads any bytes as a BSV file into the block buffer and reads the block they describe: the loader must
// refuse what does not fit, and a block it accepts must lie inside the buffer.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include "format/image_block.h"
#include "platform/basic_error.h"
#include "platform/dos_files.h"

namespace {

namespace fs = std::filesystem;

// A directory of one input, removed with it (libFuzzer may end the process without running exit handlers).
class InputDirectory {
 public:
  InputDirectory() {
    std::string pattern = (fs::temp_directory_path() / "tintor-fuzz-bsv-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~InputDirectory() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  InputDirectory(const InputDirectory&) = delete;
  InputDirectory& operator=(const InputDirectory&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void CheckBlockInsideBuffer(const tintor::BlockBuffer& buffer) {
  const std::optional<tintor::ImageBlock> block = tintor::ReadImageBlock(buffer);
  if (!block) return;
  const std::uint8_t* first = block->pixels.data();
  const std::uint8_t* end = first + block->pixels.size();
  if (first != buffer.data() + tintor::kImageBlockHeaderBytes || end > buffer.data() + buffer.size() ||
      block->pixels.size() !=
          static_cast<std::size_t>(block->width) * static_cast<std::size_t>(block->height)) {
    std::abort();
  }
  // Reading the last pixel lets the sanitizer see any reach past the buffer.
  static_cast<void>(block->At(block->width - 1, block->height - 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const InputDirectory directory;
  {
    std::ofstream out(directory.path() / "INPUT.BSV", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  tintor::DosFiles files(directory.path());
  static tintor::BlockBuffer buffer{};
  try {
    files.LoadImageFile("input.bsv", buffer);
  } catch (const tintor::BasicError& error) {
    // A short file (54) and a length beyond the buffer (5) are the only refusals a readable file may meet.
    if (error.number != tintor::error::kBadFileMode && error.number != tintor::error::kIllegalFunctionCall) {
      std::abort();
    }
  }
  CheckBlockInsideBuffer(buffer);
  return 0;
}
