// Whole sound files of any format in and out.
#include "formats/SoundFileLoad.h"

#include <cerrno>
#include <vector>

#include "audio/FullScaleCount.h"
#include "audio/Reporter.h"
#include "audio/RiffReader.h"
#include "audio/WaveBuffer.h"
#include "audio/WaveFile.h"
#include "audio/WaveHeader.h"
#include "formats/EncodingSink.h"
#include "formats/OutputFormat.h"
#include "formats/SoundFileReader.h"
#include "stream/StreamFile.h"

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
  if (result.Loaded() && !decoder.LengthKnown()) {
    if (!decoder.CountFrames()) return {.status = LoadStatus::BadStructure};
    result = decoder.Describe(decoded);
  }
  if (!result.Loaded()) return result;
  const auto frames = static_cast<uint32_t>(decoder.Frames());
  if (!decoded.ResizeFrames(frames)) {
    return {.status = LoadStatus::OutOfMemory, .format = decoded.Format(), .frames = frames};
  }
  if (decoder.Read(0, frames, decoded.Data()) != frames)
    return {.status = LoadStatus::BadStructure};
  if (decoded.Kind() == SampleKind::kFloat) {
    result.beyondFullScale = CountBeyondFullScale(
        decoded.Data(), uint64_t{frames} * decoded.Channels(), decoded.BitsPerSample());
  }
  wave.ExchangeContent(decoded);
  NoteWaveLoaded(wave, path, result.beyondFullScale);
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
