// Read-only maps of a file's bytes: a source's samples read straight from the file's pages,
// without a copy into fresh memory.
#pragma once

#include <cstddef>
#include <cstdint>

// The bytes [offset, offset + length) of the open regular file fd, mapped privately and
// read-only; nullptr when the system will not map them or they would not lie on a 4-byte
// boundary. Reading them after the file has been cut short raises SIGBUS.
const uint8_t* MapFileBytes(int fd, uint64_t offset, size_t length);

// Ends a map from MapFileBytes with the same offset and length.
void UnmapFileBytes(const uint8_t* bytes, uint64_t offset, size_t length);
