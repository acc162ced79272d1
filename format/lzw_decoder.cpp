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

// Copies a string of `length` pixels in whole pieces. The pieces may read and write up to
// kLzwCopyBytes - 1 bytes past the string; the source always ends at or before the destination, so what
// a piece writes is never a pixel a later piece reads.
void CopyString(std::uint8_t* destination, const std::uint8_t* source, std::uint32_t length) {
  for (std::uint32_t i = 0; i < length; i += kLzwCopyBytes)
    std::memmove(destination + i, source + i, kLzwCopyBytes);
}

class LzwDecoder {
 public:
  LzwDecoder(std::span<const std::uint8_t> data, int min_code_size, const GifImageShape& shape,
             LzwTables& tables, const PixelSink& sink)
      : data_(data),
        total_bits_(std::uint64_t{data.size()} * 8),
        min_code_size_(min_code_size),
        tables_(tables),
        placement_(shape, sink) {}

  LzwOutcome Run() {
    if (min_code_size_ < 0 || min_code_size_ > kMaxMinCodeSize) return LzwOutcome::Damaged;
    clear_code_ = 1U << min_code_size_;
    end_code_ = clear_code_ + 1;
    PrepareTables();
    Clear();
    for (;;) {
      std::uint32_t code = 0;
      if (!ReadCode(code)) return Finish(LzwOutcome::Damaged);  // the data ended without an end code
      if (code == clear_code_) {
        Clear();
        continue;
      }
      if (code == end_code_) return Finish(LzwOutcome::Ended);
      const bool defined_by_itself = code == next_code_;
      if (code > next_code_ || (defined_by_itself && !has_old_)) return Finish(LzwOutcome::Damaged);
      const std::uint32_t length = code < clear_code_  ? 1
                                   : defined_by_itself ? old_length_ + 1U
                                                       : tables_.length[code];
      if (!Emit(code, length)) return LzwOutcome::Stopped;
      Define(code, defined_by_itself);
      old_code_ = code;
      old_position_ = position_;
      old_length_ = length;
      has_old_ = true;
      position_ += length;
      if (next_code_ >= code_limit_ && code_bits_ < kMaxCodeBits) {
        ++code_bits_;
        code_limit_ <<= 1;
      }
    }
  }

 private:
  void PrepareTables() {
    for (std::uint32_t pixel = 0; pixel < clear_code_; ++pixel) {
      tables_.first[pixel] = static_cast<std::uint8_t>(pixel);
      tables_.length[pixel] = 1;
    }
    decoded_limit_ = std::min<std::uint64_t>(placement_.Total(), tables_.decoded_limit);
    // A string that starts before the limit may run a whole table's length past it.
    const std::size_t needed = static_cast<std::size_t>(decoded_limit_) + kLzwCodes + 2 * kLzwCopyBytes;
    if (tables_.decoded.size() < needed) tables_.decoded.resize(needed);
    flush_at_ = placement_.RowEnd();
  }

  void Clear() {
    code_bits_ = static_cast<std::uint32_t>(min_code_size_) + 1;
    code_limit_ = 1U << code_bits_;
    next_code_ = clear_code_ + 2;
    has_old_ = false;
  }

  // False when fewer bits are left than a code needs.
  bool ReadCode(std::uint32_t& code) {
    if (bit_position_ + code_bits_ > total_bits_) return false;
    const std::size_t byte = static_cast<std::size_t>(bit_position_ >> 3);
    std::uint32_t window = 0;
    if (byte + 4 <= data_.size()) {
      window = ReadLe32(data_, byte);
    } else {
      std::array<std::uint8_t, 4> tail{};
      std::copy(data_.begin() + static_cast<std::ptrdiff_t>(byte), data_.end(), tail.begin());
      window = ReadLe32(tail, 0);
    }
    code = (window >> (bit_position_ & 7)) & (code_limit_ - 1);
    bit_position_ += code_bits_;
    return true;
  }

  // The new entry is the previous string followed by the first pixel of this one.
  void Define(std::uint32_t code, bool defined_by_itself) {
    if (!has_old_ || next_code_ == kLzwCodes) return;
    const std::size_t n = next_code_;
    tables_.prefix[n] = static_cast<std::uint16_t>(old_code_);
    tables_.first[n] = tables_.first[old_code_];
    tables_.suffix[n] = defined_by_itself ? tables_.first[old_code_] : tables_.first[code];
    tables_.length[n] = static_cast<std::uint16_t>(old_length_ + 1);
    tables_.start[n] = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(old_position_, std::numeric_limits<std::uint32_t>::max()));
    ++next_code_;
  }

  // Puts out the code's pixels at the current position: into the decoded pixels while they hold every
  // pixel so far (the rows are placed from there as they complete), else one string at a time, built only
  // when some of it is visible. Pixels past the image's last are not built at all.
  bool Emit(std::uint32_t code, std::uint32_t length) {
    if (position_ >= placement_.Total()) return true;
    if (decoded_end_ == position_ && position_ < decoded_limit_) {
      Build(code, length, tables_.decoded.data() + position_);
      decoded_end_ = position_ + length;
      return decoded_end_ < flush_at_ || FlushDecoded();
    }
    if (!FlushDecoded()) return false;
    return placement_.Place(length, [&] {
      Build(code, length, tables_.expansion.data());
      return tables_.expansion.data();
    });
  }

  bool FlushDecoded() {
    const std::uint64_t from = placement_.Placed();
    const bool go_on = from >= decoded_end_ ||
                       placement_.Place(decoded_end_ - from, [&] { return tables_.decoded.data() + from; });
    flush_at_ = placement_.RowEnd();
    return go_on;
  }

  // Writes the code's string to `destination`: a copy of where it was put out before while the decoded
  // pixels still hold it, else from its prefix chain.
  void Build(std::uint32_t code, std::uint32_t length, std::uint8_t* destination) {
    if (code < clear_code_) {
      *destination = static_cast<std::uint8_t>(code);
    } else if (code == next_code_) {
      // Defined by this very code: the previous string and its own first pixel again.
      BuildFrom(old_code_, old_position_, old_length_, destination);
      destination[old_length_] = tables_.first[old_code_];
    } else {
      BuildFrom(code, tables_.start[code], length, destination);
    }
  }

  void BuildFrom(std::uint32_t code, std::uint64_t start, std::uint32_t length, std::uint8_t* destination) {
    if (start + length <= decoded_end_) {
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

  LzwOutcome Finish(LzwOutcome outcome) {
    FlushDecoded();
    return outcome;
  }

  std::span<const std::uint8_t> data_;
  std::uint64_t total_bits_;
  int min_code_size_;
  LzwTables& tables_;
  Placement placement_;

  std::uint32_t clear_code_ = 0;
  std::uint32_t end_code_ = 0;
  std::uint32_t code_bits_ = 0;
  std::uint32_t code_limit_ = 0;  // the next code at which codes grow a bit
  std::uint32_t next_code_ = 0;
  std::uint64_t bit_position_ = 0;

  bool has_old_ = false;
  std::uint32_t old_code_ = 0;
  std::uint64_t old_position_ = 0;
  std::uint32_t old_length_ = 0;

  std::uint64_t position_ = 0;     // decoded pixels so far, placed or not
  std::uint64_t decoded_end_ = 0;  // how many of them the decoded pixels hold, from the first
  std::uint64_t decoded_limit_ = 0;
  std::uint64_t flush_at_ = 0;  // where the row being decoded ends
};

}  // namespace

LzwOutcome DecodeGifImage(std::span<const std::uint8_t> data, int min_code_size, const GifImageShape& shape,
                          LzwTables& tables, const PixelSink& sink) {
  return LzwDecoder(data, min_code_size, shape, tables, sink).Run();
}

}  // namespace tintor
