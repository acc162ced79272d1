/*
 * Turns a picture or a palette, with a BasicRequest, into files held in memory.
 * BasicRequestProblem has to pass the request first, since the two export functions read optional
 * fields on the strength of its checks. A picture is cut into sprites, its arrays are named and
 * measured, and the output's extension then decides between a source of DATA statements and BSV
 * files. The loader comes last, made from the same blocks and names, so that its text agrees with
 * the files beside it.
 */
#include "format/basic_export.h"

#include <algorithm>
#include <array>

#include "format/basic_data.h"
#include "format/basic_loader.h"
#include "format/basic_names.h"
#include "format/basic_source.h"
#include "format/bsv_format.h"
#include "format/image_block.h"

namespace tintor {

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
  return lower;
}

// The file's name without its folder and its extension.
std::string Stem(std::string_view name) {
  const std::size_t slash = name.find_last_of('/');
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  // Cuts at the last dot: art/hero.v2.bsv gives hero.v2. Without a dot rfind returns npos, and
  // substr then keeps the whole name.
  return std::string(name.substr(0, name.rfind('.')));
}

bool IsData(const BasicRequest& request) {
  return HasExtension(request.output, ".bas");
}

// Ignores case because DOS takes Hero.bsv and HERO.BSV for one file, and the later one written
// would replace the earlier.
std::optional<std::string> SameNames(const BasicRequest& request) {
  std::vector<std::string> names = {request.output};
  for (const auto* name : {&request.mask_file, &request.loader, &request.palette_file}) {
    if (*name) names.push_back(**name);
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    for (std::size_t j = i + 1; j < names.size(); ++j) {
      if (Lower(names[i]) == Lower(names[j]))
        return names[i] + " is named twice: each file needs a name of its own";
    }
  }
  return std::nullopt;
}

// Tests each name as FileNameFrom gives it for the loader, because that form goes between quotes
// in the program's text.
std::optional<std::string> LoaderProblem(const BasicRequest& request) {
  if (!request.loader) return std::nullopt;
  if (!HasExtension(*request.loader, ".bas")) return "--basic names a BASIC program: LOADER.BAS";
  std::vector<std::string> named = {request.output};
  if (request.mask_file) named.push_back(*request.mask_file);
  if (request.palette_file) named.push_back(*request.palette_file);
  for (const std::string& name : named) {
    if (!FitsInBasicString(FileNameFrom(*request.loader, name))) {
      return name + ": a BASIC program cannot name this file (a quote, or a character that is not ASCII)";
    }
  }
  // $INCLUDE has the name between single quotes, so a ' would end it early; BLOAD and OPEN use
  // double quotes.
  if (IsData(request) && FileNameFrom(*request.loader, request.output).find('\'') != std::string::npos) {
    return request.output + ": $INCLUDE cannot name a file with ' in its name";
  }
  return std::nullopt;
}

// Accepts a mask file for a single block in a BSV alone, and demands one there when masks are
// asked for. NamedBlocks relies on this when it reads mask_file without testing it.
std::optional<std::string> MaskProblem(const BasicRequest& request) {
  const bool masks = request.cut.masks == Masks::Each;
  if (request.mask_file) {
    if (!HasExtension(*request.mask_file, ".bsv")) return "--mask names a BSV file: MASK.BSV";
    if (IsData(request)) return "a .BAS output holds the mask as a second array: give --mask without a file";
    if (request.cut.tiles)
      return "with --tiles each tile's mask follows it in the sheet: give --mask without a file";
  } else if (masks && !IsData(request) && !request.cut.tiles) {
    return "--mask needs the BSV file for the mask beside " + request.output + ": --mask MASK.BSV";
  }
  return std::nullopt;
}

BasicBlocks NamedBlocks(const SpriteSheet& sheet, const BasicRequest& request, BasicNames& names) {
  BasicBlocks blocks = BlocksOf(sheet, request.cut.tiles.has_value());
  if (request.label) {
    names.Take(*request.label);
    blocks.name = *request.label;
  } else {
    blocks.name = names.Give(Stem(request.output), kMaxBasicLabelLength);
  }
  if (blocks.masks == Masks::Each && !blocks.tiled) {
    // In DATA the mask's name follows from the block's: hero and heroMask. A BSV mask is named
    // after its own file, and Give keeps the two apart: a/hero.bsv and b/hero.bsv make hero and
    // hero2.
    blocks.mask_name = IsData(request) ? blocks.name + "Mask" : names.Give(Stem(*request.mask_file));
  }
  blocks.offsets_name = blocks.name + "Offset";
  blocks.mask_offsets_name = blocks.name + "MaskOffset";
  // Recorded so that a name given later, such as the loader's palette array, does not repeat one
  // of them. The mask name is empty for a sheet or an unmasked block.
  for (const std::string* name : {&blocks.mask_name, &blocks.offsets_name, &blocks.mask_offsets_name}) {
    if (!name->empty()) names.Take(*name);
  }
  return blocks;
}

// The header holds the length in 16 bits, so the data must be shorter than 65536 bytes.
std::vector<std::uint8_t> BsvFile(std::span<const std::uint8_t> data) {
  const auto header = EncodeBsvHeader(static_cast<std::uint16_t>(data.size()));
  std::vector<std::uint8_t> file(header.begin(), header.end());
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

void CheckFitsOneArray(std::size_t words, const std::string& what) {
  if (words <= kMaxArrayWords) return;
  throw FormatError{what + " takes " + std::to_string(words) + " words, more than one INTEGER array of " +
                    "QuickBASIC holds (" + std::to_string(kMaxArrayWords) + "): cut fewer tiles with --crop"};
}

// Builds, for example, TILES.BSV, 12 tiles, in the colours of GAME.PAL (from tiles.png). With DATA
// the palette file is left out, as that loader does not read it.
std::string LoaderAbout(const BasicRequest& request, const BasicBlocks& blocks) {
  std::string about = request.output;
  if (request.mask_file) about += " and its mask " + *request.mask_file;
  if (blocks.tiled) about += ", " + std::to_string(blocks.block_at.size()) + " tiles";
  if (request.palette_file && !IsData(request)) about += ", in the colours of " + *request.palette_file;
  return about + " (from " + request.about + ")";
}

}  // namespace

// The extension must be passed in lower case, since only the name is lowered. The name must also
// be the longer of the two: .bas by itself does not count.
bool HasExtension(std::string_view name, std::string_view extension) {
  return name.size() > extension.size() && Lower(name.substr(name.size() - extension.size())) == extension;
}

// Returns the first problem found. The extension test leads so that the later ones can take
// whatever is not .bas for a BSV.
std::optional<std::string> BasicRequestProblem(const BasicRequest& request, bool palette_alone) {
  if (!HasExtension(request.output, ".bas") && !HasExtension(request.output, ".bsv")) {
    return request.output + ": a picture for BASIC goes to a .BAS of DATA statements or to a .BSV";
  }
  if (palette_alone && !IsData(request)) return "a palette goes to DATA statements: COLOURS.BAS";
  if (request.label && !IsData(request)) return "--label names the DATA of a .BAS output";
  if (request.label && (!IsBasicName(*request.label) || request.label->size() > kMaxBasicLabelLength)) {
    return "--label " + *request.label + ": a label is a letter, then letters and digits, at most " +
           std::to_string(kMaxBasicLabelLength) + " in all, and no word of BASIC's own";
  }
  if (std::optional<std::string> problem = SameNames(request)) return problem;
  if (std::optional<std::string> problem = MaskProblem(request)) return problem;
  // Other palette formats pass when there is no loader or when the output is DATA, because no
  // program then opens the file.
  if (request.palette_file && request.loader && !IsData(request) &&
      !HasExtension(*request.palette_file, ".pal")) {
    return "--basic reads the palette from PAL records: give --palette a .pal file";
  }
  return LoaderProblem(request);
}

BasicExport ExportPictureForBasic(const Picture& picture, const BasicRequest& request) {
  const SpriteSheet sheet = CutSprites(picture, request.cut);
  BasicNames names;
  BasicBlocks blocks = NamedBlocks(sheet, request, names);
  CheckFitsOneArray(
      blocks.words.size(),
      blocks.tiled ? "the sheet of " + std::to_string(sheet.sprites.size()) + " tiles" : "the block");
  BasicExport result;
  if (request.cut.tiles) {
    if (std::optional<std::string> note = TilesLeftOut({picture.width, picture.height}, *request.cut.tiles)) {
      result.notes.push_back(*note);
    }
  }
  LoaderPlan plan;
  if (IsData(request)) {
    // A label of 30 characters makes 37 with this ending, within QuickBASIC's 40.
    const std::string palette_name = blocks.name + "Palette";
    result.files.push_back(
        {request.output, PictureDataSource(blocks, request.palette, palette_name,
                                           "from " + request.about + " by tintor-convert")});
    plan.include = request.output;
  } else if (blocks.tiled) {
    result.files.push_back({request.output, BsvFile(SheetArrayOf(sheet).bytes)});
  } else {
    result.files.push_back({request.output, BsvFile(sheet.sprites.front().block)});
    if (request.mask_file) result.files.push_back({*request.mask_file, BsvFile(sheet.sprites.front().mask)});
  }
  if (request.loader) {
    plan.loader = *request.loader;
    plan.about = LoaderAbout(request, blocks);
    if (!IsData(request)) {
      plan.palette_file = request.palette_file;
      // Give turns this into Pal2 when the block's array is already called Pal.
      plan.palette_name = names.Give("Pal");
      plan.block_file = request.output;
      plan.mask_file = request.mask_file.value_or("");
    }
    // Moved only now, because the files and LoaderAbout above still read blocks.
    plan.blocks = std::move(blocks);
    result.files.push_back({*request.loader, LoaderSource(plan)});
  }
  return result;
}

BasicExport ExportPaletteForBasic(const ColourList& palette, const BasicRequest& request) {
  BasicNames names;
  // value_or has its argument worked out even when there is a label; the name given is then
  // dropped, and names is not used again.
  const std::string name = request.label.value_or(names.Give(Stem(request.output), kMaxBasicLabelLength));
  BasicExport result;
  result.files.push_back(
      {request.output, PaletteDataSource(palette, name, "from " + request.about + " by tintor-convert")});
  if (request.loader) {
    // With blocks left unset, LoaderSource draws the 256 colours instead of a picture.
    LoaderPlan plan;
    plan.loader = *request.loader;
    plan.about = "the 256 colours of " + request.output + " (from " + request.about + ")";
    plan.include = request.output;
    result.files.push_back({*request.loader, LoaderSource(plan)});
  }
  return result;
}

}  // namespace tintor
