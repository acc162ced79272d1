#include "shell/exit_sequence.h"

#include "editor/scratch_files.h"

namespace tintor {

void ExitSequence(Editor& editor, ScratchLeft left) {
  // No scratch file keeps the user in the program: one that is missing (after a failed start) or cannot
  // be deleted (in a read-only directory) is left as it is. MERGE.TMP goes too, if the MRG writer left one.
  for (const char* name : {kFullFile, kNFullFile, kNotFullFile, kMergeFile}) {
    if (left == ScratchLeft::PictureInFullFile && name == kFullFile) continue;
    editor.files().DeleteScratchFile(name);
  }
  editor.ClearClip();
  editor.services.LeaveGraphicsScreen();
}

}  // namespace tintor
