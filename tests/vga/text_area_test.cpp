/*
 * Checks the text area by printing through it and then reading the result back in two ways: as row
 * text and cursor position from the text area, and as pixel colours from the screen it draws on.
 * Most cases share a fixture that enters graphics mode and confines text to rows 24 and 25, so
 * wrapping, scrolling and erasing all happen within two rows of 40 cells. One case leaves graphics
 * mode to check the 80-column layout. The last needs no fixture and compares the font's glyphs
 * with one another.
 */
#include "vga/text_area.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tintor {
namespace {

class TextAreaTest : public ::testing::Test {
 protected:
  TextAreaTest() {
    screen.EnterGraphicsScreen();
    text.EnterGraphicsScreen();
    text.SetTextArea(24, 25);
  }

  // The row's text without the blanks after it.
  std::string Row(int row) const {
    std::string s = text.RowText(row);
    // On an all-blank row find_last_not_of gives npos, and adding 1 wraps it to 0, so the whole
    // string is erased and the result is "".
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  bool PixelRowsAre(int first_y, int last_y, std::uint8_t colour) const {
    for (int y = first_y; y <= last_y; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        if (screen.Pixel(x, y) != colour) return false;
    return true;
  }
  // Cells hold only text and background colours, and some of the text colour.
  bool CellHasText(int row, int column) const {
    // Stays false for a blank cell, so a false result means either no text or a foreign colour.
    bool lit = false;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        // Rows and columns count from 1: row 24, column 1 starts at pixel (0, 184).
        const std::uint8_t p = screen.Pixel((column - 1) * 8 + x, (row - 1) * 8 + y);
        if (p != 0 && p != 15) return false;
        lit |= p == 15;
      }
    return lit;
  }

  // Must stay declared before text, whose initialiser uses it: members are constructed in
  // declaration order.
  Screen screen;
  TextArea text{screen};
};

TEST_F(TextAreaTest, StatusLineItemsFollowEachOther) {
  const float px = 100;
  const int py = 50;
  text.PrintItem(Single{px - 51}, LineEnd::Continue);
  text.PrintItem(Integer{py - 1}, LineEnd::Continue);
  text.PrintItem("HReverse", LineEnd::End);
  // Each number carries a blank on both sides, so two blanks separate the 49s and one precedes the
  // word.
  EXPECT_EQ(Row(24), " 49  49 HReverse");
  EXPECT_EQ(text.CursorRow(), 25);
  EXPECT_EQ(text.CursorColumn(), 1);
}

TEST_F(TextAreaTest, TextIsDrawnInColourFifteenOnZeroWhateverTheClip) {
  screen.FillBox(0, 0, 319, 199, 9);
  // The clip ends at y 134, well above row 24 at y 184, so drawing that obeyed it would leave the
  // cell in colour 9.
  screen.SetClip(51, 1, 318, 134);
  text.PrintItem("A", LineEnd::Continue);
  EXPECT_TRUE(CellHasText(24, 1));
  EXPECT_EQ(screen.Pixel(8, 184), 9);  // the next cell is not touched
  text.PrintItem(" ", LineEnd::Continue);
  for (int y = 184; y < 192; ++y)
    for (int x = 8; x < 16; ++x) ASSERT_EQ(screen.Pixel(x, y), 0);  // a blank fills its cell too
}

TEST_F(TextAreaTest, AnItemThatDoesNotFitStartsOnTheNextRow) {
  text.PrintItem(std::string(35, 'a'), LineEnd::Continue);
  // 35 + 6 = 41, one more than the row holds, so the item moves down whole instead of being split.
  text.PrintItem("abcdef", LineEnd::Continue);
  EXPECT_EQ(Row(24), std::string(35, 'a'));
  EXPECT_EQ(Row(25), "abcdef");
  EXPECT_EQ(text.CursorColumn(), 7);
}

TEST_F(TextAreaTest, AnItemLongerThanARowContinuesOnTheNext) {
  text.PrintItem(std::string(40, 'x') + "yz", LineEnd::Continue);  // at the row's start: no new row first
  EXPECT_EQ(Row(24), std::string(40, 'x'));
  EXPECT_EQ(Row(25), "yz");
}

TEST_F(TextAreaTest, ARowFilledExactlyThenEndedMovesDownOnce) {
  text.PrintItem(std::string(40, 'x'), LineEnd::End);
  // Filling column 40 and ending the line together count as one move; two would scroll the x's up
  // and away.
  EXPECT_EQ(text.CursorRow(), 25);
  EXPECT_EQ(text.CursorColumn(), 1);
  text.PrintItem("next", LineEnd::Continue);
  EXPECT_EQ(Row(25), "next");
}

TEST_F(TextAreaTest, EndingALineOnRowTwentyFiveMovesThePromptAreaUp) {
  screen.FillBox(0, 0, 319, 183, 9);
  text.PrintItem("first", LineEnd::End);
  // Printed on row 25, so ending it scrolls: "second" replaces "first" on row 24.
  text.PrintItem("second", LineEnd::End);
  EXPECT_EQ(Row(24), "second");
  EXPECT_EQ(Row(25), "");
  EXPECT_EQ(text.CursorRow(), 25);
  EXPECT_EQ(text.CursorColumn(), 1);
  EXPECT_TRUE(CellHasText(24, 1));         // the pixels of row 25 went up with the text
  EXPECT_TRUE(PixelRowsAre(192, 199, 0));  // row 25 is colour 0
  EXPECT_TRUE(PixelRowsAre(176, 183, 9));  // nothing above the text area moved

  text.PrintItem("third", LineEnd::End);
  EXPECT_EQ(Row(24), "third");
  EXPECT_TRUE(PixelRowsAre(192, 199, 0));
}

TEST_F(TextAreaTest, ClearPromptAreaBlanksRowsTwentyFourAndTwentyFive) {
  screen.FillBox(0, 0, 319, 199, 9);
  text.PrintItem("old", LineEnd::End);
  text.PrintItem("text", LineEnd::Continue);
  text.ClearPromptArea();
  EXPECT_TRUE(PixelRowsAre(184, 199, 0));
  EXPECT_TRUE(PixelRowsAre(0, 183, 9));
  EXPECT_EQ(Row(24), "");
  EXPECT_EQ(Row(25), "");
  EXPECT_EQ(text.CursorRow(), 24);
  EXPECT_EQ(text.CursorColumn(), 1);
}

TEST_F(TextAreaTest, EchoAndEraseStepBackAcrossARow) {
  text.PrintItem(std::string(39, 'p'), LineEnd::Continue);
  text.EchoCharacter('a');
  text.EchoCharacter('b');
  // 'a' took column 40 of row 24, so 'b' wrapped to row 25 and the two erasures must cross back
  // over the row boundary.
  EXPECT_EQ(Row(25), "b");
  text.EraseLastCharacter();
  text.EraseLastCharacter();
  EXPECT_EQ(Row(24), std::string(39, 'p'));
  EXPECT_EQ(text.CursorRow(), 24);
  EXPECT_EQ(text.CursorColumn(), 40);
  EXPECT_FALSE(CellHasText(24, 40));
}

TEST_F(TextAreaTest, SetTextAreaPutsTheCursorOnItsFirstRow) {
  text.PrintItem("x", LineEnd::Continue);
  text.SetTextArea(24, 25);
  EXPECT_EQ(text.CursorRow(), 24);
  EXPECT_EQ(text.CursorColumn(), 1);
}

TEST_F(TextAreaTest, TextModeHasEightyColumnsAndNoPixels) {
  screen.LeaveGraphicsScreen();
  text.LeaveGraphicsScreen();
  EXPECT_EQ(text.Columns(), 80);
  EXPECT_EQ(text.CursorRow(), 1);
  // 60 characters would wrap in a 40-column row but fit in 80.
  text.PrintItem(std::string(60, 'w'), LineEnd::End);
  EXPECT_EQ(Row(1), std::string(60, 'w'));
  EXPECT_EQ(text.RowText(1).size(), 80U);
  EXPECT_EQ(text.CursorRow(), 2);
  EXPECT_TRUE(PixelRowsAre(0, 7, 0));
}

TEST(Font, EveryPrintableCharacterHasAGlyphOfItsOwn) {
  std::set<std::array<std::uint8_t, 8>> seen;
  for (int c = 33; c <= 126; ++c) {
    const auto glyph = Glyph(static_cast<unsigned char>(c));
    EXPECT_NE(glyph, (std::array<std::uint8_t, 8>{})) << static_cast<char>(c);
    // insert reports false in second when an equal glyph is already in the set.
    EXPECT_TRUE(seen.insert(glyph).second) << static_cast<char>(c) << " looks like another character";
  }
  EXPECT_EQ(Glyph(' '), (std::array<std::uint8_t, 8>{}));
  EXPECT_EQ(Glyph(200), (std::array<std::uint8_t, 8>{}));
}

}  // namespace
}  // namespace tintor
