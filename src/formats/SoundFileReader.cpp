// Decoding a file of another format than WAV through libsndfile's virtual I/O.
#include "formats/SoundFileReader.h"

#include <poll.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "audio/ResultPreparation.h"
#include "audio/RiffReader.h"
#include "audio/WaveBuffer.h"

namespace {

// Frames decoded at a time where the decoder's samples are converted before they are held.
constexpr uint64_t kScratchFrames = 8192;
// A pipe skips forward by reading at most this far; a decoder asking for more (to look for a
// chunk after the samples) is told it cannot, and reads on.
constexpr uint64_t kLongestPipeSkip = uint64_t{1} << 20;
// What a pipe's length is said to be: larger than anything it will carry.
constexpr sf_count_t kPipeLength = sf_count_t{1} << 62;

SNDFILE* File(void* file) { return static_cast<SNDFILE*>(file); }

}  // namespace

// The bytes behind libsndfile's reads. A pipe's first RiffReader::kMostHeaderBytes are the ones
// the reader keeps, so a decoder may go back anywhere among them; past them it reads on.
struct SoundFileReader::Bytes {
  RiffReader& reader;
  // An MP3 decoder that can see the file's end guesses its length from it, and then stops at
  // the guess; without the end it decodes every frame there is.
  bool endHidden = false;
  uint64_t position = 0;
  // Where a pipe's descriptor is, once its kept bytes are all taken.
  uint64_t pipeAt = 0;
  bool pipeDirect = false;
  int readError = 0;

  bool Pipe() const { return reader.Streaming(); }

  sf_count_t Length() const {
    return Pipe() || endHidden ? kPipeLength : static_cast<sf_count_t>(reader.FileSize());
  }

  sf_count_t Seek(sf_count_t offset, int whence) {
    sf_count_t target = -1;
    if (whence == SEEK_SET) target = offset;
    if (whence == SEEK_CUR) target = static_cast<sf_count_t>(position) + offset;
    if (whence == SEEK_END && !Pipe() && !endHidden) {
      target = static_cast<sf_count_t>(reader.FileSize()) + offset;
    }
    if (target < 0) return -1;
    const auto to = static_cast<uint64_t>(target);
    if (Pipe() && to >= RiffReader::kMostHeaderBytes && to != PipeEnd()) {
      if (to < PipeEnd() || to - PipeEnd() > kLongestPipeSkip || !SkipPipeTo(to)) return -1;
    }
    position = to;
    return target;
  }

  sf_count_t Read(uint8_t* into, sf_count_t size) {
    uint64_t done = 0;
    const auto wanted = static_cast<uint64_t>(size);
    if (!Pipe() || position < RiffReader::kMostHeaderBytes) {
      const uint64_t headLimit = Pipe() ? RiffReader::kMostHeaderBytes - position : wanted;
      const auto ask = static_cast<size_t>(std::min(wanted, headLimit));
      done = reader.ReadAt(position, into, ask);
      position += done;
      if (done < ask || !Pipe()) return static_cast<sf_count_t>(done);
    }
    if (position != PipeEnd()) return static_cast<sf_count_t>(done);
    done += ReadPipe(into + done, wanted - done);
    return static_cast<sf_count_t>(done);
  }

  // Where the next byte of a pipe's descriptor lies.
  uint64_t PipeEnd() {
    if (!pipeDirect) {
      // The kept bytes first reach as far as they may, so that what follows them is the
      // descriptor's next byte.
      uint8_t last = 0;
      reader.ReadAt(RiffReader::kMostHeaderBytes - 1, &last, 1);
      pipeDirect = true;
      pipeAt = std::min<uint64_t>(reader.FileSize(), RiffReader::kMostHeaderBytes);
    }
    return pipeAt;
  }

  bool SkipPipeTo(uint64_t to) {
    uint8_t skipped[16384];
    while (pipeAt < to) {
      const uint64_t step = std::min<uint64_t>(sizeof skipped, to - pipeAt);
      if (ReadPipe(skipped, step) != step) return false;
    }
    return true;
  }

  uint64_t ReadPipe(uint8_t* into, uint64_t size) {
    uint64_t done = 0;
    // The stream ended within the kept bytes.
    if (reader.FileSize() != UINT64_MAX) return 0;
    while (done < size) {
      const ssize_t got = ::read(reader.Descriptor(), into + done, size - done);
      if (got > 0) {
        done += static_cast<uint64_t>(got);
      } else if (got < 0 && errno == EAGAIN) {
        pollfd ready{.fd = reader.Descriptor(), .events = POLLIN, .revents = 0};
        poll(&ready, 1, -1);
      } else if (got < 0 && errno == EINTR) {
        continue;
      } else {
        if (got < 0) readError = errno;
        break;
      }
    }
    pipeAt += done;
    position = pipeAt;
    return done;
  }
};

namespace {

sf_count_t LengthOf(void* bytes) { return static_cast<SoundFileReader::Bytes*>(bytes)->Length(); }
sf_count_t SeekIn(sf_count_t offset, int whence, void* bytes) {
  return static_cast<SoundFileReader::Bytes*>(bytes)->Seek(offset, whence);
}
sf_count_t ReadFrom(void* into, sf_count_t size, void* bytes) {
  return static_cast<SoundFileReader::Bytes*>(bytes)->Read(static_cast<uint8_t*>(into), size);
}
sf_count_t PositionIn(void* bytes) {
  return static_cast<sf_count_t>(static_cast<SoundFileReader::Bytes*>(bytes)->position);
}

// libsndfile's name of a major format or of a subtype.
std::string FormatInfoName(int format) {
  SF_FORMAT_INFO info{};
  info.format = format;
  if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) != 0 || info.name == nullptr) {
    return "";
  }
  return info.name;
}

}  // namespace

SoundFileReader::SoundFileReader(RiffReader& bytes) : m_bytes(new Bytes{.reader = bytes}) {}

SoundFileReader::~SoundFileReader() {
  if (m_file != nullptr) sf_close(File(m_file));
}

bool SoundFileReader::Open() {
  SF_VIRTUAL_IO io{LengthOf, SeekIn, ReadFrom, nullptr, PositionIn};
  for (;;) {
    SF_INFO info{};
    m_bytes->position = 0;
    m_file = sf_open_virtual(&io, SFM_READ, &info, m_bytes.get());
    if (m_file == nullptr) {
      m_error = sf_strerror(nullptr);
      return false;
    }
    const bool mpeg = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG;
    if (mpeg && !m_bytes->Pipe() && !m_bytes->endHidden) {
      sf_close(File(m_file));
      m_file = nullptr;
      m_bytes->endHidden = true;
      continue;
    }
    m_format = info.format;
    m_channels = info.channels;
    m_rate = info.samplerate;
    // A pipe's length is a guess from the length it was said to have.
    m_lengthKnown = !m_bytes->Pipe() && info.frames != SF_COUNT_MAX && info.frames >= 0;
    m_frames = m_lengthKnown ? static_cast<uint64_t>(info.frames) : UINT64_MAX;
    return true;
  }
}

bool SoundFileReader::IsOwnWave() const {
  const int major = m_format & SF_FORMAT_TYPEMASK;
  if (major == SF_FORMAT_WAV) return (m_format & SF_FORMAT_ENDMASK) != SF_ENDIAN_BIG;
  return major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64;
}

SoundFileReader::Held SoundFileReader::HeldAs() const {
  switch (m_format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_DPCM_8:
      return Held::kUnsigned8;
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_ALAW:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_DWVW_12:
    case SF_FORMAT_DWVW_16:
    case SF_FORMAT_DPCM_16:
    case SF_FORMAT_ALAC_16:
      return Held::kInt16;
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_DWVW_24:
    case SF_FORMAT_ALAC_20:
    case SF_FORMAT_ALAC_24:
      return Held::kInt24;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_ALAC_32:
      return Held::kInt32;
    case SF_FORMAT_DOUBLE:
      return Held::kFloat64;
    default:
      // Float, and every lossy coding: the floats the decoder gives.
      return Held::kFloat32;
  }
}

LoadResult SoundFileReader::Describe(CWaveBuffer& wave) const {
  static constexpr int kBits[] = {8, 16, 24, 32, 32, 64};
  const Held held = HeldAs();
  const int bits = kBits[static_cast<int>(held)];
  const bool isFloat = held == Held::kFloat32 || held == Held::kFloat64;
  WaveFormat format{.formatTag = isFloat ? kWaveFormatFloat : kWaveFormatPcm,
                    .channels = static_cast<uint16_t>(std::clamp(m_channels, 0, 0xFFFF)),
                    .samplesPerSec = static_cast<uint32_t>(std::max(m_rate, 0)),
                    .avgBytesPerSec = 0,
                    .blockAlign = 0,
                    .bitsPerSample = static_cast<uint16_t>(bits)};
  format.blockAlign = static_cast<uint16_t>(format.channels * bits / 8);
  format.avgBytesPerSec = format.samplesPerSec * format.blockAlign;
  const auto unsupported = [&](FormatProblem problem) {
    return LoadResult{.status = LoadStatus::UnsupportedFormat,
                      .problem = problem,
                      .encoding = format.formatTag,
                      .format = format};
  };
  if (m_channels <= 0) return unsupported(FormatProblem::NoChannels);
  if (m_channels > 2) return unsupported(FormatProblem::Channels);
  if (m_rate <= 0 || static_cast<uint32_t>(m_rate) > kMaxSampleRate) {
    return unsupported(FormatProblem::SampleRate);
  }
  wave.SetFormat(m_channels, format.samplesPerSec, bits,
                 isFloat ? SampleKind::kFloat : SampleKind::kInteger);
  if (m_lengthKnown && m_frames == 0) return {.status = LoadStatus::NoData};
  if (m_lengthKnown && !ResultFitsFor(format, m_frames)) {
    return {.status = LoadStatus::TooLong,
            .format = format,
            .frames = m_frames,
            .maxFrames = MaxSourceFrames(format)};
  }
  return {.status = LoadStatus::Loaded};
}

std::string SoundFileReader::FormatName() const {
  const std::string major = FormatInfoName(m_format & SF_FORMAT_TYPEMASK);
  const std::string sub = FormatInfoName(m_format & SF_FORMAT_SUBMASK);
  return sub.empty() ? major : major + ", " + sub;
}

SoundTags SoundFileReader::Tags() const {
  static constexpr int kStrings[SoundTags::kFieldCount] = {
      SF_STR_TITLE, SF_STR_ARTIST, SF_STR_ALBUM, SF_STR_COMMENT, SF_STR_DATE};
  SoundTags tags;
  for (int field = 0; field < SoundTags::kFieldCount; ++field) {
    const char* text = sf_get_string(File(m_file), kStrings[field]);
    if (text != nullptr) tags.fields[field] = text;
  }
  return tags;
}

bool SoundFileReader::CountFrames() {
  if (m_bytes->Pipe()) return false;
  std::vector<uint8_t> skipped(kScratchFrames * m_channels * 8);
  uint64_t frames = 0;
  for (;;) {
    const uint64_t got = Decode(kScratchFrames, skipped.data());
    frames += got;
    if (got < kScratchFrames) break;
  }
  if (m_bytes->readError != 0) return false;
  // A decoder started afresh, not sought back: an MP3 decoder's seek to the start need not
  // give the first decode's samples again.
  sf_close(File(m_file));
  m_file = nullptr;
  if (!Open()) return false;
  m_position = 0;
  m_frames = frames;
  m_lengthKnown = true;
  return true;
}

uint64_t SoundFileReader::Read(uint64_t first, uint64_t count, uint8_t* dst) {
  if (first != m_position) {
    const bool seeks = !m_bytes->Pipe() && sf_seek(File(m_file), static_cast<sf_count_t>(first),
                                                   SEEK_SET) == static_cast<sf_count_t>(first);
    if (seeks) {
      m_position = first;
    } else if (first > m_position) {
      std::vector<uint8_t> skipped(kScratchFrames * m_channels * 8);
      while (m_position < first) {
        const uint64_t step = std::min(kScratchFrames, first - m_position);
        if (Decode(step, skipped.data()) != step) return 0;
      }
    } else {
      return 0;
    }
  }
  return Decode(count, dst);
}

int SoundFileReader::ReadError() const {
  return m_bytes->readError != 0 ? m_bytes->readError : m_bytes->reader.ReadError();
}

uint64_t SoundFileReader::Decode(uint64_t count, uint8_t* dst) {
  SNDFILE* file = File(m_file);
  const Held held = HeldAs();
  uint64_t done = 0;
  const auto frames = static_cast<sf_count_t>(count);
  switch (held) {
    case Held::kInt16:
      done = static_cast<uint64_t>(sf_readf_short(file, reinterpret_cast<short*>(dst), frames));
      break;
    case Held::kInt32:
      done = static_cast<uint64_t>(sf_readf_int(file, reinterpret_cast<int*>(dst), frames));
      break;
    case Held::kFloat32:
      done = static_cast<uint64_t>(sf_readf_float(file, reinterpret_cast<float*>(dst), frames));
      break;
    case Held::kFloat64:
      done = static_cast<uint64_t>(sf_readf_double(file, reinterpret_cast<double*>(dst), frames));
      break;
    case Held::kUnsigned8:
    case Held::kInt24: {
      // Decoded as the 32-bit integers libsndfile scales every width to, then narrowed.
      m_scratch.resize(kScratchFrames * m_channels);
      const size_t sampleBytes = held == Held::kUnsigned8 ? 1 : 3;
      while (done < count) {
        const auto step = static_cast<sf_count_t>(std::min(kScratchFrames, count - done));
        const sf_count_t got = sf_readf_int(file, m_scratch.data(), step);
        if (got <= 0) break;
        uint8_t* at = dst + done * m_channels * sampleBytes;
        for (sf_count_t i = 0; i < got * m_channels; ++i) {
          const int32_t value = m_scratch[i];
          if (held == Held::kUnsigned8) {
            *at++ = static_cast<uint8_t>((value >> 24) + 128);
          } else {
            *at++ = static_cast<uint8_t>(value >> 8);
            *at++ = static_cast<uint8_t>(value >> 16);
            *at++ = static_cast<uint8_t>(value >> 24);
          }
        }
        done += static_cast<uint64_t>(got);
        if (got < step) break;
      }
      break;
    }
  }
  m_position += done;
  return done;
}

SoundTags FileTags(RiffReader& bytes) {
  if (bytes.Streaming()) return {};
  SoundFileReader reader(bytes);
  return reader.Open() ? reader.Tags() : SoundTags{};
}
