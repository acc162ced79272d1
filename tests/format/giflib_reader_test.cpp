// The first picture of GIF87a and GIF89a files of any size, as the converter reads them through giflib.
#include "format/giflib_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/image_files.h"

namespace tintor {
namespace {

using testing::Bytes;
using testing::GifFile;
using testing::GifFixture;
using testing::GifFrame;

ColourList Greys(int entries) {
  ColourList palette;
  for (int i = 0; i < entries; ++i) {
    const auto level = static_cast<std::uint8_t>(i * 255 / (entries - 1));
    palette.push_back({level, level, level});
  }
  return palette;
}

std::vector<std::uint8_t> Indices(int width, int height, int entries) {
  std::vector<std::uint8_t> indices;
  for (int i = 0; i < width * height; ++i)
    indices.push_back(static_cast<std::uint8_t>((i * 7 + i / width) % entries));
  return indices;
}

TEST(GiflibReader, ReadsAGif87aPictureWithItsIndicesAndColourTable) {
  const std::vector<std::uint8_t> indices = Indices(9, 5, 16);
  const Bytes file = GifFile({false, 9, 5, 0, Greys(16), {{0, 0, 9, 5, false, {}, indices, -1}}});
  ASSERT_EQ(std::string(file.begin(), file.begin() + 6), "GIF87a");
  const Picture picture = DecodeGifWithGiflib(file);
  EXPECT_EQ(picture.width, 9);
  EXPECT_EQ(picture.height, 5);
  EXPECT_EQ(picture.indices, indices);
  EXPECT_EQ(picture.palette, Greys(16));
}

// An animation: only the first frame, its transparent index kept as an index like any other.
TEST(GiflibReader, ReadsTheFirstFrameOfAGif89aAnimation) {
  const std::vector<std::uint8_t> first = Indices(6, 4, 4);
  const Bytes file = GifFile(
      {true,
       6,
       4,
       0,
       Greys(4),
       {{0, 0, 6, 4, false, {}, first, 3}, {0, 0, 6, 4, false, {}, std::vector<std::uint8_t>(24, 1), -1}}});
  ASSERT_EQ(std::string(file.begin(), file.begin() + 6), "GIF89a");
  EXPECT_EQ(DecodeGifWithGiflib(file).indices, first);
}

TEST(GiflibReader, PutsInterlacedRowsInTheirPlaces) {
  const std::vector<std::uint8_t> indices = Indices(5, 13, 256);
  const Bytes file = GifFile({true, 5, 13, 0, Greys(256), {{0, 0, 5, 13, true, {}, indices, -1}}});
  EXPECT_EQ(DecodeGifWithGiflib(file).indices, indices);
}

// A 2 x 2 frame at (1, 1) of a 4 x 3 screen in background colour 5, with a colour table of its own.
TEST(GiflibReader, PlacesAFrameOnTheBackgroundWithItsOwnColourTable) {
  const Bytes file = GifFile({true, 4, 3, 5, Greys(8), {{1, 1, 2, 2, false, Greys(4), {0, 1, 2, 3}, -1}}});
  const Picture picture = DecodeGifWithGiflib(file);
  EXPECT_EQ(picture.indices, (std::vector<std::uint8_t>{5, 5, 5, 5,  //
                                                        5, 0, 1, 5,  //
                                                        5, 2, 3, 5}));
  // The frame's own table of 4 colours, then black for the background index past it.
  ASSERT_EQ(picture.palette.size(), 6U);
  EXPECT_EQ(picture.palette[3], (Rgb8{255, 255, 255}));
  EXPECT_EQ(picture.palette[5], (Rgb8{0, 0, 0}));
}

TEST(GiflibReader, WidensTheScreenToHoldAFrameThatReachesPastIt) {
  const Bytes file = GifFile({true, 2, 2, 0, Greys(2), {{1, 1, 3, 2, false, {}, {1, 1, 1, 1, 1, 1}, -1}}});
  const Picture picture = DecodeGifWithGiflib(file);
  EXPECT_EQ(picture.width, 4);
  EXPECT_EQ(picture.height, 3);
  EXPECT_EQ(picture.indices, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 1, 1, 1, 0, 1, 1, 1}));
}

// Noise hardly compresses: a full screen of it is far more than 32,000 bytes.
TEST(GiflibReader, ReadsAFileLargerThan32000Bytes) {
  std::vector<std::uint8_t> indices(320 * 200);
  std::uint32_t state = 12345;
  for (std::uint8_t& index : indices) {
    state = state * 1103515245U + 12345U;
    index = static_cast<std::uint8_t>(state >> 24);
  }
  const Bytes file = GifFile({true, 320, 200, 0, Greys(256), {{0, 0, 320, 200, false, {}, indices, -1}}});
  ASSERT_GT(file.size(), 32000U);
  EXPECT_EQ(DecodeGifWithGiflib(file).indices, indices);
}

// A 2 x 1 picture with no colour table anywhere (giflib's writer will not make one).
const Bytes kNoColourTable = {
    'G',  'I',  'F',  '8',  '7', 'a',  // signature and version
    0x02, 0x00, 0x01, 0x00,            // screen 2 x 1
    0x00,                              // no global colour table
    0x00, 0x00,                        // background colour, aspect
    0x2C,                              // image descriptor
    0x00, 0x00, 0x00, 0x00,            // left, top
    0x02, 0x00, 0x01, 0x00,            // 2 x 1
    0x00,                              // no local colour table, not interlaced
    0x02,                              // LZW minimum code size
    0x02, 0x44, 0x0A,                  // one sub-block: clear, 0, 1, end of information
    0x00,                              // end of the data
    0x3B,                              // trailer
};

void ExpectRefused(const Bytes& file, const std::string& reason, const std::string& what) {
  try {
    DecodeGifWithGiflib(file);
    ADD_FAILURE() << what << " was read";
  } catch (const FormatError& error) {
    if (!reason.empty()) {
      EXPECT_EQ(error.reason, reason) << what;
    }
    EXPECT_FALSE(error.reason.empty()) << what;
  }
}

TEST(GiflibReader, RefusesFilesWithoutAPictureOrColours) {
  const Bytes good = GifFile({false, 9, 5, 0, Greys(16), {{0, 0, 9, 5, false, {}, Indices(9, 5, 16), -1}}});
  ExpectRefused({}, "", "no bytes");
  ExpectRefused(Bytes(good.begin(), good.begin() + good.size() / 2), "", "a file cut in its picture data");
  Bytes not_gif = good;
  not_gif[0] = 'J';
  ExpectRefused(not_gif, "", "a file that is no GIF");
  ExpectRefused(GifFile({false, 4, 4, 0, Greys(2), {}}), "the file holds no picture",
                "a screen with no picture");
  ExpectRefused(kNoColourTable, "the picture has no colour table", "a picture with no colour table");
  ExpectRefused(GifFile({false, 65535, 65535, 0, Greys(2), {{0, 0, 1, 1, false, {}, {1}, -1}}}),
                "the picture is too large: 65535 x 65535 pixels, more than the 33554432 read at once",
                "a screen of 65535 x 65535");
}

// A part read alone holds the very pixels it holds in the whole picture, interlaced or not, the frame's
// own or the background's, and none of a frame that lies outside it is decoded.
TEST(GiflibReader, APartHoldsThePixelsItHoldsInTheWholePicture) {
  for (const bool interlaced : {false, true}) {
    const Bytes file =
        GifFile({true, 12, 14, 7, Greys(16), {{2, 3, 9, 10, interlaced, {}, Indices(9, 10, 16), -1}}});
    const Picture whole = DecodeGifWithGiflib(file);
    for (const PictureRegion& part :
         {PictureRegion{0, 0, 12, 14}, PictureRegion{1, 2, 4, 5}, PictureRegion{10, 12, 2, 2},
          PictureRegion{0, 12, 12, 1}, PictureRegion{5, 0, 1, 14}, PictureRegion{0, 0, 2, 3}}) {
      const Picture read = DecodeGifWithGiflib(file, part);
      EXPECT_EQ(read.width, part.width);
      EXPECT_EQ(read.indices, PartOfPicture(whole, part).indices)
          << interlaced << " " << part.x << "," << part.y;
      EXPECT_EQ(read.palette, whole.palette);
    }
  }
  // The frame's data cut short: the rows above the cut are all a part of them needs.
  const Bytes noise =
      GifFile({false, 320, 200, 0, Greys(256), {{0, 0, 320, 200, false, {}, Indices(320, 200, 256), -1}}});
  const Bytes cut(noise.begin(), noise.begin() + static_cast<std::ptrdiff_t>(noise.size() / 2));
  ExpectRefused(cut, "", "the whole of a cut file");
  EXPECT_EQ(DecodeGifWithGiflib(cut, PictureRegion{0, 0, 320, 10}).indices,
            PartOfPicture(DecodeGifWithGiflib(noise), {0, 0, 320, 10}).indices);
  EXPECT_EQ(GifPictureSizeWithGiflib(cut).width, 320);
  EXPECT_EQ(GifPictureSizeWithGiflib(cut).height, 200);
}

// A screen far past the limit with a frame in its corner: a part of it is read, the limit is met by what is
// kept.
TEST(GiflibReader, ReadsAPartOfAScreenLargerThanTheLimit) {
  const Bytes file = GifFile({false, 65535, 65535, 0, Greys(2), {{0, 0, 1, 1, false, {}, {1}, -1}}});
  EXPECT_EQ(DecodeGifWithGiflib(file, PictureRegion{0, 0, 2, 2}).indices,
            (std::vector<std::uint8_t>{1, 0, 0, 0}));
  try {
    DecodeGifWithGiflib(file, PictureRegion{0, 0, 65535, 1000});
    ADD_FAILURE() << "a part past the limit was read";
  } catch (const FormatError& error) {
    EXPECT_EQ(error.reason,
              "the part kept is too large: 65535 x 1000 pixels, more than the 33554432 read at once");
  }
}

}  // namespace
}  // namespace tintor
