/*
 * Checks the screen, text and keyboard services together by feeding keys one poll at a time. The
 * fixture enters the graphics screen and keeps text to rows 24 and 25, so a first question is
 * asked on row 24 and Enter moves the cursor to row 25. A question asked from there scrolls up to
 * row 24 when it is answered.
 */
#include "display/screen_services.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>

#include "display/backend.h"

namespace tintor {
namespace {

// Feeds the keys given, one ReadKey each ("" is a poll with nothing waiting), and counts mode changes.
class KeyFeed : public Backend {
 public:
  void Type(std::initializer_list<std::string> keys) { keys_.insert(keys_.end(), keys); }

  void Attach(const Display&) override {}
  bool MousePresent() override { return true; }
  RawMouse ReadMouse() override { return {}; }
  std::string ReadKey() override {
    // Ends a question whose keys lack an Enter, which would otherwise go on polling for ever.
    if (keys_.empty()) throw SessionEnded{};
    std::string key = keys_.front();
    keys_.pop_front();
    return key;
  }
  double TimeOfDay() override { return 0.0; }
  void ModeChanged() override { ++mode_changes; }

  int mode_changes = 0;

 private:
  std::deque<std::string> keys_;
};

class ScreenServicesTest : public ::testing::Test {
 protected:
  ScreenServicesTest() {
    services.EnterGraphicsScreen();
    services.text.SetTextArea(24, 25);
  }
  std::string Row(int row) const {
    std::string s = services.text.RowText(row);
    // On a blank row nothing is found, npos + 1 wraps to 0 and the whole string is erased.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }

  // Declared before services, which is built on it.
  KeyFeed keys;
  ScreenServices services{keys, std::filesystem::temp_directory_path()};
};

TEST_F(ScreenServicesTest, AskLineEchoesTypingAndBackspace) {
  // Empty polls, the two-character key, Escape and Tab add nothing; Backspace takes the b, so a
  // and c are left.
  keys.Type({"", "a", "b", "", std::string{'\0', 59}, "\x1b", "\t", "\b", "c", "\r"});
  EXPECT_EQ(services.AskLine("Save:BSV:Name? "), "ac");
  EXPECT_EQ(Row(24), "Save:BSV:Name? ac");
  EXPECT_EQ(services.text.CursorRow(), 25);
  EXPECT_EQ(services.text.CursorColumn(), 1);
}

TEST_F(ScreenServicesTest, BackspaceNeverEatsThePrompt) {
  keys.Type({"\b", "\b", "v", "\b", "\b", "\r"});
  EXPECT_EQ(services.AskLine("(V)ertical or (H)orizontal? "), "");
  EXPECT_EQ(Row(24), "(V)ertical or (H)orizontal?");
}

TEST_F(ScreenServicesTest, AnswersOnRowTwentyFiveScrollTheAreaUp) {
  keys.Type({"p", "\r", "m", "y", "\r"});
  EXPECT_EQ(services.AskLine("(P)SET, (X)OR, (A)ND, P(R)ESET, (O)R? "), "p");
  EXPECT_EQ(services.AskLine("Next? "), "my");
  EXPECT_EQ(Row(24), "Next? my");
  EXPECT_EQ(Row(25), "");
  EXPECT_EQ(services.text.CursorRow(), 25);
}

TEST_F(ScreenServicesTest, ALongAnswerWrapsAndBackspaceFollowsIt) {
  // The prompt's 37 characters and abc fill the 40 columns, so d lands on row 25. The two
  // Backspaces take d and then c, back across the row's end, and x goes in column 40.
  keys.Type({"a", "b", "c", "d", "\b", "\b", "x", "\r"});
  EXPECT_EQ(services.AskLine(std::string(37, '?')), "abx");
  EXPECT_EQ(Row(24), std::string(37, '?') + "abx");
  EXPECT_EQ(Row(25), "");
}

TEST_F(ScreenServicesTest, GraphicsScreenIsEnteredOnceAndLeftForText) {
  EXPECT_EQ(keys.mode_changes, 1);
  services.screen.FillBox(10, 10, 20, 20, 3);
  services.EnterGraphicsScreen();
  EXPECT_EQ(keys.mode_changes, 1);
  EXPECT_EQ(services.screen.Pixel(15, 15), 3);

  services.LeaveGraphicsScreen();
  EXPECT_EQ(keys.mode_changes, 2);
  EXPECT_EQ(services.text.Columns(), 80);
  EXPECT_EQ(services.text.CursorRow(), 1);
}

TEST_F(ScreenServicesTest, ClearScreenBlanksPixelsAndHomesTheCursor) {
  services.PrintItem("hello", LineEnd::Continue);
  services.screen.FillBox(0, 0, 319, 100, 7);
  services.ClearScreen();
  EXPECT_EQ(services.screen.Pixel(0, 0), 0);
  // Text row 24 covers pixel rows 184 to 191, so this looks inside the text area, well below the
  // filled box.
  EXPECT_EQ(services.screen.Pixel(0, 190), 0);
  EXPECT_EQ(Row(24), "");
  EXPECT_EQ(services.text.CursorRow(), 24);
  EXPECT_EQ(services.text.CursorColumn(), 1);
}

}  // namespace
}  // namespace tintor
