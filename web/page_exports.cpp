// What the page's script calls in the program. Each call runs while the program waits for input (the only
// time the page's script runs at all), does its work at once and never waits itself.
#include "web/page_exports.h"

#include <emscripten.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "format/basic_export.h"
#include "format/bsv_format.h"
#include "editor/scratch_files.h"
#include "format/colour_list.h"
#include "format/image_block.h"
#include "format/pal_format.h"
#include "format/palette_levels.h"
#include "vga/screen.h"
#include "vga/text_area.h"
#include "web/picture_upload.h"

namespace tintor {

namespace {

Program* running_program = nullptr;
WebBackend* running_backend = nullptr;

// What the last calls gave back, kept until the next ones.
std::string text_result;
UploadedPicture converted;
std::string conversion_problem;
tintor::BasicExport exported;
std::string export_problem;

ColourList PaletteInForce(const Screen& screen) {
  ColourList colours;
  for (const Rgb6& entry : screen.Palette()) {
    colours.push_back({Scale6To8(entry.red), Scale6To8(entry.green), Scale6To8(entry.blue)});
  }
  return colours;
}

template <std::size_t kCount>
std::string OneALine(const std::array<const char*, kCount>& names) {
  std::string lines;
  for (const std::string_view name : names) {
    lines += name;
    lines += '\n';
  }
  return lines;
}

}  // namespace

PageSession::PageSession(Program& program, WebBackend& backend) {
  running_program = &program;
  running_backend = &backend;
}

PageSession::~PageSession() {
  running_program = nullptr;
  running_backend = nullptr;
}

}  // namespace tintor

using tintor::conversion_problem;
using tintor::converted;
using tintor::export_problem;
using tintor::exported;
using tintor::running_backend;
using tintor::running_program;
using tintor::text_result;

extern "C" {

// The text screen's 25 rows (the editor's 40 columns, or the 80 of the text screen), one a line, as a
// session script's "text" writes them.
EMSCRIPTEN_KEEPALIVE const char* tintor_screen_text() {
  text_result.clear();
  if (running_program == nullptr) return text_result.c_str();
  const tintor::TextArea& text = running_program->services().text;
  const bool graphics = running_program->services().screen.InGraphicsMode();
  const auto columns = static_cast<std::size_t>(graphics ? tintor::TextArea::kGraphicsColumns
                                                         : tintor::TextArea::kTextColumns);
  for (int row = 1; row <= tintor::TextArea::kRows; ++row) {
    std::string line = text.RowText(row);
    line.resize(columns, ' ');
    for (char& c : line) {
      if (c == '\0') c = ' ';
    }
    text_result += line + '\n';
  }
  return text_result.c_str();
}

// The editor's own files in its folder, which it rewrites or reads back while it runs, one a line.
EMSCRIPTEN_KEEPALIVE const char* tintor_scratch_files() {
  static const std::string names = tintor::OneALine(tintor::kScratchFiles);
  return names.c_str();
}

// The files the editor writes for the user to keep (the work of a run ended from outside), one a line.
EMSCRIPTEN_KEEPALIVE const char* tintor_kept_work_files() {
  static const std::string names = tintor::OneALine(tintor::kKeptWorkFiles);
  return names.c_str();
}

EMSCRIPTEN_KEEPALIVE void tintor_take_screenshot() {
  if (running_backend != nullptr) running_backend->TakeScreenshot();
}

EMSCRIPTEN_KEEPALIVE double tintor_mouse_reads() {
  return running_backend != nullptr ? static_cast<double>(running_backend->MouseReads()) : 0.0;
}

EMSCRIPTEN_KEEPALIVE double tintor_program_seconds() {
  return running_backend != nullptr ? running_backend->ProgramSeconds() : 0.0;
}

// An uploaded picture's RGBA pixels to a BSV file and its PAL (tintor_converted_*): 0 when it kept its
// own colours, 1 when they were mapped to the palette in force, -1 when it is no block (the reason in
// tintor_converted_problem).
EMSCRIPTEN_KEEPALIVE int tintor_convert_picture(const std::uint8_t* rgba, int width, int height) {
  converted = {};
  conversion_problem.clear();
  if (running_program == nullptr || width < 0 || height < 0) return -1;
  try {
    const std::span<const std::uint8_t> pixels(
        rgba, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    converted = tintor::ConvertUploadedPicture(pixels, width, height,
                                               tintor::PaletteInForce(running_program->services().screen));
  } catch (const tintor::FormatError& problem) {
    conversion_problem = problem.reason;
    return -1;
  }
  return converted.mapped ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* tintor_converted_bsv() {
  return converted.bsv.data();
}
EMSCRIPTEN_KEEPALIVE int tintor_converted_bsv_size() {
  return static_cast<int>(converted.bsv.size());
}
EMSCRIPTEN_KEEPALIVE const std::uint8_t* tintor_converted_pal() {
  return converted.pal.data();
}
EMSCRIPTEN_KEEPALIVE int tintor_converted_pal_size() {
  return static_cast<int>(converted.pal.size());
}
EMSCRIPTEN_KEEPALIVE const char* tintor_converted_problem() {
  return conversion_problem.c_str();
}

// "Export for BASIC": a BSV file's block (and a PAL file's colours for its DATA, when one is given) as the
// converter makes it for a BASIC program, the request's parts as the converter's options name them; an
// empty text is an option not given. Gives the number of files made (tintor_basic_file_*), or -1 with the
// reason in tintor_basic_problem.
EMSCRIPTEN_KEEPALIVE int tintor_basic_export(const std::uint8_t* bsv, int bsv_size, const std::uint8_t* pal,
                                             int pal_size, const char* output, const char* about,
                                             const char* mask_file, int masks, int transparent,
                                             int tile_width, int tile_height, int skip_empty,
                                             const char* label, const char* loader,
                                             const char* palette_file) {
  exported = {};
  export_problem.clear();
  if (bsv_size < 0 || pal_size < 0 || transparent < 0 || transparent > 255) return -1;
  const auto given = [](const char* text) {
    return text[0] == '\0' ? std::nullopt : std::optional<std::string>(text);
  };
  tintor::BasicRequest request;
  request.output = output;
  request.about = about;
  request.cut.masks = masks != 0 ? tintor::Masks::Each : tintor::Masks::None;
  request.cut.transparent = static_cast<std::uint8_t>(transparent);
  if (tile_width > 0 || tile_height > 0) request.cut.tiles = tintor::TileSize{tile_width, tile_height};
  request.cut.empty = skip_empty != 0 ? tintor::EmptyTiles::Skip : tintor::EmptyTiles::Keep;
  request.mask_file = given(mask_file);
  request.label = given(label);
  request.loader = given(loader);
  request.palette_file = given(palette_file);
  try {
    if (request.cut.tiles && (tile_width < 1 || tile_width > tintor::kMaxBlockWidth || tile_height < 1 ||
                              tile_height > tintor::kMaxBlockHeight)) {
      throw tintor::FormatError{"tiles are 1 to 320 pixels wide and 1 to 200 high, as 16x16"};
    }
    if (std::optional<std::string> problem = tintor::BasicRequestProblem(request, false)) {
      throw tintor::FormatError{*problem};
    }
    const tintor::ImageBlock block =
        tintor::DecodeBsvBlock(std::span<const std::uint8_t>(bsv, static_cast<std::size_t>(bsv_size)));
    tintor::Picture picture{block.width, block.height, {}, {block.pixels.begin(), block.pixels.end()}, {}};
    if (pal_size > 0) {
      request.palette = tintor::ColoursOfTable(
          tintor::DecodePalFile(std::span<const std::uint8_t>(pal, static_cast<std::size_t>(pal_size))));
    }
    exported = tintor::ExportPictureForBasic(picture, request);
  } catch (const tintor::FormatError& problem) {
    export_problem = problem.reason;
    return -1;
  }
  return static_cast<int>(exported.files.size());
}

EMSCRIPTEN_KEEPALIVE const char* tintor_basic_problem() {
  return export_problem.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* tintor_basic_file_name(int file) {
  return exported.files.at(static_cast<std::size_t>(file)).name.c_str();
}
EMSCRIPTEN_KEEPALIVE const std::uint8_t* tintor_basic_file_bytes(int file) {
  return exported.files.at(static_cast<std::size_t>(file)).bytes.data();
}
EMSCRIPTEN_KEEPALIVE int tintor_basic_file_size(int file) {
  return static_cast<int>(exported.files.at(static_cast<std::size_t>(file)).bytes.size());
}
// What the user is to know of the export (pixels left out of the tiles), one a line.
EMSCRIPTEN_KEEPALIVE const char* tintor_basic_notes() {
  text_result.clear();
  for (const std::string& note : exported.notes) text_result += note + '\n';
  return text_result.c_str();
}

}  // extern "C"
