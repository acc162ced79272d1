#include "vga/screen.h"

#include <string.h>  // memrchr

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "dosfs/basic_error.h"
#include "format/image_block.h"
#include "vga/rounding.h"

namespace tintor {

namespace {

constexpr int kComponentMax = 63;

// Coordinates are signed 16-bit numbers; a real beyond that range (or not a number) is held at its edge so
// that rounding it stays defined and loops over it stay short.
int ScreenCoordinate(double value) {
  constexpr double kLowest = -32768.0;
  constexpr double kHighest = 32767.0;
  if (!(value >= kLowest)) return static_cast<int>(kLowest);
  if (value > kHighest) return static_cast<int>(kHighest);
  return RoundHalfEven(value);
}

std::uint8_t ColourIndex(int colour) {
  return static_cast<std::uint8_t>(colour & 0xFF);
}

bool PackedValueValid(std::int32_t packed) {
  if (packed == kPaletteUnchanged) return true;
  if (packed < 0 || packed > 0xFFFFFF) return false;
  return (packed & 0xFF) <= kComponentMax && ((packed >> 8) & 0xFF) <= kComponentMax &&
         ((packed >> 16) & 0xFF) <= kComponentMax;
}

Rgb6 UnpackPalette(std::int32_t packed) {
  return Rgb6{static_cast<std::uint8_t>(packed & 0xFF), static_cast<std::uint8_t>((packed >> 8) & 0xFF),
              static_cast<std::uint8_t>((packed >> 16) & 0xFF)};
}

struct Point {
  int x = 0;
  int y = 0;
};

// The midpoint method from the tip (a, 0) of an ellipse with radius a across and b down, upwards while the
// outline is steeper than 45 degrees, as (across, down) offsets from the centre.
std::vector<Point> ArcFromTip(std::int64_t a, std::int64_t b) {
  const std::int64_t two_a2 = 2 * a * a;
  const std::int64_t two_b2 = 2 * b * b;
  std::int64_t x = a;
  std::int64_t y = 0;
  std::int64_t x_change = b * b * (1 - 2 * a);
  std::int64_t y_change = a * a;
  std::int64_t error = 0;
  std::int64_t stopping_x = two_b2 * a;
  std::int64_t stopping_y = 0;
  std::vector<Point> arc;
  while (stopping_x >= stopping_y) {
    arc.push_back({static_cast<int>(x), static_cast<int>(y)});
    ++y;
    stopping_y += two_a2;
    error += y_change;
    y_change += two_a2;
    if (2 * error + x_change > 0) {
      --x;
      stopping_x -= two_b2;
      error += x_change;
      x_change += two_b2;
    }
  }
  return arc;
}

// The points of one quarter of an axis-parallel ellipse with radii rx, ry >= 1, relative to its centre,
// from (rx, 0) round to (0, ry), each 8-adjacent to the next. The two halves are traced from both tips
// towards the place where the slope is -1 (so the tips lie exactly at the radii); where they meet, any gap
// is bridged.
std::vector<Point> QuarterEllipse(std::int64_t rx, std::int64_t ry) {
  std::vector<Point> steep = ArcFromTip(rx, ry);
  // The flat half is the steep half of the ellipse turned on its side.
  std::vector<Point> flat = ArcFromTip(ry, rx);
  for (Point& point : flat) std::swap(point.x, point.y);
  std::vector<Point> quarter = std::move(steep);
  for (auto it = flat.rbegin(); it != flat.rend(); ++it) {
    // Each half is 8-connected in itself, so a gap can only open where they meet; it is bridged with
    // steps towards the next point.
    Point step = quarter.back();
    while (std::abs(it->x - step.x) > 1 || std::abs(it->y - step.y) > 1) {
      if (step.x != it->x) step.x += it->x > step.x ? 1 : -1;
      if (step.y != it->y) step.y += it->y > step.y ? 1 : -1;
      quarter.push_back(step);
    }
    quarter.push_back(*it);
  }
  return quarter;
}

// The fill's searches along one row of pixels, from column `from` to column `to`.

// The first column whose pixel is the border colour, or to + 1.
int NextBorder(const std::uint8_t* row, int from, int to, std::uint8_t border) {
  if (from > to) return to + 1;
  const void* found = std::memchr(row + from, border, static_cast<std::size_t>(to - from + 1));
  return found == nullptr ? to + 1 : static_cast<int>(static_cast<const std::uint8_t*>(found) - row);
}

// The last column whose pixel is the border colour, or from - 1.
int PreviousBorder(const std::uint8_t* row, int from, int to, std::uint8_t border) {
  if (from > to) return from - 1;
  const void* found = ::memrchr(row + from, border, static_cast<std::size_t>(to - from + 1));
  return found == nullptr ? from - 1 : static_cast<int>(static_cast<const std::uint8_t*>(found) - row);
}

// The first column whose pixel is not the border colour, or to + 1; eight pixels at a time.
int NextOpen(const std::uint8_t* row, int from, int to, std::uint8_t border) {
  const std::uint64_t borders = 0x0101010101010101ULL * border;
  int x = from;
  for (; x + 8 <= to + 1; x += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, row + x, sizeof word);
    const std::uint64_t differing = word ^ borders;
    if (differing == 0) continue;
    const int first_byte = std::endian::native == std::endian::little ? std::countr_zero(differing) / 8
                                                                      : std::countl_zero(differing) / 8;
    return x + first_byte;
  }
  for (; x <= to; ++x) {
    if (row[x] != border) return x;
  }
  return to + 1;
}

}  // namespace

Screen::Screen() = default;

void Screen::EnterGraphicsScreen() {
  if (graphics_mode_) return;
  graphics_mode_ = true;
  pixels_.fill(0);
  frames_.Restart(pixels_);
  clip_ = ClipRect{};
}

void Screen::LeaveGraphicsScreen() {
  graphics_mode_ = false;
  frames_.MarkChanged();
}

void Screen::SetEntry(std::size_t index, Rgb6 colour) {
  Rgb6& entry = palette_[index];
  if (entry.red == colour.red && entry.green == colour.green && entry.blue == colour.blue) return;
  entry = colour;
  frames_.MarkChanged();
}

void Screen::SetPaletteEntry(int index, std::int32_t packed) {
  if (index < 0 || index > 255 || !PackedValueValid(packed)) throw BasicError{error::kIllegalFunctionCall};
  if (packed == kPaletteUnchanged) return;
  SetEntry(static_cast<std::size_t>(index), UnpackPalette(packed));
}

void Screen::SetPalette(const PaletteTable& table) {
  if (!std::all_of(table.begin(), table.end(), PackedValueValid)) {
    throw BasicError{error::kIllegalFunctionCall};
  }
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i] != kPaletteUnchanged) SetEntry(i, UnpackPalette(table[i]));
  }
}

// A clip rectangle always lies on the screen: the paste test of the bottom-right corner relies on it.
// Corners may come in any order; a rectangle reaching off the screen is refused.
void Screen::SetClip(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x1 < 0 || y1 < 0 || x2 >= kScreenWidth || y2 >= kScreenHeight) {
    throw BasicError{error::kIllegalFunctionCall};
  }
  clip_ = ClipRect{x1, y1, x2, y2};
}

void Screen::ClearClip() {
  clip_ = ClipRect{};
}

void Screen::WritePixel(int x, int y, std::uint8_t colour) {
  frames_.WritePixel(pixels_, Index(x, y), colour);
}

void Screen::WriteRun(int x, int y, std::span<const std::uint8_t> run) {
  frames_.WriteRun(pixels_, Index(x, y), run.size(), run.data(), PutAction::Pset, Shown::Always);
}

void Screen::WriteRows(int x, int y, std::size_t width, std::size_t rows, const std::uint8_t* source,
                       std::size_t stride) {
  frames_.WriteRows(pixels_, Index(x, y), width, rows, source, stride, PutAction::Pset, Shown::Always);
}

void Screen::ClippedPixel(int x, int y, int colour) {
  if (clip_.Contains(x, y)) WritePixel(x, y, ColourIndex(colour));
}

void Screen::PlotPixel(double x, double y, int colour) {
  ClippedPixel(ScreenCoordinate(x), ScreenCoordinate(y), colour);
}

int Screen::ReadPixel(double x, double y) const {
  const int px = ScreenCoordinate(x);
  const int py = ScreenCoordinate(y);
  if (!clip_.Contains(px, py)) return -1;
  return Pixel(px, py);
}

void Screen::DrawLine(double x1, double y1, double x2, double y2, int colour) {
  int x = ScreenCoordinate(x1);
  int y = ScreenCoordinate(y1);
  const int end_x = ScreenCoordinate(x2);
  const int end_y = ScreenCoordinate(y2);
  const int dx = std::abs(end_x - x);
  const int dy = -std::abs(end_y - y);
  const int step_x = x < end_x ? 1 : -1;
  const int step_y = y < end_y ? 1 : -1;
  int error = dx + dy;
  while (true) {
    ClippedPixel(x, y, colour);
    if (x == end_x && y == end_y) break;
    const int twice_error = 2 * error;
    // Strict tests: where the ideal line passes exactly between two pixels, the step waits.
    if (twice_error > dy) {
      error += dy;
      x += step_x;
    }
    if (twice_error < dx) {
      error += dx;
      y += step_y;
    }
  }
}

void Screen::DrawBox(double x1, double y1, double x2, double y2, int colour) {
  int left = ScreenCoordinate(x1);
  int top = ScreenCoordinate(y1);
  int right = ScreenCoordinate(x2);
  int bottom = ScreenCoordinate(y2);
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  FillBox(left, top, right, top, colour);
  FillBox(left, bottom, right, bottom, colour);
  FillBox(left, top, left, bottom, colour);
  FillBox(right, top, right, bottom, colour);
}

void Screen::FillBox(double x1, double y1, double x2, double y2, int colour) {
  int left = ScreenCoordinate(x1);
  int top = ScreenCoordinate(y1);
  int right = ScreenCoordinate(x2);
  int bottom = ScreenCoordinate(y2);
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  left = std::max(left, clip_.x1);
  top = std::max(top, clip_.y1);
  right = std::min(right, clip_.x2);
  bottom = std::min(bottom, clip_.y2);
  if (left > right || top > bottom) return;
  std::array<std::uint8_t, kScreenWidth> row{};
  row.fill(ColourIndex(colour));
  // Every row from the same run of the colour.
  frames_.WriteRows(pixels_, Index(left, top), static_cast<std::size_t>(right - left + 1),
                    static_cast<std::size_t>(bottom - top + 1), row.data(), 0, PutAction::Pset,
                    Shown::Always);
}

void Screen::DrawEllipse(double cx, double cy, double r, int colour, double aspect) {
  const int centre_x = ScreenCoordinate(cx);
  const int centre_y = ScreenCoordinate(cy);
  const double radius = std::fabs(r);
  const double ratio = std::fabs(aspect);
  const double horizontal = ratio <= 1.0 ? radius : radius / ratio;
  const double vertical = ratio <= 1.0 ? radius * ratio : radius;
  // Radii beyond the coordinate range would only draw off the screen.
  const int rx = std::max(0, ScreenCoordinate(horizontal));
  const int ry = std::max(0, ScreenCoordinate(vertical));
  if (rx == 0 || ry == 0) {
    DrawLine(centre_x - rx, centre_y - ry, centre_x + rx, centre_y + ry, colour);
    return;
  }
  for (const Point& p : QuarterEllipse(rx, ry)) {
    ClippedPixel(centre_x + p.x, centre_y + p.y, colour);
    ClippedPixel(centre_x - p.x, centre_y + p.y, colour);
    ClippedPixel(centre_x + p.x, centre_y - p.y, colour);
    ClippedPixel(centre_x - p.x, centre_y - p.y, colour);
  }
}

// A fill that runs through the area one run at a time, with a stack of runs of its own. The pixels of a
// row that are not the border colour fall into stretches that the border colour and the clip bound; a run
// is always a whole such stretch, so a run is filled once (its left end marked with the number of the fill),
// the fill ends also where the area already holds the paint colour and when paint and border are the same,
// and the rows are searched for the border colour many bytes at a time.
void Screen::FloodFill(double x, double y, int paint_colour, int border_colour) {
  const int start_x = ScreenCoordinate(x);
  const int start_y = ScreenCoordinate(y);
  const std::uint8_t border = ColourIndex(border_colour);
  if (!clip_.Contains(start_x, start_y) || Pixel(start_x, start_y) == border) return;
  std::array<std::uint8_t, kScreenWidth> paint_row{};
  paint_row.fill(ColourIndex(paint_colour));
  StartFill();

  const std::uint8_t* start_row = &pixels_[Index(0, start_y)];
  fill_runs_.push_back({.left = PreviousBorder(start_row, clip_.x1, start_x - 1, border) + 1,
                        .right = NextBorder(start_row, start_x + 1, clip_.x2, border) - 1,
                        .y = start_y});
  while (!fill_runs_.empty()) {
    const FillRun run = fill_runs_.back();
    fill_runs_.pop_back();
    std::uint8_t& mark = fill_marks_[Index(run.left, run.y)];
    if (mark == fill_number_) continue;  // found twice, and filled already
    mark = fill_number_;
    frames_.WriteRun(pixels_, Index(run.left, run.y), static_cast<std::size_t>(run.right - run.left + 1),
                     paint_row.data(), PutAction::Pset, Shown::Always);
    for (const int row : {run.y - 1, run.y + 1}) {
      if (row < clip_.y1 || row > clip_.y2) continue;
      if (row == run.parent_y) {
        // The run this one was found beside lies filled there: only what reaches past it can be new.
        if (run.left < run.parent_left) FindRuns(run, row, run.left, run.parent_left - 1, border);
        if (run.right > run.parent_right) FindRuns(run, row, run.parent_right + 1, run.right, border);
      } else {
        FindRuns(run, row, run.left, run.right, border);
      }
    }
  }
}

void Screen::StartFill() {
  fill_runs_.clear();
  if (++fill_number_ == 0) {
    // Every number has marked runs since the marks were last cleared.
    fill_marks_.fill(0);
    fill_number_ = 1;
  }
}

// Adds the runs of row y that reach into columns first_x..last_x and are not filled yet, each as far as its
// stretch goes: one that begins at first_x may reach further left, one that ends at last_x further right.
void Screen::FindRuns(const FillRun& beside, int y, int first_x, int last_x, std::uint8_t border) {
  const std::uint8_t* row = &pixels_[Index(0, y)];
  int x = NextOpen(row, first_x, last_x, border);
  while (x <= last_x) {
    const int left = x == first_x ? PreviousBorder(row, clip_.x1, x - 1, border) + 1 : x;
    const int end = NextBorder(row, x + 1, last_x, border);
    const int right = end > last_x ? NextBorder(row, last_x + 1, clip_.x2, border) - 1 : end - 1;
    if (fill_marks_[Index(left, y)] != fill_number_) {
      fill_runs_.push_back({.left = left,
                            .right = right,
                            .y = y,
                            .parent_left = beside.left,
                            .parent_right = beside.right,
                            .parent_y = beside.y});
    }
    if (end > last_x) return;
    x = NextOpen(row, end + 1, last_x, border);
  }
}

void Screen::CaptureBlock(int x1, int y1, int x2, int y2, std::span<std::uint8_t> buffer) const {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const std::int64_t width = std::int64_t{x2} - x1 + 1;
  const std::int64_t height = std::int64_t{y2} - y1 + 1;
  // The header holds the width in bits and the height in 16-bit words.
  if (width * 8 > 0xFFFF || height > 0xFFFF) throw BasicError{error::kIllegalFunctionCall};
  const auto w = static_cast<int>(width);
  const auto h = static_cast<int>(height);
  if (buffer.size() < ImageBlockBytes(w, h)) throw BasicError{error::kIllegalFunctionCall};

  WriteImageBlockHeader(buffer, w, h);
  std::uint8_t* out = buffer.data() + kImageBlockHeaderBytes;
  if (x1 == 0 && x2 == kScreenWidth - 1 && y1 >= 0 && y2 < kScreenHeight) {
    // Whole rows lie end to end on the screen as in the block: one copy (the view switch's most common).
    std::memcpy(out, &pixels_[Index(0, y1)], static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    return;
  }
  // The part of each row that lies on the screen is copied; the rest is 0.
  const int first_x = std::clamp(x1, 0, kScreenWidth);
  const int end_x = std::clamp(x2 + 1, 0, kScreenWidth);
  for (int y = y1; y <= y2; ++y, out += w) {
    if (y < 0 || y >= kScreenHeight || first_x >= end_x) {
      std::memset(out, 0, static_cast<std::size_t>(w));
      continue;
    }
    const auto before = static_cast<std::size_t>(first_x - x1);
    const auto inside = static_cast<std::size_t>(end_x - first_x);
    std::memset(out, 0, before);
    std::memcpy(out + before, &pixels_[Index(first_x, y)], inside);
    std::memset(out + before + inside, 0, static_cast<std::size_t>(w) - before - inside);
  }
}

void Screen::PasteBlock(double x, double y, std::span<const std::uint8_t> buffer, PutAction action) {
  const std::optional<ImageBlock> block = ReadImageBlock(buffer);
  if (!block) throw BasicError{error::kIllegalFunctionCall};
  const int left = ScreenCoordinate(x);
  const int top = ScreenCoordinate(y);
  if (!clip_.Contains(left + block->width - 1, top + block->height - 1)) {
    throw BasicError{error::kIllegalFunctionCall};
  }
  // Only the bottom-right corner is tested; rows and columns above or left of the clip are skipped.
  const int first_column = std::max(0, clip_.x1 - left);
  const int first_row = std::max(0, clip_.y1 - top);
  const auto width = static_cast<std::size_t>(block->width);
  const std::uint8_t* source =
      &block->pixels[static_cast<std::size_t>(first_row) * width + static_cast<std::size_t>(first_column)];
  frames_.WriteRows(pixels_, Index(left + first_column, top + first_row), width - first_column,
                    static_cast<std::size_t>(block->height - first_row), source, width, action,
                    Shown::WhereDiffering);
}

void Screen::ClearScreen() {
  const ClipRect clip = clip_;
  clip_ = ClipRect{};
  FillBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, 0);
  clip_ = clip;
}

}  // namespace tintor
