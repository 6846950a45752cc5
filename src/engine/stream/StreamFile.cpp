// A WAV file as a stream's source, and a target as its sink.
#include "stream/StreamFile.h"

#include <algorithm>

#include "audio/FullScaleCount.h"
#include "audio/ResultPreparation.h"
#include "audio/RiffReader.h"
#include "audio/WaveBuffer.h"
#include "audio/WaveLayout.h"

namespace {

// The samples of a file, read where its layout says, a window at a time.
class FileSource : public StreamSource {
 public:
  FileSource(RiffReader& reader, const WaveLayout& layout) : m_reader(reader), m_layout(layout) {}
  uint64_t Read(uint32_t first, uint32_t count, uint8_t* dst) override {
    const uint64_t arrived = ReadFrames(m_reader, m_layout, first, count, dst);
    if (m_layout.kind == SampleKind::kFloat) CountNewFrames(first, arrived, dst);
    return arrived;
  }
  std::optional<uint32_t> OffsetInPage(uint32_t frame) const override {
    if (m_layout.coding != FileCoding::kLinear) return std::nullopt;
    return static_cast<uint32_t>((m_layout.dataOffset + uint64_t{frame} * m_layout.fileFrameBytes) %
                                 kPageBytes);
  }
  uint64_t BeyondFullScale() const { return m_beyondFullScale; }

 private:
  // Windows overlap by the effect's reach and follow one another, so each frame is counted
  // once: from the first frame no window has held yet.
  void CountNewFrames(uint64_t first, uint64_t frames, const uint8_t* dst) {
    const uint64_t from = std::max(first, m_countedFrames);
    if (first + frames <= from) return;
    const WaveFormat& format = m_layout.format;
    m_beyondFullScale +=
        CountBeyondFullScale(dst + (from - first) * format.blockAlign,
                             (first + frames - from) * format.channels, format.bitsPerSample);
    m_countedFrames = first + frames;
  }

  RiffReader& m_reader;
  const WaveLayout& m_layout;
  uint64_t m_countedFrames = 0;
  uint64_t m_beyondFullScale = 0;
};

}  // namespace

bool TargetSink::Opened() {
  if (!m_opened) {
    if (m_fd >= 0) {
      m_writer.OpenDescriptor(m_fd);
    } else if (!m_writer.Open(m_path)) {
      return false;
    }
    m_opened = true;
  }
  return true;
}

bool TargetSink::Write(const uint8_t* bytes, size_t size) {
  return Opened() && m_writer.Write(bytes, size);
}

bool TargetSink::Commit() { return Opened() && m_writer.Commit(); }

FileStreamOutcome RenderFileStream(const EffectDescriptor& effect, const ParameterValues& values,
                                   const std::string& inputPath, StreamSink& sink,
                                   RenderContext& context, uint32_t windowFrames) {
  FileStreamOutcome outcome;
  RiffReader reader;
  if (!reader.Open(inputPath)) {
    outcome.loaded = {.status = LoadStatus::CannotOpen, .systemError = reader.OpenError()};
    return outcome;
  }
  WaveLayout layout;
  outcome.loaded = ReadRenderableLayout(reader, layout);
  if (!outcome.loaded.Loaded()) return outcome;
  CWaveBuffer source;
  source.FormatAs(layout);
  outcome.kind = source.Kind();
  FileSource in(reader, layout);
  outcome.stream = RenderStream(effect, values, source, static_cast<uint32_t>(layout.FrameCount()),
                                in, sink, context, windowFrames);
  outcome.beyondFullScale = in.BeyondFullScale();
  return outcome;
}
