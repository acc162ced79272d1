#include "files/mrg_writer.h"

#include <string>

#include "editor/saved_work.h"
#include "editor/scratch_files.h"
#include "editor/view_toggle.h"
#include "format/mrg_statements.h"

namespace tintor {

namespace {

// The rectangle lies inside the clip rectangle in force, so every pixel of it reads as the screen holds it.
void WriteMergeFile(Editor& editor, const SaveRectangle& rectangle) {
  const BlackRuns black_runs = UpperCase(editor.RemoveBlack) == "Y" ? BlackRuns::Remove : BlackRuns::Keep;
  DosFiles& files = editor.files();
  files.OpenTextFile(kMergeFile);
  editor.HidePointer();
  const IndexRectangle pixels{
      editor.screen().Pixels(), kScreenWidth, rectangle.x1, rectangle.y1, rectangle.x2, rectangle.y2};
  ForEachMrgStatement(pixels, black_runs,
                      [&](std::string_view statement) { files.PrintToFile(statement, LineEnd::End); });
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
  NotePictureOnDisk(editor);
  editor.ShowPointer();
  return std::nullopt;
}

}  // namespace tintor
