#pragma once

#include <filesystem>
#include <string>

#include "editor/editor.h"
#include "shell/exit_sequence.h"

namespace tintor {

// What became of the work of a program ended from outside (its window closed or lost, a signal).
struct KeptWork {
  enum class Outcome {
    // Nothing to keep: the picture and the colours are as the user last had them on disk, or as this run
    // kept them before in `picture_file` and `palette_file`, which hold them still.
    OnDisk,
    // In `picture_file` and `palette_file`, written together.
    Kept,
    // The pair could not be written: the whole picture is in FULL.BSV, which the exit sequence leaves.
    InFullFile,
    // The pair could not be written, nor the picture put in FULL.BSV.
    Lost,
  };
  Outcome outcome = Outcome::OnDisk;
  std::string picture_file;
  std::string palette_file;
  // For the user, each empty when it does not apply: what stood in the way of LASTPIC.BSV or LASTPIC.PAL,
  // why only the part of the picture the screen held is kept (FULL.BSV could not be read), and why the
  // pair could not be written.
  std::string in_the_way;
  std::string not_whole;
  std::string not_written;
  // The colours in force differ from those on disk (they go with the picture, or are lost with it).
  bool colours_changed = false;

  // Whether the user has lost work: all of it, the colours, or the picture outside the canvas.
  bool Failed() const {
    return outcome == Outcome::InFullFile || outcome == Outcome::Lost || !not_whole.empty();
  }
  ScratchLeft Left() const {
    return outcome == Outcome::InFullFile ? ScratchLeft::PictureInFullFile : ScratchLeft::None;
  }
};

// Whether the program ends once its work is kept (ended from outside), or runs on (a page hidden, which may
// be shown again).
enum class AfterKeeping { ProgramEnds, ProgramRunsOn };

// Before the exit sequence of a program ended from outside. When the picture or the colours differ from
// what the user last had on disk, the whole picture (a 320 x 200 block, as Load and BLOAD take it) and the
// colours in force are written together as LASTPIC.BSV and LASTPIC.PAL, replacing an earlier pair; when
// either name cannot take a file of its own (a read-only file, a directory, a FIFO or a link stands there)
// the pair goes under the first of LASTPI01 to LASTPI99 of which neither name is taken. When the pair
// cannot be written (a full disk), the whole picture goes into FULL.BSV over its own bytes, which needs no
// space, the scratch files that hold nothing of it make room, and the pair is written again; failing that,
// FULL.BSV keeps the picture. A program that runs on needs its scratch files: for it only the pair is
// written, and the work kept counts as on disk from then on. Nothing here throws a numbered error.
KeptWork KeepUnsavedWork(Editor& editor, AfterKeeping after = AfterKeeping::ProgramEnds);

// Whether the picture and the colours as they stand are on disk: as last saved or loaded, or as kept in the
// pair this run kept the work in while it ran on (which still holds them).
bool WorkOnDisk(Editor& editor);

// What the user is told on the standard error, naming the folder: where the work is, or why it could not
// all be kept and what to do now. Empty when there was nothing to keep.
std::string KeptWorkReport(const KeptWork& kept, const std::filesystem::path& folder);

}  // namespace tintor
