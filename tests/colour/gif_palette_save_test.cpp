// The offer to keep a GIF picture's palette, as the GIF reader makes it once its picture is shown.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "colour/palette_files.h"
#include "platform/headless/headless_backend.h"
#include "platform/little_endian.h"

namespace tintor {
namespace {

namespace fs = std::filesystem;

// The editor on a script that types one answer, in a directory of its own.
class GifPaletteSave : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir_); }
  void TearDown() override { fs::remove_all(dir_); }

  Next Answer(const std::string& typed) {
    backend_ = std::make_unique<HeadlessBackend>(
        SessionBuilder().Keys(typed).Mouse(320, 100, 0, static_cast<int>(typed.size()) + 2).Script(), dir_);
    services_ = std::make_unique<ScreenServices>(*backend_, dir_);
    mouse_ = std::make_unique<MouseDriver>(*backend_);
    editor_ = std::make_unique<Editor>(*services_, *mouse_);
    backend_->Attach(Display{&services_->screen, &services_->text, &mouse_->View()});
    services_->EnterGraphicsScreen();
    services_->text.SetTextArea(24, 25);
    editor_->GifPalette.fill(PackPalette(1, 2, 3));
    editor_->GifPalette[255] = PackPalette(63, 0, 32);
    editor_->ShowPointer();
    editor_->HidePointer();  // the reader has hidden the pointer
    return SaveGifPalette(*editor_);
  }

  fs::path dir_ = fs::temp_directory_path() / ("tintor-gif-palette-" + std::to_string(getpid()));
  std::unique_ptr<HeadlessBackend> backend_;
  std::unique_ptr<ScreenServices> services_;
  std::unique_ptr<MouseDriver> mouse_;
  std::unique_ptr<Editor> editor_;
};

TEST_F(GifPaletteSave, WritesThePicturesPaletteAndGoesToTheMainLoop) {
  EXPECT_EQ(Answer("sunset\r"), Next::MainLoop);
  const fs::path file = dir_ / "SUNSET.PAL";
  ASSERT_EQ(fs::file_size(file), 32644U);
  PaletteTable read{};
  ReadPaletteFile(*editor_, "sunset.pal", read);
  EXPECT_EQ(read, editor_->GifPalette);
  EXPECT_TRUE(mouse_->Visible());
  EXPECT_EQ(services_->text.RowText(24).substr(0, 10), std::string(10, ' ')) << "the prompt area is cleared";
}

TEST_F(GifPaletteSave, MayWriteOverTheDefaultPalette) {
  EXPECT_EQ(Answer("default\r"), Next::MainLoop);
  EXPECT_TRUE(fs::exists(dir_ / "DEFAULT.PAL"));
}

TEST_F(GifPaletteSave, AnEmptyAnswerWritesNothingAndGoesOnInTheDrawTool) {
  EXPECT_EQ(Answer("\r"), Next::DrawTool);
  EXPECT_TRUE(fs::is_empty(dir_));
  EXPECT_TRUE(mouse_->Visible());
}

}  // namespace
}  // namespace tintor
