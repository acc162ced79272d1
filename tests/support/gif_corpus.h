// GIF87a pictures made with ImageMagick, for the comparison with giflib and for the benchmark.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace tintor::testing {

// Pairs a table of picture recipes with a function that carries one out: the recipe's arguments go
// into a shell command, ImageMagick writes a GIF87a file into the caller's directory, and its
// bytes are read back. The name becomes the file's stem, so names must differ for pictures sharing
// a directory.
struct CorpusPicture {
  const char* name;
  // Pasted into the shell command unescaped, so a -draw primitive with spaces carries its own
  // single quotes.
  const char* convert_arguments;  // what `convert` makes the picture from
  bool screen_sized;              // 320 x 200, as the benchmark compares
};

// The seeds make the noise repeatable. The small interlaced heights leave some of the four passes
// (starting at rows 0, 4, 2 and 1) empty: 2 rows skip the second and third, 3 and 4 rows only the
// second, 5 rows fill all four, and 9 give the first pass a second row, row 8.
inline constexpr CorpusPicture kGifCorpus[] = {
    {"two-colours", "-size 64x48 pattern:checkerboard -colors 2", false},
    {"four-colours", "-size 100x60 gradient:red-blue -colors 4", false},
    {"rose-16", "rose: -resize 320x200! -colors 16", true},
    {"rose-256", "rose:", false},
    {"noise-256", "-seed 7 -size 120x100 xc: +noise Random -colors 256", false},
    {"flat", "-size 320x200 xc:navy -fill yellow -draw 'circle 160,100 160,20'", true},
    {"swirl-256", "-size 320x200 gradient:red-blue -swirl 180 -colors 256", true},
    {"interlaced", "rose: -resize 320x200! -colors 64 -interlace GIF", true},
    {"interlaced-2-rows", "-seed 3 -size 7x2 xc: +noise Random -colors 16 -interlace GIF", false},
    {"interlaced-3-rows", "-seed 3 -size 7x3 xc: +noise Random -colors 16 -interlace GIF", false},
    {"interlaced-4-rows", "-seed 3 -size 7x4 xc: +noise Random -colors 16 -interlace GIF", false},
    {"interlaced-5-rows", "-seed 3 -size 7x5 xc: +noise Random -colors 16 -interlace GIF", false},
    {"interlaced-9-rows", "-seed 3 -size 7x9 xc: +noise Random -colors 16 -interlace GIF", false},
    {"one-pixel", "-size 1x1 xc:red", false},
    {"321-wide", "-size 321x200 gradient:green-yellow -colors 32", false},
    {"640x480",
     "-size 640x480 xc:white -fill red -draw 'rectangle 100,100 500,400' -fill blue -draw "
     "'circle 320,240 320,100'",
     false},
    {"640x480-interlaced",
     "-size 640x480 gradient:white-black -fill blue -draw 'circle 320,240 320,100' "
     "-colors 8 -interlace GIF",
     false},
};

// Makes the picture in the directory with ImageMagick and returns the file's bytes.
inline std::vector<std::uint8_t> MakeCorpusPicture(const std::filesystem::path& directory,
                                                   const CorpusPicture& picture) {
  const std::filesystem::path file = directory / (std::string(picture.name) + ".gif");
  // The gif87: prefix sets the format version, which the .gif extension alone would not.
  const std::string command =
      std::string("convert ") + picture.convert_arguments + " 'gif87:" + file.string() + "' 2>/dev/null";
  // A shell that can't find convert also returns non-zero, so a missing ImageMagick throws here
  // too.
  if (std::system(command.c_str()) != 0) throw std::runtime_error("ImageMagick failed: " + command);
  std::ifstream in(file, std::ios::binary);
  // Stream buffer iterators skip no whitespace, so every byte is kept.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace tintor::testing
