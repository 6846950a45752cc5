// RIFF chunk search over a file read through a window, or over a block of memory.
#include "audio/RiffReader.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Finds RIFF chunks and reads bytes from a regular file, a block of memory or a stream. The
// searches read headers through Window, which hides the kind of input; ReadAt copies bytes out. On
// a stream, Window keeps everything from the start so a header search may go back, until
// ReadOnlyForward ends that and reads may only advance. A size of UINT64_MAX means that the
// stream's end has not been met yet.
uint32_t LittleEndian32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

constexpr uint32_t kChunkHeaderSize = 8;
constexpr size_t kWindowSize = size_t{64} << 10;
constexpr size_t kZeroStride = 8 * kChunkHeaderSize;

bool IsZero(const uint8_t* bytes, size_t size) {
  uint8_t any = 0;
  for (size_t i = 0; i < size; ++i) any |= bytes[i];
  return any == 0;
}

}  // namespace

RiffReader::~RiffReader() {
  // This also closes a descriptor given to OpenStream, so the reader owns it from then on.
  if (m_fd >= 0) ::close(m_fd);
}

bool RiffReader::Open(const std::string& path) {
  // Without O_NONBLOCK, opening a named pipe waits for a writer forever; a regular file reads
  // the same either way.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    m_openError = errno;
    return false;
  }
  struct stat info {};
  const bool known = fstat(fd, &info) == 0;
  // A folder opens for reading on Linux but holds no bytes; only a regular file is a file here.
  if (!known || !S_ISREG(info.st_mode)) {
    // Read before close, which could change errno. Something that is neither a file nor a folder,
    // such as a pipe, has no system reason and gives 0.
    m_openError = !known ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
    ::close(fd);
    return false;
  }
  m_fd = fd;
  m_size = static_cast<uint64_t>(info.st_size);
  return true;
}

void RiffReader::OpenMemory(const uint8_t* bytes, uint64_t size) {
  // The bytes are not copied, so they must outlive the reader.
  m_memory = bytes;
  m_size = size;
}

void RiffReader::OpenStream(int fd) {
  m_fd = fd;
  m_streaming = true;
  m_size = UINT64_MAX;
}

// Call this when the header search is over: from here on Window gives nothing for a stream, so no
// further chunk can be found in it.
void RiffReader::ReadOnlyForward(size_t unit) {
  m_forwardOnly = true;
  m_nextRead = 0;
  m_unit = std::max<size_t>(unit, 1);
}

// Waits until size bytes have come; a shorter count means that the stream ended or failed.
size_t RiffReader::ReadNext(uint8_t* buffer, size_t size) {
  size_t done = 0;
  while (done < size && m_size == UINT64_MAX) {
    const ssize_t got = ::read(m_fd, buffer + done, size - done);
    if (got > 0) {
      done += static_cast<size_t>(got);
      m_streamed += static_cast<uint64_t>(got);
    } else if (got == 0) {
      // Fixing the size at the bytes received ends this loop and tells every later read where the
      // end is.
      m_size = m_streamed;
    } else if (errno == EAGAIN) {
      // Standard input may have been left non-blocking by whoever started us.
      pollfd ready{.fd = m_fd, .events = POLLIN, .revents = 0};
      poll(&ready, 1, -1);
    } else if (errno != EINTR) {
      // An error counts as the end of the stream, with the reason kept in m_readError.
      m_readError = errno;
      m_size = m_streamed;
    }
  }
  return done;
}

void RiffReader::KeepUpTo(uint64_t end) {
  // The cap bounds the memory a stream's header search can take. Reaching past it is noted unless
  // the stream is known to end by then.
  if (end > kMostHeaderBytes) {
    end = kMostHeaderBytes;
    m_headerTooLong = m_size == UINT64_MAX || m_size > end;
  }
  while (m_windowLength < end && m_size == UINT64_MAX) {
    // Whatever the stream has at hand, a window at a time, so that a header search does not
    // wait for more samples than it looks at.
    const size_t block = static_cast<size_t>(std::min<uint64_t>(
        std::max<uint64_t>(end, m_windowLength + kWindowSize), kMostHeaderBytes));
    // The window is grown before the read to make room, and cut back to the bytes that really came
    // after the loop.
    m_window.resize(block);
    const ssize_t got = ::read(m_fd, m_window.data() + m_windowLength, block - m_windowLength);
    if (got > 0) {
      m_windowLength += static_cast<size_t>(got);
      m_streamed += static_cast<uint64_t>(got);
    } else if (got < 0 && errno == EAGAIN) {
      pollfd ready{.fd = m_fd, .events = POLLIN, .revents = 0};
      poll(&ready, 1, -1);
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      if (got < 0) m_readError = errno;
      m_size = m_streamed;
    }
  }
  m_window.resize(m_windowLength);
  // The end may have turned up at or before the cap while reading, and then nothing was cut off.
  if (m_headerTooLong && m_size != UINT64_MAX && m_size <= kMostHeaderBytes)
    m_headerTooLong = false;
}

size_t RiffReader::ReadForward(uint64_t offset, uint8_t* buffer, size_t size) {
  // Bytes already passed are gone from a stream, so going back is a programming error and stops
  // the program.
  if (offset < m_nextRead) {
    std::fprintf(stderr, "orbelle: a stream was read again behind where it had been read\n");
    std::abort();
  }
  size_t done = 0;
  // The header search usually read some samples too; they are served from the window before the
  // stream is read further.
  if (offset < m_windowLength) {
    done = static_cast<size_t>(std::min<uint64_t>(size, m_windowLength - offset));
    std::memcpy(buffer, m_window.data() + offset, done);
  }
  std::vector<uint8_t> skipped;
  // Bytes between the stream's position and the wanted offset are read and dropped, at most a
  // window at a time.
  while (done < size && m_streamed < offset + done && m_size == UINT64_MAX) {
    skipped.resize(
        static_cast<size_t>(std::min<uint64_t>(offset + done - m_streamed, kWindowSize)));
    if (ReadNext(skipped.data(), skipped.size()) == 0) break;
  }
  // If the stream ended during the skip, its position falls short of the offset and nothing is
  // read.
  if (done < size && m_streamed == offset + done) done += ReadNext(buffer + done, size - done);
  // A unit cut short can only be the stream's last bytes, which a later read finds gone.
  m_nextRead = offset + done - done % m_unit;
  // Later offsets cannot be below m_nextRead, so the window will not be used again, although
  // m_windowLength keeps its value.
  if (m_nextRead >= m_windowLength && !m_window.empty()) {
    m_window.clear();
    m_window.shrink_to_fit();
  }
  return done;
}

// pread may return less than asked, hence the loop. An error and the end of the file both show
// only as a short count.
size_t RiffReader::ReadFile(uint64_t offset, uint8_t* buffer, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t got =
        ::pread(m_fd, buffer + done, size - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

// The pointer holds until the next call that refills or drops the window. available may be more or
// less than wanted, so callers must check it.
const uint8_t* RiffReader::Window(uint64_t offset, size_t wanted, size_t& available) {
  available = 0;
  if (offset >= m_size) return nullptr;
  if (m_memory != nullptr) {
    available = static_cast<size_t>(std::min<uint64_t>(m_size - offset, SIZE_MAX));
    return m_memory + offset;
  }
  if (m_streaming) {
    if (m_forwardOnly) return nullptr;
    KeepUpTo(offset + wanted);
    if (offset >= m_windowLength) return nullptr;
    available = m_windowLength - static_cast<size_t>(offset);
    return m_window.data() + offset;
  }
  const bool inside = offset >= m_windowOffset && offset - m_windowOffset < m_windowLength;
  // Refills from offset when too little is left: with a 65536-byte window from 0, an 8-byte header
  // at 65532 has only 4 bytes there, so the window is read again from 65532.
  if (!inside || m_windowLength - (offset - m_windowOffset) < wanted) {
    m_window.resize(static_cast<size_t>(std::min<uint64_t>(kWindowSize, m_size)));
    m_windowOffset = offset;
    m_windowLength = ReadFile(offset, m_window.data(), m_window.size());
  }
  const size_t skip = static_cast<size_t>(offset - m_windowOffset);
  if (skip >= m_windowLength) return nullptr;
  available = m_windowLength - skip;
  return m_window.data() + skip;
}

size_t RiffReader::ReadAt(uint64_t offset, void* buffer, size_t size) {
  if (offset >= m_size) return 0;
  auto* out = static_cast<uint8_t*>(buffer);
  if (m_forwardOnly) return ReadForward(offset, out, size);
  // A read larger than the window could never be served from it, so it goes straight to the file.
  if (m_memory == nullptr && !m_streaming && size > kWindowSize) return ReadFile(offset, out, size);
  size_t available = 0;
  const uint8_t* bytes = Window(offset, size, available);
  const size_t count = std::min(size, available);
  if (count > 0) std::memcpy(out, bytes, count);
  return count;
}

uint64_t RiffReader::NextHeader(uint64_t offset, const RiffChunk& chunk) {
  // An all-zero header starts a stretch of padding, which is passed in one go instead of 8 bytes
  // at a time.
  return chunk.id == 0 && chunk.size == 0 ? PastZeroHeaders(offset) : chunk.End();
}

bool RiffReader::ReadHeader(uint64_t offset, RiffChunk& chunk) {
  size_t available = 0;
  const uint8_t* header = Window(offset, kChunkHeaderSize, available);
  if (available < kChunkHeaderSize) return false;
  chunk.id = LittleEndian32(header);
  chunk.size = LittleEndian32(header + 4);
  chunk.dataOffset = offset + kChunkHeaderSize;
  return true;
}

uint64_t RiffReader::PastHole(uint64_t offset) const {
  if (m_fd < 0 || m_streaming) return offset;
  // This moves the descriptor's own position, which does no harm because files are read by pread.
  const off_t data = lseek(m_fd, static_cast<off_t>(offset), SEEK_DATA);
  uint64_t next = offset;
  if (data >= 0) {
    next = static_cast<uint64_t>(data);
  } else if (errno == ENXIO) {
    next = m_size;  // a hole runs to the end
  }
  // Rounds down so that headers stay on the same 8-byte steps: from 100 with data at 4096, the
  // search resumes at 4092.
  return next <= offset ? offset : offset + (next - offset) / kChunkHeaderSize * kChunkHeaderSize;
}

uint64_t RiffReader::PastZeroHeaders(uint64_t offset) {
  for (;;) {
    offset = PastHole(offset);
    size_t available = 0;
    const uint8_t* bytes = Window(offset, kChunkHeaderSize, available);
    size_t zeros = 0;
    // Eight headers at a time while they are all zero, then one at a time.
    while (zeros + kZeroStride <= available && IsZero(bytes + zeros, kZeroStride)) {
      zeros += kZeroStride;
    }
    while (zeros + kChunkHeaderSize <= available && IsZero(bytes + zeros, kChunkHeaderSize)) {
      zeros += kChunkHeaderSize;
    }
    offset += zeros;
    // Stops at a header that is not zero, or where fewer than 8 bytes remain. Otherwise the zeros
    // ran up to the end of the window, and the next round looks further on.
    if (available < kChunkHeaderSize || zeros + kChunkHeaderSize <= available) return offset;
  }
}

bool RiffReader::FindRiff(uint32_t formType, RiffChunk& form) {
  // The walk goes over the outermost chunks, so a form is found behind other chunks, and one of
  // another type is skipped whole.
  uint64_t offset = 0;
  RiffChunk chunk;
  while (ReadHeader(offset, chunk)) {
    const bool riff =
        chunk.id == FourCC("RIFF") || chunk.id == FourCC("RF64") || chunk.id == FourCC("BW64");
    // A size too small to hold the form type is a writer's omission, not an empty form.
    if (riff) {
      uint8_t type[4];
      if (ReadAt(chunk.dataOffset, type, sizeof type) != sizeof type) return false;
      if (LittleEndian32(type) == formType) {
        form = chunk;
        return true;
      }
    }
    offset = NextHeader(offset, chunk);
  }
  return false;
}

bool RiffReader::FindChunk(const RiffChunk& parent, uint64_t from, uint32_t id, RiffChunk& found) {
  const uint64_t parentEnd = parent.dataOffset + parent.size;
  uint64_t offset = from;
  RiffChunk chunk;
  // A header must lie wholly inside the parent. The chunk's own declared size is not checked
  // against it, so found may claim more than the parent holds.
  while (offset + kChunkHeaderSize <= parentEnd && ReadHeader(offset, chunk)) {
    if (chunk.id == id) {
      found = chunk;
      return true;
    }
    offset = NextHeader(offset, chunk);
  }
  return false;
}
