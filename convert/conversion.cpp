/*
 * Turns the parsed options into one conversion. PlanFor settles the type of each named file and
 * refuses what the converter does not do, so that later steps can call through the format table
 * without testing for null. Convert then clears stale temporaries beside the outputs and either
 * hands a palette from reader to writer or runs ConvertPicture, which checks sizes, decodes,
 * brings the picture to at most 256 colours, writes it and gathers warnings. A refused request
 * leaves as UsageError, a file that does not suit as FileProblem.
 */
#include "convert/conversion.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "convert/basic_files.h"
#include "convert/colour_reduction.h"
#include "convert/file_formats.h"
#include "convert/file_problem.h"
#include "data/default_palette.h"
#include "format/basic_export.h"
#include "format/image_block.h"
#include "format/pal_format.h"
#include "format/palette_mapping.h"

namespace tintor {

namespace {

FileType TypeOf(const std::string& name) {
  const std::optional<FileType> type = FileTypeOf(name);
  if (!type) {
    throw UsageError{name + ": the extension names no file this converter knows (" + ExtensionsOf() + ")"};
  }
  return *type;
}

// An unknown extension already fails in TypeOf; this adds the check of the kind. `--map art.png`
// is refused, and so is a .bas name, whose kind is Program although it has a palette writer.
FileType PaletteTypeOf(const std::string& option, const std::string& name) {
  const FileType type = TypeOf(name);
  if (FormatOf(type).kind != FormatKind::Palette) {
    throw UsageError{option + " " + name + ": a palette file is needed (" +
                     ExtensionsOf(FormatKind::Palette) + ")"};
  }
  return type;
}

// Which files the options name, and what each is.
struct Plan {
  FileType input = FileType::Png;
  FileType output = FileType::Png;
  // Both are set exactly when the option of the same name is, so code that has tested
  // options.palette or options.map may dereference them.
  std::optional<FileType> palette;
  std::optional<FileType> map;
  bool palette_is_read = false;  // beside a BSV picture, which has no colours of its own
};

// `palette_alone` is true when a palette is the input and false when a picture is.
void CheckBasicRequest(const Options& options, bool palette_alone) {
  if (std::optional<std::string> problem = BasicRequestProblem(BasicRequestOf(options), palette_alone)) {
    throw UsageError{*problem};
  }
}

void CheckPictureOptions(const Options& options, const Plan& plan) {
  if (options.black_runs == BlackRuns::Remove && plan.output != FileType::Mrg) {
    throw UsageError{"--remove-black is for an MRG output"};
  }
  // --palette names a file to write, except beside a BSV input, where it is read. So PNG to PNG
  // with `--palette x.pal` may take --jasc, while BSV to PNG with the same option may not.
  const bool pal_written =
      plan.output == FileType::Pal || (plan.palette == FileType::Pal && !plan.palette_is_read);
  if (options.pal_form == PalForm::Jasc && !pal_written)
    throw UsageError{"--jasc is for a .pal file written"};
  // From here on the rules concern the BASIC options alone; a request without them is done.
  if (!options.ForBasic()) return;
  if (plan.output != FileType::Bsv && plan.output != FileType::Bas) {
    throw UsageError{
        "--mask, --transparent, --tiles, --skip-empty, --label and --basic are for a .bsv or .bas "
        "output"};
  }
  if (options.empty_tiles == EmptyTiles::Skip && !options.tiles)
    throw UsageError{"--skip-empty is for --tiles"};
  // Transparency matters to a mask or to deciding that a tile is empty; with neither asked for,
  // the option would change nothing, so it is refused.
  if (options.transparent && options.masks == Masks::None && options.empty_tiles == EmptyTiles::Keep) {
    throw UsageError{"--transparent is for --mask or --skip-empty"};
  }
  if (options.loader && plan.output == FileType::Bsv && options.pal_form == PalForm::Jasc) {
    throw UsageError{"--basic reads the palette from PAL records: leave out --jasc"};
  }
  CheckBasicRequest(options, false);
}

// The types come first, since each later rule looks at them. Both branches rely on the Read and
// Written checks: past them, the input has a reader and the output a writer.
Plan PlanFor(const Options& options) {
  Plan plan;
  plan.input = TypeOf(options.input);
  plan.output = TypeOf(options.output);
  if (options.palette) plan.palette = PaletteTypeOf("--palette", *options.palette);
  if (options.map) plan.map = PaletteTypeOf("--map", *options.map);
  const FileFormat& input = FormatOf(plan.input);
  const FileFormat& output = FormatOf(plan.output);
  // MRG and BAS inputs set this too, but the next check refuses them, so in a finished plan it is
  // true for BSV alone.
  plan.palette_is_read = input.colours == Colours::IndicesAlone;
  if (!input.Read()) throw UsageError{input.Name() + " files are written, not read"};
  if (!output.Written()) throw UsageError{output.Name() + " files are read, not written"};
  // A .bas output passes the kind check, being a Program, and gets the palette by itself. The
  // picture options are refused rather than ignored, and CheckPictureOptions is not run for this
  // branch.
  if (input.kind == FormatKind::Palette) {
    if (output.kind == FormatKind::Picture)
      throw UsageError{"a palette converts to a palette, not to a picture"};
    if (options.palette || options.map || options.crop || options.dither == Dither::On ||
        options.black_runs == BlackRuns::Remove || options.masks == Masks::Each || options.transparent ||
        options.tiles || options.empty_tiles == EmptyTiles::Skip) {
      throw UsageError{
          "--palette, --map, --crop, --dither, --remove-black, --mask, --transparent, --tiles and "
          "--skip-empty are for pictures"};
    }
    if (options.pal_form == PalForm::Jasc && plan.output != FileType::Pal) {
      throw UsageError{"--jasc is for a .pal file written"};
    }
    if ((options.label || options.loader) && plan.output != FileType::Bas) {
      throw UsageError{"--label and --basic are for a .bas output"};
    }
    if (plan.output == FileType::Bas) CheckBasicRequest(options, true);
    return plan;
  }
  CheckPictureOptions(options, plan);
  return plan;
}

// Called only for a BSV input. With no --palette the indices get the VGA default colours, the same
// ones a program shows when it sets no palette.
ColourList BsvPalette(const Options& options, const Plan& plan, DosFiles& files) {
  if (options.palette) return ReadPalette(files, *options.palette, *plan.palette);
  return ColoursOfTable(DefaultPalette());
}

std::string CropText(const Crop& crop) {
  return std::to_string(crop.x) + "," + std::to_string(crop.y) + "," + std::to_string(crop.width) + "," +
         std::to_string(crop.height);
}

std::string SizeText(int width, int height) {
  return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

// 33554432 as "33,554,432".
std::string GroupedDigits(std::size_t number) {
  std::string digits = std::to_string(number);
  // Commas go in from the right, so the positions still to come on the left do not shift. For
  // 33554432, `at` is 8 and the comma goes in at 5, then `at` is 5 and it goes in at 2; at 2 the
  // loop ends. Numbers of up to three digits stay as they are.
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

// What the crop, or the lack of one, keeps of the picture: the words a refusal starts with.
std::string KeptText(const Options& options, const PictureRegion& kept) {
  return (options.crop ? "the crop " + CropText(*options.crop) + " keeps " : "the picture is ") +
         SizeText(kept.width, kept.height);
}

// The region given back lies inside the picture, as ReadPicture requires. A crop may touch the
// edge: in a picture 320 wide, x 300 with width 20 ends at 320 and passes, while x 301 is refused.
PictureRegion KeptPart(PictureSize size, const Options& options) {
  if (!options.crop) return {0, 0, size.width, size.height};
  const Crop& crop = *options.crop;
  if (crop.x + crop.width > size.width || crop.y + crop.height > size.height) {
    throw FileProblem{options.input, "the crop " + CropText(crop) + " reaches past the picture of " +
                                         SizeText(size.width, size.height)};
  }
  return crop;
}

// A BSV block, and the SCREEN 13 that MRG statements draw on, hold at most 320 x 200 pixels.
void CheckFitsTheScreen(const PictureRegion& kept, const Options& options, FileType output) {
  const std::string_view screen_sized = FormatOf(output).screen_sized;
  // Tiles lift the limit on the whole picture. Formats with an empty `screen_sized`, such as PNG
  // and the palettes, have none.
  if (screen_sized.empty() || options.tiles) return;
  // Each side is judged by itself: 200 x 320 has as many pixels as a full screen, yet is refused
  // for its height.
  if (kept.width <= kMaxBlockWidth && kept.height <= kMaxBlockHeight) return;
  throw FileProblem{options.input, KeptText(options, kept) + ": " + std::string(screen_sized) +
                                       " holds at most 320 x 200" +
                                       (options.crop ? "" : "; pick a part with --crop X,Y,W,H")};
}

// Counts the pixels kept, not those of the whole file, so a small crop of a picture over the limit
// still goes through.
void CheckWithinTheLimit(const PictureRegion& kept, const Options& options) {
  if (kept.Pixels() <= kMaxPicturePixels) return;
  throw FileProblem{options.input, KeptText(options, kept) + ", more than the " +
                                       GroupedDigits(kMaxPicturePixels) + " the converter reads at once" +
                                       (options.crop ? "" : "; pick a part with --crop X,Y,W,H")};
}

// How a picture came to be drawn in at most 256 colours: in its own, in those of --map, or in 256 chosen
// for it.
enum class Colouring { Own, Mapped, Reduced };

struct ColouredPicture {
  Picture picture;
  Colouring colouring = Colouring::Own;
};

// The order of the cases decides. --map wins even over a picture that is already indexed; next,
// colours that fit are kept as they are; reduction is the last resort. Dithering therefore has an
// effect only for Mapped and Reduced: a full-colour picture that fits in 256 colours comes out the
// same with or without it.
ColouredPicture InAtMost256Colours(Picture picture, const std::optional<ColourList>& map, Dither dither) {
  if (map) return {MapToPalette(picture, *map, dither), Colouring::Mapped};
  if (picture.Indexed()) return {std::move(picture), Colouring::Own};
  if (std::optional<Picture> exact = WithItsOwnColours(picture)) return {std::move(*exact), Colouring::Own};
  return {ReduceColours(picture, dither), Colouring::Reduced};
}

// The VGA palette has 6 bits a channel, so 8-bit colours that differ only in the lowest two bits
// are the same there: 252 and 255 both give 63.
Rgb8 AtSixBits(const Rgb8& colour) {
  return {static_cast<std::uint8_t>(colour.red / 4), static_cast<std::uint8_t>(colour.green / 4),
          static_cast<std::uint8_t>(colour.blue / 4)};
}

// Whether a program that sets no palette shows every index of the picture in its colour.
bool ShowsInTheDefaultPalette(const Picture& picture) {
  const ColourList vga = ColoursOfTable(DefaultPalette());
  std::array<bool, kMaxPaletteColours> used{};
  for (const std::uint8_t index : picture.indices) used[index] = true;
  for (std::size_t i = 0; i < picture.palette.size(); ++i) {
    // Colours that no pixel uses may differ freely. Both sides are brought to 6 bits, so rounding
    // in the 8-bit values does not count as a difference.
    if (used[i] && AtSixBits(picture.palette[i]) != AtSixBits(vga[i])) return false;
  }
  return true;
}

// BSV blocks and MRG statements hold colour indices alone, which a program shows in the palette it sets
// (the VGA default palette when it sets none). Without --palette the picture's own palette is left out; that
// is told, unless the default palette shows the indices in their colours anyway, the palette is the user's
// own (--map), or the picture came as indices alone (a BSV block).
std::optional<Warning> PaletteLeftOut(const Options& options, const Plan& plan,
                                      const ColouredPicture& coloured) {
  // The comparison with the default palette comes last because it goes through the pixels; the
  // cheaper tests before it often settle the matter.
  if (FormatOf(plan.output).colours != Colours::IndicesAlone || options.palette ||
      FormatOf(plan.input).colours == Colours::IndicesAlone || coloured.colouring == Colouring::Mapped ||
      ShowsInTheDefaultPalette(coloured.picture)) {
    return std::nullopt;
  }
  if (coloured.colouring == Colouring::Reduced) {
    return Warning{options.output,
                   options.input +
                       " has more than 256 colours; they were reduced to 256 whose palette is not "
                       "written: give --palette FILE to write it, or --map FILE to draw in a "
                       "palette of yours"};
  }
  return Warning{options.output,
                 "the colours of " + options.input +
                     " are not those of the VGA default palette, and its palette is not written: "
                     "give --palette FILE to write it"};
}

// Every file is read and every size judged before the picture's pixels are decoded and its colours reduced.
std::vector<Warning> ConvertPicture(const Options& options, const Plan& plan, DosFiles& files) {
  // Palette files are read ahead of the picture, so a bad one stops the conversion before anything
  // is decoded or written.
  const ColourList bsv_palette = plan.palette_is_read ? BsvPalette(options, plan, files) : ColourList{};
  const std::optional<ColourList> map =
      plan.map ? std::optional(ReadPalette(files, *options.map, *plan.map)) : std::nullopt;
  const PictureFile file = OpenPicture(files, options.input, plan.input);
  // The three checks need only the size from the header. KeptPart must come first, since the other
  // two judge the region it gives.
  const PictureRegion kept = KeptPart(file.size, options);
  CheckFitsTheScreen(kept, options, plan.output);
  CheckWithinTheLimit(kept, options);
  const ColouredPicture coloured =
      InAtMost256Colours(ReadPicture(file, kept, bsv_palette), map, options.dither);
  const Picture& picture = coloured.picture;
  // A .bas output goes to WritePicture, as its kind is Program. For a palette output the pixels
  // are dropped and the palette as mapped or reduced is written.
  if (FormatOf(plan.output).kind != FormatKind::Palette) {
    WritePicture(files, options.output, plan.output, picture, options);
  } else {
    WritePalette(files, options.output, plan.output, picture.palette, options);
  }
  // The guard keeps a --palette file that was read as input from being written over. This write
  // follows the main output, so if it fails that output has already been written.
  if (options.palette && !plan.palette_is_read) {
    WritePalette(files, *options.palette, *plan.palette, picture.palette, options);
  }
  std::vector<Warning> warnings;
  if (std::optional<Warning> warning = PaletteLeftOut(options, plan, coloured)) warnings.push_back(*warning);
  if (options.tiles) {
    // Takes the size after the crop, since that is the picture the writer was given.
    if (std::optional<std::string> note = TilesLeftOut({kept.width, kept.height}, *options.tiles)) {
      warnings.push_back({options.input, *note});
    }
  }
  return warnings;
}

// A save cut short by a kill leaves its temporary file beside the output it was to replace: each output's
// directory is cleared of the stale ones, as the editor clears its own at start-up.
void RemoveStaleTemporariesBeside(const Options& options, const Plan& plan, const DosFiles& files) {
  std::vector<std::string> outputs = {options.output};
  for (const auto* extra : {&options.mask_file, &options.loader}) {
    if (*extra) outputs.push_back(**extra);
  }
  // Matches the case in which ConvertPicture writes the --palette file; beside a BSV input it is
  // no output.
  if (options.palette && FormatOf(plan.input).kind == FormatKind::Picture && !plan.palette_is_read) {
    outputs.push_back(*options.palette);
  }
  for (const std::string& output : outputs) {
    // A relative name is taken from the directory of `files`, and an absolute one replaces it, as
    // path's `/` does: `out/a.bsv` leads to `out` below that directory, `/tmp/a.bsv` to `/tmp`.
    DosFiles(files.DirectoryPath() / std::filesystem::path(output).parent_path(), FileNames::AsGiven)
        .RemoveStaleTemporaries();
  }
}

}  // namespace

// The plan comes before the clearing, so a refused request touches no directory.
std::vector<Warning> Convert(const Options& options, DosFiles& files) {
  const Plan plan = PlanFor(options);
  RemoveStaleTemporariesBeside(options, plan, files);
  if (FormatOf(plan.input).kind == FormatKind::Picture) return ConvertPicture(options, plan, files);
  // The palette is read in full before WritePalette starts, so an input that fails to read leaves
  // the output as it was.
  WritePalette(files, options.output, plan.output, ReadPalette(files, options.input, plan.input), options);
  return {};
}

}  // namespace tintor
