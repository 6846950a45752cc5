// A decoded source as a stream's source, after our RIFF reader has found no WAV file.
#include "formats/SoundFileStream.h"

#include <algorithm>
#include <string_view>

#include "audio/FullScaleCount.h"
#include "audio/ResultPreparation.h"
#include "audio/RiffReader.h"
#include "audio/WaveBuffer.h"
#include "effects/RenderStep.h"
#include "formats/SoundFileReader.h"
#include "formats/SoundTags.h"

namespace {

class DecodedSource : public StreamSource {
 public:
  DecodedSource(SoundFileReader& reader, const CWaveBuffer& format)
      : m_reader(reader), m_format(format.Format()), m_float(format.Kind() == SampleKind::kFloat) {}
  uint64_t Read(uint32_t first, uint32_t count, uint8_t* dst) override {
    const uint64_t arrived = m_reader.Read(first, count, dst);
    if (m_float) {
      m_tally.CountNewFrames(first, arrived, dst, m_format.channels, m_format.bitsPerSample);
    }
    return arrived;
  }
  bool LengthKnown() const override { return m_reader.LengthKnown(); }
  int ReadError() const override { return m_reader.ReadError(); }
  uint64_t BeyondFullScale() const { return m_tally.Count(); }

 private:
  SoundFileReader& m_reader;
  WaveFormat m_format;
  bool m_float;
  FullScaleTally m_tally;
};

// Our reader's refusals that another reader may still take: the big-endian form, or bytes that
// are no RIFF file at all. A RIFF file, even one cut short or of another form, is ours to refuse.
bool OtherReaderMayTake(const LoadResult& loaded, RiffReader& reader) {
  if (loaded.status == LoadStatus::UnsupportedFormat) {
    return loaded.problem == FormatProblem::BigEndian;
  }
  if (loaded.status != LoadStatus::NotWave) return false;
  char id[5] = {};
  if (reader.ReadAt(0, id, 4) != 4) return true;
  const std::string_view form(id, 4);
  return form != "RIFF" && form != "RF64" && form != "BW64";
}

}  // namespace

FileStreamOutcome RenderSoundStream(const EffectDescriptor& effect, const ParameterValues& values,
                                    RiffReader& reader, StreamSink& sink, RenderContext& context,
                                    SoundTags* tags, uint32_t windowFrames) {
  FileStreamOutcome outcome =
      RenderReaderStream(effect, values, reader, sink, context, windowFrames);
  if (!OtherReaderMayTake(outcome.loaded, reader)) return outcome;
  SoundFileReader decoder(reader);
  if (!decoder.Open() || decoder.IsOwnWave()) {
    if (outcome.loaded.status == LoadStatus::NotWave)
      outcome.loaded.decoderAnswer = decoder.Error();
    return outcome;
  }
  outcome = {};
  CWaveBuffer source;
  outcome.loaded = decoder.Describe(source);
  if (!outcome.loaded.Loaded()) return outcome;
  outcome.kind = source.Kind();
  if (tags != nullptr) *tags = decoder.Tags();
  const RenderReach reach = effect.reach(values, source.SampleRate(), 0);
  DecodedSource in(decoder, source);
  if (!decoder.LengthKnown() && reach.needsLength && decoder.CountFrames()) {
    outcome.loaded = decoder.Describe(source);
    if (!outcome.loaded.Loaded()) return outcome;
  }
  const uint64_t longest = MaxSourceFrames(source.Format());
  // A bound one past the longest source, so that a longer one is seen to be so.
  const auto bound = static_cast<uint32_t>(
      std::min<uint64_t>(decoder.LengthKnown() ? decoder.Frames() : UINT64_MAX, longest + 1));
  outcome.stream = RenderFromSource(effect, values, source, bound, in, sink, context, windowFrames);
  outcome.beyondFullScale = in.BeyondFullScale();
  // Fewer frames than the decoder said the file has, and no read failed: the file is cut
  // short or damaged, not changed while it was read.
  if (outcome.stream.status == StreamStatus::SourceCut && decoder.ReadError() == 0) {
    outcome.loaded = {.status = LoadStatus::BadStructure};
  }
  if (outcome.stream.status == StreamStatus::TooLong) {
    outcome.loaded = {.status = LoadStatus::TooLong,
                      .format = source.Format(),
                      .frames = outcome.stream.sourceFrames,
                      .maxFrames = longest};
  }
  return outcome;
}
