// A WAV file, pipe or device as a stream's source, and a target as its sink.
#include "stream/StreamFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "audio/FullScaleCount.h"
#include "audio/Reporter.h"
#include "audio/ResultPreparation.h"
#include "audio/RiffReader.h"
#include "audio/WaveBuffer.h"
#include "audio/WaveFile.h"
#include "audio/WaveLayout.h"
#include "messages/ResultMessages.h"
#include "stream/MemoryBudget.h"

namespace {

// The samples of a file, read where its layout says, a window at a time; a pipe's read forward
// only. Every frame a stream reads from a file or a pipe passes through Read.
class FileSource : public StreamSource {
 public:
  // Keeps references to reader and layout, so both must outlive the source; the tally lives here
  // too, which makes one FileSource good for one render.
  FileSource(RiffReader& reader, const WaveLayout& layout, bool lengthKnown)
      : m_reader(reader), m_layout(layout), m_lengthKnown(lengthKnown) {}
  uint64_t Read(uint32_t first, uint32_t count, uint8_t* dst) override {
    const uint64_t arrived = ReadFrames(m_reader, m_layout, first, count, dst);
    // Windows can overlap, and SourceWindows::Hold reads shared frames again when it cannot copy
    // them across, so the tally is told where each read starts and not just how many frames came.
    if (m_layout.kind == SampleKind::kFloat) {
      m_tally.CountNewFrames(first, arrived, dst, m_layout.format.channels,
                             m_layout.format.bitsPerSample);
    }
    return arrived;
  }
  // Gives nothing for a coding other than linear or for a streamed source, and SourceWindows then
  // leaves its window where it is.
  std::optional<uint32_t> OffsetInPage(uint32_t frame) const override {
    if (m_layout.coding != FileCoding::kLinear || m_reader.Streaming()) return std::nullopt;
    // With samples starting at byte 44 and 4 bytes a frame, frame 2000 lies at byte 8044, which is
    // 3948 into its page. The product is taken in 64 bits, as it can pass 32 bits in a long file.
    return static_cast<uint32_t>((m_layout.dataOffset + uint64_t{frame} * m_layout.fileFrameBytes) %
                                 kPageBytes);
  }
  bool LengthKnown() const override { return m_lengthKnown; }
  int ReadError() const override { return m_reader.ReadError(); }
  uint64_t BeyondFullScale() const { return m_tally.Count(); }

 private:
  RiffReader& m_reader;
  const WaveLayout& m_layout;
  bool m_lengthKnown;
  FullScaleTally m_tally;
};

// A source read whole into memory.
class HeldSource : public StreamSource {
 public:
  // Borrows the bytes: the block must stay allocated until the render has returned.
  HeldSource(const uint8_t* bytes, uint16_t frameBytes)
      : m_bytes(bytes), m_frameBytes(frameBytes) {}
  // Answers count without checking it against what is held, so the caller must stay within the
  // frames it passed to RenderStream as the source's length.
  uint64_t Read(uint32_t first, uint32_t count, uint8_t* dst) override {
    // A window of no frames may have no bytes to copy into.
    if (count != 0) {
      std::memcpy(dst, m_bytes + uint64_t{first} * m_frameBytes, uint64_t{count} * m_frameBytes);
    }
    return count;
  }

 private:
  const uint8_t* m_bytes;
  uint16_t m_frameBytes;
};

// What the render itself takes beside a source held whole: its windows and threads.
constexpr uint64_t kRenderReserve = uint64_t{64} << 20;
// A source held whole grows by this much at a time, once it is this long.
constexpr uint64_t kHoldingStep = uint64_t{64} << 20;
constexpr uint64_t kFirstHoldingFrames = 4096;

// The held block comes from realloc, so it must go back through free and not delete.
struct FreeBlock {
  void operator()(uint8_t* p) const { std::free(p); }
};

}  // namespace

// Each public method goes through here, so whichever is called first opens the target. A failed
// open is not remembered: the next call tries again.
bool TargetSink::Opened() {
  if (!m_opened) {
    if (m_fd >= 0) {
      m_writer.OpenDescriptor(m_fd);
      // Taken before anything is written, since a descriptor may already stand past its start. A
      // pipe cannot seek, and the -1 it answers becomes 0.
      const off_t at = lseek(m_fd, 0, SEEK_CUR);
      m_start = at > 0 ? static_cast<uint64_t>(at) : 0;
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

// RenderStream asks this before its first Write when the source's end is not yet known, so the
// target may be opened here. If that fails the answer is false, and the Write that follows meets
// the failure itself.
bool TargetSink::CanRewrite() { return Opened() && m_writer.CanRewrite(); }

bool TargetSink::Rewrite(uint64_t offset, const uint8_t* bytes, size_t size) {
  // Offsets count from the stream's first byte: for a descriptor that stood at 100, offset 0
  // rewrites byte 100.
  return Opened() && m_writer.Rewrite(m_start + offset, bytes, size);
}

// Opens the target even if nothing was written to it.
bool TargetSink::Commit() { return Opened() && m_writer.Commit(); }

LoadResult OpenStreamInput(const std::string& path, RiffReader& reader) {
  if (reader.Open(path)) return {.status = LoadStatus::Loaded};
  if (reader.OpenError() != 0) {
    return {.status = LoadStatus::CannotOpen, .systemError = reader.OpenError()};
  }
  // Without O_NONBLOCK, opening a FIFO that has no writer would block before its kind is known.
  const int probe = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat info {};
  if (probe < 0 || fstat(probe, &info) != 0) {
    // Saved first, as close may change errno.
    const int error = errno;
    if (probe >= 0) ::close(probe);
    return {.status = LoadStatus::CannotOpen, .systemError = error};
  }
  if (S_ISFIFO(info.st_mode)) {
    // Opened again to wait for a writer, as a reader of a named pipe does; an unnamed pipe
    // opens at once.
    ::close(probe);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {.status = LoadStatus::CannotOpen, .systemError = errno};
    reader.OpenStream(fd);
    return {.status = LoadStatus::Loaded};
  }
  if (S_ISCHR(info.st_mode)) {
    // The probe itself becomes the stream here, so its reads must wait for data again instead of
    // failing with EAGAIN.
    fcntl(probe, F_SETFL, fcntl(probe, F_GETFL) & ~O_NONBLOCK);
    reader.OpenStream(probe);
    return {.status = LoadStatus::Loaded};
  }
  ::close(probe);
  // Anything else, such as a directory, is refused with no system error to name.
  return {.status = LoadStatus::CannotOpen};
}

LoadResult OpenStreamDescriptor(int fd, RiffReader& reader) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return {.status = LoadStatus::CannotOpen, .systemError = errno};
  // Opening a regular file anew through /proc gives it a file offset of its own, so the caller's
  // is not moved.
  if (S_ISREG(info.st_mode)) return OpenStreamInput("/proc/self/fd/" + std::to_string(fd), reader);
  // The duplicate leaves the caller's descriptor open, but the two share one file offset.
  const int own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (own < 0) return {.status = LoadStatus::CannotOpen, .systemError = errno};
  reader.OpenStream(own);
  return {.status = LoadStatus::Loaded};
}

FileStreamOutcome RenderFileStream(const EffectDescriptor& effect, const ParameterValues& values,
                                   const std::string& inputPath, StreamSink& sink,
                                   RenderContext& context, uint32_t windowFrames) {
  RiffReader reader;
  const LoadResult opened = OpenStreamInput(inputPath, reader);
  if (!opened.Loaded()) {
    FileStreamOutcome outcome;
    outcome.loaded = opened;
    return outcome;
  }
  return RenderReaderStream(effect, values, reader, sink, context, windowFrames);
}

FileStreamOutcome RenderReaderStream(const EffectDescriptor& effect, const ParameterValues& values,
                                     RiffReader& reader, StreamSink& sink, RenderContext& context,
                                     uint32_t windowFrames) {
  FileStreamOutcome outcome;
  WaveLayout layout;
  outcome.loaded = ReadRenderableLayout(reader, layout);
  // A pipe's size is known only where it ended within the headers.
  const bool lengthKnown = reader.FileSize() != UINT64_MAX;
  // The length in a pipe's header is only a claim; the frames that arrive decide, through
  // StreamStatus::TooLong below.
  if (!lengthKnown && outcome.loaded.status == LoadStatus::TooLong) {
    outcome.loaded = {.status = LoadStatus::Loaded};
  }
  if (!outcome.loaded.Loaded()) {
    // A failed read can look like a malformed header, so the system's error replaces that refusal.
    if (reader.ReadError() != 0) {
      outcome.loaded = {.status = LoadStatus::CannotOpen, .systemError = reader.ReadError()};
    }
    outcome.headerTooLong = reader.HeaderTooLong() && outcome.loaded.status != LoadStatus::NoData;
    return outcome;
  }
  if (reader.Streaming()) reader.ReadOnlyForward(layout.fileFrameBytes);
  CWaveBuffer source;
  FormatWaveAs(source, layout);
  outcome.kind = source.Kind();
  // A bound one past the longest source, so that a longer pipe is seen to be so.
  const auto bound = static_cast<uint32_t>(
      std::min<uint64_t>(layout.FrameCount(), MaxSourceFrames(layout.format) + 1));
  FileSource in(reader, layout, lengthKnown);
  outcome.stream = RenderFromSource(effect, values, source, bound, in, sink, context, windowFrames);
  outcome.beyondFullScale = in.BeyondFullScale();
  if (outcome.stream.status == StreamStatus::TooLong) {
    outcome.loaded = {.status = LoadStatus::TooLong,
                      .format = layout.format,
                      .frames = outcome.stream.sourceFrames,
                      .maxFrames = MaxSourceFrames(layout.format)};
    return outcome;
  }
  // A pipe that declares 48000 frames and ends after 30000 sets this, unless its declared size was
  // a placeholder.
  outcome.loaded.endedBeforeDeclaredSize =
      outcome.loaded.endedBeforeDeclaredSize ||
      (!lengthKnown && outcome.stream.status == StreamStatus::Rendered &&
       outcome.stream.sourceFrames < layout.FrameCount() && !layout.sizeIsPlaceholder);
  return outcome;
}

StreamOutcome RenderFromSource(const EffectDescriptor& effect, const ParameterValues& values,
                               CWaveBuffer& source, uint32_t bound, StreamSource& in,
                               StreamSink& sink, RenderContext& context, uint32_t windowFrames) {
  // For a pipe, bound stands in for the length; only needsLength is used from this answer, and
  // RenderStream asks for the reach again.
  const RenderReach reach = effect.reach(values, source.SampleRate(), bound);
  if (in.LengthKnown() || !reach.needsLength) {
    return RenderStream(effect, values, source, bound, in, sink, context, windowFrames);
  }
  return RenderHeldWhole(effect, values, source, bound, in, sink, context, windowFrames);
}

StreamOutcome RenderHeldWhole(const EffectDescriptor& effect, const ParameterValues& values,
                              CWaveBuffer& source, uint32_t bound, StreamSource& in,
                              StreamSink& sink, RenderContext& context, uint32_t windowFrames) {
  // Read once, before anything is held, so the loop compares it with the whole block's size and
  // not with each growth.
  const uint64_t available = AvailableMemory();
  const uint16_t frameBytes = source.Format().blockAlign;
  const uint64_t stepFrames = std::max<uint64_t>(1, kHoldingStep / frameBytes);
  std::unique_ptr<uint8_t, FreeBlock> held;
  uint64_t frames = 0;
  // Starting from 4096 frames, full reads bring the total to 8192, 16384 and so on, until a growth
  // reaches stepFrames: 16777216 frames at 4 bytes each.
  for (;;) {
    // Doubling up to a step, so that a short pipe takes little.
    const uint64_t wanted = std::min<uint64_t>(
        {std::max<uint64_t>(frames, kFirstHoldingFrames), stepFrames, bound - frames});
    // The size of the whole block, 0 when bound is 0. One byte is requested then, because realloc
    // with size 0 may answer null, which would pass for out of memory.
    const uint64_t bytes = (frames + wanted) * frameBytes;
    // realloc moves a large block by remapping its pages, not by copying them.
    uint8_t* grown =
        bytes + kRenderReserve > available
            ? nullptr
            : static_cast<uint8_t*>(std::realloc(held.get(), std::max<uint64_t>(bytes, 1)));
    // The earlier block still belongs to held, whether realloc failed or was not tried, and is
    // freed on return.
    if (grown == nullptr) {
      context.reporter.Report(ResultOutOfMemoryText());
      return {.status = StreamStatus::OutOfMemory};
    }
    // realloc has already disposed of the old pointer, so it is released first; reset alone would
    // free it a second time.
    held.release();
    held.reset(grown);
    const uint64_t arrived = in.Read(static_cast<uint32_t>(frames), static_cast<uint32_t>(wanted),
                                     grown + frames * frameBytes);
    frames += arrived;
    // A short read means the end or a failure, told apart below. Reaching bound also stops, as
    // RenderReaderStream sets it at most one frame past the longest source.
    if (arrived < wanted || frames == bound) break;
  }
  if (in.ReadError() != 0)
    return {.status = StreamStatus::SourceCut, .systemError = in.ReadError()};
  if (frames > MaxSourceFrames(source.Format())) {
    return {.status = StreamStatus::TooLong, .sourceFrames = static_cast<uint32_t>(frames)};
  }
  // HeldSource keeps the default LengthKnown, true, so RenderStream takes frames as the exact
  // length and not as a bound.
  HeldSource whole(held.get(), frameBytes);
  StreamOutcome outcome = RenderStream(effect, values, source, static_cast<uint32_t>(frames), whole,
                                       sink, context, windowFrames);
  // RenderStream's early returns leave this at 0 when, for instance, the effect declines, so the
  // count is set for every outcome.
  outcome.sourceFrames = static_cast<uint32_t>(frames);
  return outcome;
}
