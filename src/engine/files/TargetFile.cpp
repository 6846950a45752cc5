// Targets by kind: a regular file replaced through an unnamed file in its real folder that gets
// a name only when complete; devices, pipes and sockets written straight through; the rest
// refused. Every path is opened as open(2) opens it, so the kernel's rules for links and
// permissions hold here too.
#include "files/TargetFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "files/FileCopy.h"
#include "files/KeptAttributes.h"
#include "files/PendingTemporary.h"
#include "language/Language.h"

namespace {

// A descriptor shared with another program may be non-blocking: a full pipe then waits.
bool WriteStretch(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd ready{fd, POLLOUT, 0};
        if (poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
      }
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

std::string NameIn(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Where the kernel found an open file or folder: the path /proc shows for it.
bool OpenedPath(int fd, std::string& path) {
  std::vector<char> text(PATH_MAX);
  const ssize_t length = readlink(DescriptorPath(fd).c_str(), text.data(), text.size());
  if (length <= 0 || static_cast<size_t>(length) == text.size() || text[0] != '/') return false;
  path.assign(text.data(), static_cast<size_t>(length));
  return true;
}

// Whether name in folder is still the file that was seen; a file moved or replaced meanwhile
// is not written over.
bool StillNamed(int folder, const std::string& name, const struct stat& seen) {
  struct stat now {};
  if (fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, seen)) {
    return true;
  }
  errno = EAGAIN;
  return false;
}

// One of this process's own descriptors open for writing on the file seen, duplicated: a pipe
// or socket named through /proc or /dev/fd is written through the descriptor itself, which a
// socket needs and which lets a pipe whose reader has gone fail instead of waiting.
int DuplicateOwnWriter(const struct stat& seen) {
  DIR* listing = opendir("/proc/self/fd");
  if (listing == nullptr) return -1;
  int found = -1;
  while (const dirent* entry = readdir(listing)) {
    if (entry->d_name[0] == '.') continue;
    const int fd = std::atoi(entry->d_name);
    const int flags = fcntl(fd, F_GETFL);
    struct stat info {};
    if (fd != dirfd(listing) && flags >= 0 && (flags & O_ACCMODE) != O_RDONLY &&
        fstat(fd, &info) == 0 && SameFile(info, seen)) {
      found = fcntl(fd, F_DUPFD_CLOEXEC, 0);
      break;
    }
  }
  closedir(listing);
  return found;
}

// A fresh, unlikely name for a file in the target's folder; taken only if free, so a clash
// only means another try.
std::string TemporaryName() {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937_64 generator{std::random_device{}()};
  std::string name = ".orbelle-";
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  for (int i = 0; i < 12; ++i) name += kLetters[pick(generator)];
  return name;
}

constexpr int kNameAttempts = 16;

// Where the file system has no unnamed files: a named one in the folder, tracked from before
// it exists.
int CreateNamedTemporary(int folder, const std::string& folderPath, mode_t mode,
                         PendingTemporaryGuard& guard, std::string& temporary) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temporary = TemporaryName();
    guard.Track(folderPath + "/" + temporary);
    const int fd = openat(folder, temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  guard.Track("");
  temporary.clear();
  return -1;
}

bool LinkUnnamed(int fd, int folder, const std::string& name) {
  if (linkat(AT_FDCWD, DescriptorPath(fd).c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    return true;
  }
  if (errno == EEXIST) return false;
  // Without /proc; this way needs the right to look up any file.
  return linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0;
}

// A fresh name in the folder for the complete unnamed file, to be renamed over the target.
bool NameUnnamedBeside(int fd, int folder, const std::string& folderPath,
                       PendingTemporaryGuard& guard, std::string& temporary) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temporary = TemporaryName();
    guard.Track(folderPath + "/" + temporary);
    if (LinkUnnamed(fd, folder, temporary)) return true;
    if (errno != EEXIST) break;
  }
  guard.Track("");
  temporary.clear();
  return false;
}

// The rename is done by now; a folder that cannot be synced changes nothing the user could
// act on.
void SyncFolder(int folder) {
  const int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  ::close(fd);
}

// As many tries as a path may take to be looked at and opened while it keeps changing.
constexpr int kOpenAttempts = 8;

}  // namespace

std::string TargetRefusalReason(int reason) {
  switch (reason) {
    case kTargetIsSocket:
      return InProgramLanguage("ソケットです", "it is a socket");
    case kTargetIsBlockDevice:
      return InProgramLanguage("ブロックデバイスです", "it is a block device");
    default:
      return {};
  }
}

TargetWriter::TargetWriter() = default;

TargetWriter::~TargetWriter() { Abandon(); }

void TargetWriter::Abandon() {
  const int error = errno;
  if (m_kind != Kind::Descriptor && m_fd >= 0) ::close(m_fd);
  if (!m_temporary.empty()) unlinkat(m_folderFd, m_temporary.c_str(), 0);
  if (m_targetFd >= 0) ::close(m_targetFd);
  if (m_folderFd >= 0) ::close(m_folderFd);
  m_guard.reset();
  m_kind = Kind::None;
  m_fd = m_folderFd = m_targetFd = -1;
  m_folderPath.clear();
  m_name.clear();
  m_temporary.clear();
  m_inPlace = m_unnamed = false;
  m_written = 0;
  errno = error;
}

// Nothing stands at path. Its folder is the one the kernel finds; a dangling link is followed
// by the kernel too, as creating the file through it would, and only the place it gives is
// kept: the file itself is made when complete.
TargetWriter::Opening TargetWriter::OpenNew(const std::string& path) {
  m_kind = Kind::Replace;
  m_name = NameIn(path);
  if (m_name.empty()) {
    errno = EISDIR;
    return Opening::Failed;
  }
  m_folderPath = FolderOf(path);
  m_folderFd = ::open(m_folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (m_folderFd < 0) return Opening::Failed;
  struct stat standing {};
  if (fstatat(m_folderFd, m_name.c_str(), &standing, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!S_ISLNK(standing.st_mode)) return Opening::Raced;
    const int made =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0666);
    if (made < 0) return Opening::Failed;
    struct stat madeInfo {};
    std::string madePath;
    const bool placed = fstat(made, &madeInfo) == 0 && S_ISREG(madeInfo.st_mode) &&
                        madeInfo.st_size == 0 && OpenedPath(made, madePath);
    ::close(made);
    if (!placed) return Opening::Raced;
    ::close(m_folderFd);
    m_folderPath = FolderOf(madePath);
    m_name = NameIn(madePath);
    m_folderFd = ::open(m_folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_folderFd < 0) return Opening::Failed;
    if (!StillNamed(m_folderFd, m_name, madeInfo)) return Opening::Raced;
    unlinkat(m_folderFd, m_name.c_str(), 0);
  } else if (errno != ENOENT) {
    return Opening::Failed;
  } else if (std::string real; OpenedPath(m_folderFd, real)) {
    m_folderPath = real;
  }
  return OpenTemporary() ? Opening::Opened : Opening::Failed;
}

// The kernel decides whether the caller may write the file, as an open for writing decides it;
// the new file then goes into the folder where the kernel found it.
TargetWriter::Opening TargetWriter::OpenExisting(const std::string& path, const struct stat& seen) {
  m_kind = Kind::Replace;
  m_targetFd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (m_targetFd < 0) return errno == ENOENT ? Opening::Raced : Opening::Failed;
  if (fstat(m_targetFd, &m_old) != 0) return Opening::Failed;
  if (!SameFile(m_old, seen)) return Opening::Raced;
  std::string real;
  if (OpenedPath(m_targetFd, real)) {
    m_folderPath = FolderOf(real);
    m_name = NameIn(real);
  } else {
    // Without /proc, only a path that names the file itself.
    m_folderPath = FolderOf(path);
    m_name = NameIn(path);
  }
  m_folderFd = ::open(m_folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (m_folderFd < 0 || !StillNamed(m_folderFd, m_name, m_old) || !OpenTemporary()) {
    return Opening::Failed;
  }
  m_inPlace = !GiveOwnerAndGroup(m_old, m_fd);
  return Opening::Opened;
}

// A new file gets the permissions fopen would give it; a replaced one its own, set at the end.
bool TargetWriter::OpenTemporary() {
  const mode_t createMode = m_targetFd >= 0 ? 0600 : 0666;
  m_guard.emplace();
  m_fd = openat(m_folderFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, createMode);
  m_unnamed = m_fd >= 0;
  if (m_unnamed) return true;
  if (errno != EOPNOTSUPP && errno != EISDIR) return false;
  m_fd = CreateNamedTemporary(m_folderFd, m_folderPath, createMode, *m_guard, m_temporary);
  return m_fd >= 0;
}

// Opened again for writing, it must still be the device, pipe or socket that was looked at.
TargetWriter::Opening TargetWriter::OpenThrough(const std::string& path, const struct stat& seen) {
  m_kind = Kind::Through;
  m_fd = DuplicateOwnWriter(seen);
  if (m_fd >= 0) return Opening::Opened;
  if (S_ISSOCK(seen.st_mode)) {
    errno = kTargetIsSocket;
    return Opening::Failed;
  }
  m_fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (m_fd < 0) return Opening::Failed;
  struct stat info {};
  if (fstat(m_fd, &info) == 0 && SameFile(info, seen)) return Opening::Opened;
  ::close(m_fd);
  m_fd = -1;
  return Opening::Raced;
}

bool TargetWriter::Open(const std::string& path) {
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    // Looked at without opening it: opening a device or a pipe can do something of its own.
    const int probe = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    Opening opening = Opening::Failed;
    if (probe < 0) {
      if (errno != ENOENT) return false;
      opening = OpenNew(path);
    } else {
      struct stat info {};
      const bool seen = fstat(probe, &info) == 0;
      const int error = errno;
      ::close(probe);
      if (!seen) {
        errno = error;
        return false;
      }
      if (S_ISREG(info.st_mode)) {
        opening = OpenExisting(path, info);
      } else if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) {
        opening = OpenThrough(path, info);
      } else {
        errno = S_ISDIR(info.st_mode)   ? EISDIR
                : S_ISBLK(info.st_mode) ? kTargetIsBlockDevice
                                        : EOPNOTSUPP;
      }
    }
    if (opening != Opening::Raced) return opening == Opening::Opened;
    Abandon();
  }
  errno = EAGAIN;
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

// A file that another user owns keeps its owner only by being written over: the complete
// result goes in at once, with termination signals held off until it is all there.
bool TargetWriter::CopyIntoTarget() {
  struct stat complete {};
  bool ok = fstat(m_fd, &complete) == 0 && fsync(m_fd) == 0;
  const off_t size = complete.st_size;
  m_guard->HoldSignals();
  if (ok && size > m_old.st_size && fallocate(m_targetFd, 0, 0, size) != 0 && errno != EOPNOTSUPP) {
    // Room and the size limit are found out before a byte of the old file changes.
    const int error = errno;
    if (ftruncate(m_targetFd, m_old.st_size) != 0) {
      // Nothing further can be undone; the error reported stays fallocate's.
    }
    errno = error;
    ok = false;
  }
  ok = ok && CopyWhole(m_fd, m_targetFd, size) && ftruncate(m_targetFd, size) == 0 &&
       fsync(m_targetFd) == 0;
  const int error = errno;
  m_guard->ReleaseSignals();
  errno = error;
  return ok;
}

// The complete file takes the target's name: linked there when nothing stood there, else
// renamed over the file that was opened, once it is seen to be still there.
bool TargetWriter::NameResult() {
  if (m_targetFd < 0) {
    if (m_unnamed) return LinkUnnamed(m_fd, m_folderFd, m_name);
    if (linkat(m_folderFd, m_temporary.c_str(), m_folderFd, m_name.c_str(), 0) != 0) return false;
    unlinkat(m_folderFd, m_temporary.c_str(), 0);
    m_temporary.clear();
    return true;
  }
  if (m_unnamed && !NameUnnamedBeside(m_fd, m_folderFd, m_folderPath, *m_guard, m_temporary)) {
    return false;
  }
  if (!StillNamed(m_folderFd, m_name, m_old) ||
      renameat(m_folderFd, m_temporary.c_str(), m_folderFd, m_name.c_str()) != 0) {
    return false;
  }
  m_temporary.clear();
  return true;
}

bool TargetWriter::Commit() {
  if (m_kind == Kind::Descriptor) return true;
  if (m_kind == Kind::Through) {
    const int fd = m_fd;
    m_fd = -1;
    return ::close(fd) == 0;
  }
  bool ok;
  if (m_inPlace) {
    ok = CopyIntoTarget();
  } else {
    ok = (m_targetFd < 0 || KeepAttributes(m_targetFd, m_old, m_fd)) && fsync(m_fd) == 0 &&
         NameResult();
    if (ok) SyncFolder(m_folderFd);
  }
  const int error = errno;
  ok = ::close(m_fd) == 0 && ok;
  m_fd = -1;
  if (!ok) errno = error;
  return ok;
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
