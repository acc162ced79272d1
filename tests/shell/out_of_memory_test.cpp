// No memory for what a command asks is error 7: the command is abandoned, the message shown, and the editor
// goes on. The allocation is made to fail here by this program's own operator new, which fails one chosen
// size once when armed and is the ordinary one otherwise.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

#include "tests/support/editor_session.h"

namespace {

std::size_t failing_size = 0;
int failures_left = 0;

}  // namespace

void* operator new(std::size_t size) {
  if (failures_left > 0 && size == failing_size) {
    --failures_left;
    throw std::bad_alloc();
  }
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

// What the operator new above gives is malloc's: free is its match, whatever the compiler concludes here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept {
  std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
#pragma GCC diagnostic pop

namespace tintor::testing {
namespace {

std::string Row(const std::filesystem::path& text_file, int row) {
  std::ifstream in(text_file);
  std::string line;
  for (int n = 0; n < row; ++n) std::getline(in, line);
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

TEST(OutOfMemory, ACommandWithoutMemoryIsError7AndTheEditorGoesOn) {
  EditorSession session;
  // A save of 201 x 101 pixels needs a save block of 4 + 201 x 101 bytes; the first one is not there.
  const auto save_rectangle = [&] {
    session.ClickCell(Tool::Save);
    session.script().Press(60, 20).Press(260, 120).Move(260, 120);
  };
  save_rectangle();
  session.Rest(2).script().Text("MESSAGE.TXT");
  session.script().Click(160, 100);
  save_rectangle();
  session.script().Keys("pic\r").Move(280, 160, 8);
  failing_size = 4 + 201 * 101;
  failures_left = 1;
  session.Run();
  failures_left = 0;

  EXPECT_EQ(Row(session.dir() / "MESSAGE.TXT", 24), "Error Number 7 - Command Cancelled.");
  EXPECT_EQ(session.FileBytes("PIC.BSV").size(), 7U + 4 + 201 * 101);
}

}  // namespace
}  // namespace tintor::testing
