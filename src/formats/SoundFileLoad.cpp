// Whole sound files of any format in and out.
#include "formats/SoundFileLoad.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "audio/FullScaleCount.h"
#include "audio/Reporter.h"
#include "audio/ResultPreparation.h"
#include "audio/RiffReader.h"
#include "audio/WaveBuffer.h"
#include "audio/WaveFile.h"
#include "audio/WaveHeader.h"
#include "formats/EncodingSink.h"
#include "formats/OutputFormat.h"
#include "formats/SoundFileReader.h"
#include "stream/StreamFile.h"

namespace {

// The frames a decoded wave first has room for; it doubles from there as the decoder goes on.
constexpr uint64_t kFirstLoadFrames = uint64_t{1} << 16;

}  // namespace

LoadResult LoadSoundFile(CWaveBuffer& wave, const std::string& path) {
  const LoadResult loaded = LoadWave(wave, path);
  const bool otherMayTake =
      loaded.status == LoadStatus::NotWave || (loaded.status == LoadStatus::UnsupportedFormat &&
                                               loaded.problem == FormatProblem::BigEndian);
  if (!otherMayTake) return loaded;
  RiffReader reader;
  if (!reader.Open(path)) return loaded;
  SoundFileReader decoder(reader);
  if (!decoder.Open() || decoder.IsOwnWave()) {
    LoadResult refused = loaded;
    if (refused.status == LoadStatus::NotWave) refused.decoderAnswer = decoder.Error();
    return refused;
  }
  CWaveBuffer decoded;
  LoadResult result = decoder.Describe(decoded);
  if (!result.Loaded()) return result;
  // The wave grows with what is decoded, never with what a header claims: a small file that
  // declares hours cannot make the program take their memory.
  const uint64_t longest = MaxSourceFrames(decoded.Format());
  uint64_t frames = 0;
  for (uint64_t room = kFirstLoadFrames;; room = std::min(2 * room, longest + 1)) {
    if (!decoded.ResizeFrames(static_cast<uint32_t>(room))) {
      return {.status = LoadStatus::OutOfMemory, .format = decoded.Format(), .frames = room};
    }
    const uint16_t frameBytes = decoded.Format().blockAlign;
    frames += decoder.Read(frames, room - frames, decoded.Data() + frames * frameBytes);
    if (frames < room || room > longest) break;
  }
  if (decoder.ReadError() != 0) {
    return {.status = LoadStatus::CannotOpen, .systemError = decoder.ReadError()};
  }
  if (frames > longest) {
    return {.status = LoadStatus::TooLong,
            .format = decoded.Format(),
            .frames = frames,
            .maxFrames = longest};
  }
  if (frames == 0) return {.status = LoadStatus::NoData};
  // Fewer frames than the decoder said the file has: cut short or damaged, refused as a stream
  // of it is.
  if (decoder.LengthKnown() && frames < decoder.Frames()) {
    return {.status = LoadStatus::BadStructure};
  }
  decoded.ResizeFrames(static_cast<uint32_t>(frames));
  if (decoded.Kind() == SampleKind::kFloat) {
    result.beyondFullScale =
        CountBeyondFullScale(decoded.Data(), frames * decoded.Channels(), decoded.BitsPerSample());
  }
  wave.ExchangeContent(decoded);
  result.formatName = decoder.FormatName();
  return result;
}

bool SaveSoundFile(const CWaveBuffer& wave, const std::string& path, Reporter& reporter) {
  const OutputFormat format = OutputFormatForPath(path);
  if (format == OutputFormat::kWav) return SaveWave(wave, path, reporter);
  TargetSink target(path);
  const std::vector<uint8_t> header =
      SavedWaveHeader(wave.Format(), wave.Kind(), wave.ChannelMask(), wave.ByteLength());
  EncodingSink encoder(target, format, kDefaultQuality, nullptr);
  const bool written = encoder.Write(header.data(), header.size()) &&
                       encoder.Write(wave.Data(), wave.ByteLength()) && encoder.Finish() &&
                       target.Commit();
  if (written) return true;
  if (!encoder.EncoderError().empty()) {
    reporter.Report(CannotWriteText(path) + ": " + encoder.EncoderError());
  } else {
    reporter.ReportWithReason(CannotWriteText(path), errno);
  }
  return false;
}
