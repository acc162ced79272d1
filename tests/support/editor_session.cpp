/*
 * Drives one scripted run of the program against a private temporary directory. The constructor
 * creates that directory and queues the opening input, the builder methods append to the same
 * script, and Run() hands script and directory to a new Program. Run() must come before anything
 * that reads the program, such as PromptRow(), because no Program exists until then. The file
 * helpers need only the directory, so they also work before Run().
 */
#include "tests/support/editor_session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "display/backend.h"
#include "display/headless/headless_backend.h"
#include "shell/dispatcher.h"
#include "shell/startup.h"

namespace tintor::testing {

namespace {

std::filesystem::path MakeTempDirectory() {
  std::random_device random;
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path candidate = base / ("tintor-session-" + std::to_string(random()));
    // create_directory returns false for a directory that already exists, so a name in use leads
    // to another random number instead of a shared directory.
    if (std::filesystem::create_directory(candidate)) return candidate;
  }
  throw std::runtime_error("no temporary directory");
}

}  // namespace

EditorSession::EditorSession(Welcome welcome) : dir_(MakeTempDirectory()) {
  for (const char* name : {"DEFAULT.PAL", "TOOLS.ICO"}) {
    std::filesystem::copy_file(std::filesystem::path(TINTOR_DATA_DIR) / name, dir_ / name);
  }
  if (welcome == Welcome::KeyTyped) script_.Keys(" ");
  script_.Mouse(320, 100, 0);
}

EditorSession::~EditorSession() {
  // The program goes first, while its directory and the members its poll callback uses still
  // exist.
  program_.reset();
  // With an error code, remove_all reports failure without throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::pair<int, int> EditorSession::CellCentre(Tool tool) {
  const PanelCell& cell = CellOf(tool);
  return {(cell.Column().left + cell.Column().right) / 2, (cell.Row().top + cell.Row().bottom) / 2};
}

EditorSession& EditorSession::ClickCell(Tool tool, int buttons, int press_ticks) {
  const auto [x, y] = CellCentre(tool);
  script_.Press(x, y, buttons, press_ticks).Move(x, y, 2);
  return *this;
}

EditorSession& EditorSession::Rest(int ticks) {
  script_.Mouse(320, 100, 0, ticks);
  return *this;
}

void EditorSession::Run() {
  program_ = std::make_unique<Program>(std::make_unique<HeadlessBackend>(script_.Script(), dir_), dir_);
  program_->editor().on_main_loop_poll = [this] {
    ++main_loop_polls_;
    // The counter is 0 when the pointer is shown exactly once, so hiding or showing it once too
    // often both count.
    if (program_->mouse().Counter() != 0) ++unbalanced_polls_;
    if (main_loop_hook_) main_loop_hook_();
  };
  try {
    end_ = RunTintor(program_->editor());
    // Skipped when SessionEnded is thrown, which leaves end_ at its default.
    ended_ = true;
  } catch (const SessionEnded&) {
  } catch (const StartUpFailed& failure) {
    ended_ = true;
    start_up_failure_ = failure.what();
  }
}

std::string EditorSession::PromptRow(int row) const {
  std::string text = program_->services().text.RowText(row);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

bool EditorSession::FileExists(std::string_view name) const {
  return std::filesystem::exists(dir_ / std::string(name));
}

std::vector<std::uint8_t> EditorSession::FileBytes(std::string_view name) const {
  std::ifstream in(dir_ / std::string(name), std::ios::binary);
  // A file that cannot be opened gives an empty vector, just like an empty file.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void EditorSession::WriteFile(std::string_view name, const std::vector<std::uint8_t>& bytes) const {
  std::ofstream out(dir_ / std::string(name), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void ExpectBalancedBackInTheMainLoop(EditorSession& session, int fewest_polls) {
  EXPECT_EQ(session.unbalanced_polls(), 0);
  // Strictly more: with fewest_polls 100, at least 101 are needed. This keeps zero unbalanced
  // polls from passing on a run that hardly polled.
  EXPECT_GT(session.main_loop_polls(), fewest_polls);
  EXPECT_EQ(session.editor().ViewFlag, View::Windowed);
  EXPECT_EQ(session.screen().Clip().x1, 0);
  EXPECT_EQ(session.screen().Clip().y1, 0);
  EXPECT_TRUE(session.mouse().Visible());
}

}  // namespace tintor::testing
