// Start-up: the welcome screen, the scratch files it leaves and the windowed layout.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/editor_session.h"

namespace tintor::testing {
namespace {

constexpr std::size_t kScratchFileBytes = 7 + 64004;

// The image block inside a scratch file: width word, height word, then pixels.
struct ScratchBlock {
  int width_word = 0;
  int height_word = 0;
  std::vector<std::uint8_t> pixels;
};

ScratchBlock BlockOf(const std::vector<std::uint8_t>& file) {
  ScratchBlock block;
  block.width_word = file[7] | (file[8] << 8);
  block.height_word = file[9] | (file[10] << 8);
  const std::size_t pixels = static_cast<std::size_t>(block.width_word / 8) * block.height_word;
  block.pixels.assign(file.begin() + 11, file.begin() + 11 + static_cast<std::ptrdiff_t>(pixels));
  return block;
}

bool AllZero(const std::vector<std::uint8_t>& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

TEST(StartUp, WelcomeLinesWaitForAKey) {
  EditorSession session(EditorSession::Welcome::NoKey);
  session.Rest(5);
  session.Run();
  EXPECT_FALSE(session.screen().InGraphicsMode());
  EXPECT_EQ(session.PromptRow(1), "Welcome to TINTOR : The QuickBasic Graphics Generator!");
  EXPECT_EQ(session.PromptRow(2), "");
  EXPECT_EQ(session.PromptRow(3), "Please refer to TINTOR.DOC for commands.");
  EXPECT_EQ(session.PromptRow(4), "Press any key to begin.");
  EXPECT_FALSE(session.FileExists("FULL.BSV"));
}

TEST(StartUp, WritesTheThreeViewFiles) {
  EditorSession session;
  session.Rest();
  session.Run();

  const auto full = session.FileBytes("FULL.BSV");
  const auto notfull = session.FileBytes("NOTFULL.BSV");
  const auto nfull = session.FileBytes("NFULL.BSV");
  ASSERT_EQ(full.size(), kScratchFileBytes);
  ASSERT_EQ(notfull.size(), kScratchFileBytes);
  ASSERT_EQ(nfull.size(), kScratchFileBytes);

  const ScratchBlock picture = BlockOf(full);
  EXPECT_EQ(picture.width_word, 2560);
  EXPECT_EQ(picture.height_word, 200);
  EXPECT_TRUE(AllZero(picture.pixels));

  const ScratchBlock canvas = BlockOf(nfull);
  EXPECT_EQ(canvas.width_word, 268 * 8);
  EXPECT_EQ(canvas.height_word, 134);
  EXPECT_TRUE(AllZero(canvas.pixels));

  // The panel screen: rows 0-182 of the windowed view as it stands after start-up.
  const ScratchBlock panels = BlockOf(notfull);
  EXPECT_EQ(panels.width_word, 2560);
  EXPECT_EQ(panels.height_word, 183);
  for (int y = 0; y <= 182; ++y) {
    for (int x = 0; x < 320; ++x) {
      ASSERT_EQ(panels.pixels[static_cast<std::size_t>(y * 320 + x)], session.screen().Pixel(x, y))
          << x << "," << y;
    }
  }
}

TEST(StartUp, DrawsTheWindowedLayout) {
  EditorSession session;
  session.Rest();
  session.Run();
  const Screen& screen = session.screen();
  const Editor& editor = session.editor();

  EXPECT_TRUE(screen.InGraphicsMode());
  EXPECT_EQ(editor.ViewFlag, View::Windowed);
  EXPECT_EQ(editor.CurrentColour, 15);
  // Canvas frame around an empty canvas.
  for (auto [x, y] : {std::pair{50, 0}, {319, 0}, {50, 135}, {319, 135}, {180, 0}, {50, 70}}) {
    EXPECT_EQ(screen.Pixel(x, y), 15) << x << "," << y;
  }
  EXPECT_EQ(screen.Pixel(51, 1), 0);
  EXPECT_EQ(screen.Pixel(318, 134), 0);
  // The swatch shows the current colour; the selector shows page 0.
  EXPECT_EQ(screen.Pixel(240, 160), 15);
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(screen.Pixel(70 + 19 * k, 150), k);
    EXPECT_EQ(screen.Pixel(70 + 19 * k, 170), 8 + k);
  }
  // The panel from TOOLS.ICO: cell borders in white, cell backgrounds clear.
  EXPECT_EQ(screen.Pixel(19, 10), 15);
  EXPECT_EQ(screen.Pixel(1, 20), 0);
  // The pointer is shown once, as the crosshair; no clip; the prompt area is empty.
  EXPECT_EQ(session.mouse().Counter(), 0);
  EXPECT_EQ(session.mouse().View().hot_x_driver, 14);
  EXPECT_EQ(session.mouse().View().hot_y, 7);
  EXPECT_EQ(screen.Clip().x1, 0);
  EXPECT_EQ(screen.Clip().y2, 199);
  EXPECT_EQ(session.PromptRow(24), "");
  EXPECT_EQ(session.PromptRow(25), "");
}

TEST(StartUp, MissingPanelPictureIsReportedAndTheEditorCanStillBeLeft) {
  EditorSession session;
  std::filesystem::remove(session.dir() / "TOOLS.ICO");
  session.Rest(3);
  session.script().Click(160, 100);  // the left click that ends the message
  session.ClickCell(Tool::Exit);
  session.Run();
  EXPECT_TRUE(session.Ended());
  EXPECT_FALSE(session.FileExists("FULL.BSV"));
  EXPECT_FALSE(session.FileExists("NOTFULL.BSV"));
  EXPECT_FALSE(session.FileExists("NFULL.BSV"));
}

TEST(StartUp, MissingPanelPictureShowsFileNotFound) {
  EditorSession session;
  std::filesystem::remove(session.dir() / "TOOLS.ICO");
  session.Rest(3);
  session.Run();
  EXPECT_EQ(session.PromptRow(24), "File  not found.");
  // The steps after the failing one are not done: no selector, no frame, and no NOTFULL.BSV.
  EXPECT_EQ(session.screen().Pixel(50, 0), 0);
  EXPECT_FALSE(session.FileExists("NOTFULL.BSV"));
}

TEST(StartUp, RefusedDefaultPaletteIsANumberedError) {
  EditorSession session;
  // Entry 3 with a red component of 64.
  auto palette = session.FileBytes("DEFAULT.PAL");
  palette[3 * 128] = 64;
  session.WriteFile("DEFAULT.PAL", palette);
  session.Rest(3);
  session.Run();
  // The prompt rows are not set yet: the message follows "Loading..." at the top of the screen.
  EXPECT_EQ(session.PromptRow(1), "Loading...");
  EXPECT_EQ(session.PromptRow(2), "Error Number 5 - Command Cancelled.");
  EXPECT_EQ(session.screen().PaletteEntry(3).red, 0) << "no entry is set from a refused table";
}

TEST(StartUp, MissingDefaultPaletteMakesEveryColourBlack) {
  EditorSession session;
  std::filesystem::remove(session.dir() / "DEFAULT.PAL");
  session.Rest();
  session.Run();
  EXPECT_TRUE(session.FileExists("DEFAULT.PAL"));
  EXPECT_EQ(session.screen().PaletteEntry(15).red, 0);
  EXPECT_EQ(session.editor().PaletteTable[15], 0);
  EXPECT_EQ(session.PromptRow(24), "");
}

}  // namespace
}  // namespace tintor::testing
