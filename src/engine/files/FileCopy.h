// Copying a file's bytes into another within the kernel where the file system can.
#pragma once

#include <sys/types.h>

// Copies bytes [0, size) of the file open at from onto the start of the file open at to; false
// with errno on failure (EIO where from ends sooner).
bool CopyWhole(int from, int to, off_t size);
