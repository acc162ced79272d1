/*
 * Turns the words after the program's name into an Options in one pass from left to right. A
 * single cursor hands the words out, so an option with a value takes the word after it before the
 * loop can see that word as an option or a file name. Small parsers turn such values into numbers
 * and throw UsageError, with the text for the user, when they do not fit. Words that are no option
 * are gathered as names, and they are counted and told apart as input and output only after the
 * last word.
 */
#include "convert/command_line.h"

#include <charconv>
#include <vector>

#include "format/basic_export.h"
#include "format/image_block.h"

namespace tintor {

namespace {

// A whole number 0..max, as typed.
std::optional<int> WholeNumber(std::string_view text, int max) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars reports an overflow as an error and stops at the first character that is no digit,
  // so "16a" fails on stop != end. It does accept a minus sign, hence the test for values below 0.
  if (text.empty() || error != std::errc{} || stop != end || value < 0 || value > max) return std::nullopt;
  return value;
}

Crop ParseCrop(std::string_view text) {
  // With each number at most 1,048,576, an offset plus a size is at most 2,097,152 and cannot
  // overflow an int.
  constexpr int kLargest = 1 << 20;
  std::vector<int> numbers;
  while (true) {
    const std::size_t comma = text.find(',');
    // After the last comma, find gives npos and substr then takes all that is left, so the final
    // number needs no case of its own.
    const std::optional<int> number = WholeNumber(text.substr(0, comma), kLargest);
    if (!number) break;
    numbers.push_back(*number);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  // WholeNumber lets 0 through, which is right for X and Y but not for a size. "0,0,320,200"
  // passes; "0,0,320" has three numbers and is refused.
  if (numbers.size() != 4 || numbers[2] == 0 || numbers[3] == 0) {
    throw UsageError{"--crop needs X,Y,W,H: four whole numbers, width and height at least 1"};
  }
  return {numbers[0], numbers[1], numbers[2], numbers[3]};
}

TileSize ParseTiles(std::string_view text) {
  // Splits at the first x of either case: "16x8" gives 16 and 8, while "16x8x2" leaves "8x2" as
  // the height, which is no whole number.
  const std::size_t x = text.find_first_of("xX");
  const std::optional<int> width = WholeNumber(text.substr(0, x), kMaxBlockWidth);
  // The missing x has to be caught here: npos + 1 wraps round to 0, so substr would read the whole
  // text again and "16" would pass as 16x16.
  const std::optional<int> height =
      x == std::string_view::npos ? std::nullopt : WholeNumber(text.substr(x + 1), kMaxBlockHeight);
  if (!width || !height || *width == 0 || *height == 0) {
    // The limits are typed out in this message, so it must be changed together with kMaxBlockWidth
    // and kMaxBlockHeight.
    throw UsageError{"--tiles needs WxH: a width of 1 to 320 and a height of 1 to 200, as 16x16"};
  }
  return {*width, *height};
}

int ParseColour(std::string_view text) {
  const std::optional<int> colour = WholeNumber(text, 255);
  if (!colour) throw UsageError{"--transparent needs a colour number from 0 to 255"};
  return *colour;
}

// A cursor over the command line that only moves forward. It holds a view, not a copy, so the
// caller's words must outlive it.
class Arguments {
 public:
  explicit Arguments(std::span<const std::string_view> arguments) : arguments_(arguments) {}
  bool Done() const { return next_ == arguments_.size(); }
  // Makes no check of its own: call it only while Done() is false.
  std::string_view Next() { return arguments_[next_++]; }
  // The next argument, taken when it is a file of the extension: the value an option may go without.
  std::optional<std::string> FileIfNext(std::string_view extension) {
    // Looks at the word before taking it, so one that does not fit stays for the main loop. A .bsv
    // input placed straight after --mask is therefore taken as the mask file and not as IN.
    if (Done() || !HasExtension(arguments_[next_], extension) || arguments_[next_].front() == '-') return {};
    return std::string(Next());
  }
  std::string ValueOf(std::string_view option) {
    if (Done()) throw UsageError{std::string(option) + " needs a value"};
    // Takes whatever word follows, even one that begins with a dash, unlike FileIfNext.
    return std::string(Next());
  }

 private:
  std::span<const std::string_view> arguments_;
  std::size_t next_ = 0;
};

}  // namespace

// Options and file names may come in any order, since names are only collected on the way. An
// option given twice keeps its last value, as each one simply assigns its field.
Options ParseCommandLine(std::span<const std::string_view> arguments) {
  Options options;
  std::vector<std::string> names;
  Arguments list(arguments);
  while (!list.Done()) {
    const std::string_view argument = list.Next();
    if (argument == "--help" || argument == "-h") {
      // Parsing goes on after this, so an unknown option later on the line still throws.
      options.help = true;
    } else if (argument == "--palette") {
      options.palette = list.ValueOf(argument);
    } else if (argument == "--map") {
      options.map = list.ValueOf(argument);
    } else if (argument == "--crop") {
      // The parser gets a view of a temporary string, which lives until the statement ends; the
      // Crop it returns holds numbers alone.
      options.crop = ParseCrop(list.ValueOf(argument));
    } else if (argument == "--dither") {
      options.dither = Dither::On;
    } else if (argument == "--remove-black") {
      options.black_runs = BlackRuns::Remove;
    } else if (argument == "--jasc") {
      options.pal_form = PalForm::Jasc;
    } else if (argument == "--mask") {
      options.masks = Masks::Each;
      // Assigned even when no file follows, so a later bare --mask clears the file an earlier one
      // named.
      options.mask_file = list.FileIfNext(".bsv");
    } else if (argument == "--transparent") {
      // Kept as an optional so that an explicit 0 differs from no option at all: ForBasic counts
      // the first as a request for BASIC output.
      options.transparent = ParseColour(list.ValueOf(argument));
    } else if (argument == "--tiles") {
      options.tiles = ParseTiles(list.ValueOf(argument));
    } else if (argument == "--skip-empty") {
      options.empty_tiles = EmptyTiles::Skip;
    } else if (argument == "--label") {
      // Taken as typed; the form that the help text asks of a label is not checked here.
      options.label = list.ValueOf(argument);
    } else if (argument == "--basic") {
      options.loader = list.ValueOf(argument);
    } else if (argument.size() > 1 && argument.front() == '-') {
      // Reached only after every known option has been compared, so a new option needs its branch
      // above this one.
      throw UsageError{"unknown option " + std::string(argument)};
    } else {
      // A lone "-" or an empty word also lands here and counts as a file name.
      names.emplace_back(argument);
    }
  }
  // Must come before the count of names, or --help on its own would be refused for want of files.
  if (options.help) return options;
  if (names.size() != 2) throw UsageError{"give one input file and one output file"};
  options.input = names[0];
  options.output = names[1];
  return options;
}

std::string HelpText() {
  // A raw string is printed exactly as laid out, so the text starts right after the parenthesis to
  // avoid a blank first line. Its numbers, such as 320 x 200, are plain text and do not follow the
  // constants: change both together.
  return R"(Usage: tintor-convert [OPTIONS] IN OUT

Converts pictures and palettes between TINTOR's QuickBASIC files and today's
formats. The kind of each file is taken from its extension:
  pictures  .png (read and written), .gif (GIF87a and GIF89a, read: the first
            frame), .bsv (a QuickBASIC BSAVE picture block, read and written),
            .mrg (QuickBASIC PSET( and LINE ( statements, written)
  programs  .bas (a picture's or a palette's DATA statements for QuickBASIC
            4.5 and QB64, written)
  palettes  .pal (TINTOR's 256 records, or JASC-PAL text: told apart by the
            file's first bytes), .gpl (GIMP), .hex (one RRGGBB a line)

A picture converts to a picture, a palette to a palette, and a picture to the
palette of its colours. An indexed picture keeps its colour indices and its
palette. A picture of more than 256 colours is reduced to 256 (libimagequant),
unless --map gives the palette to draw it in. A true-colour PNG's pixels are
laid over black by their alpha: a transparent one becomes black, one half
transparent half as bright. An indexed PNG or a GIF keeps the indices of its
transparent pixels, and their colours.

Only the part that --crop keeps (or the whole picture) is held in memory, and
it may have at most 33,554,432 pixels. A BSV or MRG picture holds at most
320 x 200 pixels (a tile of --tiles too): a larger one is refused unless
--crop picks a part. BSV, MRG and BAS files hold colour indices alone:
without --palette the picture's palette is not written, and a warning says
so, unless its indices show their colours in the VGA default palette or --map
gave the palette.

Options:
  --palette FILE   the palette beside a picture: read when IN is a .bsv (which
                   holds only indices; without it the VGA default palette is
                   used), written otherwise (the colours of OUT's indices)
  --map FILE       draw the picture in the colours of this palette file, each
                   pixel the nearest colour
  --dither         spread the error of each pixel over its neighbours
                   (Floyd-Steinberg) when colours are mapped or reduced
  --crop X,Y,W,H   keep only the W x H pixels from (X, Y)
  --remove-black   leave runs of colour 0 out of an MRG file
  --jasc           write .pal files as JASC-PAL text, not TINTOR's records
  -h, --help       this text

For a BASIC program (OUT a .bsv, or a .bas of DATA statements):
  --mask [MASK.BSV]  the AND mask of the block: 255 where the pixel is the
                   transparent colour, 0 elsewhere, and those pixels 0 in the
                   block, so that PUT mask, AND then PUT block, OR shows the
                   background there; in MASK.BSV beside a .bsv block, as a
                   second array in a .bas, after each tile with --tiles
  --transparent N  the transparent colour of --mask and --skip-empty (0)
  --tiles WxH      cut the picture (or --crop's part) into tiles of W x H
                   from the top left, row by row, all in one array: one
                   BLOAD (or one READ loop) fills it, and a table gives the
                   word at which each tile starts
  --skip-empty     leave out the tiles that are all the transparent colour
  --label NAME     the .bas file's DATA label and array (a letter, then
                   letters and digits, at most 30); else named from OUT
  --basic FILE     write FILE.BAS too: a program that shows what was written
                   (SCREEN 13, the palette, BLOAD, PUT) and waits for a key

Colour levels: PAL files and BSV pictures use the VGA's 6-bit levels (0-63);
PNG, GIF, GPL, JASC and HEX use 8 bits (0-255).
  6 to 8 bits: level x 255 / 63, to the nearest (0 -> 0, 32 -> 130, 63 -> 255)
  8 to 6 bits: level / 4, rounded down (3 -> 0, 130 -> 32, 255 -> 63)
A palette taken from 6 bits to 8 and back is unchanged.

Examples:
  tintor-convert sprite.png SPRITE.BSV --palette SPRITE.PAL
  tintor-convert SPRITE.BSV sprite.png --palette SPRITE.PAL
  tintor-convert photo.png PHOTO.BSV --crop 0,0,320,200 --palette PHOTO.PAL
  tintor-convert art.gif ART.BSV --map DEFAULT.PAL --dither
  tintor-convert logo.png LOGO.MRG --map DEFAULT.PAL --remove-black
  tintor-convert DEFAULT.PAL default.gpl
  tintor-convert colours.hex COLOURS.PAL
  tintor-convert SPRITE.BSV SPRITE.BAS --palette SPRITE.PAL --label Hero
  tintor-convert spr.png SPR.BSV --mask MASK.BSV --basic SHOW.BAS
  tintor-convert sheet.png TILES.BSV --tiles 16x16 --skip-empty --basic S.BAS

Exit status: 0 done (a warning, if any, on standard error), 1 a file could not
be read or written (nothing is left half-written: an output is replaced only
when complete), 2 bad usage.
)";
}

}  // namespace tintor
