/*
 * Writes the text of a BASIC program that shows a picture's blocks or a palette. The helpers
 * append lines to one BasicSource, so the order of their calls is the order of the program.
 * LoaderSource first gets the data in, through an included source or by BLOAD, then has it drawn.
 * Flow works out the places of single blocks while the text is written; for a sheet the program
 * does so itself in a loop, starting from where Flow stands.
 */
#include "format/basic_loader.h"

#include <algorithm>

#include "format/basic_source.h"

namespace tintor {

namespace {

// The size of SCREEN 13 in pixels. NextPlace has 320 and 200 written out in its BASIC text, so
// they must change together.
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;
constexpr int kGap = 4;

std::string Text(long number) {
  return std::to_string(number);
}

const char kNextScreen[] = "k$ = INPUT$(1): CLS";

// Blocks laid out left to right and in rows down the screen, and on a new screen after a key when the
// screen is full.
class Flow {
 public:
  // Takes a place of width x height.
  PictureRegion Place(BasicSource& source, int width, int height) {
    // The row is tested first, since a new row can run past the bottom. Blocks of 64 x 64 stand at
    // x 0, 68, 136 and 204; at 272 one would end at 336, so a new row starts. The third row, at y
    // 136, ends at exactly 200 and fits; the thirteenth block gets a new screen.
    if (x_ + width > kScreenWidth) NewRow();
    if (y_ + height > kScreenHeight) {
      source.Line(kNextScreen);
      x_ = 0;
      y_ = 0;
      row_height_ = 0;
    }
    const PictureRegion place{x_, y_, width, height};
    x_ += width + kGap;
    row_height_ = std::max(row_height_, height);
    return place;
  }
  // Where a run of blocks all of one height starts: the next place in this row if its blocks are as high.
  void StartRun(int height) {
    // A height of 0 means the row is still empty. The run's loop moves down by the height of its
    // own blocks, so in a row with taller ones its next row would overlap them.
    if (row_height_ != 0 && row_height_ != height) NewRow();
  }
  int x() const { return x_; }
  int y() const { return y_; }

 private:
  void NewRow() {
    x_ = 0;
    y_ += row_height_ + kGap;
    row_height_ = 0;
  }
  int x_ = 0;
  int y_ = 0;
  int row_height_ = 0;
};

std::string At(const PictureRegion& place) {
  return "(" + Text(place.x) + ", " + Text(place.y) + ")";
}

// Stripes of colours 1 to 15 behind a block put through its mask, so that what shows through is seen: from
// column `left` to `right`, in rows `row` (r% counting them from the top).
void Background(BasicSource& source, const std::string& indent, const std::string& left,
                const std::string& right, const std::string& row, int height) {
  // Each colour takes two rows: r% 0 and 1 give 1, 28 and 29 give 15, and 30 begins again at 1, so
  // colour 0 does not occur.
  source.Line(indent + "FOR r% = 0 TO " + Text(height - 1) + ": LINE (" + left + ", " + row + ")-(" + right +
              ", " + row + "), 1 + (r% \\ 2) MOD 15: NEXT r%");
}

void ReadPalette(BasicSource& source, const std::string& file, const std::string& name) {
  source.Comment("The palette of " + file +
                 ", as TINTOR.DOC reads it: one long integer at the start of each " + "128-byte record.");
  source.Line("DIM " + name + "(0 TO 255) AS LONG");
  // Records of a RANDOM file count from 1, hence i% + 1 below. GET fills the 4 bytes of one LONG
  // and leaves the other 124 of the record unread.
  source.Line("OPEN \"" + file + "\" FOR RANDOM AS #1 LEN = 128");
  source.Line("FOR i% = 0 TO 255");
  source.Line("    GET #1, i% + 1, " + name + "(i%)");
  source.Line("NEXT i%");
  source.Line("CLOSE #1");
  source.Line("PALETTE USING " + name + "(0)");
}

void Bload(BasicSource& source, const std::string& file, const std::string& name, std::size_t words,
           const std::string& what) {
  source.Comment(file + ": " + what + ", " + Text(static_cast<long>(words)) + " INTEGER words.");
  source.Line("DIM " + name + "(0 TO " + Text(static_cast<long>(words) - 1) + ") AS INTEGER");
  // BLOAD reads to an offset in the current segment, so DEF SEG must point to the array first.
  // Without an argument it goes back to BASIC's own data segment.
  source.Line("DEF SEG = VARSEG(" + name + "(0))");
  source.Line("BLOAD \"" + file + "\", VARPTR(" + name + "(0))");
  source.Line("DEF SEG");
}

std::string SizeText(const TileSize& tile) {
  return Text(tile.width) + " x " + Text(tile.height) + " pixels";
}

void ShowBlock(BasicSource& source, Flow& flow, const BasicBlocks& blocks) {
  const TileSize& tile = blocks.tile;
  // Place runs while the argument is built, so a line that clears the screen is written ahead of
  // this PUT.
  source.Line("PUT " + At(flow.Place(source, tile.width, tile.height)) + ", " + blocks.name + "(0), PSET");
  if (blocks.masks == Masks::None) return;
  source.Line("PUT " + At(flow.Place(source, tile.width, tile.height)) + ", " + blocks.mask_name +
              "(0), PSET");
  const PictureRegion place = flow.Place(source, tile.width, tile.height);
  Background(source, "", Text(place.x), Text(place.x + tile.width - 1),
             place.y == 0 ? "r%" : Text(place.y) + " + r%", tile.height);
  // AND has to come first: it clears the background where the mask's bits are 0, and OR then sets
  // the block's bits there.
  source.Line("PUT " + At(place) + ", " + blocks.mask_name + "(0), AND");
  source.Line("PUT " + At(place) + ", " + blocks.name + "(0), OR");
}

// The lines that move (x%, y%) to the next place for a tile, after a key on a new screen when it is full.
void NextPlace(BasicSource& source, const TileSize& tile) {
  // Follows Flow::Place, for tiles of one height. Tiles of 16 x 16 stand 20 apart: the one at x%
  // 300 ends at 316 and fits, the next would not, so a row holds 16 and a screen 10 rows.
  source.Line("    IF x% + " + Text(tile.width) + " > 320 THEN x% = 0: y% = y% + " +
              Text(tile.height + kGap));
  source.Line("    IF y% + " + Text(tile.height) + " > 200 THEN " + kNextScreen + " : x% = 0: y% = 0");
}

void ShowTiles(BasicSource& source, Flow& flow, const BasicBlocks& blocks) {
  const TileSize& tile = blocks.tile;
  const std::string step = "    x% = x% + " + Text(tile.width + kGap);
  const auto tile_n = [&](const std::string& table) { return blocks.name + "(" + table + "(n%))"; };
  flow.StartRun(tile.height);
  source.Comment(blocks.masks == Masks::None
                     ? "Every tile."
                     : "Every tile, its mask, and the tile through its mask over a background.");
  // After an included source this starts beside the tile already shown at (0, 0), which the loop
  // then shows again.
  source.Line("x% = " + Text(flow.x()) + ": y% = " + Text(flow.y()));
  source.Line("FOR n% = 0 TO " + Text(static_cast<long>(blocks.block_at.size()) - 1));
  NextPlace(source, tile);
  source.Line("    PUT (x%, y%), " + tile_n(blocks.offsets_name) + ", PSET");
  source.Line(step);
  if (blocks.masks == Masks::Each) {
    NextPlace(source, tile);
    source.Line("    PUT (x%, y%), " + tile_n(blocks.mask_offsets_name) + ", PSET");
    source.Line(step);
    NextPlace(source, tile);
    Background(source, "    ", "x%", "x% + " + Text(tile.width - 1), "y% + r%", tile.height);
    source.Line("    PUT (x%, y%), " + tile_n(blocks.mask_offsets_name) + ", AND");
    source.Line("    PUT (x%, y%), " + tile_n(blocks.offsets_name) + ", OR");
    source.Line(step);
  }
  source.Line("NEXT n%");
}

void ShowPalette(BasicSource& source) {
  source.Comment("The 256 colours, 16 to a row.");
  source.Line("FOR i% = 0 TO 255");
  // Cells of 20 x 12 make 320 x 192, which fits one screen. STEP(17, 9) fills 18 x 10 of each and
  // leaves a gap of 2 pixels.
  source.Line("    LINE ((i% MOD 16) * 20, (i% \\ 16) * 12)-STEP(17, 9), i%, BF");
  source.Line("NEXT i%");
}

void LoadBlocks(BasicSource& source, const LoaderPlan& plan, const BasicBlocks& blocks) {
  if (!blocks.tiled) {
    Bload(source, FileNameFrom(plan.loader, plan.block_file), blocks.name, blocks.words.size(),
          "a block of " + SizeText(blocks.tile));
    if (blocks.masks == Masks::Each) {
      Bload(source, FileNameFrom(plan.loader, plan.mask_file), blocks.mask_name, blocks.mask_words.size(),
            "its mask");
    }
    return;
  }
  Bload(source, FileNameFrom(plan.loader, plan.block_file), blocks.name, blocks.words.size(),
        Text(static_cast<long>(blocks.block_at.size())) + " tiles of " + SizeText(blocks.tile) +
            (blocks.masks == Masks::Each ? ", each followed by its mask" : ""));
  // The READs need DATA under the same labels, which LoaderSource adds after END; the conditions
  // there must match these.
  ReadTable(source, blocks.offsets_name, blocks.block_at.size());
  if (blocks.masks == Masks::Each) ReadTable(source, blocks.mask_offsets_name, blocks.mask_at.size());
}

}  // namespace

std::vector<std::uint8_t> LoaderSource(const LoaderPlan& plan) {
  BasicSource source;
  source.Comment(FileNameFrom(plan.loader, plan.loader) + ": shows " + plan.about +
                 ". Made by tintor-convert for QuickBASIC 4.5 and QB64: press a key after each screen.");
  Flow flow;
  if (plan.include) {
    source.Line("REM $INCLUDE: '" + FileNameFrom(plan.loader, *plan.include) + "'");
    // The included source has already PUT the first block at (0, 0), so its place is taken here to
    // keep a later block off it.
    if (plan.blocks) flow.Place(source, plan.blocks->tile.width, plan.blocks->tile.height);
  } else {
    // Puts the arrays outside BASIC's near data segment, where a large block might not find room.
    // It must precede their DIMs.
    source.Line("REM $DYNAMIC");
    source.Line("SCREEN 13");
    if (plan.palette_file)
      ReadPalette(source, FileNameFrom(plan.loader, *plan.palette_file), plan.palette_name);
    if (plan.blocks) LoadBlocks(source, plan, *plan.blocks);
  }
  if (!plan.blocks) {
    ShowPalette(source);
  } else if (plan.blocks->tiled) {
    ShowTiles(source, flow, *plan.blocks);
  } else if (!plan.include || plan.blocks->masks == Masks::Each) {
    // Skipped for an included block without a mask: it is on the screen already, and waiting for a
    // key is all that remains.
    ShowBlock(source, flow, *plan.blocks);
  }
  source.Line("k$ = INPUT$(1)");
  source.Line("END");
  if (plan.include || !plan.blocks || !plan.blocks->tiled) return source.Bytes();
  OffsetData(source, plan.blocks->offsets_name, plan.blocks->block_at, plan.blocks->places);
  if (plan.blocks->masks == Masks::Each) {
    OffsetData(source, plan.blocks->mask_offsets_name, plan.blocks->mask_at, plan.blocks->places);
  }
  return source.Bytes();
}

}  // namespace tintor
