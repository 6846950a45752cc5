// Targets by kind: a regular file replaced through an unnamed file in its folder that gets a
// name only when complete; devices and pipes written straight through; the rest refused.
#include "audio/TargetFile.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "audio/PendingTemporary.h"

namespace {

bool WriteStretch(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// Written stretches are handed to the disk this many bytes at a time.
constexpr size_t kWriteStretch = size_t{8} << 20;

// While alive, a write to a pipe whose reader has gone fails with EPIPE on this thread instead
// of ending the process; the SIGPIPE it raised is taken back before the mask is restored.
class PipeSignalHeld {
 public:
  PipeSignalHeld() {
    sigemptyset(&m_pipe);
    sigaddset(&m_pipe, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    m_pendingBefore = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &m_pipe, &m_previous);
  }
  ~PipeSignalHeld() {
    sigset_t pending;
    if (!m_pendingBefore && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
      const timespec now{};
      sigtimedwait(&m_pipe, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
  }
  PipeSignalHeld(const PipeSignalHeld&) = delete;
  PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

 private:
  sigset_t m_pipe;
  sigset_t m_previous;
  bool m_pendingBefore = false;
};

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// As many links in a row as the kernel itself follows.
constexpr int kMostLinksFollowed = 40;

// Where the links at path finally lead: path itself when it is no link. A link that leads to
// nothing yet leads to the file to create.
bool FinalTarget(const std::string& path, std::string& target) {
  target = path;
  std::vector<char> link(PATH_MAX);
  for (int followed = 0; followed <= kMostLinksFollowed; ++followed) {
    const ssize_t length = readlink(target.c_str(), link.data(), link.size());
    if (length < 0) return errno == EINVAL || errno == ENOENT;
    if (static_cast<size_t>(length) == link.size()) {
      errno = ENAMETOOLONG;
      return false;
    }
    const std::string next(link.data(), static_cast<size_t>(length));
    target = next.front() == '/' ? next : FolderOf(target) + "/" + next;
  }
  errno = ELOOP;
  return false;
}

// A fresh, unlikely name beside the target; taken only if free, so a clash only means another
// try.
std::string TemporaryNameBeside(const std::string& path) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937_64 generator{std::random_device{}()};
  std::string name = FolderOf(path) + "/.orbelle-";
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  for (int i = 0; i < 12; ++i) name += kLetters[pick(generator)];
  return name;
}

constexpr int kNameAttempts = 16;

// Where the file system has no unnamed files: a named one beside the target, tracked from
// before it exists.
int CreateNamedTemporary(const std::string& target, mode_t mode, PendingTemporaryGuard& guard,
                         std::string& temporary) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temporary = TemporaryNameBeside(target);
    guard.Track(temporary);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  guard.Track("");
  temporary.clear();
  return -1;
}

bool LinkUnnamed(int fd, const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno == EEXIST) return false;
  // Without /proc; this way needs the right to look up any file.
  return linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
}

// Gives the complete unnamed file its name: the target's own when nothing stands there, else
// a fresh one beside it, left in temporary to be renamed over the target.
bool NameUnnamed(int fd, const std::string& target, bool targetIsNew, PendingTemporaryGuard& guard,
                 std::string& temporary) {
  if (targetIsNew) {
    if (LinkUnnamed(fd, target)) return true;
    if (errno != EEXIST) return false;
  }
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temporary = TemporaryNameBeside(target);
    guard.Track(temporary);
    if (LinkUnnamed(fd, temporary)) return true;
    if (errno != EEXIST) break;
  }
  guard.Track("");
  temporary.clear();
  return false;
}

// File capabilities are left behind with the set-user-ID bit: a sound file runs nothing.
bool IsPrivilege(const char* attribute) {
  return std::strcmp(attribute, "security.capability") == 0;
}

// The extended attributes of the file at target (its ACL among them) onto to, as far as this
// process may read and set them and the file system holds them.
void CopyExtendedAttributes(const std::string& target, int to) {
  const int from = ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (from < 0) return;
  const ssize_t listSize = flistxattr(from, nullptr, 0);
  std::vector<char> names(listSize > 0 ? static_cast<size_t>(listSize) : 0);
  const ssize_t listed = names.empty() ? 0 : flistxattr(from, names.data(), names.size());
  std::vector<char> value;
  for (ssize_t at = 0; at < listed; at += static_cast<ssize_t>(std::strlen(&names[at])) + 1) {
    const char* name = &names[at];
    if (IsPrivilege(name)) continue;
    const ssize_t size = fgetxattr(from, name, nullptr, 0);
    if (size < 0) continue;
    value.resize(static_cast<size_t>(size));
    const ssize_t got = fgetxattr(from, name, value.data(), value.size());
    if (got >= 0) fsetxattr(to, name, value.data(), static_cast<size_t>(got), 0);
  }
  ::close(from);
}

// What the replaced file had: its owner and group where this process may give them, its
// extended attributes, and its permission bits without set-user-ID, set-group-ID and sticky.
bool KeepAttributes(const std::string& target, const struct stat& old, int fd) {
  const bool superuser = geteuid() == 0;
  if (superuser || old.st_gid != getegid()) {
    const uid_t owner = superuser ? old.st_uid : static_cast<uid_t>(-1);
    if (fchown(fd, owner, old.st_gid) != 0 && errno != EPERM) return false;
  }
  CopyExtendedAttributes(target, fd);
  return fchmod(fd, old.st_mode & 0777) == 0;
}

// The rename is done by now; a folder that cannot be synced changes nothing the user could
// act on.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  ::close(fd);
}

}  // namespace

TargetWriter::TargetWriter() = default;

TargetWriter::~TargetWriter() {
  if (m_kind == Kind::Descriptor || m_fd < 0) return;
  const int error = errno;
  ::close(m_fd);
  if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
  errno = error;
}

// A new file gets the permissions fopen would give it; a replaced one its own, set at the end.
bool TargetWriter::OpenReplacement(const std::string& target, const struct stat* old) {
  m_kind = Kind::Replace;
  m_target = target;
  m_hasOld = old != nullptr;
  if (old != nullptr) m_old = *old;
  const mode_t createMode = old != nullptr ? 0600 : 0666;
  m_guard.emplace();
  m_fd = ::open(FolderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, createMode);
  m_unnamed = m_fd >= 0;
  if (m_unnamed) return true;
  if (errno != EOPNOTSUPP && errno != EISDIR) return false;
  m_fd = CreateNamedTemporary(target, createMode, *m_guard, m_temporary);
  return m_fd >= 0;
}

// Opened again for writing, it must still be the device or pipe that was looked at.
bool TargetWriter::OpenThrough(const std::string& target, const struct stat& seen) {
  m_kind = Kind::Through;
  m_fd = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (m_fd < 0) return false;
  struct stat info {};
  if (fstat(m_fd, &info) == 0 && info.st_dev == seen.st_dev && info.st_ino == seen.st_ino) {
    return true;
  }
  errno = EAGAIN;
  return false;
}

bool TargetWriter::Open(const std::string& path) {
  std::string target;
  if (!FinalTarget(path, target)) return false;
  // Looked at without opening it: opening a device or a pipe can do something of its own.
  const int probe = ::open(target.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (probe < 0) return errno == ENOENT && OpenReplacement(target, nullptr);
  struct stat info {};
  const bool seen = fstat(probe, &info) == 0;
  const int error = errno;
  ::close(probe);
  if (!seen) {
    errno = error;
    return false;
  }
  if (S_ISREG(info.st_mode)) return OpenReplacement(target, &info);
  if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)) return OpenThrough(target, info);
  errno = S_ISDIR(info.st_mode) ? EISDIR : EOPNOTSUPP;
  return false;
}

void TargetWriter::OpenDescriptor(int fd) {
  m_kind = Kind::Descriptor;
  m_fd = fd;
}

bool TargetWriter::Write(const uint8_t* data, size_t size) {
  if (m_kind != Kind::Replace) {
    const PipeSignalHeld pipeSignal;
    return WriteStretch(m_fd, data, size);
  }
  // Each stretch is handed to the disk at once, so that the closing fsync finds little left to
  // wait for and the disk works while the rest is still being written.
  while (size > 0) {
    const size_t stretch = std::min(size, kWriteStretch);
    if (!WriteStretch(m_fd, data, stretch)) return false;
    sync_file_range(m_fd, m_written, static_cast<off_t>(stretch), SYNC_FILE_RANGE_WRITE);
    m_written += static_cast<off_t>(stretch);
    data += stretch;
    size -= stretch;
  }
  return true;
}

bool TargetWriter::Commit() {
  if (m_kind == Kind::Descriptor) return true;
  const int fd = m_fd;
  m_fd = -1;
  if (m_kind == Kind::Through) return ::close(fd) == 0;
  bool ok = (!m_hasOld || KeepAttributes(m_target, m_old, fd)) && fsync(fd) == 0;
  ok = ok && (!m_unnamed || NameUnnamed(fd, m_target, !m_hasOld, *m_guard, m_temporary));
  ok = ::close(fd) == 0 && ok;
  ok = ok && (m_temporary.empty() || std::rename(m_temporary.c_str(), m_target.c_str()) == 0);
  if (!ok) {
    const int error = errno;
    if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
    errno = error;
    return false;
  }
  m_temporary.clear();
  SyncFolder(FolderOf(m_target));
  return true;
}

namespace {

bool WriteRuns(TargetWriter& writer, std::initializer_list<ByteRun> runs) {
  for (const ByteRun& run : runs) {
    if (!writer.Write(run.data, run.size)) return false;
  }
  return true;
}

}  // namespace

bool WriteTargetFile(const std::string& path, std::initializer_list<ByteRun> runs) {
  TargetWriter writer;
  return writer.Open(path) && WriteRuns(writer, runs) && writer.Commit();
}

bool WriteToDescriptor(int fd, std::initializer_list<ByteRun> runs) {
  TargetWriter writer;
  writer.OpenDescriptor(fd);
  return WriteRuns(writer, runs);
}

bool TargetWriter::CanRewrite() const {
  struct stat info {};
  const int flags = m_fd < 0 ? -1 : fcntl(m_fd, F_GETFL);
  // An appending descriptor writes at the end whatever the offset asked for.
  return flags >= 0 && (flags & O_APPEND) == 0 && fstat(m_fd, &info) == 0 && S_ISREG(info.st_mode);
}

bool TargetWriter::Rewrite(uint64_t offset, const uint8_t* data, size_t size) {
  if (!CanRewrite()) {
    errno = ESPIPE;
    return false;
  }
  while (size > 0) {
    const ssize_t written = ::pwrite(m_fd, data, size, static_cast<off_t>(offset));
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
    offset += static_cast<uint64_t>(written);
  }
  return true;
}
