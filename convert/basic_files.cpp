/*
 * Turns the options into a BasicRequest, has the exporter build the output from it in memory, and
 * then writes the resulting files in order through DosFiles.
 */
#include "convert/basic_files.h"

#include "convert/file_problem.h"

namespace tintor {

namespace {

void WriteAll(DosFiles& files, const BasicExport& exported) {
  for (const OutputFile& file : exported.files) {
    OnFile(file.name, [&] { files.WriteFileBytes(file.name, file.bytes); });
  }
}

}  // namespace

BasicRequest BasicRequestOf(const Options& options) {
  BasicRequest request;
  request.output = options.output;
  request.about = options.input;
  // With no --transparent the colour is 0; the cast loses nothing, as the command line lets
  // through 0 to 255 only.
  request.cut = {options.tiles, options.empty_tiles, options.masks,
                 static_cast<std::uint8_t>(options.transparent.value_or(0))};
  request.mask_file = options.mask_file;
  request.label = options.label;
  request.loader = options.loader;
  request.palette_file = options.palette;
  return request;
}

void WriteBasicPicture(DosFiles& files, const std::string& name, const Picture& picture,
                       const Options& options) {
  BasicRequest request = BasicRequestOf(options);
  // The caller's name replaces options.output, which BasicRequestOf has just filled in.
  request.output = name;
  if (options.palette) request.palette = picture.palette;
  // The export runs before the first write, so when it throws, no file has been touched.
  WriteAll(files, OnFile(options.input, [&] { return ExportPictureForBasic(picture, request); }));
}

void WriteBasicPalette(DosFiles& files, const std::string& name, const ColourList& colours,
                       const Options& options) {
  BasicRequest request = BasicRequestOf(options);
  request.output = name;
  WriteAll(files, ExportPaletteForBasic(colours, request));
}

}  // namespace tintor
