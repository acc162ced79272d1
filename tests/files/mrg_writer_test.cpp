// The MRG writer: QuickBASIC statements for the runs of a saved rectangle, MERGE.TMP and its final name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/files/picture_fixtures.h"
#include "tests/support/child_process.h"

namespace tintor::testing {
namespace {

std::vector<std::string> Lines(const std::vector<std::uint8_t>& bytes) {
  const std::string text(bytes.begin(), bytes.end());
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back("missing CR LF: " + text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Right press on Save: format M and the Remove Black answer.
void ChooseMrg(EditorSession& session, const std::string& remove_black) {
  session.ClickCell(Tool::Save, 2);
  Type(session, "m\r" + remove_black + "\r");
}

// A drag given in driver units, so that half pixels can be reached.
void DragDriver(EditorSession& session, int driver_x1, int y1, int driver_x2, int y2) {
  session.script().Mouse(driver_x1, y1, 1).Mouse(driver_x2, y2, 1).Mouse(driver_x2, y2, 0);
}

// Row 10: colour 4 on 51..59, colour 15 at 60; row 11: colour 3 at 60; rows 20-21 for the black runs.
std::uint8_t Runs(int x, int y) {
  if (y == 10 && x >= 51 && x <= 59) return 4;
  if (y == 10 && x == 60) return 15;
  if (y == 11 && x == 60) return 3;
  if (y == 20 && (x == 100 || x == 101)) return 5;
  if (y == 20 && x == 105) return 200;
  if (y == 30 && x >= 200) return 255;
  return 0;
}

// A drag in driver units (two a pixel) and rows.
struct DriverDrag {
  int x1, y1, x2, y2;
};

struct MrgCase {
  const char* what;
  DriverDrag drag;
  const char* remove_black;
  std::vector<std::string> lines;
};

TEST(MrgWriter, OneStatementPerRun) {
  // clang-format off
  const MrgCase cases[] = {
      {"one pixel wide: driver x 121 is 60.5, which rounds to 60", {120, 10, 121, 11}, "",
       {"PSET( 60 , 10 ), 15 ",
        "PSET( 60 , 11 ), 3 "}},
      {"a run, then a last pixel that differs", {102, 10, 120, 11}, "n",
       {"LINE ( 51 , 10 )-( 59 , 10 ), 4 ",
        "PSET( 60 , 10 ), 15 ",
        "LINE ( 51 , 11 )-( 59 , 11 ), 0 ",
        "PSET( 60 , 11 ), 3 "}},
      {"black runs written when Remove Black is empty", {200, 20, 210, 21}, "",
       {"LINE ( 100 , 20 )-( 101 , 20 ), 5 ",
        "LINE ( 102 , 20 )-( 104 , 20 ), 0 ",
        "PSET( 105 , 20 ), 200 ",
        "LINE ( 100 , 21 )-( 105 , 21 ), 0 "}},
      {"black runs left out with Remove Black y; the others keep their places", {200, 20, 210, 21}, "y",
       {"LINE ( 100 , 20 )-( 101 , 20 ), 5 ",
        "PSET( 105 , 20 ), 200 "}},
      {"Remove Black Y as well", {200, 20, 210, 21}, "Y",
       {"LINE ( 100 , 20 )-( 101 , 20 ), 5 ",
        "PSET( 105 , 20 ), 200 "}},
      {"Remove Black yes is not Y", {200, 21, 210, 22}, "yes",
       {"LINE ( 100 , 21 )-( 105 , 21 ), 0 ",
        "LINE ( 100 , 22 )-( 105 , 22 ), 0 "}},
      {"a row of one colour is one LINE to the right edge of the canvas", {400, 30, 636, 31}, "y",
       {"LINE ( 200 , 30 )-( 318 , 30 ), 255 "}},
  };
  // clang-format on
  for (const MrgCase& c : cases) {
    EditorSession session;
    StartFromPicture(session, Runs);
    ChooseMrg(session, c.remove_black);
    DragDriver(session, c.drag.x1, c.drag.y1, c.drag.x2, c.drag.y2);
    Type(session, "out\r");
    session.Run();
    EXPECT_EQ(Lines(session.FileBytes("OUT.MRG")), c.lines) << c.what;
    EXPECT_FALSE(session.FileExists("MERGE.TMP")) << c.what;
    EXPECT_EQ(session.editor().FileName, "out") << c.what;
  }
}

// An OUT.MRG of 5,000 bytes, and two pixels of the blank canvas saved under its name.
void SaveOverAnExistingFile(EditorSession& session) {
  session.WriteFile("OUT.MRG", std::vector<std::uint8_t>(5000, 'x'));
  ChooseMrg(session, "n");
  DragDriver(session, 200, 20, 201, 21);
  Type(session, "OUT\r");
}

TEST(MrgWriter, AnExistingFileOfTheNameIsReplaced) {
  EditorSession session;
  SaveOverAnExistingFile(session);
  session.Run();
  EXPECT_EQ(Lines(session.FileBytes("OUT.MRG")),
            (std::vector<std::string>{"PSET( 100 , 20 ), 0 ", "PSET( 100 , 21 ), 0 "}));
}

TEST(MrgWriter, ANameWithADotIsUsedAsTyped) {
  EditorSession session;
  ChooseMrg(session, "n");
  DragDriver(session, 200, 20, 201, 21);
  Type(session, "out.bas\r");
  session.Run();
  EXPECT_TRUE(session.FileExists("OUT.BAS"));
  EXPECT_FALSE(session.FileExists("OUT.MRG"));
}

// After a file is written the command goes on: a second rectangle under a second name, MERGE.TMP emptied
// before it is written again.
TEST(MrgWriter, TwoRectanglesMakeTwoFiles) {
  EditorSession session;
  StartFromPicture(session, Runs);
  ChooseMrg(session, "y");
  DragDriver(session, 120, 10, 121, 11);
  Type(session, "first\r");
  DragDriver(session, 200, 20, 210, 21);
  Type(session, "second\r");
  session.Run();
  EXPECT_EQ(Lines(session.FileBytes("FIRST.MRG")),
            (std::vector<std::string>{"PSET( 60 , 10 ), 15 ", "PSET( 60 , 11 ), 3 "}));
  EXPECT_EQ(Lines(session.FileBytes("SECOND.MRG")),
            (std::vector<std::string>{"LINE ( 100 , 20 )-( 101 , 20 ), 5 ", "PSET( 105 , 20 ), 200 "}));
  EXPECT_FALSE(session.FileExists("MERGE.TMP"));
}

TEST(MrgWriter, AnEmptyNameLeavesMergeTmp) {
  EditorSession session;
  StartFromPicture(session, Runs);
  ChooseMrg(session, "y");
  DragDriver(session, 120, 10, 121, 11);
  Type(session, "\r");
  session.Run();
  EXPECT_EQ(Lines(session.FileBytes("MERGE.TMP")),
            (std::vector<std::string>{"PSET( 60 , 10 ), 15 ", "PSET( 60 , 11 ), 3 "}));
  EXPECT_EQ(session.editor().FileName, "");
}

// In the full view the whole picture can be written; the name is asked in the windowed view, and the next
// rectangle is chosen there, under the canvas clip again.
TEST(MrgWriter, ARectangleInTheFullViewThenOneInTheWindowedView) {
  EditorSession session;
  StartFromPicture(session, [](int x, int y) { return static_cast<std::uint8_t>(y >= 190 ? x + 1 : 0); });
  ChooseMrg(session, "n");
  session.script().Keys("\x1b").Move(100, 100, 2);
  DragDriver(session, 0, 198, 4, 199);
  Type(session, "bottom\r");
  // Driver x 101 rounds to the canvas frame's column 50.
  DragDriver(session, 101, 50, 104, 51);
  Type(session, "edge\r");
  session.Run();
  EXPECT_EQ(Lines(session.FileBytes("BOTTOM.MRG")),
            (std::vector<std::string>{"PSET( 0 , 198 ), 1 ", "PSET( 1 , 198 ), 2 ", "PSET( 2 , 198 ), 3 ",
                                      "PSET( 0 , 199 ), 1 ", "PSET( 1 , 199 ), 2 ", "PSET( 2 , 199 ), 3 "}));
  EXPECT_EQ(
      Lines(session.FileBytes("EDGE.MRG")),
      (std::vector<std::string>{"LINE ( 51 , 50 )-( 52 , 50 ), 0 ", "LINE ( 51 , 51 )-( 52 , 51 ), 0 "}));
  EXPECT_EQ(session.editor().ViewFlag, View::Windowed);
}

// The file of the name is replaced in one step: at no moment of the save is it emptied or gone. A save
// killed at the first file deletion it made (where emptying and deleting the old file first would leave it
// empty) is not killed at all, since none is made.
TEST(MrgWriter, TheOldFileIsNeverEmptiedOrDeletedOnTheWay) {
  EditorSession session;
  SaveOverAnExistingFile(session);
  const ChildOutcome outcome = InChild([&] {
    KillAtSystemCalls(UnlinkCalls());
    session.Run();
    return std::string("saved");
  });
  if (outcome.unsupported) GTEST_SKIP() << "no system call filters here";
  EXPECT_EQ(outcome.report, "saved") << "killed by signal " << outcome.signal;
  EXPECT_EQ(Lines(session.FileBytes("OUT.MRG")),
            (std::vector<std::string>{"PSET( 100 , 20 ), 0 ", "PSET( 100 , 21 ), 0 "}));
  EXPECT_FALSE(session.FileExists("MERGE.TMP"));
}

// A name on another file system: the statements are copied beside the old file, which they then replace,
// and MERGE.TMP goes only after that; the exit later finds nothing of it to delete.
TEST(MrgWriter, ANameOnAnotherFileSystemGetsTheStatements) {
  EditorSession session;
  std::filesystem::create_directory(session.dir() / "OTHER");
  ChooseMrg(session, "n");
  DragDriver(session, 200, 20, 201, 21);
  Type(session, "other\\out\r");
  session.ClickCell(Tool::Exit, 1, 2);
  session.Rest(2);
  const ChildOutcome outcome = InChild([&] {
    MountPrivateDisk(session.dir() / "OTHER", "1m");
    session.WriteFile("OTHER/OUT.MRG", std::vector<std::uint8_t>(5000, 'x'));
    session.Run();
    std::string report = session.Ended() ? "left; " : "still running; ";
    for (const std::string& line : Lines(session.FileBytes("OTHER/OUT.MRG"))) report += line + "; ";
    return report + (session.FileExists("MERGE.TMP") ? "MERGE.TMP stays" : "MERGE.TMP gone");
  });
  if (outcome.unsupported) GTEST_SKIP() << "no private mounts here";
  EXPECT_EQ(outcome.report, "left; PSET( 100 , 20 ), 0 ; PSET( 100 , 21 ), 0 ; MERGE.TMP gone");
}

}  // namespace
}  // namespace tintor::testing
