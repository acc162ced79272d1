// Ctrl+F5 as a session script gives it: the picture as an indexed PNG under the next free TINTORnn.PNG,
// and a notice of its name on the presented frames for two seconds, with the screen and text untouched.
#include "display/screenshot.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "display/backend.h"
#include "display/headless/headless_backend.h"
#include "format/png_format.h"
#include "vga/text_area.h"

namespace tintor {
namespace {

namespace fs = std::filesystem;

class Screenshot : public ::testing::Test {
 protected:
  Screenshot() {
    // mkdtemp writes the final name over the X's, so it needs the string's own buffer.
    std::string pattern = (fs::temp_directory_path() / "tintor-screenshot-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
    dir_ = pattern;
    screen_.EnterGraphicsScreen();
    text_.EnterGraphicsScreen();
    text_.SetTextArea(24, 25);
    // Neighbouring pixels differ, by three across and by one down, so a shifted or transposed
    // picture would not compare equal.
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x)
        screen_.WritePixel(x, y, static_cast<std::uint8_t>((x * 3 + y) % 256));
    }
    for (int i = 0; i < 256; ++i) screen_.SetPaletteEntry(i, PackPalette(i % 64, (i / 4) % 64, 63 - i % 64));
    // The line is left open, so the cursor stays on row 24 and row 25 is free for the notice.
    text_.PrintItem(std::string_view("Save:BSV:Name? pi"), LineEnd::Continue);
  }
  ~Screenshot() override { fs::remove_all(dir_); }

  // Plays the session to its end.
  void Play(const SessionBuilder& session, const fs::path& directory) {
    // Each call has a backend of its own, which plays its script from the first step. It is given
    // the display before the first read, because the reads play the steps that shoot it.
    HeadlessBackend backend(session.Script(), directory);
    backend.Attach(Display{&screen_, &text_, &pointer_});
    try {
      // The loop has no end of its own: SessionEnded from the backend stops it, and other
      // exceptions go on to the test.
      for (;;) backend.ReadMouse();
    } catch (const SessionEnded&) {
    }
  }
  void Play(const SessionBuilder& session) { Play(session, dir_); }

  // A file that cannot be opened gives an empty vector, not an error, so a missing shot only shows
  // in what the test does with the bytes.
  std::vector<std::uint8_t> Bytes(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_))
      names.push_back(entry.path().filename());
    // Directory order is unspecified. Sorting by bytes puts the upper-case names before the
    // lower-case ones.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
  Screen screen_;
  TextArea text_{screen_};
  PointerView pointer_{};
};

TEST_F(Screenshot, WritesThePictureAsAnIndexedPngWithThePaletteInForce) {
  // Copied before the session runs, so that both the file and the screen can be compared with it
  // afterwards.
  const std::array<std::uint8_t, kScreenPixels> before = [this] {
    std::array<std::uint8_t, kScreenPixels> pixels{};
    std::copy(screen_.Pixels().begin(), screen_.Pixels().end(), pixels.begin());
    return pixels;
  }();
  Play(SessionBuilder().Mouse(0, 0, 0).Screenshot().Mouse(0, 0, 0));

  const std::vector<std::uint8_t> file = Bytes("TINTOR00.PNG");
  // A PNG's signature and header chunk take 8 + 25 = 33 bytes, and the bit depth and colour type
  // are bytes 24 and 25 among them.
  ASSERT_GT(file.size(), 33U);
  EXPECT_EQ(file[24], 8) << "8 bits a pixel";
  EXPECT_EQ(file[25], 3) << "a palette picture";
  const Picture picture = DecodePngFile(file);
  EXPECT_EQ(picture.width, 320);
  EXPECT_EQ(picture.height, 200);
  EXPECT_TRUE(std::equal(picture.indices.begin(), picture.indices.end(), before.begin()));
  ASSERT_EQ(picture.palette.size(), 256U);
  // Levels come out as v * 255 / 63 rounded. Entry 0 has levels 0, 0, 63; entry 100 has 100 % 64 =
  // 36, 100 / 4 = 25 and 63 - 36 = 27.
  EXPECT_EQ(picture.palette[0], (Rgb8{0, 0, 255}));
  EXPECT_EQ(picture.palette[255], (Rgb8{255, 255, 0}));    // levels 63, 63, 0
  EXPECT_EQ(picture.palette[100], (Rgb8{146, 101, 109}));  // levels 36, 25, 27
  EXPECT_TRUE(std::equal(before.begin(), before.end(), screen_.Pixels().begin()))
      << "the picture is untouched";
  EXPECT_EQ(text_.RowText(24).substr(0, 17), "Save:BSV:Name? pi") << "so is the prompt";
}

TEST_F(Screenshot, TakesTheNextFreeNameWhateverTheCaseOfThoseTaken) {
  std::ofstream(dir_ / "tintor01.png") << "mine";
  std::ofstream(dir_ / "TINTOR02.PNG") << "mine too";
  // Number 1 is taken in lower case and 2 in upper case, so the three shots get 00, 03 and 04.
  Play(SessionBuilder().Mouse(0, 0, 0).Screenshot().Screenshot().Screenshot().Mouse(0, 0, 0));
  EXPECT_EQ(Listing(), (std::vector<std::string>{"TINTOR00.PNG", "TINTOR02.PNG", "TINTOR03.PNG",
                                                 "TINTOR04.PNG", "tintor01.png"}));
  EXPECT_EQ(Bytes("TINTOR02.PNG"), (std::vector<std::uint8_t>{'m', 'i', 'n', 'e', ' ', 't', 'o', 'o'}));
}

// A text row of a shot of the presented frame, as the characters its glyphs spell in white on black.
std::string NoticeRow(const std::vector<std::uint8_t>& shot, int text_row = 25) {
  // Each 8x8 cell is compared with the glyphs of codes 32 to 126, and the first that agrees in all
  // 64 pixels is taken; a cell that matches none reads as '?'. The index needs a frame 320 pixels
  // wide, where text row 25 starts at pixel row 192.
  const Picture frame = DecodePngFile(shot);
  std::string row;
  for (int cell = 0; cell < 40; ++cell) {
    char found = '?';
    for (int c = 32; c < 127 && found == '?'; ++c) {
      const std::array<std::uint8_t, 8> glyph = Glyph(static_cast<unsigned char>(c));
      bool same = true;
      for (int line = 0; line < 8 && same; ++line) {
        for (int dot = 0; dot < 8 && same; ++dot) {
          const Rgb8 pixel =
              frame.colours[static_cast<std::size_t>(((text_row - 1) * 8 + line) * 320 + cell * 8 + dot)];
          const bool lit = ((glyph[static_cast<std::size_t>(line)] >> (7 - dot)) & 1) != 0;
          same = pixel == (lit ? Rgb8{255, 255, 255} : Rgb8{0, 0, 0});
        }
      }
      if (same) found = static_cast<char>(c);
    }
    row += found;
  }
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

TEST_F(Screenshot, ShowsTheNameOverThePromptAreaForTwoSeconds) {
  // The two waits fall on either side of the limit: after 1,997 ticks the notice is still up, and
  // two more are enough to end it.
  Play(SessionBuilder()
           .Mouse(0, 0, 0)
           .Screenshot()
           .Mouse(0, 0, 0)
           .Shot("now.png")
           .Mouse(0, 0, 0, 1997)
           .Shot("still.png")
           .Mouse(0, 0, 0, 2)
           .Shot("gone.png")
           .Mouse(0, 0, 0));
  EXPECT_EQ(NoticeRow(Bytes("now.png")), "Saved TINTOR00.PNG");
  EXPECT_EQ(NoticeRow(Bytes("still.png")), "Saved TINTOR00.PNG");
  EXPECT_NE(NoticeRow(Bytes("gone.png")), "Saved TINTOR00.PNG")
      << "two seconds (2,000 ticks) later it is gone";
  // Pixel (0, 192) has colour 192, whose levels 0, 48, 63 become 0, 194, 255.
  EXPECT_EQ(DecodePngFile(Bytes("gone.png")).colours[192 * 320], (Rgb8{0, 194, 255}))
      << "and the picture shows there again";
  EXPECT_EQ(text_.RowText(25), std::string(40, ' ')) << "the notice never was in the text";
}

// An answer being typed on the last row stays in sight: the notice takes the row above.
TEST_F(Screenshot, LeavesTheRowOfTheTextCursorInSight) {
  // Ends the open line, so the next prompt is written on row 25 and, left open itself, keeps the
  // cursor there.
  text_.PrintItem(std::string_view(""), LineEnd::End);
  text_.PrintItem(std::string_view("Load:Palette? "), LineEnd::Continue);
  ASSERT_EQ(text_.CursorRow(), 25);
  Play(SessionBuilder().Mouse(0, 0, 0).Screenshot().Mouse(0, 0, 0).Shot("now.png").Mouse(0, 0, 0));
  EXPECT_EQ(NoticeRow(Bytes("now.png"), 24), "Saved TINTOR00.PNG");
  EXPECT_NE(NoticeRow(Bytes("now.png"), 25), "Saved TINTOR00.PNG");
}

TEST_F(Screenshot, SaysSoWhenNoNameIsFreeOrTheFileCannotBeWritten) {
  // Takes all hundred numbers, 00 to 99, with a zero put before the single digits.
  for (int n = 0; n < 100; ++n)
    std::ofstream(dir_ / ("TINTOR" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".PNG"));
  Play(SessionBuilder().Mouse(0, 0, 0).Screenshot().Mouse(0, 0, 0).Shot("full.png").Mouse(0, 0, 0));
  EXPECT_EQ(NoticeRow(Bytes("full.png")), "TINTOR00-99.PNG are all taken");
  // The hundred files made above and full.png: the refused screenshot added nothing.
  EXPECT_EQ(Listing().size(), 101U);

  // A directory that is gone: the screenshot fails (error 76), and the session goes on.
  EXPECT_NO_THROW(Play(SessionBuilder().Mouse(0, 0, 0).Screenshot().Mouse(0, 0, 0).Mouse(0, 0, 0),
                       dir_ / "no such directory"));
}

// The working folder renamed while the program runs: the shot goes on into it.
TEST_F(Screenshot, GoesIntoTheWorkingFolderWhereverItWasMoved) {
  fs::create_directory(dir_ / "work");
  // Made before the rename, so it was only ever given the old path. The listing below also shows
  // that no new folder appears under that name.
  Screenshots shots(dir_ / "work");
  fs::rename(dir_ / "work", dir_ / "moved");
  shots.Take(screen_, 0.0);
  EXPECT_TRUE(fs::exists(dir_ / "moved" / "TINTOR00.PNG"));
  EXPECT_EQ(Listing(), std::vector<std::string>{"moved"});
}

TEST_F(Screenshot, TakesNothingOfTheTextScreen) {
  // Only the screen leaves graphics here, and that is enough for the command to write no file.
  screen_.LeaveGraphicsScreen();
  Play(SessionBuilder().Mouse(0, 0, 0).Screenshot().Mouse(0, 0, 0));
  EXPECT_TRUE(Listing().empty());
}

TEST(SessionScriptParser, ReadsAndWritesTheScreenshotCommand) {
  const SessionScript script = ParseSessionScript("screenshot\n");
  ASSERT_EQ(script.steps.size(), 1U);
  EXPECT_EQ(script.steps[0].kind, ScriptStep::Kind::Screenshot);
  EXPECT_EQ(SessionBuilder().Screenshot().ToText(), "screenshot\n");
  // The command takes no name, since the next free number is found when the shot is taken; a name
  // after it is an error.
  EXPECT_THROW(ParseSessionScript("screenshot A.PNG\n"), std::invalid_argument);
}

}  // namespace
}  // namespace tintor
