// Writing a file's whole contents onto a path as a user means it: the kernel resolves the path
// and decides who may write what stands there; a regular file is replaced whole or not at all
// and keeps its owner, group, mode and extended attributes; a device, pipe or socket by any name
// is written straight through; anything else is refused.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "files/PendingTemporary.h"

// Reasons beyond errno's values, for what can never take a result: the message names it.
inline constexpr int kTargetIsSocket = 0x10001;
inline constexpr int kTargetIsBlockDevice = 0x10002;

// The words for one of those reasons, or "" for any of errno's own.
std::string TargetRefusalReason(int reason);

struct ByteRun {
  const uint8_t* data;
  size_t size;
};

// Writes the runs, in order, as the contents of what stands at path. Returns false, with errno
// saying why, when it cannot; a regular file then keeps what it held and no file is left behind.
bool WriteTargetFile(const std::string& path, std::initializer_list<ByteRun> runs);

// A target written a run at a time, as WriteTargetFile writes it whole: opened, written in
// order, then committed. Destroyed before Commit, it leaves a regular file as it was and no
// file behind. Write may run on another thread than Open and Commit, one at a time.
class TargetWriter {
 public:
  TargetWriter();
  ~TargetWriter();
  TargetWriter(const TargetWriter&) = delete;
  TargetWriter& operator=(const TargetWriter&) = delete;

  // Opens what stands at path: false, with errno saying why, when the caller may not write
  // it. An existing file whose owner or group a new file could not take is written over in
  // place at Commit, from a complete temporary copy.
  bool Open(const std::string& path);
  // Writes to an open descriptor, which stays the caller's.
  void OpenDescriptor(int fd);
  // False with errno on failure; a reader that has gone away is a failed write, not the end of
  // the program.
  bool Write(const uint8_t* data, size_t size);
  // Gives a regular file its name (its old attributes, synced, the folder synced after the
  // rename) or copies it into the file it replaces, and closes a device or pipe. False with
  // errno on failure.
  bool Commit();
  // Whether what was written can be written again in place: a regular file, not appended to.
  bool CanRewrite() const;
  // Writes size bytes again at offset in the file being written (where a descriptor's own
  // bytes began is its owner's to add); false with errno (ESPIPE where it cannot).
  bool Rewrite(uint64_t offset, const uint8_t* data, size_t size);

 private:
  enum class Kind { None, Replace, Through, Descriptor };
  enum class Opening { Opened, Failed, Raced };

  Opening OpenNew(const std::string& path);
  Opening OpenExisting(const std::string& path, const struct stat& seen);
  Opening OpenThrough(const std::string& path, const struct stat& seen);
  bool OpenTemporary();
  bool NameResult();
  bool CopyIntoTarget();
  // Closes and removes what was opened, so that another attempt starts afresh.
  void Abandon();

  Kind m_kind = Kind::None;
  // What Write writes: the device or pipe, or the temporary file of a regular target.
  int m_fd = -1;
  // A regular target: its real folder, its name there, and the file that stood there, open
  // for writing.
  int m_folderFd = -1;
  std::string m_folderPath;
  std::string m_name;
  int m_targetFd = -1;
  struct stat m_old {};
  bool m_inPlace = false;
  bool m_unnamed = false;
  std::string m_temporary;  // a named temporary's name in the folder
  std::optional<PendingTemporaryGuard> m_guard;
  off_t m_written = 0;
};
