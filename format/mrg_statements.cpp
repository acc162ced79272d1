/*
 * Turns a rectangle of colour indices into PSET and LINE statements, one for each run of equal
 * colour in a row. The public function walks the rows, a template splits each row into runs, and a
 * lambda drops colour-0 runs where asked, formats the others and hands them on. One string is
 * reused for the whole rectangle, so the view a callback gets must be copied if it is to be kept.
 */
#include "format/mrg_statements.h"

#include <cstddef>
#include <string>

#include "format/number_format.h"

namespace tintor {

namespace {

struct Run {
  int x_start = 0;
  int x_end = 0;
  int colour = 0;
};

// The statement's text, in `text` (kept from one statement to the next).
void RunStatement(const Run& run, int y, std::string& text) {
  if (run.x_start == run.x_end) {
    text = "PSET(";
    text += FormatInteger(run.x_start);
    text += ",";
    text += FormatInteger(y);
  } else {
    // Columns 3 to 7 of row 2 in colour 4 give "LINE ( 3 , 2 )-( 7 , 2 ), 4 ", the blanks coming
    // from FormatInteger.
    text = "LINE (";
    text += FormatInteger(run.x_start);
    text += ",";
    text += FormatInteger(y);
    text += ")-(";
    text += FormatInteger(run.x_end);
    text += ",";
    text += FormatInteger(y);
  }
  text += "),";
  text += FormatInteger(run.colour);
}

int PixelAt(const IndexRectangle& rectangle, int x, int y) {
  return rectangle.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(rectangle.stride) +
                          static_cast<std::size_t>(x)];
}

// Splits row y of the rectangle into runs of one colour and writes them from left to right.
template <typename WriteRun>
void WriteRow(const IndexRectangle& rectangle, int y, const WriteRun& write_run) {
  Run run{rectangle.x1, rectangle.x1, PixelAt(rectangle, rectangle.x1, y)};
  for (int x = rectangle.x1 + 1; x <= rectangle.x2; ++x) {
    const int colour = PixelAt(rectangle, x, y);
    if (colour == run.colour) {
      run.x_end = x;
      continue;
    }
    write_run(run, y);
    run = Run{x, x, colour};
  }
  // The loop writes a run only when the colour changes, so the row's last run is still open here.
  write_run(run, y);
}

}  // namespace

void ForEachMrgStatement(const IndexRectangle& rectangle, BlackRuns black_runs,
                         const std::function<void(std::string_view)>& statement) {
  std::string text;
  const auto write_run = [&](const Run& run, int y) {
    if (black_runs == BlackRuns::Remove && run.colour == 0) return;
    RunStatement(run, y, text);
    statement(text);
  };
  for (int y = rectangle.y1; y <= rectangle.y2; ++y) WriteRow(rectangle, y, write_run);
}

}  // namespace tintor
