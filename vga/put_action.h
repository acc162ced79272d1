#pragma once

namespace tintor {

// How a pasted block byte s combines with the screen byte d: s, 255 - s, d AND s, d OR s, d XOR s.
enum class PutAction { Pset, Preset, And, Or, Xor };

}  // namespace tintor
