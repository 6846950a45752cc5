// Writing a file's whole contents onto a path as a user means it: a regular file is replaced
// whole or not at all and keeps its owner, mode and extended attributes; a link is followed;
// a device or a pipe is written straight through; anything else is refused.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "audio/PendingTemporary.h"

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

// A target written a run at a time, as WriteTargetFile writes it whole: opened, written in
// order, then committed. Destroyed before Commit, it leaves a regular file as it was and no
// file behind. Write may run on another thread than Open and Commit, one at a time.
class TargetWriter {
 public:
  TargetWriter();
  ~TargetWriter();
  TargetWriter(const TargetWriter&) = delete;
  TargetWriter& operator=(const TargetWriter&) = delete;

  // Opens what stands at path: false, with errno saying why, when it cannot be written.
  bool Open(const std::string& path);
  // Writes to an open descriptor, which stays the caller's.
  void OpenDescriptor(int fd);
  // False with errno on failure; a reader that has gone away is a failed write, not the end of
  // the program.
  bool Write(const uint8_t* data, size_t size);
  // Gives a regular file its name (its old attributes, synced, the folder synced after the
  // rename) and closes a device or pipe. False with errno on failure.
  bool Commit();
  // Whether what was written can be written again in place: a regular file, not appended to.
  bool CanRewrite() const;
  // Writes size bytes again at offset in the file being written (where a descriptor's own
  // bytes began is its owner's to add); false with errno (ESPIPE where it cannot).
  bool Rewrite(uint64_t offset, const uint8_t* data, size_t size);

 private:
  enum class Kind { None, Replace, Through, Descriptor };

  bool OpenReplacement(const std::string& target, const struct stat* old);
  bool OpenThrough(const std::string& target, const struct stat& seen);

  Kind m_kind = Kind::None;
  int m_fd = -1;
  // A replaced or new regular file.
  std::string m_target;
  bool m_hasOld = false;
  struct stat m_old {};
  bool m_unnamed = false;
  std::string m_temporary;
  std::optional<PendingTemporaryGuard> m_guard;
  off_t m_written = 0;
};
