// GIF files made byte by byte for the tests (not with the program's code): the file's blocks around LZW
// data, and a writer of LZW codes for the data that is too long to write out by hand.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tintor::fixtures {

// LZW codes packed least significant bit first, each as wide as a decoder reads it at that point: codes
// start one bit wider than the minimum code size and grow by a bit each time the next free code reaches
// the next power of two, up to 12 bits; a full table of 4,096 codes takes no more.
class CodeStream {
 public:
  explicit CodeStream(int min_code_size) : min_code_size_(min_code_size) { Restart(); }

  int ClearCode() const { return 1 << min_code_size_; }
  int EndCode() const { return ClearCode() + 1; }
  int NextCode() const { return next_code_; }
  int Bits() const { return bits_; }

  CodeStream& Clear() {
    Put(ClearCode());
    Restart();
    return *this;
  }
  // A pixel (below the clear code) or a string code.
  CodeStream& Code(int code) {
    Put(code);
    if (has_previous_ && next_code_ < 4096) ++next_code_;
    has_previous_ = true;
    if (next_code_ >= (1 << bits_) && bits_ < 12) ++bits_;
    return *this;
  }
  CodeStream& Codes(const std::vector<int>& codes) {
    for (const int code : codes) Code(code);
    return *this;
  }
  CodeStream& End() {
    Put(EndCode());
    return *this;
  }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  // The bits written so far: the last code written ends in byte (BitCount() - 1) / 8.
  std::size_t BitCount() const { return bit_count_; }

 private:
  void Restart() {
    bits_ = min_code_size_ + 1;
    next_code_ = ClearCode() + 2;
    has_previous_ = false;
  }
  void Put(int code) {
    for (int bit = 0; bit < bits_; ++bit, ++bit_count_) {
      if (bit_count_ % 8 == 0) bytes_.push_back(0);
      if (((code >> bit) & 1) != 0)
        bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | 1 << (bit_count_ % 8));
    }
  }

  int min_code_size_;
  int bits_ = 0;
  int next_code_ = 0;
  bool has_previous_ = false;
  std::size_t bit_count_ = 0;
  std::vector<std::uint8_t> bytes_;
};

// Literal pixels only, with a clear code every 250 of them so that the codes stay m + 1 bits wide.
inline std::vector<std::uint8_t> LiteralData(int min_code_size, const std::vector<int>& pixels) {
  CodeStream stream(min_code_size);
  stream.Clear();
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (i > 0 && i % 250 == 0) stream.Clear();
    stream.Code(pixels[i]);
  }
  return stream.End().Bytes();
}

// LZW data, and for each code the bit it ends at and the pixels the picture has once it is decoded.
struct CodedData {
  struct CodeEnd {
    std::size_t bits = 0;
    int pixels = 0;
  };
  std::vector<std::uint8_t> data;
  std::vector<CodeEnd> code_ends;
  std::size_t end_code_bits = 0;  // where the end code ends

  // The pixels of the codes that lie wholly in the first `bytes` bytes of the data.
  int PixelsIn(std::size_t bytes) const {
    int pixels = 0;
    for (const CodeEnd& end : code_ends) {
      if (end.bits <= 8 * bytes) pixels = end.pixels;
    }
    return pixels;
  }
};

// One colour: after its first pixel each code is the next free one, the string one pixel longer than the
// one before it (7, 77, 777, ...), and a string defined earlier makes up the count.
inline CodedData OneColourData(int min_code_size, int colour, int count) {
  CodeStream stream(min_code_size);
  CodedData picture;
  int decoded = 0;
  const auto code = [&](int c, int pixels) {
    stream.Code(c);
    picture.code_ends.push_back({stream.BitCount(), decoded += pixels});
  };
  stream.Clear();
  code(colour, 1);
  // Code C + n is the string of n pixels (n >= 2).
  const int clear_code = stream.ClearCode();
  int length = 2;
  for (int left = count - 1; left > 0; ++length) {
    const int n = std::min(length, left);
    code(n == 1 ? colour : n == length ? stream.NextCode() : clear_code + n, n);
    left -= n;
  }
  stream.End();
  picture.end_code_bits = stream.BitCount();
  picture.data = stream.Bytes();
  return picture;
}

// Pixels alone, with a clear code every 250.
inline CodedData PixelByPixelData(int min_code_size, const std::vector<int>& pixels) {
  CodeStream stream(min_code_size);
  CodedData picture;
  stream.Clear();
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (i > 0 && i % 250 == 0) stream.Clear();
    stream.Code(pixels[i]);
    picture.code_ends.push_back({stream.BitCount(), static_cast<int>(i + 1)});
  }
  stream.End();
  picture.end_code_bits = stream.BitCount();
  picture.data = stream.Bytes();
  return picture;
}

// The colours of the tables the tests' files carry, 8-bit levels.
inline std::uint8_t GlobalRed(int j) {
  return static_cast<std::uint8_t>(j);
}
inline std::uint8_t GlobalGreen(int j) {
  return static_cast<std::uint8_t>(255 - j);
}
inline std::uint8_t GlobalBlue(int j) {
  return static_cast<std::uint8_t>(j * 37);
}
inline std::uint8_t LocalRed(int j) {
  return static_cast<std::uint8_t>(255 - j);
}
inline std::uint8_t LocalGreen(int) {
  return 128;
}
inline std::uint8_t LocalBlue(int j) {
  return static_cast<std::uint8_t>(j * 4);
}

struct GifRecipe {
  std::string signature = "GIF87a";
  std::uint16_t width = 1;
  std::uint16_t height = 1;
  std::uint16_t left = 0;
  std::uint16_t top = 0;
  int global_entries = 16;  // 0: no global colour table
  int local_entries = 0;    // 0: no local colour table
  std::uint8_t background = 0;
  bool interlaced = false;
  bool extension = false;  // a comment extension between the global table and the image
  std::uint8_t min_code_size = 4;
  std::vector<std::uint8_t> data{};  // the LZW data, cut into sub-blocks of 255 bytes
};

namespace gif_detail {

inline void PutWord(std::vector<std::uint8_t>& bytes, int value) {
  bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
  bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// The table-size bits of a packed byte: entries = 2 ^ (bits + 1).
inline std::uint8_t SizeBits(int entries) {
  std::uint8_t bits = 0;
  while ((2 << bits) < entries) ++bits;
  return bits;
}

}  // namespace gif_detail

inline std::vector<std::uint8_t> GifFile(const GifRecipe& recipe) {
  using gif_detail::PutWord;
  using gif_detail::SizeBits;
  std::vector<std::uint8_t> bytes(recipe.signature.begin(), recipe.signature.end());  // signature
  PutWord(bytes, recipe.width);                                                       // screen width
  PutWord(bytes, recipe.height);                                                      // screen height
  bytes.push_back(recipe.global_entries > 0
                      ? static_cast<std::uint8_t>(0xF0 | SizeBits(recipe.global_entries))
                      : 0x70);                       // packed: table flag, 8-bit colour, table size
  bytes.push_back(recipe.background);                // background colour index
  bytes.push_back(0);                                // pixel aspect ratio
  for (int j = 0; j < recipe.global_entries; ++j) {  // global colour table
    bytes.insert(bytes.end(), {GlobalRed(j), GlobalGreen(j), GlobalBlue(j)});
  }
  if (recipe.extension) {
    bytes.insert(bytes.end(), {0x21, 0xFE});                          // comment extension
    bytes.insert(bytes.end(), {3, 'a', 'b', 'c', 2, 0x2C, 0x3B, 0});  // sub-blocks holding , and ;
  }
  bytes.push_back(0x2C);        // image separator
  PutWord(bytes, recipe.left);  // image left
  PutWord(bytes, recipe.top);   // image top
  PutWord(bytes, recipe.width);
  PutWord(bytes, recipe.height);
  bytes.push_back(
      static_cast<std::uint8_t>((recipe.local_entries > 0 ? 0x80 | SizeBits(recipe.local_entries) : 0) |
                                (recipe.interlaced ? 0x40 : 0)));  // packed: table, interlace
  for (int j = 0; j < recipe.local_entries; ++j) {                 // local colour table
    bytes.insert(bytes.end(), {LocalRed(j), LocalGreen(j), LocalBlue(j)});
  }
  bytes.push_back(recipe.min_code_size);  // minimum code size
  for (std::size_t at = 0; at < recipe.data.size(); at += 255) {
    const std::size_t count = std::min<std::size_t>(255, recipe.data.size() - at);
    bytes.push_back(static_cast<std::uint8_t>(count));  // sub-block count, then its bytes
    bytes.insert(bytes.end(), recipe.data.begin() + static_cast<std::ptrdiff_t>(at),
                 recipe.data.begin() + static_cast<std::ptrdiff_t>(at + count));
  }
  bytes.push_back(0);     // end of the data
  bytes.push_back(0x3B);  // trailer
  return bytes;
}

}  // namespace tintor::fixtures
