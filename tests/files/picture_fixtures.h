// Pictures and blocks for the file command sessions, made byte by byte here (not with the program's code).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/editor_session.h"

namespace tintor::testing {

using PixelFunction = std::function<std::uint8_t(int x, int y)>;

// A BSV file holding one w x h block: the 7-byte BLOAD header, then the GET/PUT array.
inline std::vector<std::uint8_t> BsvFile(int width, int height, const PixelFunction& pixel) {
  const std::size_t data_length = 4 + static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<std::uint8_t> bytes = {
      0xFD,  // marker
      0x00,
      0x00,  // segment (never read)
      0x00,
      0x00,                                           // offset (never read)
      static_cast<std::uint8_t>(data_length & 0xFF),  // data length, low byte
      static_cast<std::uint8_t>(data_length >> 8),    // data length, high byte
      static_cast<std::uint8_t>((width * 8) & 0xFF),  // width in bits, low byte
      static_cast<std::uint8_t>((width * 8) >> 8),    // width in bits, high byte
      static_cast<std::uint8_t>(height & 0xFF),       // height, low byte
      static_cast<std::uint8_t>(height >> 8),         // height, high byte
  };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) bytes.push_back(pixel(x, y));
  }
  return bytes;
}

// The picture most sessions start from: colours 0..14 in a pattern that differs from pixel to pixel and
// never uses 15, the colour of the Save command's outline.
inline std::uint8_t Pattern(int x, int y) {
  return static_cast<std::uint8_t>((x * 7 + y * 3) % 15);
}

// A place in the windowed view where no tool acts and no panel part is hit (beside the colour swatch).
inline constexpr int kIdleX = 280;
inline constexpr int kIdleY = 160;

// Keys for questions that read one key a poll: typed, then the pointer rests at the idle place long enough
// for every key to be read.
inline void Type(EditorSession& session, const std::string& keys) {
  session.script().Keys(keys).Move(kIdleX, kIdleY, static_cast<int>(keys.size()) + 3);
}

// Clicks Load and answers its questions: the kind key, the name, Append and In Box keys.
inline void ScriptLoad(EditorSession& session, const std::string& name, char append, char in_box) {
  session.ClickCell(Tool::Load);
  Type(session, "b" + name + "\r" + std::string(1, append) + std::string(1, in_box));
}

// A press on a tool cell while a tool runs: the tool's panel check ends the tool and the main loop, which
// polls next, still finds the button down and starts the cell's tool.
inline void ClickCellFromTool(EditorSession& session, Tool tool, int buttons = 1) {
  const auto [x, y] = EditorSession::CellCentre(tool);
  session.script().Press(x, y, buttons, 3).Move(x, y, 2);
}

// Writes a whole-screen picture as PICTURE.BSV and loads it, so the session starts from it.
inline void StartFromPicture(EditorSession& session, const PixelFunction& pixel) {
  session.WriteFile("PICTURE.BSV", BsvFile(320, 200, pixel));
  ScriptLoad(session, "picture", 'n', 'n');
}

// The whole picture after a session that ended in the windowed view: FULL.BSV holds it as of the last
// switch, the canvas shows its latest part.
inline std::vector<std::uint8_t> Picture(EditorSession& session) {
  const std::vector<std::uint8_t> full = session.FileBytes("FULL.BSV");
  std::vector<std::uint8_t> picture(full.begin() + 11, full.begin() + 11 + 320 * 200);
  if (session.editor().ViewFlag == View::Windowed) {
    for (int y = 1; y <= 134; ++y) {
      for (int x = 51; x <= 318; ++x)
        picture[static_cast<std::size_t>(y * 320 + x)] = session.screen().Pixel(x, y);
    }
  }
  return picture;
}

inline std::vector<std::uint8_t> PictureOf(const PixelFunction& pixel) {
  std::vector<std::uint8_t> picture(320 * 200);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) picture[static_cast<std::size_t>(y * 320 + x)] = pixel(x, y);
  }
  return picture;
}

}  // namespace tintor::testing
