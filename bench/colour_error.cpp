// The error of a picture drawn in fewer colours, as the VGA shows it (scripts/converter_vs_pngquant.py):
// the mean over every pixel and channel of the squared difference, in 8-bit levels, between the true-colour
// picture and the reduced one with each of its colours taken to the display's 6 bits and back. Both PNG
// files must be of one size.
// Usage: colour_error TRUE_COLOUR.png REDUCED.png   (prints the mean squared error)
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "format/palette_levels.h"
#include "format/png_format.h"

namespace {

using namespace tintor;

std::vector<std::uint8_t> FileBytes(const char* path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

Rgb8 AsShown(const Rgb8& colour) {
  return {Scale6To8(Scale8To6(colour.red)), Scale6To8(Scale8To6(colour.green)),
          Scale6To8(Scale8To6(colour.blue))};
}

double Squared(int a, int b) {
  return static_cast<double>((a - b) * (a - b));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: colour_error TRUE_COLOUR.png REDUCED.png\n");
    return 2;
  }
  const Picture original = DecodePngFile(FileBytes(argv[1]));
  const Picture reduced = DecodePngFile(FileBytes(argv[2]));
  if (original.Indexed() || !reduced.Indexed() || original.width != reduced.width ||
      original.height != reduced.height) {
    std::fprintf(stderr, "colour_error: a true-colour picture and an indexed one of its size are needed\n");
    return 1;
  }
  ColourList shown;
  for (const Rgb8& colour : reduced.palette) shown.push_back(AsShown(colour));
  double sum = 0;
  for (std::size_t i = 0; i < original.Pixels(); ++i) {
    const Rgb8& a = original.colours[i];
    const Rgb8& b = shown[reduced.indices[i]];
    sum += Squared(a.red, b.red) + Squared(a.green, b.green) + Squared(a.blue, b.blue);
  }
  std::printf("%.4f\n", sum / (3.0 * static_cast<double>(original.Pixels())));
  return 0;
}
