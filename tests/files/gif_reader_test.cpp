// The Load command's key G: a GIF87a picture over the picture with its colours, the palette question
// after it, and the files it refuses, which change neither the picture, the palette nor the directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/files/picture_fixtures.h"
#include "tests/support/gif_fixtures.h"

namespace tintor::testing {
namespace {

using fixtures::GifFile;
using fixtures::GifRecipe;
using fixtures::LiteralData;

// The pointer rests while the picture is drawn and the palette question waits.
constexpr int kDecodeTicks = 1000;

// Clicks Load, presses G and types the name; the palette question comes once the picture is drawn.
void ScriptLoadGif(EditorSession& session, const std::string& typed) {
  session.ClickCell(Tool::Load);
  session.script().Keys("g" + typed).Move(kIdleX, kIdleY, kDecodeTicks);
}

// Starts from the Pattern picture, loads with the key G what is typed (the name, Enter and any more) and
// answers the palette question when an answer is given; plays the session.
void LoadOverPattern(EditorSession& session, const std::string& typed, const char* palette_answer = nullptr) {
  StartFromPicture(session, Pattern);
  ScriptLoadGif(session, typed);
  if (palette_answer != nullptr) Type(session, std::string(palette_answer) + "\r");
  session.Run();
}

std::uint8_t GifPixel(int x, int y) {
  return static_cast<std::uint8_t>((x + 3 * y) % 16);
}

// An 8 x 4 picture of 16 colours (GifPixel), to be placed at (0, 0) whatever its left and top say.
GifRecipe SmallPicture(GifRecipe recipe = {}) {
  recipe.width = 8;
  recipe.height = 4;
  std::vector<int> pixels;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) pixels.push_back(GifPixel(x, y));
  }
  recipe.data = LiteralData(4, pixels);
  return recipe;
}

// The Pattern picture with the first `rows` rows of the small picture over it.
std::vector<std::uint8_t> PatternWithSmallPicture(int rows = 4) {
  std::vector<std::uint8_t> picture = PictureOf(Pattern);
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < 8; ++x) picture[static_cast<std::size_t>(y * 320 + x)] = GifPixel(x, y);
  }
  return picture;
}

std::int32_t GlobalColour(int j) {
  return PackPalette(fixtures::GlobalRed(j) / 4, fixtures::GlobalGreen(j) / 4, fixtures::GlobalBlue(j) / 4);
}

std::int32_t LocalColour(int j) {
  return PackPalette(fixtures::LocalRed(j) / 4, fixtures::LocalGreen(j) / 4, fixtures::LocalBlue(j) / 4);
}

PaletteTable DisplayPalette(EditorSession& session) {
  PaletteTable table{};
  for (int j = 0; j < 256; ++j) {
    const Rgb6 entry = session.screen().PaletteEntry(j);
    table[static_cast<std::size_t>(j)] = PackPalette(entry.red, entry.green, entry.blue);
  }
  return table;
}

PaletteTable PalFileTable(const std::vector<std::uint8_t>& file) {
  PaletteTable table{};
  for (std::size_t n = 0; n < table.size() && n * 128 + 4 <= file.size(); ++n) {
    table[n] = file[n * 128] | file[n * 128 + 1] << 8 | file[n * 128 + 2] << 16 | file[n * 128 + 3] << 24;
  }
  return table;
}

// The palette the program starts with, read from DEFAULT.PAL.
PaletteTable StartPalette() {
  EditorSession session;
  session.Run();
  return session.editor().PaletteTable;
}

TEST(GifReader, APictureAppearsWithItsColoursAndItsPaletteCanBeKept) {
  EditorSession session;
  // Found whatever the case of its name; a background index of 200 is no colour, and no reason to refuse.
  session.WriteFile("PIC.GIF", GifFile(SmallPicture({.left = 10, .top = 20, .background = 200})));
  LoadOverPattern(session, "pic\r", "pic");

  EXPECT_EQ(Picture(session), PatternWithSmallPicture());
  PaletteTable expected{};  // colours 16 to 255: what an earlier GIF left, 0 in a fresh run
  for (int j = 0; j < 16; ++j) expected[static_cast<std::size_t>(j)] = GlobalColour(j);
  EXPECT_EQ(session.editor().GifPalette, expected);
  EXPECT_EQ(session.editor().PaletteTable, expected);
  EXPECT_EQ(DisplayPalette(session), expected);
  EXPECT_EQ(PalFileTable(session.FileBytes("PIC.PAL")), expected);
  EXPECT_EQ(session.editor().ViewFlag, View::Windowed);
  EXPECT_EQ(session.PromptRow(24), "");
  EXPECT_EQ(session.PromptRow(25), "");
  EXPECT_EQ(session.unbalanced_polls(), 0);
}

// The palette question waits once the picture is drawn; an empty answer keeps no file and goes on with the
// Draw tool (which takes its undo copy).
TEST(GifReader, ThePaletteQuestionFollowsThePicture) {
  EditorSession session;
  session.WriteFile("PIC.GIF", GifFile(SmallPicture()));
  ScriptLoadGif(session, "pic\r");
  session.Run();
  EXPECT_EQ(session.PromptRow(24), "Load:GIF? pic");
  EXPECT_EQ(session.PromptRow(25), "Gif:PaletteName?");

  EditorSession answered;
  answered.WriteFile("PIC.GIF", GifFile(SmallPicture()));
  ScriptLoadGif(answered, "pic\r");
  Type(answered, "\r");
  answered.Run();
  EXPECT_TRUE(answered.FileExists("OOPSF.BSV")) << "the Draw tool runs";
  EXPECT_EQ(answered.unbalanced_polls(), 0);
}

TEST(GifReader, AnEmptyNameGoesOnWithTheDrawTool) {
  EditorSession session;
  ScriptLoadGif(session, "\r");
  session.Run();
  EXPECT_TRUE(session.FileExists("OOPSF.BSV"));
  EXPECT_TRUE(session.mouse().Visible());
}

std::vector<std::string> Directory(EditorSession& session) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(session.dir())) {
    names.push_back(entry.path().filename().string() + " " + std::to_string(entry.file_size()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// None of these is read; a missing name creates no file and an empty file stays.
TEST(GifReader, WhatIsNotAGif87aFileIsRefusedAndLeftAsItWas) {
  struct Case {
    const char* what;
    const char* file;
    std::vector<std::uint8_t> bytes;
    const char* typed;
  };
  const std::string text = "Hello, this is text.\r\n";
  const Case cases[] = {
      {"a GIF89a file", "NEW.GIF", GifFile(SmallPicture({.signature = "GIF89a"})), "new"},
      {"a text file", "NOTES.GIF", {text.begin(), text.end()}, "Notes"},
      {"a missing file", nullptr, {}, "gone"},
      {"an empty file", "EMPTY.GIF", {}, "empty"},
      {"a file of three bytes", "GIF.GIF", {'G', 'I', 'F'}, "gif"},
  };
  const PaletteTable start_palette = StartPalette();
  for (const Case& c : cases) {
    EditorSession session;
    if (c.file != nullptr) session.WriteFile(c.file, c.bytes);
    LoadOverPattern(session, std::string(c.typed) + "\r");
    EXPECT_EQ(session.PromptRow(24), UpperCase(c.typed) + " isn't a GIF or doesn't exist.") << c.what;
    EXPECT_EQ(Picture(session), PictureOf(Pattern)) << c.what;
    EXPECT_EQ(DisplayPalette(session), start_palette) << c.what;
    EXPECT_EQ(session.editor().PaletteTable, start_palette) << c.what;
    EXPECT_EQ(session.unbalanced_polls(), 0) << c.what;
  }

  EditorSession started;  // the files of a session that only started
  started.Run();
  EditorSession missing;
  ScriptLoadGif(missing, "gone\r");
  missing.Run();
  EXPECT_EQ(Directory(missing), Directory(started));

  EditorSession empty;
  empty.WriteFile("EMPTY.GIF", {});
  ScriptLoadGif(empty, "empty\r");
  empty.Run();
  EXPECT_TRUE(empty.FileExists("EMPTY.GIF"));
}

// The answer always gets ".gif", a dot in it or not.
TEST(GifReader, ANameWithADotStillGetsGif) {
  EditorSession session;
  session.WriteFile("PIC.BSV", BsvFile(2, 2, [](int, int) { return 7; }));
  session.WriteFile("PIC.BSV.GIF", GifFile(SmallPicture()));
  ScriptLoadGif(session, "pic.bsv\r");
  Type(session, "\r");
  session.Run();
  EXPECT_EQ(Picture(session)[320 + 7], GifPixel(7, 1));
}

// A file that does not fit in 32,000 bytes is refused before anything is drawn.
TEST(GifReader, APictureBeyondTheFirst32000BytesIsRefused) {
  const auto picture_of_rows = [](int rows) {
    std::vector<int> pixels;
    for (int i = 0; i < 320 * rows; ++i) pixels.push_back((i * 13) % 256);
    return GifFile({.width = 320,
                    .height = static_cast<std::uint16_t>(rows),
                    .global_entries = 256,
                    .min_code_size = 8,
                    .data = LiteralData(8, pixels)});
  };
  const PaletteTable start_palette = StartPalette();

  EditorSession fits;
  std::vector<std::uint8_t> small = picture_of_rows(80);
  ASSERT_LE(small.size(), 31000U);
  small.resize(31000);
  fits.WriteFile("FITS.GIF", small);
  LoadOverPattern(fits, "fits\r", "");
  EXPECT_EQ(Picture(fits)[79 * 320 + 60], (79 * 320 + 60) * 13 % 256) << "a 31,000-byte file loads";

  EditorSession too_big;
  std::vector<std::uint8_t> big = picture_of_rows(113);
  ASSERT_GE(big.size(), 40000U);
  big.resize(40000);
  too_big.WriteFile("BIG.GIF", big);
  LoadOverPattern(too_big, "big\r");
  EXPECT_EQ(too_big.PromptRow(24), "GIF File size exceeds limits");
  EXPECT_EQ(too_big.editor().ViewFlag, View::Windowed);
  EXPECT_EQ(Picture(too_big), PictureOf(Pattern));
  EXPECT_EQ(DisplayPalette(too_big), start_palette);
  EXPECT_EQ(too_big.editor().PaletteTable, start_palette);
  EXPECT_EQ(too_big.unbalanced_polls(), 0);
}

// The pixels decoded so far stay; the user is told, and the palette question follows.
TEST(GifReader, DamagedDataKeepsWhatDecodedAndSaysSo) {
  EditorSession session;
  std::vector<std::uint8_t> data = LiteralData(4, std::vector<int>(8 + 3, 9));
  data.resize(data.size() - 2);  // no end code: the data stops inside the second row
  session.WriteFile("CUT.GIF", GifFile({.width = 8, .height = 4, .data = data}));
  LoadOverPattern(session, "cut\r");
  EXPECT_EQ(session.PromptRow(24), "The GIF picture is damaged.");
  EXPECT_EQ(session.PromptRow(25), "Gif:PaletteName?");
  const std::vector<std::uint8_t> picture = Picture(session);
  EXPECT_EQ(picture[7], 9) << "the first row";
  EXPECT_EQ(picture[320 + 1], 9) << "the second row, as far as it came";
  EXPECT_EQ(picture[2 * 320], Pattern(0, 2)) << "the third row was never reached";
}

// A file cut inside its data: only what its bytes hold is drawn. A 100 x 100 picture of colour 7 whose
// first 10 data bytes hold a clear code and 8 codes of 1 to 7 pixels whole (72 bits) gives 28 pixels.
TEST(GifReader, AFileCutShortDrawsOnlyWhatItsBytesHold) {
  EditorSession session;
  const fixtures::CodedData colour_7 = fixtures::OneColourData(8, 7, 100 * 100);
  std::vector<std::uint8_t> file = GifFile(
      {.width = 100, .height = 100, .global_entries = 256, .min_code_size = 8, .data = colour_7.data});
  const std::size_t first_count = file.size() - 2 - colour_7.data.size() - 1;  // one sub-block
  file.resize(first_count + 1 + 10);
  session.WriteFile("CUT.GIF", file);
  LoadOverPattern(session, "cut\r");
  std::vector<std::uint8_t> expected = PictureOf(Pattern);
  std::fill_n(expected.begin(), 28, 7);
  EXPECT_EQ(Picture(session), expected);
  EXPECT_EQ(session.PromptRow(24), "The GIF picture is damaged.");
}

// A key typed while the picture is drawn stops it after the row being drawn; the palette question follows.
TEST(GifReader, AKeyStopsTheDrawingAndThePaletteQuestionFollows) {
  EditorSession session;
  session.WriteFile("PIC.GIF", GifFile(SmallPicture()));
  LoadOverPattern(session, "pic\rx");
  EXPECT_EQ(Picture(session), PatternWithSmallPicture(1));
  EXPECT_EQ(session.PromptRow(25), "Gif:PaletteName?");
}

// A picture taller than the screen: the rows below it draw nothing, yet decoding them is work, not a wait
// for input. The drawing takes none of the five ticks the pointer rests; the palette question waits them.
TEST(GifReader, RowsPastTheScreenTakeNoTime) {
  EditorSession session;
  std::vector<int> column;
  for (int y = 0; y < 2000; ++y) column.push_back(y % 16);
  session.WriteFile("TALL.GIF", GifFile({.width = 1, .height = 2000, .data = LiteralData(4, column)}));
  StartFromPicture(session, Pattern);
  session.ClickCell(Tool::Load);
  session.script().Keys("gtall\r").Move(kIdleX, kIdleY, 5);
  session.Run();
  EXPECT_EQ(session.PromptRow(25), "Gif:PaletteName?");
  const std::vector<std::uint8_t> picture = Picture(session);
  EXPECT_EQ(picture[199 * 320], 199 % 16);
  EXPECT_EQ(picture[199 * 320 + 1], Pattern(1, 199));
}

TEST(GifReader, AFileWithoutColoursLeavesTheColoursInForceAndKeepsThem) {
  EditorSession session;
  session.WriteFile("GREY.GIF", GifFile(SmallPicture({.global_entries = 0})));
  LoadOverPattern(session, "grey\r", "grey");
  const PaletteTable start_palette = StartPalette();
  EXPECT_EQ(Picture(session), PatternWithSmallPicture());
  EXPECT_EQ(DisplayPalette(session), start_palette);
  EXPECT_EQ(session.editor().PaletteTable, start_palette);
  EXPECT_EQ(PalFileTable(session.FileBytes("GREY.PAL")), start_palette) << "the colours the picture shows in";
}

// The image's own table gives its colours, not the file's; the other entries keep what the earlier load
// left.
TEST(GifReader, ALocalTableGivesTheColoursAndEarlierEntriesStay) {
  EditorSession session;
  session.WriteFile("FIRST.GIF", GifFile(SmallPicture()));
  session.WriteFile("LOCAL.GIF", GifFile(SmallPicture({.global_entries = 256, .local_entries = 4})));
  ScriptLoadGif(session, "first\r");
  Type(session, "\r");
  ClickCellFromTool(session, Tool::Load);
  session.script().Keys("glocal\r").Move(kIdleX, kIdleY, kDecodeTicks);
  Type(session, "\r");
  session.Run();
  PaletteTable expected{};
  for (int j = 0; j < 16; ++j)
    expected[static_cast<std::size_t>(j)] = j < 4 ? LocalColour(j) : GlobalColour(j);
  EXPECT_EQ(session.editor().GifPalette, expected);
  EXPECT_EQ(DisplayPalette(session), expected);
}

}  // namespace
}  // namespace tintor::testing
