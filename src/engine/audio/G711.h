// Decoding of the two logarithmic 8-bit codings of telephony (A-law and µ-law) into 16-bit
// linear samples.
#pragma once

#include <cstddef>
#include <cstdint>

enum class G711Law : uint8_t { kALaw, kMuLaw };

// The 16-bit linear value of one code: A-law on the 13-bit grid shifted up by 3 (±8 to ±32256),
// µ-law on the 14-bit grid shifted up by 2 (0 to ±32124).
int16_t DecodeG711(G711Law law, uint8_t code);

// Expands count codes into count 16-bit little-endian samples at out. The codes may lie in
// the upper half of out's own bytes (at out + count), so a block is decoded in place.
void DecodeG711Run(G711Law law, const uint8_t* codes, size_t count, uint8_t* out);
