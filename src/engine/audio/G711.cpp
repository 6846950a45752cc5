// A-law and µ-law decoding. Each code is a sign, a 3-bit segment and a 4-bit step within the
// segment; the segment doubles the step size and the start of the segment.
#include "audio/G711.h"

#include <array>

namespace {

// A-law sends its codes with every even bit inverted; a set sign bit is a positive value.
// Segment 0 and 1 share the step size: the magnitude is (2 × step + 1) half-steps in segment
// 0 and (2 × step + 33) << (segment - 1) above it, on the 13-bit grid.
int16_t FromALaw(uint8_t code) {
  const unsigned bits = code ^ 0x55u;
  const unsigned segment = (bits >> 4) & 0x7u;
  const unsigned step = bits & 0xFu;
  const unsigned magnitude13 = segment == 0 ? 2 * step + 1 : (2 * step + 33) << (segment - 1);
  const auto magnitude = static_cast<int>(magnitude13 << 3);
  return static_cast<int16_t>((bits & 0x80u) != 0 ? magnitude : -magnitude);
}

// µ-law sends its codes inverted; a set sign bit is a negative value. The magnitude is
// ((2 × step + 33) << segment) - 33 on the 14-bit grid: the bias of 33 makes every segment
// start where the one below ends.
int16_t FromMuLaw(uint8_t code) {
  const unsigned bits = ~static_cast<unsigned>(code) & 0xFFu;
  const unsigned segment = (bits >> 4) & 0x7u;
  const unsigned step = bits & 0xFu;
  const unsigned magnitude14 = ((2 * step + 33) << segment) - 33;
  const auto magnitude = static_cast<int>(magnitude14 << 2);
  return static_cast<int16_t>((bits & 0x80u) != 0 ? -magnitude : magnitude);
}

using Table = std::array<int16_t, 256>;

Table TableOf(int16_t (*decode)(uint8_t)) {
  Table table{};
  for (unsigned code = 0; code < 256; ++code) table[code] = decode(static_cast<uint8_t>(code));
  return table;
}

const Table& TableFor(G711Law law) {
  static const Table aLaw = TableOf(FromALaw);
  static const Table muLaw = TableOf(FromMuLaw);
  return law == G711Law::kALaw ? aLaw : muLaw;
}

}  // namespace

int16_t DecodeG711(G711Law law, uint8_t code) { return TableFor(law)[code]; }

void DecodeG711Run(G711Law law, const uint8_t* codes, size_t count, uint8_t* out) {
  const Table& table = TableFor(law);
  // Front to back: sample k is written to bytes 2k and 2k + 1, which lie at or before code k
  // when the codes stand in the upper half, so no code is overwritten before it is read.
  for (size_t k = 0; k < count; ++k) {
    const auto value = static_cast<uint16_t>(table[codes[k]]);
    out[2 * k] = static_cast<uint8_t>(value);
    out[2 * k + 1] = static_cast<uint8_t>(value >> 8);
  }
}
