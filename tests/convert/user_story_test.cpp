// The user's story: a PNG from another paint program becomes a BSV block and a PAL palette, both are loaded
// in the editor, the picture is changed and saved, and the result goes back to PNG. The colours are the
// same at every step.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "format/png_format.h"
#include "tests/draw/draw_session.h"
#include "tests/files/picture_fixtures.h"
#include "tests/support/converter_run.h"
#include "tests/support/image_files.h"

namespace tintor::testing {
namespace {

constexpr int kWidth = 32;
constexpr int kHeight = 20;
constexpr int kCanvasX = 51;  // Load's In Box places the block at the canvas window's corner
constexpr int kCanvasY = 1;

// Sixteen colours whose levels the VGA shows exactly: 6-bit levels scaled to 8 as the display does.
ColourList SpriteColours() {
  const auto eight = [](int six) { return static_cast<std::uint8_t>((six * 255 + 31) / 63); };
  ColourList colours;
  for (int i = 0; i < 16; ++i) colours.push_back({eight(i * 4), eight(63 - i * 3), eight((i * 9) % 64)});
  return colours;
}

std::uint16_t SpriteIndex(int x, int y) {
  return static_cast<std::uint16_t>(((x / 4) * 3 + (y / 2) * 5) % 15);  // never 15, the colour drawn with
}

TEST(UserStory, APngGoesThroughTheEditorAndBackWithItsColours) {
  ConverterRun run;
  PngFixture sprite{PNG_COLOR_TYPE_PALETTE, 4, kWidth, kHeight, false, {}, SpriteColours(), {}};
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) sprite.samples.push_back(SpriteIndex(x, y));
  }
  run.Write("sprite.png", PngFile(sprite));
  ASSERT_EQ(run.Run({"sprite.png", "SPRITE.BSV", "--palette", "SPRITE.PAL"}).status, 0);

  EditorSession session;
  session.WriteFile("SPRITE.BSV", run.Read("SPRITE.BSV"));
  session.WriteFile("SPRITE.PAL", run.Read("SPRITE.PAL"));
  session.ClickCell(Tool::Load);
  Type(session, "psprite\r");
  ScriptLoad(session, "sprite", 'n', 'y');
  StartTool(session, Tool::Box);  // in colour 15, the colour the editor starts with
  DragThrough(session,
              {{kCanvasX + 5, kCanvasY + 3}, {kCanvasX + 12, kCanvasY + 8}, {kCanvasX + 20, kCanvasY + 14}});
  ClickCellFromTool(session, Tool::Save);
  session.script().Drag(kCanvasX, kCanvasY, kCanvasX + kWidth - 1, kCanvasY + kHeight - 1);
  Type(session, "edited\r");
  ClickCellFromTool(session, Tool::Save, 2);
  Type(session, "p\redited\r");
  session.Run();

  // In the editor: the palette on the display is the PNG's at 6 bits, the block is the PNG's indices.
  for (std::size_t i = 0; i < 16; ++i) {
    const Rgb6 shown = session.screen().PaletteEntry(static_cast<int>(i));
    const Rgb8 png = SpriteColours()[i];
    EXPECT_EQ((std::array<int, 3>{shown.red, shown.green, shown.blue}),
              (std::array<int, 3>{png.red / 4, png.green / 4, png.blue / 4}))
        << "colour " << i;
  }
  run.Write("EDITED.BSV", session.FileBytes("EDITED.BSV"));
  run.Write("EDITED.PAL", session.FileBytes("EDITED.PAL"));
  ASSERT_EQ(run.Run({"EDITED.BSV", "edited.png", "--palette", "EDITED.PAL"}).status, 0);

  const tintor::Picture edited = DecodePngFile(run.Read("edited.png"));
  ASSERT_EQ(edited.width, kWidth);
  ASSERT_EQ(edited.height, kHeight);
  for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(edited.palette[i], SpriteColours()[i]) << "colour " << i;
  int drawn = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const std::uint8_t index = edited.indices[static_cast<std::size_t>(y * kWidth + x)];
      const bool on_box =
          (x >= 5 && x <= 20 && (y == 3 || y == 14)) || (y >= 3 && y <= 14 && (x == 5 || x == 20));
      EXPECT_EQ(index, on_box ? 15 : SpriteIndex(x, y)) << x << "," << y;
      if (!on_box) {
        EXPECT_EQ(edited.palette[index], sprite.palette[SpriteIndex(x, y)]) << x << "," << y;
      }
      drawn += on_box ? 1 : 0;
    }
  }
  EXPECT_EQ(drawn, 2 * 16 + 2 * 10);
}

}  // namespace
}  // namespace tintor::testing
