// The echo's kernels over one block of kBlockFrames frames of a source or a result: the echo
// input, the dry values that start a tile's sums, and the sums stored once a tile is done.
#pragma once

#include <cstdint>

#include "render/PackedBlock.h"

// The echo input of a block of a source of layout, as FillEchoInput forms it where the
// products fit 32 bits.
void EchoInputBlock(const uint8_t* bytes, PackedLayout layout, double a, double* out);

// The dry values of a block of a source of layout as the tile of its result holds them once
// stored, where the products fit 32 bits; answers how many wrapped.
uint32_t DryBlock(const uint8_t* bytes, PackedLayout layout, double a, int32_t* left,
                  int32_t* right);

// A block of sums, as the tile holds them, into the bytes of a result of layout, as Put writes
// them.
void PutBlock(uint8_t* bytes, PackedLayout layout, const int32_t* left, const int32_t* right);
