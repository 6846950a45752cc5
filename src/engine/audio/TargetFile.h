// Writing a file's whole contents onto a path as a user means it: a regular file is replaced
// whole or not at all and keeps its owner, mode and extended attributes; a link is followed;
// a device or a pipe is written straight through; anything else is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

struct ByteRun {
  const uint8_t* data;
  size_t size;
};

// Writes the runs, in order, as the contents of what stands at path. Returns false, with errno
// saying why, when it cannot; a regular file then keeps what it held and no file is left behind.
bool WriteTargetFile(const std::string& path, std::initializer_list<ByteRun> runs);

// Writes the runs, in order, to an open descriptor in one pass; false with errno on failure. A
// reader that has gone away is a failed write, not the end of the program.
bool WriteToDescriptor(int fd, std::initializer_list<ByteRun> runs);
