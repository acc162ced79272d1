// The palette editor: opened by a right click on a colour, closed on the swatch.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/files/picture_fixtures.h"

namespace tintor::testing {
namespace {

constexpr int kRedX = 55, kGreenX = 105, kBlueX = 155;
constexpr int kUpY = 150, kDownY = 170;

// Right click on colour 4 of page 0 (red 42, green 0, blue 0 in the default palette).
EditorSession& OpenOnColour4(EditorSession& session) {
  session.script().Click(145, 150, 2);
  return session;
}

void CloseOnSwatch(EditorSession& session, int buttons) {
  session.script().Click(240, 160, buttons);
  session.Rest(2);
}

TEST(PaletteEditor, ShortClicksStepByOneAndLeftCloseKeeps) {
  EditorSession session;
  OpenOnColour4(session);
  session.script().Click(kRedX, kUpY).Click(kGreenX, kUpY).Click(kGreenX, kUpY).Click(kBlueX, kDownY);
  CloseOnSwatch(session, 1);
  session.Run();
  EXPECT_EQ(session.editor().CurrentColour, 4);
  EXPECT_EQ(session.editor().PaletteTable[4], PackPalette(43, 2, 0)) << "blue 0 cannot go down";
  EXPECT_EQ(session.screen().PaletteEntry(4).red, 43);
  EXPECT_EQ(session.screen().PaletteEntry(4).green, 2);
  // The selector is back.
  EXPECT_EQ(session.screen().Pixel(145, 150), 4);
  EXPECT_EQ(session.PromptRow(24), "");
  EXPECT_EQ(session.unbalanced_polls(), 0);
}

TEST(PaletteEditor, StatusLineShowsTheComponents) {
  EditorSession session;
  OpenOnColour4(session);
  session.script().Click(kRedX, kUpY);
  session.Rest(2);
  session.Run();
  EXPECT_EQ(session.PromptRow(24), "RED 43 GREEN 0 BLUE 0");
  // The pointer is visible while the editor waits, though the main loop hid it at the click.
  EXPECT_TRUE(session.mouse().Visible());
}

// The green value of colour 4 (0 at first) after a press on green's up arrow held for `hold_ticks` (a tick
// is one millisecond of the session's clock).
int GreenAfterAHold(int hold_ticks) {
  EditorSession session;
  session.script().Clock(1000.5);
  OpenOnColour4(session);
  session.script().Press(kGreenX, kUpY, 1, hold_ticks).Move(kGreenX, kUpY);
  CloseOnSwatch(session, 1);
  session.Run();
  return (session.editor().PaletteTable[4] >> 8) & 0xFF;
}

// A press steps once at once; held, the value stays for one to two seconds and then runs on at twenty steps
// a second, a pace a person can stop at the value wanted, until the limit.
TEST(PaletteEditor, AHoldWaitsThenRepeatsTwentyStepsASecond) {
  EXPECT_EQ(GreenAfterAHold(1200), 1) << "no repeat within the first second and more";
  const int after_two_seconds = GreenAfterAHold(2000);
  const int after_three_seconds = GreenAfterAHold(3000);
  EXPECT_GT(after_two_seconds, 1) << "the repeat has begun";
  EXPECT_NEAR(after_three_seconds - after_two_seconds, 20, 1) << "one more second of holding";
  EXPECT_EQ(GreenAfterAHold(6000), 63) << "it stops at the limit";
}

TEST(PaletteEditor, EndsOfTheRangeStartNoHold) {
  EditorSession session;
  session.script().Click(203, 170, 2);  // colour 15: 63, 63, 63
  session.script().Press(kRedX, kUpY, 1, 3000).Move(kRedX, kUpY);
  session.script().Click(kBlueX, 163);  // the dividing line does nothing
  CloseOnSwatch(session, 1);
  session.Run();
  EXPECT_EQ(session.editor().PaletteTable[15], PackPalette(63, 63, 63));
}

TEST(PaletteEditor, RightCloseResetsFromTheDefaultPalette) {
  EditorSession session;
  OpenOnColour4(session);
  session.script().Click(kRedX, kDownY).Click(kBlueX, kUpY);
  CloseOnSwatch(session, 2);
  session.Run();
  EXPECT_EQ(session.editor().PaletteTable[4], PackPalette(42, 0, 0));
  EXPECT_EQ(session.screen().PaletteEntry(4).red, 42);
  EXPECT_EQ(session.screen().PaletteEntry(4).blue, 0);
}

// A folder without DEFAULT.PAL starts in the VGA colours, and the reset gives those back; no DEFAULT.PAL is
// made for it (an empty one would make every colour black at the next start).
TEST(PaletteEditor, RightCloseWithoutADefaultPaletteGivesTheVgaColourBack) {
  EditorSession session;
  std::filesystem::remove(session.dir() / "DEFAULT.PAL");
  session.Rest(2);
  session.script().Click(160, 100);  // the click that ends the start-up's message
  OpenOnColour4(session);
  session.script().Click(kRedX, kDownY).Click(kBlueX, kUpY);
  CloseOnSwatch(session, 2);
  session.Run();
  EXPECT_EQ(session.editor().PaletteTable[4], PackPalette(42, 0, 0));
  EXPECT_EQ(session.screen().PaletteEntry(4).red, 42);
  EXPECT_FALSE(session.FileExists("DEFAULT.PAL"));
}

TEST(PaletteEditor, MiddleCloseDiscardsTheEdit) {
  EditorSession session;
  OpenOnColour4(session);
  session.script().Click(kRedX, kDownY);
  CloseOnSwatch(session, 4);
  session.Run();
  EXPECT_EQ(session.editor().PaletteTable[4], PackPalette(42, 0, 0));
  EXPECT_EQ(session.screen().PaletteEntry(4).red, 42);
}

TEST(PaletteEditor, OpensFromARunningTool) {
  EditorSession session;
  session.ClickCell(Tool::Box).Rest();
  OpenOnColour4(session);
  session.script().Click(kRedX, kUpY);
  CloseOnSwatch(session, 1);
  session.ClickCell(Tool::Exit, 1, 2);
  session.Run();
  EXPECT_TRUE(session.Ended());
  EXPECT_EQ(session.editor().PaletteTable[4], PackPalette(43, 0, 0));
  EXPECT_EQ(session.unbalanced_polls(), 0);
}

// The press that closes the editor is over before the editor returns: held on the swatch, it reaches
// neither the tool that opened the editor nor the view switch of its next pass. With Fill waiting for its
// click, a middle close then would switch to the full view, and the next click would fill the whole picture.
TEST(PaletteEditor, TheCloseIsOverBeforeTheCallerGoesOn) {
  struct Case {
    const char* what;
    Tool tool;
  };
  const Case cases[] = {{"Fill, colours 14 and 10 picked", Tool::Fill},
                        {"Box", Tool::Box},
                        {"Zoom, placing its frame", Tool::Zoom}};
  for (const Case& c : cases) {
    for (const int close_buttons : {4, 1, 2}) {
      EditorSession session;
      session.ClickCell(c.tool);
      if (c.tool == Tool::Fill) session.script().Click(184, 170).Click(108, 170);  // colours 14 and 10
      session.script().Press(89, 150, 2).Move(89, 150);                            // opens on colour 1
      session.script().Press(240, 160, close_buttons, 3).Move(240, 160);
      if (c.tool == Tool::Fill) session.script().Click(150, 60);
      session.Rest(2);
      session.Run();
      const std::string what = std::string(c.what) + ", closed with " + std::to_string(close_buttons);
      EXPECT_EQ(session.editor().ViewFlag, View::Windowed) << what;
      EXPECT_EQ(session.screen().Pixel(145, 150), 4) << what << ": the selector is back";
      if (c.tool != Tool::Fill) continue;
      // The canvas filled in colour 1, the picture around it as it was.
      const std::vector<std::uint8_t> picture = Picture(session);
      for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
          const bool canvas = x >= 51 && x <= 318 && y >= 1 && y <= 134;
          ASSERT_EQ(picture[static_cast<std::size_t>(y * 320 + x)], canvas ? 1 : 0)
              << what << ": (" << x << ", " << y << ")";
        }
      }
    }
  }
}

}  // namespace
}  // namespace tintor::testing
