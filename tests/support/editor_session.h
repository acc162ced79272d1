#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "display/headless/session_script.h"
#include "editor/program.h"
#include "shell/dispatcher.h"
#include "shell/main_loop.h"

namespace tintor::testing {

// A run of the whole program on the headless backend, in a fresh directory holding the program's data
// files. The script is written first, the way a user works (the welcome key is already typed and the
// pointer rests mid-screen); Run() plays it to its end; then the screen, the state and the files are there
// to look at.
class EditorSession {
 public:
  // Whether the key that ends the welcome screen is already typed when the script starts.
  enum class Welcome { KeyTyped, NoKey };
  explicit EditorSession(Welcome welcome = Welcome::KeyTyped);
  ~EditorSession();
  EditorSession(const EditorSession&) = delete;
  EditorSession& operator=(const EditorSession&) = delete;

  SessionBuilder& script() { return script_; }
  // Press and release a tool cell with a button (1 left, 2 right); the pointer stays on the cell for two
  // polls, the main loop's wait for the button to come up and the tool's first. While a tool runs, a press
  // has to last two polls: the tool's panel check ends the tool on the first, the main loop finds the cell
  // on the second.
  EditorSession& ClickCell(Tool tool, int buttons = 1, int press_ticks = 1);
  // The centre of a tool cell, in screen pixels.
  static std::pair<int, int> CellCentre(Tool tool);
  EditorSession& Rest(int ticks = 1);

  // Runs `hook` at every poll of the main loop while the script plays: what a test does to the machine
  // between two moments of the session (fills the disk, say).
  void AtMainLoopPolls(std::function<void()> hook) { main_loop_hook_ = std::move(hook); }

  // Plays the script. Returns normally when the script ran out or the program ended.
  void Run();
  bool Ended() const { return ended_; }  // the program finished (exit sequence), not just the script
  // What the program's end tells the user, once it ended.
  const ProgramEnd& End() const { return end_; }
  // Why the editor could not start, when it could not (it then ended too).
  const std::optional<std::string>& StartUpFailure() const { return start_up_failure_; }

  Editor& editor() { return program_->editor(); }
  Screen& screen() { return program_->services().screen; }
  MouseDriver& mouse() { return program_->mouse(); }
  const std::filesystem::path& dir() const { return dir_; }

  std::string PromptRow(int row) const;  // text row 24 or 25, trailing blanks removed
  bool FileExists(std::string_view name) const;
  std::vector<std::uint8_t> FileBytes(std::string_view name) const;
  void WriteFile(std::string_view name, const std::vector<std::uint8_t>& bytes) const;

  // Counted at every poll of the main loop: polls where the pointer was not shown exactly once.
  int unbalanced_polls() const { return unbalanced_polls_; }
  int main_loop_polls() const { return main_loop_polls_; }

 private:
  std::filesystem::path dir_;
  SessionBuilder script_;
  std::unique_ptr<Program> program_;
  bool ended_ = false;
  ProgramEnd end_;
  std::optional<std::string> start_up_failure_;
  int unbalanced_polls_ = 0;
  int main_loop_polls_ = 0;
  std::function<void()> main_loop_hook_;
};

// After a long session through many tools: the pointer was shown exactly once at every one of more than
// `fewest_polls` polls of the main loop, and the session ends there as the main loop expects it, in the
// windowed view with no clip and the pointer visible.
void ExpectBalancedBackInTheMainLoop(EditorSession& session, int fewest_polls);

}  // namespace tintor::testing
