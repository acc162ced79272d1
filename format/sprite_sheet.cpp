/*
 * Cuts an indexed picture into tile blocks with optional masks, and lays the blocks out as the
 * words of an INTEGER array. CutSprites walks the tile grid, drops empty tiles if asked and has
 * CutSprite copy each one left; SheetArrayOf then packs the resulting sheet. Nothing is shared
 * between calls: the sheet carries its mask setting along, so packing knows whether masks exist.
 */
#include "format/sprite_sheet.h"

#include <algorithm>
#include <string>

#include "format/image_block.h"
#include "format/little_endian.h"

namespace tintor {

namespace {

constexpr std::uint8_t kMaskShows = 255;

Sprite CutSprite(const Picture& picture, const PictureRegion& part, const SpriteCut& cut) {
  Sprite sprite{part.x, part.y, std::vector<std::uint8_t>(ImageBlockBytes(part.width, part.height)), {}};
  WriteImageBlockHeader(sprite.block, part.width, part.height);
  // Copied after the header is written and before any pixel, so the mask starts with the same
  // header and size as the block.
  if (cut.masks == Masks::Each) sprite.mask = sprite.block;
  std::size_t at = kImageBlockHeaderBytes;
  for (int row = 0; row < part.height; ++row) {
    for (int column = 0; column < part.width; ++column, ++at) {
      const std::uint8_t index =
          picture.indices[static_cast<std::size_t>(part.y + row) * static_cast<std::size_t>(picture.width) +
                          static_cast<std::size_t>(part.x + column)];
      const bool shows_through = index == cut.transparent;
      // With masks and transparent colour 5, index 5 gives block 0 and mask 255, while index 7
      // gives block 7 and mask 0. Without masks the index stays as it is, transparent or not.
      sprite.block[at] = cut.masks == Masks::Each && shows_through ? 0 : index;
      if (cut.masks == Masks::Each) sprite.mask[at] = shows_through ? kMaskShows : 0;
    }
  }
  return sprite;
}

bool IsEmpty(const Picture& picture, const PictureRegion& part, std::uint8_t transparent) {
  for (int row = 0; row < part.height; ++row) {
    const auto start =
        picture.indices.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(part.y + row) *
                                                                  static_cast<std::size_t>(picture.width) +
                                                              static_cast<std::size_t>(part.x));
    if (std::any_of(start, start + part.width, [&](std::uint8_t index) { return index != transparent; })) {
      return false;
    }
  }
  return true;
}

std::string SizeText(int width, int height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// Keeps the total even, so that the next block starts on a word: 13 bytes take 14, or 7 words.
void AppendWords(std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& block) {
  bytes.insert(bytes.end(), block.begin(), block.end());
  if (block.size() % 2 != 0) bytes.push_back(0);
}

}  // namespace

SpriteSheet CutSprites(const Picture& picture, const SpriteCut& cut) {
  const TileSize tile = cut.tiles.value_or(TileSize{picture.width, picture.height});
  if (tile.width > picture.width || tile.height > picture.height) {
    throw FormatError{"the picture of " + SizeText(picture.width, picture.height) +
                      " pixels holds no tile of " + SizeText(tile.width, tile.height)};
  }
  SpriteSheet sheet{tile, cut.masks, {}};
  // Both tile sides must be at least 1, as the loops step by them. A width of 100 with tiles of 16
  // gives x from 0 to 80; 96 would reach past the edge.
  for (int y = 0; y + tile.height <= picture.height; y += tile.height) {
    for (int x = 0; x + tile.width <= picture.width; x += tile.width) {
      const PictureRegion part{x, y, tile.width, tile.height};
      if (cut.empty == EmptyTiles::Skip && IsEmpty(picture, part, cut.transparent)) continue;
      sheet.sprites.push_back(CutSprite(picture, part, cut));
    }
  }
  // The size check above leaves room for at least one tile, so an empty sheet means that all were
  // skipped.
  if (sheet.sprites.empty()) {
    throw FormatError{"every tile is all colour " + std::to_string(cut.transparent) +
                      ", the transparent one: no tile is left"};
  }
  return sheet;
}

std::optional<std::string> TilesLeftOut(PictureSize size, TileSize tile) {
  const int columns = size.width % tile.width;
  const int rows = size.height % tile.height;
  if (columns == 0 && rows == 0) return std::nullopt;
  const std::string right = columns == 0 ? "" : "the " + std::to_string(columns) + " columns at the right";
  const std::string bottom = rows == 0 ? "" : "the " + std::to_string(rows) + " rows at the bottom";
  return right + (columns != 0 && rows != 0 ? " and " : "") + bottom + " make no whole tile of " +
         SizeText(tile.width, tile.height) + " and are left out";
}

std::vector<std::uint16_t> ArrayWords(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> padded(bytes.begin(), bytes.end());
  if (padded.size() % 2 != 0) padded.push_back(0);
  std::vector<std::uint16_t> words;
  for (std::size_t at = 0; at < padded.size(); at += 2) words.push_back(ReadLe16(padded, at));
  return words;
}

SheetArray SheetArrayOf(const SpriteSheet& sheet) {
  SheetArray array;
  for (const Sprite& sprite : sheet.sprites) {
    // Taken before the append, so it is the block's first word. Two sprites of 13-byte blocks with
    // masks give block_at 0 and 14, mask_at 7 and 21.
    array.block_at.push_back(array.Words());
    AppendWords(array.bytes, sprite.block);
    if (sheet.masks == Masks::None) continue;
    array.mask_at.push_back(array.Words());
    AppendWords(array.bytes, sprite.mask);
  }
  return array;
}

}  // namespace tintor
