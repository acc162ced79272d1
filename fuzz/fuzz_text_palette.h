// What every text palette reader must keep to, whatever bytes it is given: it refuses them with a reason,
// or gives 1 to 256 colours that its own writer puts in a file it reads back as the same colours.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "format/colour_list.h"

template <typename Decode, typename Encode>
void CheckTextPalette(std::span<const std::uint8_t> bytes, Decode decode, Encode encode) {
  tintor::ColourList colours;
  try {
    colours = decode(bytes);
  } catch (const tintor::FormatError& refused) {
    if (refused.reason.empty()) std::abort();
    return;
  }
  if (colours.empty() || colours.size() > tintor::kMaxPaletteColours) std::abort();
  const std::vector<std::uint8_t> written = encode(colours);
  if (decode(written) != colours) std::abort();
}
