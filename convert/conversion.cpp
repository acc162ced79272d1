#include "convert/conversion.h"

#include <filesystem>
#include <string>
#include <vector>

#include "convert/file_problem.h"
#include "convert/palettes.h"
#include "convert/pictures.h"
#include "data/default_palette.h"
#include "format/image_block.h"
#include "format/pal_format.h"

namespace tintor {

namespace {

FileType TypeOf(const std::string& name) {
  const std::optional<FileType> type = FileTypeOf(name);
  if (!type) {
    throw UsageError{name +
                     ": the extension names no file this converter knows (.png, .gif, .bsv, .mrg, .pal, " +
                     ".gpl, .hex)"};
  }
  return *type;
}

FileType PaletteTypeOf(const std::string& option, const std::string& name) {
  const FileType type = TypeOf(name);
  if (IsPicture(type))
    throw UsageError{option + " " + name + ": a palette file is needed (.pal, .gpl, .hex)"};
  return type;
}

// Which files the options name, and what each is.
struct Plan {
  FileType input = FileType::Png;
  FileType output = FileType::Png;
  std::optional<FileType> palette;
  std::optional<FileType> map;
  bool palette_is_read = false;  // beside a BSV picture, which has no colours of its own
};

void CheckPictureOptions(const Options& options, const Plan& plan) {
  if (options.black_runs == BlackRuns::Remove && plan.output != FileType::Mrg) {
    throw UsageError{"--remove-black is for an MRG output"};
  }
  const bool pal_written =
      plan.output == FileType::Pal || (plan.palette == FileType::Pal && !plan.palette_is_read);
  if (options.pal_form == PalForm::Jasc && !pal_written)
    throw UsageError{"--jasc is for a .pal file written"};
}

Plan PlanFor(const Options& options) {
  Plan plan;
  plan.input = TypeOf(options.input);
  plan.output = TypeOf(options.output);
  if (options.palette) plan.palette = PaletteTypeOf("--palette", *options.palette);
  if (options.map) plan.map = PaletteTypeOf("--map", *options.map);
  plan.palette_is_read = plan.input == FileType::Bsv;
  if (plan.input == FileType::Mrg) throw UsageError{"MRG files are written, not read"};
  if (plan.output == FileType::Gif) throw UsageError{"GIF files are read, not written"};
  if (!IsPicture(plan.input)) {
    if (IsPicture(plan.output)) throw UsageError{"a palette converts to a palette, not to a picture"};
    if (options.palette || options.map || options.crop || options.dither == Dither::On ||
        options.black_runs == BlackRuns::Remove) {
      throw UsageError{"--palette, --map, --crop, --dither and --remove-black are for pictures"};
    }
    if (options.pal_form == PalForm::Jasc && plan.output != FileType::Pal) {
      throw UsageError{"--jasc is for a .pal file written"};
    }
    return plan;
  }
  CheckPictureOptions(options, plan);
  return plan;
}

ColourList BsvPalette(const Options& options, const Plan& plan, DosFiles& files) {
  if (options.palette) return ReadPalette(files, *options.palette, *plan.palette);
  return ColoursOfTable(DefaultPalette());
}

Picture Cropped(const Picture& picture, const Crop& crop, const std::string& name) {
  if (crop.x + crop.width > picture.width || crop.y + crop.height > picture.height) {
    throw FileProblem{name, "the crop " + std::to_string(crop.x) + "," + std::to_string(crop.y) + "," +
                                std::to_string(crop.width) + "," + std::to_string(crop.height) +
                                " reaches past the picture of " + std::to_string(picture.width) + " x " +
                                std::to_string(picture.height) + " pixels"};
  }
  Picture part{crop.width, crop.height, picture.palette, {}, {}};
  for (int y = crop.y; y < crop.y + crop.height; ++y) {
    const std::size_t start = static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                              static_cast<std::size_t>(crop.x);
    const auto first = static_cast<std::ptrdiff_t>(start);
    const auto last = static_cast<std::ptrdiff_t>(start + static_cast<std::size_t>(crop.width));
    if (picture.Indexed()) {
      part.indices.insert(part.indices.end(), picture.indices.begin() + first,
                          picture.indices.begin() + last);
    } else {
      part.colours.insert(part.colours.end(), picture.colours.begin() + first,
                          picture.colours.begin() + last);
    }
  }
  return part;
}

// A BSV block, and the SCREEN 13 that MRG statements draw on, hold at most 320 x 200 pixels.
void CheckFitsTheScreen(const Picture& picture, const Options& options, FileType output) {
  if (output != FileType::Bsv && output != FileType::Mrg) return;
  if (picture.width <= kMaxBlockWidth && picture.height <= kMaxBlockHeight) return;
  throw FileProblem{
      options.input,
      "the picture is " + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
          " pixels: " + (output == FileType::Bsv ? "a BSV block" : "the screen of MRG statements") +
          " holds at most 320 x 200; pick a part with --crop X,Y,W,H"};
}

void ConvertPicture(const Options& options, const Plan& plan, DosFiles& files) {
  const ColourList bsv_palette = plan.palette_is_read ? BsvPalette(options, plan, files) : ColourList{};
  Picture picture = ReadPicture(files, options.input, plan.input, bsv_palette);
  if (options.crop) picture = Cropped(picture, *options.crop, options.input);
  picture = plan.map ? MapToPalette(picture, ReadPalette(files, *options.map, *plan.map), options.dither)
                     : ReduceColours(picture, options.dither);
  CheckFitsTheScreen(picture, options, plan.output);
  if (IsPicture(plan.output)) {
    WritePicture(files, options.output, plan.output, picture, options.black_runs);
  } else {
    WritePalette(files, options.output, plan.output, picture.palette, options.pal_form);
  }
  if (options.palette && !plan.palette_is_read) {
    WritePalette(files, *options.palette, *plan.palette, picture.palette, options.pal_form);
  }
}

// A save cut short by a kill leaves its temporary file beside the output it was to replace: each output's
// directory is cleared of the stale ones, as the editor clears its own at start-up.
void RemoveStaleTemporariesBeside(const Options& options, const Plan& plan, const DosFiles& files) {
  std::vector<std::string> outputs = {options.output};
  if (options.palette && IsPicture(plan.input) && !plan.palette_is_read) outputs.push_back(*options.palette);
  for (const std::string& output : outputs) {
    DosFiles(files.Directory() / std::filesystem::path(output).parent_path(), FileNames::AsGiven)
        .RemoveStaleTemporaries();
  }
}

}  // namespace

void Convert(const Options& options, DosFiles& files) {
  const Plan plan = PlanFor(options);
  RemoveStaleTemporariesBeside(options, plan, files);
  if (IsPicture(plan.input)) {
    ConvertPicture(options, plan, files);
    return;
  }
  WritePalette(files, options.output, plan.output, ReadPalette(files, options.input, plan.input),
               options.pal_form);
}

}  // namespace tintor
