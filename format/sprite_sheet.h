#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "format/picture.h"

namespace tintor {

// The most words one INTEGER array of QuickBASIC holds (0 TO 32766), and so the most one BLOAD fills.
inline constexpr std::size_t kMaxArrayWords = 32767;

struct TileSize {
  int width = 0;
  int height = 0;
};

enum class EmptyTiles { Keep, Skip };
enum class Masks { None, Each };

// How a picture is cut into the blocks a BASIC program PUTs.
struct SpriteCut {
  std::optional<TileSize> tiles;  // none: the whole picture is one block
  EmptyTiles empty = EmptyTiles::Keep;
  Masks masks = Masks::None;
  std::uint8_t transparent = 0;  // the colour a mask lets the background show through, and an empty tile's
};

// One tile: where it lies in the picture, its block as GET makes it (header, then a byte a pixel) and,
// with masks, the AND mask beside it: 255 where the pixel is the transparent colour, 0 elsewhere. A block
// with a mask has 0 in those pixels, so that its OR leaves the background.
struct Sprite {
  int x = 0;
  int y = 0;
  std::vector<std::uint8_t> block;
  std::vector<std::uint8_t> mask;
};

struct SpriteSheet {
  TileSize tile;
  Masks masks = Masks::None;
  std::vector<Sprite> sprites;
};

// The picture's tiles from the top left, row by row (or the whole picture). Throws FormatError when no
// tile is whole, or when every tile is empty and empty ones are skipped.
SpriteSheet CutSprites(const Picture& picture, const SpriteCut& cut);

// What a picture of the size loses when cut into tiles: the pixels at the right and the bottom that make no
// whole tile; nothing when it loses none.
std::optional<std::string> TilesLeftOut(PictureSize size, TileSize tile);

// The words of a block as an INTEGER array holds it: two bytes a word, the low byte first, an odd last byte
// with a 0 after it.
std::vector<std::uint16_t> ArrayWords(std::span<const std::uint8_t> bytes);
inline std::size_t WordsFor(std::size_t bytes) {
  return (bytes + 1) / 2;
}

// Every sprite's block, each followed by its mask, back to back in whole words: what one BLOAD puts in one
// array; with the word at which each block and each mask starts.
struct SheetArray {
  std::vector<std::uint8_t> bytes;
  std::vector<std::size_t> block_at;
  std::vector<std::size_t> mask_at;  // empty without masks

  std::size_t Words() const { return bytes.size() / 2; }
};
SheetArray SheetArrayOf(const SpriteSheet& sheet);

}  // namespace tintor
