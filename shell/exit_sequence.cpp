#include "shell/exit_sequence.h"

#include "colour/palette_files.h"
#include "editor/saved_work.h"
#include "editor/scratch_files.h"
#include "editor/view_toggle.h"

namespace tintor {

void ExitSequence(Editor& editor) {
  // No scratch file keeps the user in the program: one that is missing (after a failed start) or cannot
  // be deleted (in a read-only directory) is left as it is. MERGE.TMP goes too, if the MRG writer left one.
  for (const char* name : {kFullFile, kNFullFile, kNotFullFile, kMergeFile})
    editor.files().DeleteScratchFile(name);
  editor.ClearClip();
  editor.services.LeaveGraphicsScreen();
}

void KeepUnsavedWork(Editor& editor) {
  const std::optional<std::vector<std::uint8_t>> picture = WholePicture(editor);
  if (!picture || !DiffersFromDisk(editor, *picture)) return;
  std::vector<std::uint8_t> block(ImageBlockBytes(kScreenWidth, kScreenHeight));
  WriteImageBlockHeader(block, kScreenWidth, kScreenHeight);
  std::copy(picture->begin(), picture->end(), block.begin() + kImageBlockHeaderBytes);
  editor.files().SaveImageFile(kLastPictureFile, block, block.size());
  WritePaletteFile(editor, kLastPaletteFile, editor.PaletteTable);
}

}  // namespace tintor
