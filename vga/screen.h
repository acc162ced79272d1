#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "format/pal_format.h"
#include "vga/frame_bookkeeping.h"
#include "vga/put_action.h"

namespace tintor {

struct Rgb6 {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

struct ClipRect {
  int x1 = 0;
  int y1 = 0;
  int x2 = kScreenWidth - 1;
  int y2 = kScreenHeight - 1;
  bool Contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// The 320x200 screen of 256 colours as memory: pixels, palette and clip rectangle, with the drawing
// primitives the whole program uses. Colours act by their low 8 bits; real coordinates are rounded half to
// even. Every primitive but CaptureBlock honours the clip rectangle.
//
// The screen also keeps what a display must show (FrameBookkeeping): a pasted block shows, for each
// pixel, the last value it wrote since the frame began that differed from the pixel's value at the frame's
// start (so an outline wiped by a paste, or a block XORed twice, is seen); a drawn figure or text shows
// wherever it is drawn (so a rubber band redrawn over its restored background on every poll is seen while
// held still).
class Screen {
 public:
  Screen();

  // Graphics mode: all pixels 0, clip = whole screen. Asking again while in it changes nothing.
  void EnterGraphicsScreen();
  void LeaveGraphicsScreen();
  bool InGraphicsMode() const { return graphics_mode_; }

  // Palette. Fails with error 5 when a component is above 63; -1 changes nothing.
  void SetPaletteEntry(int index, std::int32_t packed);
  // All 256 entries are checked before any changes.
  void SetPalette(const PaletteTable& table);
  Rgb6 PaletteEntry(int index) const { return palette_[static_cast<std::size_t>(index & 0xFF)]; }
  const std::array<Rgb6, 256>& Palette() const { return palette_; }

  void SetClip(int x1, int y1, int x2, int y2);
  void ClearClip();
  const ClipRect& Clip() const { return clip_; }

  void PlotPixel(double x, double y, int colour);
  // The colour index at the point, or -1 outside the clip rectangle.
  int ReadPixel(double x, double y) const;
  void DrawLine(double x1, double y1, double x2, double y2, int colour);
  void DrawBox(double x1, double y1, double x2, double y2, int colour);
  void FillBox(double x1, double y1, double x2, double y2, int colour);
  static constexpr double kDefaultAspect = 213.0 / 256.0;
  // Aspect = vertical radius / horizontal radius. Aspect <= 1: r is the horizontal radius; above 1 the
  // vertical one.
  void DrawEllipse(double cx, double cy, double r, int colour, double aspect = kDefaultAspect);
  void FloodFill(double x, double y, int paint_colour, int border_colour);
  // Copies the rectangle (corners in any order) into the buffer as an ImageBlock. Not limited by the clip;
  // pixels off the screen are captured as 0. A buffer smaller than 4 + w*h fails with error 5, unchanged.
  void CaptureBlock(int x1, int y1, int x2, int y2, std::span<std::uint8_t> buffer) const;
  // All or nothing: error 5 (and nothing drawn) when the block's bottom-right pixel is outside the clip, or
  // when the buffer does not hold a block a capture could have made.
  void PasteBlock(double x, double y, std::span<const std::uint8_t> buffer, PutAction action);
  // Every pixel colour 0 (the text cursor is the text area's business).
  void ClearScreen();

  // Raw access for the text area, backends and tests; no clip, no rounding.
  std::uint8_t Pixel(int x, int y) const { return pixels_[Index(x, y)]; }
  void WritePixel(int x, int y, std::uint8_t colour);
  // The pixels of a run on row y from column x, as WritePixel writes each; the run lies on the screen.
  void WriteRun(int x, int y, std::span<const std::uint8_t> run);
  // `rows` such runs of `width` pixels one below the other from row y, run r from source + r * stride.
  void WriteRows(int x, int y, std::size_t width, std::size_t rows, const std::uint8_t* source,
                 std::size_t stride);
  std::span<const std::uint8_t, kScreenPixels> Pixels() const { return pixels_; }

  // Display side: the image to present for the frame now ending, then start a new frame.
  std::span<const std::uint8_t, kScreenPixels> ShownPixels() const { return frames_.ShownPixels(); }
  // Whether the display must show a new frame: the shown image changed since the frame began (or the
  // palette or mode did), or the last frame showed a preview that is gone from the picture.
  bool ChangedSinceFrameStart() const { return frames_.ChangedSinceFrameStart(); }
  void BeginFrame() { frames_.BeginFrame(pixels_); }
  // For the waiting rule of the input calls: whether the program was busy since the previous input call
  // asked (a pixel, the palette or the mode changed, or work was reported).
  bool BusySinceInputCall() { return frames_.BusySinceInputCall(pixels_); }
  // Work that draws nothing, for the waiting rule: the next input call does not wait (see FrameBookkeeping).
  void ReportWork() { frames_.ReportWork(); }

 private:
  static std::size_t Index(int x, int y) {
    return static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x);
  }
  void ClippedPixel(int x, int y, int colour);
  void SetEntry(std::size_t index, Rgb6 colour);

  // A run of the flood fill's area on row y, found beside the run (parent_left..parent_right) on row
  // parent_y, which is filled already; parent_y is off the screen for the first run.
  struct FillRun {
    int left = 0;
    int right = 0;
    int y = 0;
    int parent_left = 0;
    int parent_right = 0;
    int parent_y = -1;
  };
  void StartFill();
  void FindRuns(const FillRun& beside, int y, int first_x, int last_x, std::uint8_t border);

  ScreenPixels pixels_{};
  FrameBookkeeping frames_{};
  std::array<Rgb6, 256> palette_{};
  ClipRect clip_{};
  bool graphics_mode_ = false;
  // The flood fill's own memory, kept from one fill to the next so that a fill allocates and clears
  // nothing: the number of the fill at the left end of each run it filled, and the runs still to fill.
  ScreenPixels fill_marks_{};
  std::uint8_t fill_number_ = 0;
  std::vector<FillRun> fill_runs_;
};

}  // namespace tintor
