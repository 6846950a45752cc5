// Load and Save of CWaveBuffer: RIFF WAVE files in and canonical 44-byte-header files out.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

#include "audio/Reporter.h"
#include "audio/ResultPreparation.h"
#include "audio/RiffReader.h"
#include "audio/WaveBuffer.h"
#include "language/Language.h"

namespace {

const char kCannotOpen[] = " を開くことができません";
const char kNotWave[] = " はWAVファイルではありません";
const char kBadStructure[] = " のファイルの構造が異常です";
const char kUnsupportedFormat[] = " は対応していない形式です";
const char kTooLong[] = " は長すぎるため処理できません";
const char kOutOfMemory[] = " を読み込むためのメモリが足りません";

// The extensible format record: the 16 plain bytes, cbSize, valid bits, channel mask and the
// sub-format GUID, whose first two bytes carry the plain format tag.
constexpr size_t kExtensibleSize = 40;
constexpr size_t kExtensibleCbSize = 22;
constexpr std::array<uint8_t, 14> kGuidTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                               0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

uint16_t LittleEndian16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t LittleEndian32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<uint32_t>(p[3]) << 24;
}

// What the record says about its samples beyond the 16 plain bytes.
struct Encoding {
  SampleKind kind = SampleKind::kInteger;
  bool extensible = false;
  uint32_t channelMask = 0;
};

// The plain tag of the record: its own, or an extensible record's sub-format; 0 for an
// extensible record that is cut short or names a sub-format of some other family.
uint16_t EffectiveTag(const uint8_t* record, size_t size) {
  const uint16_t tag = LittleEndian16(record);
  if (tag != kWaveFormatExtensible) return tag;
  if (size < kExtensibleSize || LittleEndian16(record + 16) < kExtensibleCbSize) return 0;
  const uint8_t* guid = record + 24;
  if (std::memcmp(guid + 2, kGuidTail.data(), kGuidTail.size()) != 0) return 0;
  return LittleEndian16(guid);
}

bool IsRenderableWidth(SampleKind kind, uint16_t bits) {
  if (kind == SampleKind::kFloat) return bits == 32 || bits == 64;
  return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Only formats that every render step handles exactly: integer PCM of 8 to 32 bits or IEEE
// float of 32 or 64, with a frame size that matches, and a rate whose delay arithmetic stays
// in range.
std::optional<Encoding> RenderableEncoding(const WaveFormat& format, const uint8_t* record,
                                           size_t size) {
  Encoding encoding;
  const uint16_t tag = EffectiveTag(record, size);
  if (tag == kWaveFormatFloat) {
    encoding.kind = SampleKind::kFloat;
  } else if (tag != kWaveFormatPcm) {
    return std::nullopt;
  }
  if (format.formatTag == kWaveFormatExtensible) {
    encoding.extensible = true;
    encoding.channelMask = LittleEndian32(record + 20);
  }
  if (format.channels == 0) return std::nullopt;
  if (!IsRenderableWidth(encoding.kind, format.bitsPerSample)) return std::nullopt;
  if (format.blockAlign != format.channels * (format.bitsPerSample / 8)) return std::nullopt;
  if (format.samplesPerSec < 1 || format.samplesPerSec > kMaxSampleRate) return std::nullopt;
  return encoding;
}

void PutLittleEndian32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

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

// Hands each written stretch to the disk at once, so that the closing fsync finds little left
// to wait for and the disk works while the rest is still being copied.
constexpr size_t kWriteStretch = size_t{8} << 20;

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  off_t offset = lseek(fd, 0, SEEK_CUR);
  while (size > 0) {
    const size_t stretch = std::min(size, kWriteStretch);
    if (!WriteStretch(fd, data, stretch)) return false;
    sync_file_range(fd, offset, static_cast<off_t>(stretch), SYNC_FILE_RANGE_WRITE);
    offset += static_cast<off_t>(stretch);
    data += stretch;
    size -= stretch;
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A new file gets the permissions fopen would give it; a replaced file keeps its own.
mode_t ModeForTarget(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// While a save is under way, a termination signal first removes the temporary file, so an
// interrupted save leaves nothing behind. Only signals that would end the process by default
// are taken over, and only for the length of the save.
constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
char g_pendingTemporary[4096];

void RemovePendingTemporaryAndEnd(int signal) {
  if (g_pendingTemporary[0] != '\0') ::unlink(g_pendingTemporary);
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigaction(signal, &fallback, nullptr);
  raise(signal);
}

class PendingTemporaryGuard {
 public:
  PendingTemporaryGuard() {
    g_pendingTemporary[0] = '\0';
    for (size_t i = 0; i < std::size(kTerminationSignals); ++i) {
      struct sigaction cleanup {};
      cleanup.sa_handler = RemovePendingTemporaryAndEnd;
      sigemptyset(&cleanup.sa_mask);
      m_installed[i] = sigaction(kTerminationSignals[i], nullptr, &m_previous[i]) == 0 &&
                       m_previous[i].sa_handler == SIG_DFL &&
                       sigaction(kTerminationSignals[i], &cleanup, nullptr) == 0;
    }
  }
  ~PendingTemporaryGuard() {
    // Renamed or removed by now: nothing is pending any more.
    Track("");
    for (size_t i = 0; i < std::size(kTerminationSignals); ++i) {
      if (m_installed[i]) sigaction(kTerminationSignals[i], &m_previous[i], nullptr);
    }
  }
  PendingTemporaryGuard(const PendingTemporaryGuard&) = delete;
  PendingTemporaryGuard& operator=(const PendingTemporaryGuard&) = delete;

  // Names the file to remove before it is created, so that no moment exists in which it
  // exists unnamed. The first byte goes last: a handler sees either nothing or the whole path.
  void Track(const std::string& path) {
    g_pendingTemporary[0] = '\0';
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (path.empty() || path.size() >= sizeof g_pendingTemporary) return;
    std::memcpy(g_pendingTemporary + 1, path.c_str() + 1, path.size());
    std::atomic_signal_fence(std::memory_order_seq_cst);
    g_pendingTemporary[0] = path[0];
  }

 private:
  struct sigaction m_previous[std::size(kTerminationSignals)]{};
  bool m_installed[std::size(kTerminationSignals)] = {};
};

// A fresh, unlikely name beside the target; created with O_EXCL, so a clash only means
// another try.
std::string TemporaryNameBeside(const std::string& path) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937_64 generator{std::random_device{}()};
  std::string name = FolderOf(path) + "/.orbelle-";
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  for (int i = 0; i < 12; ++i) name += kLetters[pick(generator)];
  return name;
}

std::string CannotWriteText(const std::string& path) {
  return ProgramLanguage() == Language::Japanese ? path + " に書き込むことができません"
                                                 : path + " cannot be written";
}

}  // namespace

bool CWaveBuffer::Load(const std::string& path, Reporter& reporter) {
  RiffReader reader;
  if (!reader.Open(path)) {
    reporter.Report(path + kCannotOpen);
    return false;
  }
  RiffChunk wave;
  if (!reader.FindRiff(FourCC("WAVE"), wave)) {
    reporter.Report(path + kNotWave);
    return false;
  }
  const uint64_t firstChild = wave.dataOffset + 4;
  RiffChunk fmt;
  if (!reader.FindChunk(wave, firstChild, FourCC("fmt "), fmt)) {
    reporter.Report(path + kBadStructure);
    return false;
  }
  uint8_t record[kExtensibleSize] = {};
  const size_t wanted = std::min<size_t>(fmt.size, sizeof record);
  const size_t headerBytes = std::min<size_t>(fmt.size, sizeof(WaveFormat));
  if (reader.ReadAt(fmt.dataOffset, record, wanted) < headerBytes) {
    reporter.Report(path + kBadStructure);
    return false;
  }
  WaveFormat format{};
  std::memcpy(&format, record, headerBytes);
  const std::optional<Encoding> encoding = RenderableEncoding(format, record, wanted);
  if (!encoding) {
    reporter.Report(path + kUnsupportedFormat);
    return false;
  }
  RiffChunk data;
  if (!reader.FindChunk(wave, fmt.End(), FourCC("data"), data)) {
    reporter.Report(path + kBadStructure);
    return false;
  }
  if (!ResultFitsFor(format, data.size / format.blockAlign)) {
    reporter.Report(path + kTooLong);
    return false;
  }

  m_format = format;
  m_kind = encoding->kind;
  m_channelMask = encoding->channelMask;
  UpdateSlotCode();
  Release();
  if (data.size == 0) return false;
  // The declared size is only a claim: never take more memory than the file can fill.
  if (data.dataOffset + data.size > reader.FileSize()) {
    reporter.Report(path + kBadStructure);
    return false;
  }
  // Every byte is read from the file, so the block needs no silence written into it first.
  m_data.reset(static_cast<uint8_t*>(std::malloc(data.size)));
  if (!m_data) {
    reporter.Report(path + kOutOfMemory);
    return false;
  }
  m_byteLength = data.size;
  if (reader.ReadAt(data.dataOffset, m_data.get(), data.size) != data.size) {
    Release();
    reporter.Report(path + kBadStructure);
    return false;
  }
  m_loadedPath = path;
  return true;
}

namespace {

// The canonical header: "RIFF", size, "WAVE", the format chunk (the 16 plain bytes, with a zero
// extra size for float, or the extensible record around them) and the data chunk's header.
std::vector<uint8_t> FileHeader(const WaveFormat& format, bool extensible, uint32_t channelMask,
                                SampleKind kind, uint32_t byteLength) {
  const uint32_t fmtSize = SavedFormatChunkSize(format.formatTag);
  std::vector<uint8_t> header(28 + fmtSize);
  uint8_t* p = header.data();
  std::memcpy(p, "RIFF", 4);
  PutLittleEndian32(p + 4, static_cast<uint32_t>(header.size() - 8 + byteLength));
  std::memcpy(p + 8, "WAVEfmt ", 8);
  PutLittleEndian32(p + 16, fmtSize);
  std::memcpy(p + 20, &format, sizeof(WaveFormat));
  if (extensible) {
    uint8_t* tail = p + 20 + sizeof(WaveFormat);
    tail[0] = kExtensibleCbSize;
    tail[2] = static_cast<uint8_t>(format.bitsPerSample);
    tail[3] = static_cast<uint8_t>(format.bitsPerSample >> 8);
    PutLittleEndian32(tail + 4, channelMask);
    tail[8] = static_cast<uint8_t>(kind == SampleKind::kFloat ? kWaveFormatFloat : kWaveFormatPcm);
    std::memcpy(tail + 10, kGuidTail.data(), kGuidTail.size());
  }
  std::memcpy(p + 20 + fmtSize, "data", 4);
  PutLittleEndian32(p + 24 + fmtSize, byteLength);
  return header;
}

}  // namespace

bool CWaveBuffer::Save(const std::string& path, Reporter& reporter) const {
  const std::vector<uint8_t> header =
      FileHeader(m_format, IsExtensible(), m_channelMask, m_kind, m_byteLength);
  if (static_cast<uint64_t>(m_byteLength) + header.size() - 8 > UINT32_MAX) {
    reporter.ReportWithReason(CannotWriteText(path), EFBIG);
    return false;
  }

  // Written beside the target and renamed over it only when complete, so a full disk or a
  // crash never leaves a half-written file where a good one stood.
  PendingTemporaryGuard guard;
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temporary = TemporaryNameBeside(path);
    guard.Track(temporary);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int error = errno;
    guard.Track("");
    reporter.ReportWithReason(CannotWriteText(path), error);
    return false;
  }
  bool ok = fchmod(fd, ModeForTarget(path)) == 0 && WriteAll(fd, header.data(), header.size()) &&
            WriteAll(fd, m_data.get(), m_byteLength) && fsync(fd) == 0;
  int error = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    reporter.ReportWithReason(CannotWriteText(path), error);
    return false;
  }
  return true;
}
