// Start-up: the welcome screen, the scratch files it leaves and the windowed layout.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/default_palette.h"
#include "tests/support/child_process.h"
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

// What stands under a start-up file's name instead of a usable file.
enum class InTheWay { Nothing, Empty, Short, Fifo, Directory, DanglingLink };

const char* Describe(InTheWay what) {
  switch (what) {
    case InTheWay::Nothing:
      return "missing";
    case InTheWay::Empty:
      return "empty";
    case InTheWay::Short:
      return "cut short";
    case InTheWay::Fifo:
      return "a FIFO";
    case InTheWay::Directory:
      return "a directory";
    case InTheWay::DanglingLink:
      return "a link to nothing";
  }
  return "";
}

void PutInTheWay(const EditorSession& session, const char* name, InTheWay what) {
  const std::filesystem::path path = session.dir() / name;
  std::filesystem::remove(path);
  switch (what) {
    case InTheWay::Nothing:
      break;
    case InTheWay::Empty:
      session.WriteFile(name, {});
      break;
    case InTheWay::Short:
      session.WriteFile(name, {0xFD, 0, 0, 0, 0, 0x04, 0xFA, 0x00, 0x0A, 0xC8});  // a header, no block
      break;
    case InTheWay::Fifo:
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
      break;
    case InTheWay::Directory:
      std::filesystem::create_directory(path);
      break;
    case InTheWay::DanglingLink:
      std::filesystem::create_symlink("nowhere.pal", path);
      break;
  }
}

std::vector<std::uint8_t> DataFile(const char* name) {
  std::ifstream in(std::filesystem::path(TINTOR_DATA_DIR) / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The colours on the display are those of the DEFAULT.PAL that comes with the program, the VGA colours.
void ExpectVgaColours(EditorSession& session, const std::string& what) {
  const std::vector<std::uint8_t> vga = DataFile("DEFAULT.PAL");
  for (int n = 0; n < 256; ++n) {
    const std::size_t at = static_cast<std::size_t>(n) * 128;
    const Rgb6 shown = session.screen().PaletteEntry(n);
    ASSERT_EQ(shown.red, vga[at]) << what << ", colour " << n;
    ASSERT_EQ(shown.green, vga[at + 1]) << what << ", colour " << n;
    ASSERT_EQ(shown.blue, vga[at + 2]) << what << ", colour " << n;
  }
}

// The editor is fully started: the panels, the selector and the frame drawn, the three view files written,
// the crosshair in force and the pointer shown.
void ExpectFullyStarted(EditorSession& session, const std::string& what) {
  EXPECT_EQ(session.screen().Pixel(19, 10), 15) << what << ": the panel picture";
  EXPECT_EQ(session.screen().Pixel(70 + 19, 150), 1) << what << ": the selector";
  EXPECT_EQ(session.screen().Pixel(50, 70), 15) << what << ": the canvas frame";
  for (const char* name : {"FULL.BSV", "NOTFULL.BSV", "NFULL.BSV"}) {
    EXPECT_EQ(session.FileBytes(name).size(), kScratchFileBytes) << what << ": " << name;
  }
  EXPECT_EQ(session.mouse().View().hot_x_driver, 14) << what;
  EXPECT_TRUE(session.mouse().Visible()) << what;
}

// Without a usable DEFAULT.PAL the editor says so, naming it, in the VGA colours (DEFAULT.PAL is made of
// them), and after a key or a left click goes on fully started with those colours. Nothing is made under
// the name: a folder without DEFAULT.PAL keeps none, so its colours are not black at the next start.
TEST(StartUp, AnUnusableDefaultPaletteIsToldAndTheVgaColoursAreUsed) {
  struct Case {
    InTheWay what;
    const char* message;
  };
  const Case cases[] = {
      {InTheWay::Nothing, "DEFAULT.PAL not found."},
      {InTheWay::Empty, "DEFAULT.PAL is empty."},
      {InTheWay::Fifo, "DEFAULT.PAL can't be read (error 75)."},
      {InTheWay::Directory, "DEFAULT.PAL can't be read (error 75)."},
      {InTheWay::DanglingLink, "DEFAULT.PAL can't be read (error 75)."},
  };
  for (const Case& c : cases) {
    const std::string what = Describe(c.what);
    EditorSession told;
    PutInTheWay(told, "DEFAULT.PAL", c.what);
    told.Rest(3);
    told.Run();
    EXPECT_EQ(told.PromptRow(24), c.message) << what;
    EXPECT_EQ(told.PromptRow(25), "The VGA colours are used instead.") << what;
    ExpectVgaColours(told, what);
    EXPECT_EQ(told.editor().PaletteTable, DefaultPalette()) << what;
    ExpectFullyStarted(told, what);
    EXPECT_EQ(told.main_loop_polls(), 0) << what << ": the message waits";

    EditorSession going_on;
    PutInTheWay(going_on, "DEFAULT.PAL", c.what);
    going_on.Rest(2);
    going_on.script().Click(160, 100);
    going_on.ClickCell(Tool::Box);
    going_on.script().Drag(100, 40, 130, 60);
    going_on.Rest(2);
    going_on.Run();
    EXPECT_EQ(going_on.screen().Pixel(100, 40), 15) << what << ": the box drawn";
    EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(going_on.dir() / "DEFAULT.PAL")),
              c.what != InTheWay::Nothing)
        << what;
    if (c.what == InTheWay::DanglingLink) {
      EXPECT_FALSE(std::filesystem::exists(going_on.dir() / "nowhere.pal"))
          << "nothing made through the link";
    }
  }
}

// A DEFAULT.PAL value the display refuses (a component above 63) leaves the VGA colours in force too.
TEST(StartUp, ADefaultPaletteTheDisplayRefusesIsToldAndTheVgaColoursAreUsed) {
  EditorSession session;
  auto palette = session.FileBytes("DEFAULT.PAL");
  palette[3 * 128] = 64;  // entry 3, red
  session.WriteFile("DEFAULT.PAL", palette);
  session.Rest(3);
  session.Run();
  EXPECT_EQ(session.PromptRow(24), "DEFAULT.PAL holds a colour above 63.");
  EXPECT_EQ(session.PromptRow(25), "The VGA colours are used instead.");
  ExpectVgaColours(session, "refused");
  ExpectFullyStarted(session, "refused");
}

// Without a usable TOOLS.ICO the editor says so and pastes its own panel picture (TOOLS.ICO is made of it):
// after a key or a left click it goes on fully started, and the tools are found where they always are. With
// DEFAULT.PAL unusable too, both are told, one after the other.
TEST(StartUp, AnUnusablePanelPictureIsToldAndTheProgramsOwnIsUsed) {
  struct Case {
    InTheWay what;
    const char* message;
  };
  const Case cases[] = {
      {InTheWay::Nothing, "TOOLS.ICO not found."},
      {InTheWay::DanglingLink, "TOOLS.ICO not found."},
      {InTheWay::Empty, "TOOLS.ICO can't be used (error 54)."},
      {InTheWay::Short, "TOOLS.ICO can't be used (error 54)."},
      {InTheWay::Fifo, "TOOLS.ICO can't be used (error 75)."},
      {InTheWay::Directory, "TOOLS.ICO can't be used (error 75)."},
  };
  EditorSession usual;
  usual.Rest(3);
  usual.Run();
  for (const Case& c : cases) {
    const std::string what = Describe(c.what);
    EditorSession told;
    PutInTheWay(told, "TOOLS.ICO", c.what);
    told.Rest(3);
    told.Run();
    EXPECT_EQ(told.PromptRow(24), c.message) << what;
    EXPECT_EQ(told.PromptRow(25), "TINTOR's own panel is used instead.") << what;
    ExpectFullyStarted(told, what);
    for (int y = 0; y < 183; ++y) {
      for (int x = 0; x < 320; ++x) {
        ASSERT_EQ(told.screen().Pixel(x, y), usual.screen().Pixel(x, y)) << what << " at " << x << ", " << y;
      }
    }

    EditorSession going_on;
    PutInTheWay(going_on, "TOOLS.ICO", c.what);
    going_on.Rest(2);
    going_on.script().Click(160, 100);
    going_on.ClickCell(Tool::Box);
    going_on.script().Drag(100, 40, 130, 60);
    going_on.Rest(2);
    going_on.Run();
    EXPECT_EQ(going_on.screen().Pixel(100, 40), 15) << what << ": the box drawn";
  }

  EditorSession first;
  PutInTheWay(first, "DEFAULT.PAL", InTheWay::Nothing);
  PutInTheWay(first, "TOOLS.ICO", InTheWay::Nothing);
  first.Rest(3);
  first.Run();
  EXPECT_EQ(first.PromptRow(24), "DEFAULT.PAL not found.");
  EditorSession then;
  PutInTheWay(then, "DEFAULT.PAL", InTheWay::Nothing);
  PutInTheWay(then, "TOOLS.ICO", InTheWay::Nothing);
  then.Rest(3);
  then.script().Click(160, 100);
  then.Rest(3);
  then.Run();
  EXPECT_EQ(then.PromptRow(24), "TOOLS.ICO not found.") << "the click ended the first notice only";
  EXPECT_EQ(then.main_loop_polls(), 0) << "the second notice waits";
  ExpectFullyStarted(then, "both");
}

// Without its scratch files no view can be switched: the editor says which file, in colours that can be
// read, and after a key or a left click runs the exit sequence and ends, telling why.
TEST(StartUp, AFileTheEditorCannotWorkWithoutIsToldAndTheEditorEnds) {
  struct Case {
    const char* name;
    InTheWay what;
    const char* message;
  };
  const Case cases[] = {
      {"FULL.BSV", InTheWay::Fifo, "FULL.BSV can't be written (error 75)."},
      {"FULL.BSV", InTheWay::Directory, "FULL.BSV can't be written (error 75)."},
      {"NOTFULL.BSV", InTheWay::Fifo, "NOTFULL.BSV can't be written (error 75)."},
      {"NFULL.BSV", InTheWay::Directory, "NFULL.BSV can't be written (error 75)."},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.name) + " " + Describe(c.what);
    // A user's palette in which the text would not show: white is as black as the background.
    EditorSession told;
    auto palette = told.FileBytes("DEFAULT.PAL");
    std::fill(palette.begin() + 15 * 128, palette.begin() + 15 * 128 + 4, 0);
    told.WriteFile("DEFAULT.PAL", palette);
    PutInTheWay(told, c.name, c.what);
    told.Rest(3);
    told.Run();
    EXPECT_EQ(told.PromptRow(24), c.message) << what;
    EXPECT_EQ(told.PromptRow(25), "TINTOR can't start without it.") << what;
    ExpectVgaColours(told, what);
    EXPECT_TRUE(told.screen().InGraphicsMode()) << what << ": the message waits";
    EXPECT_FALSE(told.Ended()) << what;

    EditorSession ended;
    PutInTheWay(ended, c.name, c.what);
    ended.Rest(2);
    ended.script().Keys("x");
    ended.Rest(3);
    ended.Run();
    EXPECT_TRUE(ended.Ended()) << what;
    ASSERT_TRUE(ended.StartUpFailure()) << what;
    EXPECT_NE(ended.StartUpFailure()->find(c.name), std::string::npos) << *ended.StartUpFailure();
    EXPECT_NE(ended.StartUpFailure()->find(ended.dir().string()), std::string::npos)
        << *ended.StartUpFailure();
    EXPECT_FALSE(ended.screen().InGraphicsMode()) << what << ": back on the text screen";
    for (const char* scratch : {"FULL.BSV", "NOTFULL.BSV", "NFULL.BSV"}) {
      if (scratch == std::string(c.name)) continue;
      EXPECT_FALSE(ended.FileExists(scratch)) << what << ": " << scratch;
    }
  }
}

// A folder that takes no new file cannot hold the scratch files: the editor names the folder and ends. A
// FULL.BSV an earlier run left there changes nothing of that.
TEST(StartUp, AReadOnlyFolderIsToldAndTheEditorEnds) {
  EditorSession session;
  // The folder takes nothing, so the screen's text is kept beside the test's own files.
  const std::filesystem::path shown =
      session.dir().parent_path() / (session.dir().filename().string() + ".txt");
  session.Rest(3);
  session.script().Text(shown.string());
  session.script().Click(160, 100);  // the click that ends the message
  session.Rest(3);
  const ChildOutcome outcome = InChild([&] {
    MountPrivateDisk(session.dir(), "1m");
    for (const char* name : {"DEFAULT.PAL", "TOOLS.ICO"})
      std::filesystem::copy_file(std::filesystem::path(TINTOR_DATA_DIR) / name, session.dir() / name);
    std::filesystem::copy_file(session.dir() / "TOOLS.ICO", session.dir() / "FULL.BSV");
    MakeDiskReadOnly(session.dir());
    session.Run();
    return session.StartUpFailure().value_or("started");
  });
  if (outcome.unsupported) GTEST_SKIP() << "no private mounts here";
  std::ifstream text(shown);
  std::vector<std::string> rows(25);
  for (std::string& row : rows) std::getline(text, row);
  std::filesystem::remove(shown);
  const auto trimmed = [](const std::string& row) { return row.substr(0, row.find_last_not_of(' ') + 1); };
  EXPECT_EQ(trimmed(rows[23]), "Can't write FULL.BSV (error 75) in");
  const std::string folder = session.dir().string();
  EXPECT_EQ(trimmed(rows[24]), folder.size() <= 40 ? folder : "..." + folder.substr(folder.size() - 37));
  EXPECT_NE(outcome.report.find("FULL.BSV can't be written (error 75) in " + folder), std::string::npos)
      << outcome.report;
}

}  // namespace
}  // namespace tintor::testing
