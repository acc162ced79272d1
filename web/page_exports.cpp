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

#include "dosfs/file_parts.h"
#include "editor/scratch_files.h"
#include "format/basic_export.h"
#include "format/bsv_format.h"
#include "format/colour_list.h"
#include "format/image_block.h"
#include "format/pal_format.h"
#include "format/palette_levels.h"
#include "shell/kept_work.h"
#include "vga/screen.h"
#include "vga/text_area.h"
#include "web/picture_upload.h"

namespace tintor {

namespace {

Program* running_program = nullptr;
WebBackend* running_backend = nullptr;

// What the last calls gave back, kept until the next ones.
std::string text_result;
std::string kept_result;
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

// Between the start-up's end and the exit sequence: the graphics screen is up and the picture as start-up
// left it is noted (see editor/saved_work.h).
bool EditorAtWork(Program& program) {
  return program.services().screen.InGraphicsMode() && !program.editor().saved_picture.empty();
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
using tintor::kept_result;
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

// Keeps the work not saved as the window keeps it at its close, the program running on (the page is hidden
// or goes, and may come back): the picture and the colours go to LASTPIC.BSV and LASTPIC.PAL, or the pair
// standing in for them, when they are on disk nowhere else; the page then writes the folder back. 1 when the
// pair was written now, 2 when it holds this work already, 0 when there was nothing to keep (the work is
// saved, or the editor has not started or has ended), -1 when it could not be written. tintor_kept_work tells
// the pair and why.
EMSCRIPTEN_KEEPALIVE int tintor_keep_work() {
  kept_result.clear();
  if (running_program == nullptr || !tintor::EditorAtWork(*running_program)) return 0;
  // The page writes the folder back itself once the pair is written (Module.tintorKeepFiles).
  const tintor::DirectoryChangesLeftToCaller written_back_by_the_page;
  const tintor::KeptWork kept =
      tintor::KeepUnsavedWork(running_program->editor(), tintor::AfterKeeping::ProgramRunsOn);
  kept_result = kept.picture_file + '\n' + kept.palette_file + '\n' + kept.not_written;
  if (kept.outcome == tintor::KeptWork::Outcome::Kept) return 1;
  if (kept.outcome == tintor::KeptWork::Outcome::OnDisk) return kept.picture_file.empty() ? 0 : 2;
  return -1;
}

// LASTPIC.BSV and LASTPIC.PAL hold the work the page kept when it last went, which it has told the user of:
// this run keeps its own apart from it, under the next free pair of names.
EMSCRIPTEN_KEEPALIVE void tintor_keep_apart_from_last_picture() {
  if (running_program != nullptr) running_program->editor().earlier_work_in_last_picture = true;
}

// The pair the last tintor_keep_work wrote or found holding the work, and why it could not be written:
// three lines.
EMSCRIPTEN_KEEPALIVE const char* tintor_kept_work() {
  return kept_result.c_str();
}

// 1 when the editor holds work on disk nowhere (a picture or colours that differ from what the user last had
// on disk, and not in the pair it was kept in), which a reload of the page would lose; 0 before the editor
// starts, after it ends, and when all is on disk. Work that cannot be read counts as on disk nowhere.
EMSCRIPTEN_KEEPALIVE int tintor_has_unsaved_work() {
  if (running_program == nullptr || !tintor::EditorAtWork(*running_program)) return 0;
  return tintor::WorkOnDisk(running_program->editor()) ? 0 : 1;
}

EMSCRIPTEN_KEEPALIVE void tintor_take_screenshot() {
  if (running_backend != nullptr) running_backend->TakeScreenshot();
}

EMSCRIPTEN_KEEPALIVE void tintor_step_grid() {
  if (running_backend != nullptr) running_backend->StepGrid();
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
