#include "files/mrg_writer.h"

#include <string>

#include "editor/scratch_files.h"
#include "editor/view_toggle.h"

namespace tintor {

namespace {

struct Run {
  int x_start = 0;
  int x_end = 0;
  int colour = 0;
};

void WriteRunStatement(DosFiles& files, const Run& run, int y) {
  if (run.x_start == run.x_end) {
    files.PrintToFile("PSET(", LineEnd::Continue);
    files.PrintToFile(Integer{run.x_start}, LineEnd::Continue);
    files.PrintToFile(",", LineEnd::Continue);
    files.PrintToFile(Integer{y}, LineEnd::Continue);
  } else {
    files.PrintToFile("LINE (", LineEnd::Continue);
    files.PrintToFile(Integer{run.x_start}, LineEnd::Continue);
    files.PrintToFile(",", LineEnd::Continue);
    files.PrintToFile(Integer{y}, LineEnd::Continue);
    files.PrintToFile(")-(", LineEnd::Continue);
    files.PrintToFile(Integer{run.x_end}, LineEnd::Continue);
    files.PrintToFile(",", LineEnd::Continue);
    files.PrintToFile(Integer{y}, LineEnd::Continue);
  }
  files.PrintToFile("),", LineEnd::Continue);
  files.PrintToFile(Integer{run.colour}, LineEnd::End);
}

void WriteRun(Editor& editor, const Run& run, int y, bool remove_black) {
  if (remove_black && run.colour == 0) return;
  WriteRunStatement(editor.files(), run, y);
}

// Splits row y of the rectangle into runs of one colour and writes them from left to right.
void WriteRow(Editor& editor, const SaveRectangle& rectangle, int y, bool remove_black) {
  const Screen& screen = editor.screen();
  Run run{rectangle.x1, rectangle.x1, screen.ReadPixel(rectangle.x1, y)};
  for (int x = rectangle.x1 + 1; x <= rectangle.x2; ++x) {
    const int colour = screen.ReadPixel(x, y);
    if (colour == run.colour) {
      run.x_end = x;
      continue;
    }
    WriteRun(editor, run, y, remove_black);
    run = Run{x, x, colour};
  }
  WriteRun(editor, run, y, remove_black);
}

void WriteMergeFile(Editor& editor, const SaveRectangle& rectangle) {
  const bool remove_black = UpperCase(editor.RemoveBlack) == "Y";
  DosFiles& files = editor.files();
  files.OpenTextFile(kMergeFile);
  editor.HidePointer();
  for (int y = rectangle.y1; y <= rectangle.y2; ++y) WriteRow(editor, rectangle, y, remove_black);
  files.CloseFile();
}

}  // namespace

std::optional<Next> RunMrgWriter(Editor& editor, const SaveRectangle& rectangle) {
  WriteMergeFile(editor, rectangle);
  if (editor.ViewFlag == View::Full) ViewToggle(editor);
  editor.FileName = editor.services.AskLine("Save:MRG:Name? ");
  if (editor.FileName.empty()) {
    editor.services.ClearPromptArea();
    editor.ShowPointer();
    return Next::DrawTool;
  }
  // One rename puts the statements in the place of a file of that name, so the old file stays whole until
  // the new one is there (emptying and deleting it first, as DOS needed, could lose it to a crash). A
  // refused rename is reported like every other file error: saying nothing would leave the user thinking
  // the file was written; MERGE.TMP then keeps the statements.
  editor.files().RenameFile(kMergeFile, WithDefaultExtension(editor.FileName, ".MRG"));
  editor.ShowPointer();
  return std::nullopt;
}

}  // namespace tintor
