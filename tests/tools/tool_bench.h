// A bench for the pieces the tools share: the program's parts on a backend that plays mouse readings one
// per read and notes at each read whether the pointer was visible. No start-up runs; the screen holds a
// pattern and the prompt area is set up.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "display/backend.h"
#include "editor/program.h"

namespace tintor::testing {

// A reading at screen pixel (x, y); `half` adds half a pixel across.
inline RawMouse At(int x, int y, int buttons = 0, bool half = false) {
  return {2 * x + (half ? 1 : 0), y, buttons};
}

class PlayedMouse : public Backend {
 public:
  explicit PlayedMouse(std::vector<RawMouse> readings) : readings_(std::move(readings)) {}
  void Attach(const Display& display) override { display_ = display; }
  bool MousePresent() override { return true; }
  RawMouse ReadMouse() override {
    visible_at_reads.push_back(display_.pointer->visible);
    if (next_ == readings_.size()) throw SessionEnded{};
    return readings_[next_++];
  }
  std::string ReadKey() override { return {}; }
  double TimeOfDay() override { return 0.0; }

  std::vector<bool> visible_at_reads;

 private:
  std::vector<RawMouse> readings_;
  std::size_t next_ = 0;
  Display display_{};
};

inline std::uint8_t BenchPattern(int x, int y) {
  return static_cast<std::uint8_t>((x * 7 + y * 3) % 15);
}

// A directory of its own, removed with everything in it at the end.
class BenchDirectory {
 public:
  BenchDirectory() {
    std::string name = (std::filesystem::temp_directory_path() / "tintor-bench-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("no temporary directory");
    path_ = name;
  }
  ~BenchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  BenchDirectory(const BenchDirectory&) = delete;
  BenchDirectory& operator=(const BenchDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class ToolBench {
 public:
  explicit ToolBench(std::vector<RawMouse> readings)
      : played_(new PlayedMouse(std::move(readings))),
        program_(std::unique_ptr<Backend>(played_), directory_.path()) {
    ScreenServices& services = program_.services();
    services.EnterGraphicsScreen();
    services.text.SetTextArea(layout::kPromptFirstRow, layout::kPromptLastRow);
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) services.screen.WritePixel(x, y, BenchPattern(x, y));
    }
    program_.mouse().ShowPointer();
  }

  Editor& editor() { return program_.editor(); }
  const std::filesystem::path& dir() const { return directory_.path(); }
  Screen& screen() { return program_.services().screen; }
  MouseDriver& mouse() { return program_.mouse(); }
  const std::vector<bool>& visible_at_reads() const { return played_->visible_at_reads; }
  std::string PromptRow(int row) {
    std::string text = program_.services().text.RowText(row);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    return text;
  }

 private:
  BenchDirectory directory_;
  PlayedMouse* played_;  // owned by the program
  Program program_;
};

}  // namespace tintor::testing
