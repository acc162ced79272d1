// The offer to keep a GIF picture's palette, as the GIF reader makes it once its picture is shown.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "colour/palette_files.h"
#include "display/headless/headless_backend.h"
#include "editor/program.h"
#include "format/little_endian.h"
#include "format/pal_format.h"

namespace tintor {
namespace {

namespace fs = std::filesystem;

// The editor on a script that types one answer, in a directory of its own.
class GifPaletteSave : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir_); }
  void TearDown() override { fs::remove_all(dir_); }

  // Builds the program, sets up the state the palette offer expects and returns the step
  // SaveGifPalette chooses. The program stays in program_, so a test can inspect its editor, mouse
  // and text afterwards. The mouse entry's last argument grows with the answer: "sunset\r" has 7
  // characters, giving 9.
  Next Answer(const std::string& typed) {
    program_ = std::make_unique<Program>(
        std::make_unique<HeadlessBackend>(
            SessionBuilder().Keys(typed).Mouse(320, 100, 0, static_cast<int>(typed.size()) + 2).Script(),
            dir_),
        dir_);
    ScreenServices& services = program_->services();
    Editor& editor = program_->editor();
    services.EnterGraphicsScreen();
    services.text.SetTextArea(24, 25);
    // Entry 255 differs from the rest, so a palette that loses or shifts its last entry fails the
    // comparison.
    editor.GifPalette.fill(PackPalette(1, 2, 3));
    editor.GifPalette[255] = PackPalette(63, 0, 32);
    // Leaves the pointer hidden, so a visible pointer afterwards must come from SaveGifPalette.
    editor.ShowPointer();
    editor.HidePointer();  // the reader has hidden the pointer
    return SaveGifPalette(editor);
  }

  // The process id keeps test processes running at the same time out of each other's directory.
  fs::path dir_ = fs::temp_directory_path() / ("tintor-gif-palette-" + std::to_string(getpid()));
  std::unique_ptr<Program> program_;
};

TEST_F(GifPaletteSave, WritesThePicturesPaletteAndGoesToTheMainLoop) {
  EXPECT_EQ(Answer("sunset\r"), Next::MainLoop);
  const fs::path file = dir_ / "SUNSET.PAL";
  // Stops here on a wrong size, before the bytes are decoded.
  ASSERT_EQ(fs::file_size(file), 32644U);
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(DecodePalFile(bytes), program_->editor().GifPalette);
  EXPECT_TRUE(program_->mouse().Visible());
  EXPECT_EQ(program_->services().text.RowText(24).substr(0, 10), std::string(10, ' '))
      << "the prompt area is cleared";
}

TEST_F(GifPaletteSave, MayWriteOverTheDefaultPalette) {
  EXPECT_EQ(Answer("default\r"), Next::MainLoop);
  EXPECT_TRUE(fs::exists(dir_ / "DEFAULT.PAL"));
}

TEST_F(GifPaletteSave, AnEmptyAnswerWritesNothingAndGoesOnInTheDrawTool) {
  EXPECT_EQ(Answer("\r"), Next::DrawTool);
  // Also shows that starting the program leaves no file of its own here.
  EXPECT_TRUE(fs::is_empty(dir_));
  EXPECT_TRUE(program_->mouse().Visible());
}

}  // namespace
}  // namespace tintor
