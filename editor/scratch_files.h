#pragma once

#include <array>

namespace tintor {

// The files the editor keeps in the current directory beside the user's pictures.

// Read at start-up: the palette and the panel picture.
inline constexpr const char* kDefaultPaletteFile = "DEFAULT.PAL";
inline constexpr const char* kToolsFile = "TOOLS.ICO";

// The views: the whole picture while the windowed view is shown, the panel screen while the full view is
// shown, and the canvas block that every switch passes through.
inline constexpr const char* kFullFile = "FULL.BSV";
inline constexpr const char* kNotFullFile = "NOTFULL.BSV";
inline constexpr const char* kNFullFile = "NFULL.BSV";

// The one level of undo: the canvas and the whole picture as the last picture-changing tool found them.
// They outlast the run.
inline constexpr const char* kOopsFile = "OOPS.BSV";
inline constexpr const char* kOopsFullFile = "OOPSF.BSV";

// The zoom region between its choice and its write-back.
inline constexpr const char* kZoomFile = "ZOOM.BSV";

// The work kept when the program is ended from outside (the window closed, a signal) with a picture or
// colours not saved: the whole picture and the colours in force, replaced each time.
inline constexpr const char* kLastPictureFile = "LASTPIC.BSV";
inline constexpr const char* kLastPaletteFile = "LASTPIC.PAL";

// The MRG writer's statements before they get the name the user chooses.
inline constexpr const char* kMergeFile = "MERGE.TMP";

// The editor's own files among the user's: it rewrites them or reads them back while it runs, and what they
// hold belongs to the picture or the undo in use.
inline constexpr std::array kScratchFiles{kFullFile,     kNotFullFile, kNFullFile, kOopsFile,
                                          kOopsFullFile, kZoomFile,    kMergeFile};

// What the editor writes for the user to keep: the work of a run ended from outside.
inline constexpr std::array kKeptWorkFiles{kLastPictureFile, kLastPaletteFile};

}  // namespace tintor
