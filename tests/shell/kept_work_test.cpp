// Ended from outside (the window closed, a signal: a "quit" line in a session), the program keeps the work
// the user has not saved in LASTPIC.BSV and LASTPIC.PAL before its exit sequence, and Zoom first writes its
// edit back. The Exit cell keeps nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/default_palette.h"
#include "tests/files/picture_fixtures.h"

namespace tintor::testing {
namespace {

constexpr std::size_t kWholeBlockFileBytes = 7 + 4 + 320 * 200;

// A press and release at one place.
void ClickAt(EditorSession& session, int x, int y, int buttons = 1) {
  session.script().Press(x, y, buttons).Move(x, y);
}

// The Box tool started from the main loop and a box dragged on the canvas, (100, 40)-(130, 60).
void DrawABox(EditorSession& session) {
  session.ClickCell(Tool::Box);
  session.script().Drag(100, 40, 130, 60);
}

std::vector<std::uint8_t> BlankWithABox() {
  return PictureOf([](int x, int y) -> std::uint8_t {
    const bool side = (x == 100 || x == 130) && y >= 40 && y <= 60;
    const bool top_or_bottom = (y == 40 || y == 60) && x >= 100 && x <= 130;
    return side || top_or_bottom ? 15 : 0;
  });
}

void QuitAndRun(EditorSession& session) {
  session.Rest();
  session.script().Quit();
  session.Rest();
  session.Run();
  ASSERT_TRUE(session.Ended());
}

// The picture in LASTPIC.BSV, which must be one whole-screen block as Save writes it.
std::vector<std::uint8_t> KeptPicture(const EditorSession& session) {
  const std::vector<std::uint8_t> file = session.FileBytes("LASTPIC.BSV");
  if (file.size() != kWholeBlockFileBytes) return {};
  EXPECT_EQ(file[0], 0xFD) << "a BSAVE file";
  const std::vector<std::uint8_t> lengths(file.begin() + 5, file.begin() + 11);
  EXPECT_EQ(lengths, (std::vector<std::uint8_t>{0x04, 0xFA, 0x00, 0x0A, 0xC8, 0x00}))
      << "64,004 bytes of data: 320 x 8 bits wide, 200 rows";
  return {file.begin() + 11, file.end()};
}

void ExpectNothingLeftBehind(const EditorSession& session) {
  for (const char* gone : {"FULL.BSV", "NOTFULL.BSV", "NFULL.BSV", "ZOOM.BSV", "MERGE.TMP"}) {
    EXPECT_FALSE(session.FileExists(gone)) << gone;
  }
}

// Editing in Zoom when the program is ended: the edit goes into the picture, and the picture is kept.
TEST(KeptWork, AZoomEditIsWrittenBackAndKept) {
  EditorSession session;
  StartFromPicture(session, Pattern);
  session.ClickCell(Tool::Zoom);
  ClickAt(session, 100, 50);  // the region
  ClickAt(session, 53, 47);   // its pixel (0, 1) in colour 15
  QuitAndRun(session);
  std::vector<std::uint8_t> expected = PictureOf(Pattern);
  expected[51 * 320 + 100] = 15;
  EXPECT_EQ(KeptPicture(session), expected);
  ExpectNothingLeftBehind(session);
  EXPECT_FALSE(session.screen().InGraphicsMode());
}

// A change in either view is kept with the colours in force; LASTPIC.BSV loads back as the whole picture.
TEST(KeptWork, AChangedPictureIsKeptAndLoadsBack) {
  for (const bool full_view : {false, true}) {
    EditorSession session;
    DrawABox(session);
    if (full_view) session.script().Keys("\x1b").Move(200, 60, 2);
    QuitAndRun(session);
    EXPECT_EQ(KeptPicture(session), BlankWithABox()) << full_view;
    const std::vector<std::uint8_t> palette = session.FileBytes("LASTPIC.PAL");
    ASSERT_EQ(palette.size(), 32644U) << full_view;
    const PaletteTable vga = DefaultPalette();
    for (std::size_t n = 0; n < 256; ++n) {
      const std::int32_t value =
          palette[n * 128] | (palette[n * 128 + 1] << 8) | (palette[n * 128 + 2] << 16);
      ASSERT_EQ(value, vga[n]) << n;
    }
    ExpectNothingLeftBehind(session);

    EditorSession loading;
    loading.WriteFile("LASTPIC.BSV", session.FileBytes("LASTPIC.BSV"));
    ScriptLoad(loading, "lastpic", 'n', 'n');
    loading.Rest(2);
    loading.Run();
    EXPECT_EQ(Picture(loading), BlankWithABox()) << full_view << ": loaded with Load, In Box N";
  }
}

// Only work that is not on disk is kept: a picture as it stood at start-up, as it was last saved as a BSV
// or MRG file or as a whole picture loaded, and the colours as they were last saved or loaded, are not;
// then an earlier LASTPIC.BSV (the work of an earlier run) stays as it was.
TEST(KeptWork, WorkOnDiskIsNotKeptAgain) {
  struct Case {
    const char* what;
    std::function<void(EditorSession&)> steps;
    bool kept;
  };
  const Case cases[] = {
      {"nothing done", [](EditorSession&) {}, false},
      {"a tool started, nothing drawn", [](EditorSession& s) { s.ClickCell(Tool::Box); }, false},
      {"a whole picture loaded", [](EditorSession& s) { StartFromPicture(s, Pattern); }, false},
      {"drawn on a loaded picture",
       [](EditorSession& s) {
         StartFromPicture(s, Pattern);
         DrawABox(s);
       },
       true},
      {"drawn, then part of it saved as a BSV",
       [](EditorSession& s) {
         DrawABox(s);
         ClickCellFromTool(s, Tool::Save);
         s.script().Drag(100, 40, 110, 50);
         Type(s, "part\r");
       },
       false},
      {"saved, then drawn again",
       [](EditorSession& s) {
         DrawABox(s);
         ClickCellFromTool(s, Tool::Save);
         s.script().Drag(100, 40, 110, 50);
         Type(s, "part\r");
         s.script().Drag(200, 40, 220, 60);  // the Draw tool runs after the save
       },
       true},
      {"a colour edited",
       [](EditorSession& s) { s.script().Click(145, 150, 2).Click(55, 150).Click(240, 160); }, true},
      {"a colour edited, then the palette saved",
       [](EditorSession& s) {
         s.script().Click(145, 150, 2).Click(55, 150).Click(240, 160);
         s.ClickCell(Tool::Save, 2);
         Type(s, "p\r");
         Type(s, "mine\r");
       },
       false},
  };
  for (const Case& c : cases) {
    EditorSession session;
    session.WriteFile("LASTPIC.BSV", {'o', 'l', 'd'});
    c.steps(session);
    QuitAndRun(session);
    const std::vector<std::uint8_t> kept = session.FileBytes("LASTPIC.BSV");
    EXPECT_EQ(kept.size() == kWholeBlockFileBytes, c.kept) << c.what;
    if (!c.kept) {
      EXPECT_EQ(kept, (std::vector<std::uint8_t>{'o', 'l', 'd'})) << c.what;
      EXPECT_FALSE(session.FileExists("LASTPIC.PAL")) << c.what;
    }
    ExpectNothingLeftBehind(session);
  }
}

// The Exit cell is the user's own choice: nothing is kept, whatever changed.
TEST(KeptWork, TheExitCellKeepsNothing) {
  EditorSession session;
  DrawABox(session);
  session.ClickCell(Tool::Exit, 1, 2);
  session.Rest();
  session.Run();
  EXPECT_TRUE(session.Ended());
  EXPECT_FALSE(session.FileExists("LASTPIC.BSV"));
  EXPECT_FALSE(session.FileExists("LASTPIC.PAL"));
}

// The size picker's box lies over the picture while it is open: it is not part of what is kept.
TEST(KeptWork, TheSizePickerIsNotPartOfThePicture) {
  EditorSession session;
  DrawABox(session);
  ClickCellFromTool(session, Tool::Draw, 2);
  session.script().Move(66, 12, 3);
  QuitAndRun(session);
  EXPECT_EQ(KeptPicture(session), BlankWithABox());
}

// Ended in the middle of a drag, the program keeps the picture as it was before the drag began: no outline
// of a rubber band, no block flashed where it would be stamped, no Zoom frame, no rectangle being chosen.
TEST(KeptWork, APictureEndedMidDragIsThePictureBeforeTheDrag) {
  struct Case {
    const char* what;
    std::function<void(EditorSession&)> begin_the_drag;
  };
  const auto rubber_band = [](Tool tool, bool full_view) {
    return [tool, full_view](EditorSession& s) {
      ClickCellFromTool(s, tool);
      if (full_view) s.script().Keys("\x1b").Move(200, 60, 2);
      s.script().Press(150, 70).Press(180, 100).Press(200, 110, 1, 3);
    };
  };
  const Case cases[] = {
      {"Box", rubber_band(Tool::Box, false)},
      {"Line", rubber_band(Tool::Line, false)},
      {"Circle", rubber_band(Tool::Circle, false)},
      {"Oval", rubber_band(Tool::Oval, false)},
      {"Box in the full view", rubber_band(Tool::Box, true)},
      {"Oval in the full view", rubber_band(Tool::Oval, true)},
      {"Cut & Paste, choosing the rectangle",
       [](EditorSession& s) {
         ClickCellFromTool(s, Tool::CutAndPaste);
         s.script().Press(95, 35).Press(105, 45).Press(110, 50, 1, 3);
       }},
      {"Cut & Paste, the block held where it would be stamped",
       [](EditorSession& s) {
         ClickCellFromTool(s, Tool::CutAndPaste);
         s.script().Drag(95, 35, 110, 50);
         s.script().Move(200, 80).Press(200, 80, 1, 3);
       }},
      {"Zoom, its frame placed",
       [](EditorSession& s) {
         ClickCellFromTool(s, Tool::Zoom);
         s.script().Move(150, 60, 3);
       }},
      {"Mirror, choosing the rectangle",
       [](EditorSession& s) {
         ClickCellFromTool(s, Tool::Mirror);
         s.script().Press(95, 35).Press(105, 45).Press(110, 50, 1, 3);
       }},
  };
  for (const Case& c : cases) {
    EditorSession session;
    DrawABox(session);
    c.begin_the_drag(session);
    session.script().Quit();
    session.Rest();
    session.Run();
    ASSERT_TRUE(session.Ended()) << c.what;
    EXPECT_EQ(KeptPicture(session), BlankWithABox()) << c.what;
    ExpectNothingLeftBehind(session);
  }
}

}  // namespace
}  // namespace tintor::testing
