/*
 * Writes BASIC programs that carry pictures and palettes as DATA, together with the statements
 * that read them into arrays and show them. BlocksOf turns a sprite sheet into array words and,
 * when tiled, offsets; the caller adds the array names before PictureDataSource writes the
 * program. Each program sets the mode, then the palette if there is one, fills its arrays, draws
 * the first block, and ends with the DATA. Every reading loop does a RESTORE to the name its DATA
 * is written under, so an array and its DATA must share one name that no other array uses.
 */
#include "format/basic_data.h"

#include "format/basic_source.h"
#include "format/palette_levels.h"

namespace tintor {

namespace {

constexpr std::size_t kWordsPerLine = 32;    // at most 5 + 32 x 7 - 1 = 228 characters
constexpr std::size_t kLevelsPerLine = 48;   // 16 colours
constexpr std::size_t kOffsetsPerLine = 16;  // with the places of the same 16 tiles in a comment above
constexpr int kColours = 256;

std::string Text(std::size_t number) {
  return std::to_string(number);
}

std::string Size(const TileSize& tile) {
  return std::to_string(tile.width) + " x " + std::to_string(tile.height) + " pixels";
}

void Header(BasicSource& source, const std::string& what, const std::string& about) {
  source.Comment(what + ", " + about + ". For QuickBASIC 4.5 and QB64. In a program that sets SCREEN 13 " +
                 "itself, leave out the SCREEN 13 here.");
  // Arrays of their own in far memory: a whole-screen block does not fit beside a program's other data.
  source.Line("REM $DYNAMIC");
  // Comes ahead of the palette and PUT statements: PUT needs a graphics mode, and setting the mode
  // afterwards would clear the screen and the colours.
  source.Line("SCREEN 13");
}

// The words of an INTEGER array from DATA. READ takes &H8000 to &HFFFF as QuickBASIC's INTEGER
// constants (negative) or as their unsigned values, whichever the BASIC does; a LONG holds either.
void ReadWords(BasicSource& source, const std::string& name, std::size_t words) {
  // The count must be at least 1, because the subtraction is unsigned and 0 would wrap to a huge
  // upper bound.
  const std::string last = Text(words - 1);
  source.Line("DIM " + name + "(0 TO " + last + ") AS INTEGER");
  source.Line("RESTORE " + name);
  source.Line("FOR i% = 0 TO " + last);
  source.Line("    READ word&");
  // Brings unsigned readings into INTEGER range before the assignment, which would otherwise
  // overflow: 65535 becomes -1 and 32768 becomes -32768. A value already read as negative passes
  // unchanged.
  source.Line("    IF word& > 32767 THEN word& = word& - 65536");
  source.Line("    " + name + "(i%) = word&");
  source.Line("NEXT i%");
}

void SetPalette(BasicSource& source, const std::string& name) {
  source.Comment("The palette: 256 colours, each its red, green and blue level from 0 to 63, set with " +
                 std::string("PALETTE USING."));
  source.Line("DIM " + name + "(0 TO 255) AS LONG");
  source.Line("RESTORE " + name);
  source.Line("FOR i% = 0 TO 255");
  source.Line("    READ red%, green%, blue%");
  // PALETTE USING wants red in the lowest byte, green in the next and blue in the third. Levels
  // 63, 32 and 1 give 63 + 8192 + 65536 = 73791.
  source.Line("    " + name + "(i%) = red% + 256& * green% + 65536 * blue%");
  source.Line("NEXT i%");
  source.Line("PALETTE USING " + name + "(0)");
  // The line counts in this text must follow the code: six lines from RESTORE to PALETTE USING
  // above, five commented out below. Change either group and the counts change too.
  source.Comment("Or straight into the VGA's colour registers: put a ' before the 6 lines from RESTORE to " +
                 std::string("PALETTE USING, and take it from the 5 lines below."));
  source.Line("' RESTORE " + name);
  source.Line("' FOR i% = 0 TO 255");
  source.Line("'     READ red%, green%, blue%");
  // The first port takes the colour's number, the second its three levels in the order red, green,
  // blue.
  source.Line("'     OUT &H3C8, i%: OUT &H3C9, red%: OUT &H3C9, green%: OUT &H3C9, blue%");
  source.Line("' NEXT i%");
}

// Writes exactly 256 colours, since the reading loop takes 768 levels and would run out of DATA on
// fewer. A list of 16 colours gives 48 levels of its own and 720 from default colours; entries
// past the 256th are left out. At 48 levels a line this makes 16 lines.
void PaletteData(BasicSource& source, const std::string& name, const ColourList& palette) {
  std::vector<std::string> levels;
  for (int i = 0; i < kColours; ++i) {
    const Rgb8 colour =
        static_cast<std::size_t>(i) < palette.size() ? palette[static_cast<std::size_t>(i)] : Rgb8{};
    for (const std::uint8_t level : {colour.red, colour.green, colour.blue}) {
      levels.push_back(std::to_string(Scale8To6(level)));
    }
  }
  source.Data(name, levels, kLevelsPerLine);
}

std::string Place(const PictureRegion& place) {
  return "(" + std::to_string(place.x) + ", " + std::to_string(place.y) + ")";
}

std::string What(const BasicBlocks& blocks) {
  if (!blocks.tiled) {
    return blocks.name + ": a block of " + Size(blocks.tile) + " for PUT, " + Text(blocks.words.size()) +
           " INTEGER words" +
           (blocks.masks == Masks::Each ? " (its mask, " + blocks.mask_name + ", as many)" : "");
  }
  return blocks.name + ": " + Text(blocks.block_at.size()) + " tiles of " + Size(blocks.tile) +
         (blocks.masks == Masks::Each ? ", each followed by its mask," : "") + " in one array of " +
         Text(blocks.words.size()) + " INTEGER words; " + blocks.name + "(" + blocks.offsets_name +
         "(n)) is tile n" +
         (blocks.masks == Masks::Each
              ? " and " + blocks.name + "(" + blocks.mask_offsets_name + "(n)) its mask"
              : "");
}

// Shows the first block at the top-left corner as a working example of PUT. For tiles the array
// index comes from the offsets table, so the tables must be filled before these lines run.
void PutFirst(BasicSource& source, const BasicBlocks& blocks) {
  const std::string block =
      blocks.tiled ? blocks.name + "(" + blocks.offsets_name + "(0))" : blocks.name + "(0)";
  if (blocks.masks == Masks::None) {
    source.Line("PUT (0, 0), " + block + ", PSET");
    return;
  }
  const std::string mask =
      blocks.tiled ? blocks.name + "(" + blocks.mask_offsets_name + "(0))" : blocks.mask_name + "(0)";
  source.Comment("The mask keeps the background where the picture has its transparent colour; OR then adds " +
                 std::string("the rest."));
  // AND has to come first: it clears the picture's own pixels, and without it OR would mix in the
  // background's bits. Colour 3 over a background of 12 would show as 15.
  source.Line("PUT (0, 0), " + mask + ", AND");
  source.Line("PUT (0, 0), " + block + ", OR");
}

}  // namespace

// Reads straight into INTEGER with no LONG between, so entries must not exceed 32767. There must
// be at least one, as the upper bound is entries - 1.
void ReadTable(BasicSource& source, const std::string& name, std::size_t entries) {
  const std::string last = Text(entries - 1);
  source.Line("DIM " + name + "(0 TO " + last + ") AS INTEGER");
  source.Line("RESTORE " + name);
  source.Line("FOR i% = 0 TO " + last + ": READ " + name + "(i%): NEXT i%");
}

// Writes one comment and one DATA line for each group of up to 16 tiles: 20 tiles give "Tiles 0 to
// 15" and "Tiles 16 to 19". Both lists are indexed together, so places needs an entry for each
// offset, in the same order. Block and mask tables share the same places.
void OffsetData(BasicSource& source, const std::string& name, const std::vector<std::size_t>& offsets,
                const std::vector<PictureRegion>& places) {
  // The label stands before the first group only, so RESTORE finds the start of the table and READ
  // runs on through the later lines.
  source.Line(name + ":");
  for (std::size_t start = 0; start < offsets.size(); start += kOffsetsPerLine) {
    const std::size_t end = std::min(offsets.size(), start + kOffsetsPerLine);
    std::string from = "Tiles " + Text(start) + " to " + Text(end - 1) + " lie at";
    for (std::size_t i = start; i < end; ++i) from += " " + Place(places[i]);
    source.Comment(from + " in the picture.");
    std::string line = "DATA ";
    for (std::size_t i = start; i < end; ++i) line += (i > start ? "," : "") + Text(offsets[i]);
    source.Line(line);
  }
}

BasicBlocks BlocksOf(const SpriteSheet& sheet, bool tiled) {
  BasicBlocks blocks;
  blocks.tile = sheet.tile;
  blocks.tiled = tiled;
  blocks.masks = sheet.masks;
  for (const Sprite& sprite : sheet.sprites)
    blocks.places.push_back({sprite.x, sprite.y, sheet.tile.width, sheet.tile.height});
  if (tiled) {
    const SheetArray array = SheetArrayOf(sheet);
    blocks.words = ArrayWords(array.bytes);
    blocks.block_at = array.block_at;
    blocks.mask_at = array.mask_at;
  } else {
    // Without tiling only the first sprite's block and mask are taken, so the sheet must hold at
    // least one sprite.
    blocks.words = ArrayWords(sheet.sprites.front().block);
    // PictureDataSource declares and fills a mask array only when these words are not empty, while
    // What and PutFirst go by masks. The two must agree, or the program would PUT a mask array it
    // never filled.
    blocks.mask_words = ArrayWords(sheet.sprites.front().mask);
  }
  return blocks;
}

std::vector<std::uint8_t> PictureDataSource(const BasicBlocks& blocks,
                                            const std::optional<ColourList>& palette,
                                            const std::string& palette_name, const std::string& about) {
  BasicSource source;
  Header(source, What(blocks), about);
  if (palette) SetPalette(source, palette_name);
  // A 16 x 16 tile thus starts with the words 128 and 16, followed by 128 words of pixels. A left
  // pixel of 5 and a right one of 18 make the word &H1205.
  source.Comment("A block's words: its width x 8, its height, then its pixels' colours, two to a word, the " +
                 std::string("left one in the low byte."));
  ReadWords(source, blocks.name, blocks.words.size());
  if (!blocks.mask_words.empty()) ReadWords(source, blocks.mask_name, blocks.mask_words.size());
  if (blocks.tiled) {
    ReadTable(source, blocks.offsets_name, blocks.block_at.size());
    if (blocks.masks == Masks::Each) ReadTable(source, blocks.mask_offsets_name, blocks.mask_at.size());
  }
  PutFirst(source, blocks);
  // From here on the program holds only DATA and comments, which BASIC passes over when it runs
  // into them. The conditions repeat those of the reading half, so each loop above has its DATA
  // here.
  if (palette) PaletteData(source, palette_name, *palette);
  source.Data(blocks.name, HexValues(blocks.words), kWordsPerLine);
  if (!blocks.mask_words.empty()) source.Data(blocks.mask_name, HexValues(blocks.mask_words), kWordsPerLine);
  if (blocks.tiled) {
    OffsetData(source, blocks.offsets_name, blocks.block_at, blocks.places);
    if (blocks.masks == Masks::Each)
      OffsetData(source, blocks.mask_offsets_name, blocks.mask_at, blocks.places);
  }
  return source.Bytes();
}

std::vector<std::uint8_t> PaletteDataSource(const ColourList& palette, const std::string& name,
                                            const std::string& about) {
  BasicSource source;
  Header(source, name + ": a palette of 256 colours", about);
  // The one name serves as the array, the RESTORE target and the DATA's name, so both calls must
  // get the same.
  SetPalette(source, name);
  PaletteData(source, name, palette);
  return source.Bytes();
}

}  // namespace tintor
