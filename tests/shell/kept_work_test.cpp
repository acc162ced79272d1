// Ended from outside (the window closed, a signal: a "quit" line in a session), the program keeps the work
// the user has not saved in LASTPIC.BSV and LASTPIC.PAL before its exit sequence, and Zoom first writes its
// edit back. The Exit cell keeps nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "data/default_palette.h"
#include "tests/files/picture_fixtures.h"
#include "tests/support/child_process.h"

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

// The picture in LASTPIC.BSV (or another file), which must be one whole-screen block as Save writes it.
std::vector<std::uint8_t> KeptPicture(const EditorSession& session, const char* name = "LASTPIC.BSV") {
  const std::vector<std::uint8_t> file = session.FileBytes(name);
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

// What stands under a name, and what it holds, without following a link.
std::string WhatStands(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  const fs::file_status status = fs::symlink_status(path);
  switch (status.type()) {
    case fs::file_type::not_found:
      return "nothing";
    case fs::file_type::symlink:
      return "a link to " + fs::read_symlink(path).string();
    case fs::file_type::directory:
      return "a directory";
    case fs::file_type::fifo:
      return "a FIFO";
    case fs::file_type::regular: {
      std::ifstream in(path, std::ios::binary);
      const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      return "a file of mode " + std::to_string(static_cast<int>(status.permissions())) + ": " +
             (bytes.size() <= 20 ? bytes : std::to_string(bytes.size()) + " bytes");
    }
    default:
      return "something else";
  }
}

// LASTPIC.BSV or LASTPIC.PAL that cannot take a file of its own, or must not: the picture and the colours
// go together under the first numbered pair of names of which neither is taken, whatever its case, and
// the user is told where. What stood in the way stays as it was, and nothing is written through a link.
TEST(KeptWork, AnUnusableLastPictureNameSendsThePairToTheNextFreeNames) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::function<void(const fs::path& dir, const fs::path& elsewhere)> set_up;
    const char* told;
    const char* kept_as;
  };
  const auto read_only = [](const char* name) {
    return [name](const fs::path& dir, const fs::path&) {
      std::ofstream(dir / name) << "old";
      fs::permissions(dir / name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    };
  };
  const Case cases[] = {
      {"LASTPIC.BSV read-only", read_only("LASTPIC.BSV"), "LASTPIC.BSV is read-only", "LASTPI01"},
      {"LASTPIC.PAL read-only", read_only("LASTPIC.PAL"), "LASTPIC.PAL is read-only", "LASTPI01"},
      {"LASTPIC.BSV a directory",
       [](const fs::path& dir, const fs::path&) { fs::create_directory(dir / "LASTPIC.BSV"); },
       "LASTPIC.BSV is a directory", "LASTPI01"},
      {"LASTPIC.PAL a FIFO",
       [](const fs::path& dir, const fs::path&) {
         ASSERT_EQ(::mkfifo((dir / "LASTPIC.PAL").c_str(), 0644), 0);
       },
       "LASTPIC.PAL is a FIFO", "LASTPI01"},
      {"LASTPIC.BSV a link to a file elsewhere",
       [](const fs::path& dir, const fs::path& elsewhere) {
         std::ofstream(elsewhere / "mine.bsv") << "mine";
         fs::create_symlink(elsewhere / "mine.bsv", dir / "LASTPIC.BSV");
       },
       "LASTPIC.BSV is a link", "LASTPI01"},
      {"LASTPIC.PAL a link to nothing",
       [](const fs::path& dir, const fs::path& elsewhere) {
         fs::create_symlink(elsewhere / "none.pal", dir / "LASTPIC.PAL");
       },
       "LASTPIC.PAL is a link", "LASTPI01"},
      {"the first two numbered pairs half taken",
       [&](const fs::path& dir, const fs::path& elsewhere) {
         read_only("LASTPIC.BSV")(dir, elsewhere);
         std::ofstream(dir / "LASTPI01.PAL") << "a palette of mine";
         std::ofstream(dir / "lastpi02.bsv") << "a picture of mine";
       },
       "LASTPIC.BSV is read-only", "LASTPI03"},
  };
  for (const Case& c : cases) {
    EditorSession session;
    const fs::path elsewhere = session.dir().string() + "-elsewhere";
    fs::create_directory(elsewhere);
    c.set_up(session.dir(), elsewhere);
    // What stood in the way, and the names of the pairs passed over.
    const auto in_the_way = [&] {
      std::vector<std::string> standing;
      for (const char* name : {"LASTPIC.BSV", "LASTPIC.PAL", "LASTPI01.PAL", "lastpi02.bsv"}) {
        if (std::string(name).substr(0, 8) != c.kept_as) standing.push_back(WhatStands(session.dir() / name));
      }
      return standing;
    };
    const std::vector<std::string> before = in_the_way();
    const std::string mine = WhatStands(elsewhere / "mine.bsv");
    DrawABox(session);
    QuitAndRun(session);

    const std::string kept_as = c.kept_as;
    EXPECT_EQ(KeptPicture(session, (kept_as + ".BSV").c_str()), BlankWithABox()) << c.what;
    EXPECT_EQ(session.FileBytes(kept_as + ".PAL").size(), 32644U) << c.what;
    EXPECT_EQ(session.End().message, std::string(c.told) + ", so the work not saved is kept in " + kept_as +
                                         ".BSV and " + kept_as + ".PAL in " + session.dir().string() + ".")
        << c.what;
    EXPECT_FALSE(session.End().failed) << c.what;
    EXPECT_EQ(in_the_way(), before) << c.what;
    EXPECT_EQ(WhatStands(elsewhere / "mine.bsv"), mine) << c.what;
    EXPECT_EQ(WhatStands(elsewhere / "none.pal"), "nothing") << c.what;
    ExpectNothingLeftBehind(session);
    fs::remove_all(elsewhere);
  }
}

// Below the tool cells, on the panel: a press here leaves a tool and starts nothing. At the main loop's poll
// that sees it the disk is filled.
constexpr int kPanelX = 9, kPanelY = 152;

// Takes every byte the disk of `dir` has left, with a file of its own there.
void FillTheDisk(const std::filesystem::path& dir) {
  const int fd = ::open((dir / "FILLER").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  const std::vector<char> chunk(65536, 'x');
  for (std::size_t size = chunk.size(); size > 0; size /= 2) {
    while (::write(fd, chunk.data(), size) == static_cast<ssize_t>(size)) {
    }
  }
  ::close(fd);
}

// Ended from outside on a full disk: the picture is read into memory, the scratch files that hold nothing
// of it go, and LASTPIC.BSV and LASTPIC.PAL are written in the room they leave. When even that room is not
// enough, FULL.BSV is left holding the whole picture, and the user is told of it and what to do; the
// program then ends in failure.
TEST(KeptWork, OnAFullDiskTheWorkIsKeptInTheRoomTheScratchFilesLeave) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    bool full_view;
    // The scratch files the exit deletes have other names on the disk: deleting them frees nothing.
    bool no_room_freed;
  };
  const Case cases[] = {
      {"the windowed view", false, false},
      {"the full view, drawn outside the canvas", true, false},
      {"no room freed by the scratch files", false, true},
  };
  for (const Case& c : cases) {
    EditorSession session;
    std::vector<std::uint8_t> expected = BlankWithABox();
    DrawABox(session);
    if (c.full_view) {
      session.script().Keys("\x1b").Move(200, 60, 2).Drag(10, 150, 40, 190);
      for (int x = 10; x <= 40; ++x) expected[150 * 320 + x] = expected[190 * 320 + x] = 15;
      for (int y = 150; y <= 190; ++y) expected[y * 320 + 10] = expected[y * 320 + 40] = 15;
      session.script().Keys("\x1b").Move(200, 60, 2);
    }
    session.script().Press(kPanelX, kPanelY).Move(kPanelX, kPanelY);
    if (c.full_view) {
      session.ClickCell(Tool::Box);
      session.script().Keys("\x1b").Move(200, 60, 2);
    }
    session.AtMainLoopPolls([&] {
      if (session.editor().Px() != kPanelX || session.editor().Py() != kPanelY ||
          session.FileExists("FILLER"))
        return;
      if (c.no_room_freed) {
        fs::create_hard_link(session.dir() / "NFULL.BSV", session.dir() / "NFULL.LNK");
        fs::create_hard_link(session.dir() / "NOTFULL.BSV", session.dir() / "NOTFULL.LNK");
      }
      FillTheDisk(session.dir());
    });
    const ChildOutcome outcome = InChild([&] {
      MountPrivateDisk(session.dir(), "1m");
      for (const char* name : {"DEFAULT.PAL", "TOOLS.ICO"})
        fs::copy_file(fs::path(TINTOR_DATA_DIR) / name, session.dir() / name);
      QuitAndRun(session);
      std::string report = session.End().message + "\n" + (session.End().failed ? "failed" : "kept") + "\n";
      for (const char* name : {"LASTPIC.BSV", "LASTPIC.PAL", "FULL.BSV", "NFULL.BSV", "NOTFULL.BSV",
                               "OOPS.BSV", "OOPSF.BSV", "FILLER"}) {
        report += std::string(name) + (session.FileExists(name) ? " there\n" : " gone\n");
      }
      const bool picture_kept =
          KeptPicture(session, c.no_room_freed ? "FULL.BSV" : "LASTPIC.BSV") == expected;
      report += picture_kept ? "picture kept\n" : "picture not kept\n";
      return report;
    });
    if (outcome.unsupported) GTEST_SKIP() << "no private mounts here";
    ASSERT_EQ(outcome.exit_status, 0) << c.what;
    const std::string folder = session.dir().string();
    if (!c.no_room_freed) {
      EXPECT_EQ(outcome.report, "the work not saved is kept in LASTPIC.BSV and LASTPIC.PAL in " + folder +
                                    ".\nkept\nLASTPIC.BSV there\nLASTPIC.PAL there\nFULL.BSV gone\n"
                                    "NFULL.BSV gone\nNOTFULL.BSV gone\nOOPS.BSV there\nOOPSF.BSV there\n"
                                    "FILLER there\npicture kept\n")
          << c.what;
      continue;
    }
    EXPECT_EQ(
        outcome.report,
        "the work not saved could not be kept: LASTPIC.BSV and LASTPIC.PAL can't be written (error 61: "
        "the disk is full) in " +
            folder +
            ".\nThe whole picture is in FULL.BSV there.\nBefore TINTOR starts in that folder again (it "
            "writes a new FULL.BSV), make room on the disk and\nmove FULL.BSV to another folder or give it "
            "a name of your own; Load (B, Append N, In Box N)\ntakes it back.\nfailed\nLASTPIC.BSV gone\n"
            "LASTPIC.PAL gone\nFULL.BSV there\nNFULL.BSV gone\nNOTFULL.BSV gone\nOOPS.BSV there\n"
            "OOPSF.BSV there\nFILLER there\npicture kept\n")
        << c.what;
  }
}

// FULL.BSV deleted behind the program's back: what lay outside the canvas is gone, and the user is told so;
// the canvas's part of the picture is still kept.
TEST(KeptWork, WithoutFullFileTheCanvasIsKeptAndTheLossTold) {
  EditorSession session;
  DrawABox(session);
  session.script().Press(kPanelX, kPanelY).Move(kPanelX, kPanelY);
  session.AtMainLoopPolls([&] {
    if (session.editor().Px() == kPanelX && session.editor().Py() == kPanelY)
      std::filesystem::remove(session.dir() / "FULL.BSV");
  });
  QuitAndRun(session);
  EXPECT_EQ(KeptPicture(session), BlankWithABox());
  EXPECT_EQ(session.End().message, "the work not saved is kept in LASTPIC.BSV and LASTPIC.PAL in " +
                                       session.dir().string() +
                                       ".\nOnly the canvas's part of the picture is in it: FULL.BSV can't be "
                                       "read (error 53).");
  EXPECT_TRUE(session.End().failed);
  ExpectNothingLeftBehind(session);
}

}  // namespace
}  // namespace tintor::testing
