#include "format/gif_format.h"

#include <algorithm>
#include <string_view>

#include "format/little_endian.h"
#include "format/palette_levels.h"

namespace tintor {

namespace {

constexpr std::string_view kSignature = "GIF87a";
constexpr std::uint8_t kExtensionIntroducer = 0x21;
constexpr std::uint8_t kTableFlag = 0x80;
constexpr std::uint8_t kInterlaceFlag = 0x40;
constexpr std::uint8_t kTableSizeBits = 0x07;

struct Refused {
  GifRefusal why;
};

// The file's first bytes as a buffer of positions 0 .. kGifFileLimit, zeros past the end of the file.
// Reading at a position past that buffer refuses the file.
class LimitedReader {
 public:
  explicit LimitedReader(std::span<const std::uint8_t> file)
      : file_(file.first(std::min(file.size(), kGifFileLimit))) {}

  std::uint8_t Byte() {
    if (position_ > kGifFileLimit) throw Refused{GifRefusal::ReadPastLimit};
    const std::uint8_t value = position_ < file_.size() ? file_[position_] : 0;
    ++position_;
    return value;
  }

  // Unsigned, low byte first.
  std::uint16_t Word() {
    const std::array<std::uint8_t, 2> bytes{Byte(), Byte()};
    return ReadLe16(bytes, 0);
  }

  // The next `count` bytes appended to the image data, as far as the file holds them: a sub-block the file
  // ends in gives only the bytes before the end, so no code is decoded from bytes the file does not have.
  // A data byte may not stand at position 32,000 or later, held or not (the data can never outgrow the
  // file's first bytes, so the data buffer cannot overflow).
  void AppendData(std::size_t count, std::vector<std::uint8_t>& data) {
    if (position_ + count > kGifFileLimit) throw Refused{GifRefusal::DataPastLimit};
    const std::size_t in_file = position_ < file_.size() ? std::min(count, file_.size() - position_) : 0;
    const std::span<const std::uint8_t> present = file_.subspan(std::min(position_, file_.size()), in_file);
    data.insert(data.end(), present.begin(), present.end());
    position_ += count;
  }

 private:
  std::span<const std::uint8_t> file_;
  std::size_t position_ = 0;
};

bool HasSignature(LimitedReader& reader) {
  for (const char expected : kSignature) {
    if (reader.Byte() != static_cast<std::uint8_t>(expected)) return false;
  }
  return true;
}

// A colour table follows a descriptor whose packed byte has the table flag; its size is in the low bits.
std::optional<GifColourTable> ReadColourTable(LimitedReader& reader, std::uint8_t packed) {
  if ((packed & kTableFlag) == 0) return std::nullopt;
  GifColourTable table;
  table.entries = 1 << ((packed & kTableSizeBits) + 1);
  for (int j = 0; j < table.entries; ++j) {
    GifColourTable::Entry& entry = table.colours[static_cast<std::size_t>(j)];
    entry.red = reader.Byte();
    entry.green = reader.Byte();
    entry.blue = reader.Byte();
  }
  return table;
}

// Sub-blocks: a count, that many bytes, until a count of 0.
void SkipSubBlocks(LimitedReader& reader) {
  while (const std::uint8_t count = reader.Byte()) {
    for (int i = 0; i < count; ++i) reader.Byte();
  }
}

// Extension blocks (introducer, label, sub-blocks) are stepped over; the byte after them is the image
// separator.
void SkipExtensions(LimitedReader& reader) {
  while (reader.Byte() == kExtensionIntroducer) {
    reader.Byte();  // the label
    SkipSubBlocks(reader);
  }
}

void GatherData(LimitedReader& reader, std::vector<std::uint8_t>& data) {
  while (const std::uint8_t count = reader.Byte()) reader.AppendData(count, data);
}

GifLayout ReadLayout(LimitedReader& reader) {
  GifLayout layout;
  // Logical screen descriptor: its width, height, background colour and aspect ratio are not used.
  reader.Word();
  reader.Word();
  const std::uint8_t screen_packed = reader.Byte();
  reader.Byte();
  reader.Byte();
  layout.global_colours = ReadColourTable(reader, screen_packed);
  SkipExtensions(reader);
  // Image descriptor: left and top are not used.
  reader.Word();
  reader.Word();
  layout.width = reader.Word();
  layout.height = reader.Word();
  const std::uint8_t image_packed = reader.Byte();
  layout.interlaced = (image_packed & kInterlaceFlag) != 0;
  layout.local_colours = ReadColourTable(reader, image_packed);
  layout.min_code_size = reader.Byte();
  GatherData(reader, layout.data);
  return layout;
}

}  // namespace

std::variant<GifLayout, GifRefusal> ReadGifLayout(std::span<const std::uint8_t> file) {
  LimitedReader reader(file);
  try {
    if (!HasSignature(reader)) return GifRefusal::NotGif87a;
    return ReadLayout(reader);
  } catch (const Refused& refused) {
    return refused.why;
  }
}

void TakeGifColours(const GifColourTable& table, PaletteTable& palette) {
  for (int j = 0; j < table.entries; ++j) {
    const GifColourTable::Entry& entry = table.colours[static_cast<std::size_t>(j)];
    palette[static_cast<std::size_t>(j)] =
        PackPalette(Scale8To6(entry.red), Scale8To6(entry.green), Scale8To6(entry.blue));
  }
}

}  // namespace tintor
