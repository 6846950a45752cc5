// Encoding a stream's result through libsndfile's virtual I/O onto a target.
#include "formats/EncodingSink.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "audio/SampleCodec.h"
#include "audio/WaveFormat.h"
#include "language/Language.h"
#include "stream/StreamFile.h"

// The target as a file libsndfile writes: appended to, and written again in place where the
// target can be (a regular file), as an encoder does to complete its header at the end.
struct EncodingSink::Output {
  // Held by reference, so the target must outlive the sink: closing the encoder can still write to
  // it.
  TargetSink& target;
  // Where the next byte goes. Seek and Write keep it at or below length, so the target never gets
  // a gap.
  uint64_t position = 0;
  uint64_t length = 0;
  // The errno of the target's last failure, 0 while there is none. libsndfile's callbacks return
  // only a count, so the reason is kept here for Open, Encode and Finish to hand on.
  int error = 0;

  // Refuses with -1 whatever lies outside 0 to length. With length 100, an offset of -58 from the
  // end leads to 42, and only if the target can be rewritten.
  sf_count_t Seek(sf_count_t offset, int whence) {
    const sf_count_t base = whence == SEEK_SET   ? 0
                            : whence == SEEK_CUR ? static_cast<sf_count_t>(position)
                                                 : static_cast<sf_count_t>(length);
    const sf_count_t to = base + offset;
    if (to < 0 || static_cast<uint64_t>(to) > length) return -1;
    // Moving to the very end is allowed on any target, since what follows is a plain append.
    if (static_cast<uint64_t>(to) != length && !target.CanRewrite()) return -1;
    position = static_cast<uint64_t>(to);
    return to;
  }

  // One write may cover old bytes and add new ones. At position 90 of length 100, 30 bytes become
  // 10 rewritten at 90 and 20 appended, and position and length both end at 120.
  sf_count_t Write(const uint8_t* bytes, sf_count_t size) {
    auto left = static_cast<uint64_t>(size);
    if (position < length) {
      const uint64_t again = std::min(left, length - position);
      if (!target.Rewrite(position, bytes, again)) return Failed();
      position += again;
      bytes += again;
      left -= again;
    }
    // Bytes are left only once position has reached length, so appending puts them in the right
    // place.
    if (left != 0 && !target.Write(bytes, left)) return Failed();
    position += left;
    length = std::max(length, position);
    return size;
  }

  // Must run straight after the failing call, before anything else changes errno. The count of 0
  // tells libsndfile that the write fell short.
  sf_count_t Failed() {
    error = errno;
    return 0;
  }
};

namespace {

EncodingSink::Output& OutputOf(void* output) { return *static_cast<EncodingSink::Output*>(output); }
sf_count_t LengthOf(void* output) { return static_cast<sf_count_t>(OutputOf(output).length); }
sf_count_t SeekIn(sf_count_t offset, int whence, void* output) {
  return OutputOf(output).Seek(offset, whence);
}
sf_count_t ReadNothing(void*, sf_count_t, void*) { return 0; }
sf_count_t WriteTo(const void* bytes, sf_count_t size, void* output) {
  return OutputOf(output).Write(static_cast<const uint8_t*>(bytes), size);
}
sf_count_t PositionIn(void* output) { return static_cast<sf_count_t>(OutputOf(output).position); }

SNDFILE* File(void* file) { return static_cast<SNDFILE*>(file); }

uint16_t Little16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }
// Each byte is widened before its shift: a top byte of 128 or more shifted by 24 as an int would
// run into the sign.
uint32_t Little32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
         static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

// The libsndfile format of a result of this width and kind. FLAC holds no float and no 32
// bits: wider integer results are exact in 24 bits, float ones take the 24-bit scale.
int EncodedFormat(OutputFormat format, uint16_t bits, bool isFloat) {
  // 32 bits also fall to the 24-bit width here; AIFF, which can hold them, chooses its own below.
  const int width = bits == 8 ? SF_FORMAT_PCM_S8 : bits == 16 ? SF_FORMAT_PCM_16 : SF_FORMAT_PCM_24;
  switch (format) {
    case OutputFormat::kFlac:
      return SF_FORMAT_FLAC | width;
    case OutputFormat::kOgg:
      return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    case OutputFormat::kOpus:
      return SF_FORMAT_OGG | SF_FORMAT_OPUS;
    case OutputFormat::kAiff:
      if (isFloat) return SF_FORMAT_AIFF | SF_FORMAT_FLOAT;
      return SF_FORMAT_AIFF | (bits == 32 ? SF_FORMAT_PCM_32 : width);
    case OutputFormat::kWav:
      break;
  }
  // No libsndfile format is 0, so opening with it fails and Open reports the refusal.
  return 0;
}

constexpr size_t kScratchSamples = 16384;

// The rates an Opus stream is coded at; libsndfile converts no other.
bool OpusTakesRate(int rate) {
  for (const int taken : {8000, 12000, 16000, 24000, 48000}) {
    if (rate == taken) return true;
  }
  return false;
}

std::string OpusRateText() {
  return InProgramLanguage(
      "Opus に書けるのは 8000・12000・16000・24000・48000 Hz の結果だけです。先に sox IN -r "
      "48000 OUT で変換するか、.ogg か .flac に書いてください",
      "Opus holds only results at 8000, 12000, 16000, 24000 or 48000 Hz: resample the source "
      "first (sox IN -r 48000 OUT) or write .ogg or .flac");
}

}  // namespace

EncodingSink::EncodingSink(TargetSink& target, OutputFormat format, int quality,
                           const SoundTags* tags)
    : m_target(target), m_format(format), m_quality(quality), m_tags(tags) {}

// The encoder is closed first because closing may still write through m_output. After Finish
// m_file is null and is not closed again.
EncodingSink::~EncodingSink() {
  if (m_file != nullptr) sf_close(File(m_file));
  delete m_output;
}

// The first call must bring the whole header and nothing else, as Open passes no samples on; each
// later call brings samples.
bool EncodingSink::Write(const uint8_t* bytes, size_t size) {
  return m_file == nullptr ? Open(bytes, size) : Encode(bytes, size);
}

// Walks the chunks to "fmt ", takes the sample layout Encode relies on, then opens the encoder and
// sets its quality and tags before any sample is written.
bool EncodingSink::Open(const uint8_t* header, size_t size) {
  // The canonical header: its chunks after "RIFF", size and "WAVE", one of them "fmt ".
  for (size_t at = 12; at + 8 + 16 <= size;) {
    const uint32_t chunkSize = Little32(header + at + 4);
    if (std::memcmp(header + at, "fmt ", 4) == 0) {
      const uint8_t* record = header + at + 8;
      uint16_t tag = Little16(record);
      // An extensible record's own tag names no coding; the real one is the first two bytes of the
      // identifier at offset 24.
      if (tag == kWaveFormatExtensible && chunkSize >= kExtensibleSize) tag = Little16(record + 24);
      m_channels = Little16(record + 2);
      m_bits = Little16(record + 14);
      m_float = tag == kWaveFormatFloat;
      SF_INFO info{};
      info.samplerate = static_cast<int>(Little32(record + 4));
      info.channels = m_channels;
      info.format = EncodedFormat(m_format, m_bits, m_float);
      // Made before the encoder, which can write its header while it opens, and kept until the
      // encoder is closed.
      m_output = new Output{.target = m_target};
      SF_VIRTUAL_IO io{LengthOf, SeekIn, ReadNothing, WriteTo, PositionIn};
      m_file = sf_open_virtual(&io, SFM_WRITE, &info, m_output);
      if (m_file == nullptr) {
        // Opus at 44100 Hz, for example, gets the text that says what to do instead of
        // libsndfile's own.
        m_encoderError = m_format == OutputFormat::kOpus && !OpusTakesRate(info.samplerate)
                             ? OpusRateText()
                             : sf_strerror(nullptr);
        errno = m_output->error != 0 ? m_output->error : EINVAL;
        return false;
      }
      if (IsLossy(m_format)) {
        // libsndfile counts quality from 0 to 1, so 5 of 10 becomes 0.5; the cast keeps the
        // division from being a whole-number one.
        double quality = m_quality / static_cast<double>(kHighestQuality);
        sf_command(File(m_file), SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
      }
      // Indexed by field number, so the order must match that of SoundTags' fields.
      static constexpr int kStrings[SoundTags::kFieldCount] = {
          SF_STR_TITLE, SF_STR_ARTIST, SF_STR_ALBUM, SF_STR_COMMENT, SF_STR_DATE};
      for (int field = 0; m_tags != nullptr && field < SoundTags::kFieldCount; ++field) {
        if (!m_tags->fields[field].empty()) {
          // The answer is not checked: a tag the format cannot hold does not fail the result.
          sf_set_string(File(m_file), kStrings[field], m_tags->fields[field].c_str());
        }
      }
      return true;
    }
    at += 8 + chunkSize + (chunkSize & 1u);
  }
  errno = EINVAL;
  return false;
}

// Counts samples over all channels: 12 bytes of 24-bit stereo are 4 samples, or 2 frames. Callers
// pass whole frames, as a remainder would be dropped.
bool EncodingSink::Encode(const uint8_t* bytes, size_t size) {
  SNDFILE* file = File(m_file);
  const size_t sampleBytes = m_bits / 8;
  const size_t samples = size / sampleBytes;
  bool written = true;
  if (m_bits == 16) {
    written = sf_write_short(file, reinterpret_cast<const short*>(bytes),
                             static_cast<sf_count_t>(samples)) == static_cast<sf_count_t>(samples);
  } else if (m_float && m_format != OutputFormat::kFlac) {
    written = sf_write_float(file, reinterpret_cast<const float*>(bytes),
                             static_cast<sf_count_t>(samples)) == static_cast<sf_count_t>(samples);
  } else if (m_bits == 32 && !m_float) {
    written = sf_write_int(file, reinterpret_cast<const int*>(bytes),
                           static_cast<sf_count_t>(samples)) == static_cast<sf_count_t>(samples);
  } else {
    // Into the 32-bit integers libsndfile scales every width from: 8-bit codes around 128,
    // packed 24 bits, and float by the 24-bit scale's rule.
    m_scratch.resize(kScratchSamples);
    for (size_t done = 0; done < samples && written;) {
      // 40000 samples go in steps of 16384, 16384 and 7232. A step must hold whole frames, which
      // 16384 does for one or two channels.
      const size_t step = std::min(kScratchSamples, samples - done);
      for (size_t i = 0; i < step; ++i) {
        const uint8_t* at = bytes + (done + i) * sampleBytes;
        const int32_t value = m_bits == 8    ? (at[0] - 128) << 8
                              : m_bits == 24 ? Int24Codec::Read(at)
                                             : FloatCodec<float>::Read(at);
        // Brings the value to the top of 32 bits. The 8-bit code 255 is 127, then 32512, then
        // 0x7F000000; code 128 stays 0.
        m_scratch[i] = static_cast<int32_t>(static_cast<uint32_t>(value) << (m_bits == 8 ? 16 : 8));
      }
      written = sf_write_int(file, m_scratch.data(), static_cast<sf_count_t>(step)) ==
                static_cast<sf_count_t>(step);
      done += step;
    }
  }
  // The target's own reason, such as a full disk, goes before the general EIO.
  if (!written) errno = m_output->error != 0 ? m_output->error : EIO;
  return written;
}

// Closing is what writes the encoder's last bytes, so a failure may show only here. Without an
// encoder, when no header was taken, there is nothing to finish.
bool EncodingSink::Finish() {
  if (m_file == nullptr) {
    errno = EINVAL;
    return false;
  }
  const int closed = sf_close(File(m_file));
  m_file = nullptr;
  if (m_output->error != 0) {
    errno = m_output->error;
    return false;
  }
  if (closed != 0) {
    // The handle is gone after sf_close, so the text is looked up by number.
    m_encoderError = sf_error_number(closed);
    errno = EIO;
    return false;
  }
  return true;
}
