#include "files/gif_reader.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "colour/palette_files.h"
#include "dosfs/basic_error.h"
#include "editor/prompts.h"
#include "editor/view_toggle.h"
#include "format/gif_format.h"

namespace tintor {

namespace {

// The file does not fit in the bytes the reader takes in (both show "GIF File size exceeds limits").
constexpr int kReadPastLimit = 253;
constexpr int kDataPastLimit = 255;

// The first bytes of the file, as many as the reader takes in; none when there is no such file. The
// name is looked for first, since opening a file that is not there would create it.
std::vector<std::uint8_t> ReadFileStart(DosFiles& files, std::string_view name) {
  if (!files.Exists(name)) return {};
  files.OpenByteFile(name, kGifFileLimit);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(
      std::min<std::int64_t>(files.FileLength(), static_cast<std::int64_t>(kGifFileLimit))));
  for (std::uint8_t& byte : bytes) byte = files.ReadByte();
  files.CloseFile();
  return bytes;
}

// Neither a missing file nor an empty one is touched: the directory stays as it was.
Next RefuseFile(Editor& editor, std::string_view answer) {
  ViewToggle(editor);
  PrintLine(editor, UpperCase(answer) + " isn't a GIF or doesn't exist.");
  editor.ShowPointer();
  return Next::MainLoop;
}

// The image's colours become the display's. A file without colours leaves the colours in force, and they
// are then the palette the picture is shown in.
void TakeColours(Editor& editor, const GifLayout& layout) {
  if (const std::optional<GifColourTable>& colours = layout.ImageColours()) {
    TakeGifColours(*colours, editor.GifPalette);
    editor.screen().SetPalette(editor.GifPalette);
  } else {
    editor.GifPalette = editor.PaletteTable;
  }
}

// Over the whole picture (the full view is on the screen), from its top-left pixel; a key stops it.
LzwOutcome DrawImage(Editor& editor, const GifLayout& layout) {
  Screen& screen = editor.screen();
  const PixelSink sink{
      .width = kScreenWidth,
      .height = kScreenHeight,
      .write = [&screen](int x, int y, std::span<const std::uint8_t> run) { screen.WriteRun(x, y, run); },
      // A row placed is work, also one past the screen's edge that draws nothing: the key read after it
      // is not a wait.
      .stop =
          [&editor, &screen] {
            screen.ReportWork();
            return !editor.services.ReadKey().empty();
          },
  };
  const GifImageShape shape{.width = layout.width, .height = layout.height, .interlaced = layout.interlaced};
  return DecodeGifImage(layout.data, layout.min_code_size, shape, editor.GifTables, sink);
}

}  // namespace

Next LoadGif(Editor& editor) {
  editor.HidePointer();
  const std::string answer = editor.services.AskLine("Load:GIF? ");
  if (answer.empty()) {
    editor.ShowPointer();
    return Next::DrawTool;
  }
  ViewToggle(editor);
  const std::variant<GifLayout, GifRefusal> read =
      ReadGifLayout(ReadFileStart(editor.files(), answer + ".gif"));
  if (const GifRefusal* refusal = std::get_if<GifRefusal>(&read)) {
    if (*refusal == GifRefusal::NotGif87a) return RefuseFile(editor, answer);
    throw BasicError{*refusal == GifRefusal::ReadPastLimit ? kReadPastLimit : kDataPastLimit};
  }
  const GifLayout& layout = std::get<GifLayout>(read);
  TakeColours(editor, layout);
  const LzwOutcome outcome = DrawImage(editor, layout);
  if (layout.ImageColours()) editor.PaletteTable = editor.GifPalette;
  ViewToggle(editor);
  if (outcome == LzwOutcome::Damaged) PrintLine(editor, "The GIF picture is damaged.");
  return SaveGifPalette(editor);
}

}  // namespace tintor
