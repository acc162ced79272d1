/*
 * Run-length codes a rectangle of pixels as text: each row is cut where the colour changes, a
 * filter may drop the run, and the rest is printed piece by piece. Nothing is held back between
 * rows, so no run crosses a row's end, and the file is left open for the caller to close.
 */
#include "files/mrg_statements.h"

namespace tintor {

namespace {

// Both ends are inclusive, so equal ends mean one pixel.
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

void WriteRun(DosFiles& files, const Run& run, int y, BlackRuns black_runs) {
  if (black_runs == BlackRuns::Remove && run.colour == 0) return;
  WriteRunStatement(files, run, y);
}

int PixelAt(const IndexRectangle& rectangle, int x, int y) {
  return rectangle.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(rectangle.stride) +
                          static_cast<std::size_t>(x)];
}

// Splits row y of the rectangle into runs of one colour and writes them from left to right.
void WriteRow(DosFiles& files, const IndexRectangle& rectangle, int y, BlackRuns black_runs) {
  // Colours 7 7 0 3 from x = 10 give the runs 10-11, 12-12 and 13-13: one LINE and two PSETs, or
  // one of each when black runs are removed.
  Run run{rectangle.x1, rectangle.x1, PixelAt(rectangle, rectangle.x1, y)};
  for (int x = rectangle.x1 + 1; x <= rectangle.x2; ++x) {
    const int colour = PixelAt(rectangle, x, y);
    if (colour == run.colour) {
      run.x_end = x;
      continue;
    }
    WriteRun(files, run, y, black_runs);
    run = Run{x, x, colour};
  }
  // The loop writes a run only when another colour follows, so the row's last run is still pending
  // here.
  WriteRun(files, run, y, black_runs);
}

}  // namespace

void PrintMrgStatements(DosFiles& files, const IndexRectangle& rectangle, BlackRuns black_runs) {
  for (int y = rectangle.y1; y <= rectangle.y2; ++y) WriteRow(files, rectangle, y, black_runs);
}

}  // namespace tintor
