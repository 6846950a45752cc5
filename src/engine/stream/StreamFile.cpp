// A WAV file as a stream's source, and a target as its sink.
#include "stream/StreamFile.h"

#include "audio/ResultPreparation.h"
#include "audio/RiffReader.h"
#include "audio/WaveBuffer.h"
#include "audio/WaveLayout.h"

namespace {

// The samples of a file, read where its layout says, a window at a time.
class FileSource : public StreamSource {
 public:
  // Keeps references only, so the reader and the layout must outlive this source.
  FileSource(RiffReader& reader, const WaveLayout& layout) : m_reader(reader), m_layout(layout) {}
  uint64_t Read(uint32_t first, uint32_t count, uint8_t* dst) override {
    return ReadFrames(m_reader, m_layout, first, count, dst);
  }
  std::optional<uint32_t> OffsetInPage(uint32_t frame) const override {
    // Without an offset, the window loop leaves the window's start where it is.
    if (m_layout.coding != FileCoding::kLinear) return std::nullopt;
    // The product is taken in 64 bits: with 4-byte frames, frame 1073741824 lies 4 GiB into the
    // samples, which 32 bits would wrap to 0.
    return static_cast<uint32_t>((m_layout.dataOffset + uint64_t{frame} * m_layout.fileFrameBytes) %
                                 kPageBytes);
  }

 private:
  RiffReader& m_reader;
  const WaveLayout& m_layout;
};

}  // namespace

bool TargetSink::Opened() {
  if (!m_opened) {
    // A descriptor takes precedence over the path. After a failed open m_opened stays false, so
    // the next call tries again.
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
  // RenderStream writes the header before its writer thread gets the first window, so calls never
  // overlap and m_opened needs no lock.
  return Opened() && m_writer.Write(bytes, size);
}

// Opens the target even when nothing was written, so a call after a declined render would open it
// after all.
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
  // Must precede RenderStream, which takes the format of the results and of its second source wave
  // from this one.
  source.FormatAs(layout);
  outcome.kind = source.Kind();
  FileSource in(reader, layout);
  outcome.stream = RenderStream(effect, values, source, static_cast<uint32_t>(layout.FrameCount()),
                                in, sink, context, windowFrames);
  return outcome;
}
