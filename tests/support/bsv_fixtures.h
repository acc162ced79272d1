// Byte fixtures of the BSV layout, shared by the format and file-layer tests.
#pragma once

#include <array>
#include <cstdint>

namespace tintor::fixtures {

// The rectangle (10, 20)-(12, 21) saved as a picture: 3 x 2 pixels.
inline constexpr std::array<std::uint8_t, 17> kThreeByTwoFile = {
    0xFD,              // marker
    0x40, 0x9C,        // segment
    0x00, 0x00,        // offset
    0x0A, 0x00,        // length: 10 data bytes
    0x18, 0x00,        // width word: 3 pixels x 8
    0x02, 0x00,        // height word: 2 rows
    0x01, 0x02, 0x03,  // row 20
    0x04, 0x05, 0xFF,  // row 21
};

}  // namespace tintor::fixtures
