#include "shell/exit_sequence.h"

#include "editor/scratch_files.h"
#include "editor/view_toggle.h"

namespace tintor {

void ExitSequence(Editor& editor) {
  DosFiles& files = editor.files();
  for (const char* name : {kFullFile, kNFullFile, kNotFullFile}) {
    if (files.Exists(name)) files.DeleteFile(name);
  }
  files.OpenTextFile(kMergeFile);
  files.CloseFile();
  files.DeleteFile(kMergeFile);
  editor.ClearClip();
  editor.services.LeaveGraphicsScreen();
}

}  // namespace tintor
