#include "format/lzw_decoder.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "format/little_endian.h"

namespace tintor {

namespace {

constexpr std::uint32_t kMaxCodeBits = 12;
constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();

// The rows of an interlaced image come in four passes: every 8th row from row 0, every 8th from row 4,
// every 4th from row 2, every 2nd from row 1.
struct Pass {
  std::uint32_t start = 0;
  std::uint32_t step = 0;
};
constexpr std::array<Pass, 4> kInterlacePasses{{{0, 8}, {4, 8}, {2, 4}, {1, 2}}};

// Follows the decoded pixels into the image's rows and columns and hands the visible runs to the sink.
class Placement {
 public:
  Placement(const GifImageShape& shape, const PixelSink& sink)
      : width_(shape.width),
        height_(shape.height),
        interlaced_(shape.interlaced),
        total_(std::uint64_t{shape.width} * shape.height),
        sink_(sink),
        sink_width_(static_cast<std::uint32_t>(std::max(sink.width, 0))),
        sink_height_(static_cast<std::uint32_t>(std::max(sink.height, 0))) {}

  std::uint64_t Total() const { return total_; }
  std::uint64_t Placed() const { return placed_; }
  // The position of the decoded pixel that completes the current row.
  std::uint64_t RowEnd() const { return placed_ < total_ ? placed_ + (width_ - x_) : kNever; }

  // Places the next `count` decoded pixels. `pixels()` gives them; it is called only when one of them is
  // visible. False when the stop callback ended the decoding.
  template <class Pixels>
  bool Place(std::uint64_t count, Pixels&& pixels) {
    count = std::min(count, total_ - placed_);
    const std::uint8_t* run = nullptr;
    for (std::uint64_t offset = 0; offset < count;) {
      const std::uint32_t n =
          static_cast<std::uint32_t>(std::min<std::uint64_t>(count - offset, width_ - x_));
      if (y_ < sink_height_ && x_ < sink_width_) {
        if (run == nullptr) run = pixels();
        sink_.write(static_cast<int>(x_), static_cast<int>(y_),
                    std::span<const std::uint8_t>(run + offset, std::min(n, sink_width_ - x_)));
      }
      offset += n;
      placed_ += n;
      x_ += n;
      if (x_ == width_) {
        NextRow();
        if (sink_.stop()) return false;
      }
    }
    return true;
  }

 private:
  // A pass whose first row lies at or past the image's height has no rows and is skipped.
  void NextRow() {
    x_ = 0;
    if (!interlaced_) {
      ++y_;
      return;
    }
    y_ += kInterlacePasses[pass_].step;
    while (y_ >= height_ && pass_ + 1 < kInterlacePasses.size()) y_ = kInterlacePasses[++pass_].start;
  }

  std::uint32_t width_;
  std::uint32_t height_;
  bool interlaced_;
  std::uint64_t total_;
  const PixelSink& sink_;
  std::uint32_t sink_width_;
  std::uint32_t sink_height_;
  std::uint64_t placed_ = 0;
  std::uint32_t x_ = 0;
  std::uint32_t y_ = 0;
  std::size_t pass_ = 0;
};

constexpr std::uint32_t kHeadPixels = 8;

// A string's head with one more pixel at its end.
std::uint64_t WithPixel(std::uint64_t head, std::uint32_t length, std::uint8_t pixel) {
  return length < kHeadPixels ? head | std::uint64_t{pixel} << (8 * length) : head;
}

std::uint8_t FirstPixel(std::uint64_t head) {
  return static_cast<std::uint8_t>(head & 0xFF);
}

// Copies a string of `length` pixels in whole pieces. The pieces may read and write up to
// kLzwCopyBytes - 1 bytes past the string; the source always ends at or before the destination, so what
// a piece writes is never a pixel a later piece reads.
void CopyString(std::uint8_t* destination, const std::uint8_t* source, std::uint32_t length) {
  for (std::uint32_t i = 0; i < length; i += kLzwCopyBytes) {
    std::memmove(destination + i, source + i, kLzwCopyBytes);
  }
}

// The code read before the current one, whose string the next table entry extends.
struct Previous {
  std::uint32_t code = 0;
  std::uint32_t length = 0;  // 0: none since the start or the last clear code
  std::uint64_t head = 0;
  std::uint64_t position = 0;  // where its string was put out
};

class LzwDecoder {
 public:
  LzwDecoder(std::span<const std::uint8_t> data, int min_code_size, const GifImageShape& shape,
             LzwTables& tables, const PixelSink& sink)
      : data_(data), min_code_size_(min_code_size), tables_(tables), placement_(shape, sink) {}

  // The state of the decoding is kept in local variables, and what is seldom needed is done out of line:
  // the pixels and table entries written on the way could otherwise be taken to change that state, and
  // it would be read back from memory after every store.
  LzwOutcome Run() {
    if (min_code_size_ < 0 || min_code_size_ > kMaxMinCodeSize) return LzwOutcome::Damaged;
    const std::uint32_t clear_code = 1U << min_code_size_;
    const std::uint32_t end_code = clear_code + 1;
    PrepareTables(clear_code);
    const std::uint64_t total_bits = std::uint64_t{data_.size()} * 8;
    std::uint8_t* const decoded = tables_.decoded.data();

    // Up to `whole_window_bits` a window of four data bytes from the one holding the code's first bit
    // lies wholly in the data, and holds the whole code.
    const std::uint64_t whole_window_bits = data_.size() >= 4 ? (std::uint64_t{data_.size()} - 3) * 8 : 0;
    std::uint64_t bit_position = 0;
    std::uint32_t code_bits = 0;
    std::uint32_t code_mask = 0;
    std::uint32_t next_code = 0;
    Previous old;
    std::uint64_t position = 0;  // decoded pixels so far, placed or not
    std::uint64_t flush_at = placement_.RowEnd();
    const auto clear = [&] {
      code_bits = static_cast<std::uint32_t>(min_code_size_) + 1;
      code_mask = (1U << code_bits) - 1;
      next_code = clear_code + 2;
      old.length = 0;
    };

    clear();
    for (;;) {
      std::uint32_t window = 0;
      if (bit_position < whole_window_bits) {
        window = ReadLe32(data_, static_cast<std::size_t>(bit_position >> 3));
      } else {
        // The data ends before an end code.
        if (bit_position + code_bits > total_bits) return Finish(LzwOutcome::Damaged, position);
        window = TailWindow(bit_position);
      }
      const std::uint32_t code = (window >> (bit_position & 7)) & code_mask;
      bit_position += code_bits;
      if (code == clear_code) {
        clear();
        continue;
      }
      if (code == end_code) return Finish(LzwOutcome::Ended, position);
      const bool defined_by_itself = code == next_code;
      if (code > next_code || (defined_by_itself && old.length == 0)) {
        return Finish(LzwOutcome::Damaged, position);
      }
      // A code defined by itself is the previous string and that string's first pixel again.
      const std::uint32_t length = defined_by_itself ? old.length + 1 : tables_.length[code];
      const std::uint64_t head =
          defined_by_itself ? WithPixel(old.head, old.length, FirstPixel(old.head)) : tables_.head[code];

      // While the decoded pixels hold every pixel so far, strings go there and the rows are placed from
      // there as they complete; after that each string is placed alone. No pixel past the image's last
      // is built at all.
      if (position < decoded_limit_) {
        std::uint8_t* const destination = decoded + position;
        if (length <= kHeadPixels) {
          WriteLe64(std::span<std::uint8_t>(destination, kHeadPixels), 0, head);
        } else {
          BuildLong(defined_by_itself, code, length, old, destination, position);
        }
        if (position + length >= flush_at) {
          flush_at = Flush(position + length);
          if (flush_at == kStopped) return LzwOutcome::Stopped;
        }
      } else if (position < placement_.Total() &&
                 !PlaceAlone(defined_by_itself, code, length, head, old, position)) {
        return LzwOutcome::Stopped;
      }

      // The new entry is the previous string followed by the first pixel of this one.
      if (old.length != 0 && next_code < kLzwCodes) {
        const std::uint8_t first_pixel = FirstPixel(head);
        tables_.prefix[next_code] = static_cast<std::uint16_t>(old.code);
        tables_.suffix[next_code] = first_pixel;
        tables_.length[next_code] = static_cast<std::uint16_t>(old.length + 1);
        tables_.head[next_code] = WithPixel(old.head, old.length, first_pixel);
        tables_.start[next_code] = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(old.position, std::numeric_limits<std::uint32_t>::max()));
        ++next_code;
      }
      old = {.code = code, .length = length, .head = head, .position = position};
      position += length;
      if (next_code > code_mask && code_bits < kMaxCodeBits) {
        ++code_bits;
        code_mask = code_mask << 1 | 1;
      }
    }
  }

 private:
  static constexpr std::uint64_t kStopped = 0;

  // The codes below the clear code are single pixels.
  void PrepareTables(std::uint32_t clear_code) {
    for (std::uint32_t pixel = 0; pixel < clear_code; ++pixel) {
      tables_.length[pixel] = 1;
      tables_.head[pixel] = pixel & 0xFF;
    }
    decoded_limit_ = std::min<std::uint64_t>(placement_.Total(), tables_.decoded_limit);
    // A string that starts before the limit may run a whole table's length past it.
    const std::size_t needed = static_cast<std::size_t>(decoded_limit_) + kLzwCodes + 2 * kLzwCopyBytes;
    if (tables_.decoded.size() < needed) tables_.decoded.resize(needed);
  }

  // The last data bytes from the one holding the bit, as a little-endian number, zeros past the end.
  std::uint32_t TailWindow(std::uint64_t bit_position) const {
    std::array<std::uint8_t, 4> tail{};
    std::copy(data_.begin() + static_cast<std::ptrdiff_t>(bit_position >> 3), data_.end(), tail.begin());
    return ReadLe32(tail, 0);
  }

  // Places the decoded pixels not placed yet, up to `decoded_end`. Where the row being decoded ends, or
  // kStopped when the stop callback ended the decoding.
  [[gnu::noinline]] std::uint64_t Flush(std::uint64_t decoded_end) {
    const std::uint64_t from = placement_.Placed();
    const std::uint8_t* pixels = tables_.decoded.data() + from;
    const bool go_on =
        from >= decoded_end || placement_.Place(decoded_end - from, [pixels] { return pixels; });
    return go_on ? placement_.RowEnd() : kStopped;
  }

  LzwOutcome Finish(LzwOutcome outcome, std::uint64_t position) {
    Flush(std::min(position, decoded_end_));
    return outcome;
  }

  // A string past the decoded pixels' limit, built (when some of it is visible) where it is placed from.
  // The first such string ends the decoded pixels: the rows they hold are placed first.
  [[gnu::noinline]] bool PlaceAlone(bool defined_by_itself, std::uint32_t code, std::uint32_t length,
                                    std::uint64_t head, Previous old, std::uint64_t position) {
    if (decoded_end_ > position) {
      decoded_end_ = position;
      if (Flush(position) == kStopped) return false;
    }
    return placement_.Place(length, [&] {
      std::uint8_t* const destination = tables_.expansion.data();
      if (length <= kHeadPixels) {
        WriteLe64(std::span<std::uint8_t>(destination, kHeadPixels), 0, head);
      } else {
        BuildLong(defined_by_itself, code, length, old, destination, decoded_end_);
      }
      return destination;
    });
  }

  // A string longer than a head: a copy of where it (or, for a code defined by itself, the previous
  // string) was put out before, while the decoded pixels up to `decoded_end` hold that, else from its
  // prefix chain.
  [[gnu::noinline]] void BuildLong(bool defined_by_itself, std::uint32_t code, std::uint32_t length,
                                   Previous old, std::uint8_t* destination, std::uint64_t decoded_end) const {
    if (defined_by_itself) {
      BuildFrom(old.code, old.position, old.length, destination, decoded_end);
      destination[old.length] = FirstPixel(old.head);
    } else {
      BuildFrom(code, tables_.start[code], length, destination, decoded_end);
    }
  }

  void BuildFrom(std::uint32_t code, std::uint64_t start, std::uint32_t length, std::uint8_t* destination,
                 std::uint64_t decoded_end) const {
    if (start + length <= decoded_end) {
      CopyString(destination, tables_.decoded.data() + start, length);
      return;
    }
    std::uint8_t* pixel = destination + length - 1;
    for (std::uint32_t i = 1; i < length; ++i) {
      *pixel-- = tables_.suffix[code];
      code = tables_.prefix[code];
    }
    *pixel = static_cast<std::uint8_t>(code);
  }

  std::span<const std::uint8_t> data_;
  int min_code_size_;
  LzwTables& tables_;
  Placement placement_;
  std::uint64_t decoded_limit_ = 0;
  // Where the decoded pixels end once strings are placed alone (until then they hold every pixel so far).
  std::uint64_t decoded_end_ = kNever;
};

}  // namespace

LzwOutcome DecodeGifImage(std::span<const std::uint8_t> data, int min_code_size, const GifImageShape& shape,
                          LzwTables& tables, const PixelSink& sink) {
  return LzwDecoder(data, min_code_size, shape, tables, sink).Run();
}

}  // namespace tintor
