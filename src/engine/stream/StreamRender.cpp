// The window loop of a stream and the thread that writes its result windows.
#include "stream/StreamRender.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "audio/Reporter.h"
#include "audio/ResultPreparation.h"
#include "audio/WaveBuffer.h"
#include "audio/WaveHeader.h"
#include "audio/WrapRecord.h"
#include "effects/RenderStep.h"
#include "messages/ResultMessages.h"
#include "render/ProgressCounter.h"

namespace {

// About 4 MiB of result a window: large enough that the per-window costs (waking the render
// threads, a write, a read) vanish beside the frames', small enough that the two result windows
// and the source window stay far below the memory a stream may take.
constexpr uint32_t kWindowBytes = 4u << 20;

// Runs jobs on a thread of its own, one at a time, in the order handed over; on the caller's
// thread where no thread can be started (under a tight memory limit).
class Worker {
 public:
  Worker() {
    try {
      m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
    }
  }
  ~Worker() {
    if (!m_thread.joinable()) return;
    {
      std::unique_lock<std::mutex> lock(m_lock);
      m_changed.wait(lock, [this] { return !m_job; });
      m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
  }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Hands job over once the job before has run.
  void Start(std::function<void()> job) {
    if (!m_thread.joinable()) return job();
    std::unique_lock<std::mutex> lock(m_lock);
    m_changed.wait(lock, [this] { return !m_job; });
    m_job = std::move(job);
    m_changed.notify_all();
  }

  // Waits until every job handed over has run.
  void Wait() {
    if (!m_thread.joinable()) return;
    std::unique_lock<std::mutex> lock(m_lock);
    m_changed.wait(lock, [this] { return !m_job; });
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
      m_changed.wait(lock, [this] { return m_job || m_stopping; });
      if (!m_job) return;
      lock.unlock();
      m_job();
      lock.lock();
      m_job = nullptr;
      m_changed.notify_all();
    }
  }

  std::mutex m_lock;
  std::condition_variable m_changed;
  // The job handed over, until it has run.
  std::function<void()> m_job;
  bool m_stopping = false;
  std::thread m_thread;
};

// The source frames each window of the result reads, in two waves that take turns: one is
// filled while the render reads the other, the frames the two windows share copied across
// instead of being read again.
class SourceWindows {
 public:
  enum class Held { Yes, OutOfMemory, Cut };

  SourceWindows(CWaveBuffer& source, CWaveBuffer& spare, uint32_t frames, StreamSource& in,
                const RenderReach& reach)
      : m_waves{&source, &spare}, m_frames(frames), m_in(in), m_reach(reach) {}

  // The source's frames: its length once Ended, a bound before.
  uint32_t Frames() const { return m_frames; }
  // Whether the source of unknown length has been read to its end.
  bool Ended() const { return m_ended; }

  // Holds in Wave(k) the frames that result frames [first, last) of window k read.
  Held Hold(uint64_t k, uint32_t first, uint32_t last) {
    CWaveBuffer& into = Wave(k);
    const CWaveBuffer& before = Wave(k + 1);
    const Range held = m_ranges[(k + 1) % 2];
    uint32_t low = std::min<uint64_t>(m_frames, first - std::min(first, m_reach.before));
    const auto high =
        static_cast<uint32_t>(std::clamp<uint64_t>(uint64_t{last} + m_reach.after, low, m_frames));
    const size_t frameBytes = into.Format().blockAlign;
    const auto keptFrom = [&](uint32_t from) {
      return held.held && held.first <= from && from < held.end && held.end <= high
                 ? held.end - from
                 : 0;
    };
    // A copy whose target lies a few bytes past its source within a page runs several times
    // slower, each load waiting on a store that seems to alias it; a window read so starts a
    // few frames earlier, which it may hold as well. Moving it may move the block, so twice.
    for (int tries = 0;; ++tries) {
      if (!into.HoldWindow(low, high - low, m_frames)) return Held::OutOfMemory;
      const uint32_t earlier = FramesToShift(into, low + keptFrom(low), keptFrom(low));
      if (tries == 2 || earlier == 0 || earlier > low) break;
      low -= earlier;
    }
    m_ranges[k % 2] = {true, low, high};
    const uint32_t kept = keptFrom(low);
    if (kept != 0) {
      std::memcpy(into.Data(), before.Data() + size_t{low - held.first} * frameBytes,
                  size_t{kept} * frameBytes);
    }
    const uint32_t wanted = high - low - kept;
    const uint64_t arrived = m_in.Read(low + kept, wanted, into.Data() + size_t{kept} * frameBytes);
    if (m_in.LengthKnown()) return arrived == wanted ? Held::Yes : Held::Cut;
    if (arrived != wanted) {
      if (m_in.ReadError() != 0) return Held::Cut;
      // The end: the frames from here on read as silence, as past the end of any source.
      m_frames = low + kept + static_cast<uint32_t>(arrived);
      m_ranges[k % 2].end = m_frames;
      if (!into.HoldWindow(low, m_frames - low, m_frames)) return Held::OutOfMemory;
    }
    m_ended = m_ended || arrived != wanted || high == m_frames;
    return Held::Yes;
  }

  CWaveBuffer& Wave(uint64_t k) { return *m_waves[k % 2]; }

 private:
  // How many frames earlier the window must start for frame `from` of the file to be read to
  // at least kSlowCopyBytes past its place in a page, or to the same place; 0 if it is.
  uint32_t FramesToShift(const CWaveBuffer& into, uint32_t from, uint32_t kept) const {
    const std::optional<uint32_t> source = m_in.OffsetInPage(from);
    if (!source) return 0;
    const size_t frameBytes = into.Format().blockAlign;
    const auto target = reinterpret_cast<uintptr_t>(into.Data() + size_t{kept} * frameBytes);
    const auto ahead = static_cast<uint32_t>((target - *source) % kPageBytes);
    if (ahead == 0 || ahead >= kSlowCopyBytes) return 0;
    return static_cast<uint32_t>((kSlowCopyBytes - ahead + frameBytes - 1) / frameBytes);
  }

  // Targets up to this far past their source within a page copy slowly.
  static constexpr uint32_t kSlowCopyBytes = 32;

  struct Range {
    bool held = false;
    uint32_t first = 0;
    uint32_t end = 0;
  };

  CWaveBuffer* m_waves[2];
  Range m_ranges[2];
  uint32_t m_frames;
  bool m_ended = false;
  StreamSource& m_in;
  RenderReach m_reach;
};

// The header of a stream of unknown length: its RIFF and data sizes 0xFFFFFFFF, which readers
// take as "up to the end".
std::vector<uint8_t> PlaceholderHeader(std::vector<uint8_t> header) {
  constexpr uint8_t kUnknown[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  std::memcpy(header.data() + 4, kUnknown, sizeof kUnknown);
  std::memcpy(header.data() + header.size() - 4, kUnknown, sizeof kUnknown);
  return header;
}

}  // namespace

uint32_t DefaultWindowFrames(const CWaveBuffer& result) {
  return std::max<uint32_t>(1, kWindowBytes / std::max<uint32_t>(1, result.Format().blockAlign));
}

StreamOutcome RenderStream(const EffectDescriptor& effect, const ParameterValues& values,
                           CWaveBuffer& source, uint32_t sourceFrames, StreamSource& in,
                           StreamSink& sink, RenderContext& context, uint32_t windowFrames) {
  const bool lengthKnown = in.LengthKnown();
  const RenderReach reach = effect.reach(values, source.SampleRate(), sourceFrames);
  // Two result windows: one renders while the writer writes the other.
  CWaveBuffer results[2];
  for (CWaveBuffer& result : results) FormatResultFor(source, result);
  const auto headerFor = [&](uint64_t resultFrames) {
    return SavedWaveHeader(results[0].Format(), results[0].Kind(), results[0].ChannelMask(),
                           resultFrames * results[0].Format().blockAlign);
  };
  if (lengthKnown && reach.resultFrames > UINT32_MAX) {
    return {.status = StreamStatus::WriteFailed, .systemError = EFBIG};
  }
  // Until a source of unknown length ends, its bound's; it only shrinks.
  auto frames = static_cast<uint32_t>(std::min<uint64_t>(reach.resultFrames, UINT32_MAX));
  if (windowFrames == 0) windowFrames = DefaultWindowFrames(results[0]);
  const auto windowCount = [&]() -> std::optional<uint64_t> {
    if (!lengthKnown) return std::nullopt;
    return (uint64_t{frames} + windowFrames - 1) / windowFrames;
  };

  // A second source wave of the same format, read while the render reads the first.
  CWaveBuffer spare;
  spare.SetFormat(source.Channels(), source.SampleRate(), source.BitsPerSample(), source.Kind());
  if (source.IsExtensible()) spare.MakeExtensible(source.ChannelMask());
  SourceWindows sourceWindows(source, spare, sourceFrames, in, reach);
  std::unique_ptr<StreamState> state;
  RenderContext windowContext{context.reporter, nullptr, &state};
  WrapRecord windowWraps;
  std::atomic<bool> writeFailed{false};
  std::atomic<int> writeError{0};
  StreamOutcome outcome;
  std::vector<uint8_t> header;
  bool headerLast = false;
  const auto windowFirst = [&](uint64_t k) {
    return static_cast<uint32_t>(std::min<uint64_t>(frames, k * windowFrames));
  };
  const auto windowEnd = [&](uint64_t k) {
    return static_cast<uint32_t>(std::min<uint64_t>(frames, (k + 1) * windowFrames));
  };
  const auto outOfMemory = [&] {
    context.reporter.Report(ResultOutOfMemoryText());
    return StreamOutcome{.status = StreamStatus::OutOfMemory};
  };
  SourceWindows::Held held = SourceWindows::Held::Yes;
  // The reader fills the next source window and the writer writes the last result window
  // while the render threads work on this one; both end before anything they use.
  Worker reader;
  Worker writer;
  const auto showProgress = [&](uint64_t windowsDone, uint64_t framesDone) {
    if (context.progress == nullptr) return;
    context.progress->SetText(ProgressCounter(windowsDone, windowCount()));
    StreamPosition position;
    position.doneFrames = framesDone;
    position.sampleRate = source.SampleRate();
    if (lengthKnown) {
      position.resultFrames = frames;
      position.sourceFrames = sourceFrames;
    }
    context.progress->SetPosition(position);
  };
  showProgress(0, 0);
  held = sourceWindows.Hold(0, windowFirst(0), windowEnd(0));
  // Every stream renders its first window, empty or not, so that a source the effect refuses
  // is refused and an empty result still gets its header.
  for (uint64_t k = 0; (k == 0 || uint64_t{k} * windowFrames < frames) && !writeFailed; ++k) {
    reader.Wait();
    if (held == SourceWindows::Held::OutOfMemory) return outOfMemory();
    if (held == SourceWindows::Held::Cut) {
      return {.status = StreamStatus::SourceCut, .systemError = in.ReadError()};
    }
    // Read before the next window's reader may change it.
    const bool ended = lengthKnown || sourceWindows.Ended();
    if (!lengthKnown && ended) {
      if (sourceWindows.Frames() > MaxSourceFrames(source.Format())) {
        return {.status = StreamStatus::TooLong, .sourceFrames = sourceWindows.Frames()};
      }
      frames = static_cast<uint32_t>(
          effect.reach(values, source.SampleRate(), sourceWindows.Frames()).resultFrames);
    }
    if (uint64_t{k + 1} * windowFrames < frames) {
      const uint32_t first = windowFirst(k + 1);
      const uint32_t last = windowEnd(k + 1);
      reader.Start([&, k, first, last] { held = sourceWindows.Hold(k + 1, first, last); });
    }
    // Window k - 2 wrote from this wave, and its write had run before window k - 1's was
    // handed over.
    CWaveBuffer& result = results[k % 2];
    if (!result.HoldWindow(windowFirst(k), windowEnd(k) - windowFirst(k), frames)) {
      return outOfMemory();
    }
    if (!RunRenderStep(effect, sourceWindows.Wave(k), result, windowWraps, values, windowContext)) {
      return {.status = StreamStatus::Declined};
    }
    outcome.wrapped += windowWraps.Total();
    // Only a render that has gone well once writes anything, so a refusal leaves a pipe empty.
    if (k == 0) {
      if (ended) {
        header = headerFor(frames);
      } else {
        headerLast = sink.CanRewrite();
        header = headerLast ? headerFor(0) : PlaceholderHeader(headerFor(0));
      }
      if (!sink.Write(header.data(), header.size())) {
        return {.status = StreamStatus::WriteFailed, .systemError = errno};
      }
    }
    writer.Start([&sink, &result, &writeFailed, &writeError] {
      if (writeFailed) return;
      if (!sink.Write(result.Data(), result.ByteLength())) {
        writeError = errno;
        writeFailed = true;
      }
    });
    showProgress(k + 1, windowEnd(k));
  }
  reader.Wait();
  writer.Wait();
  if (context.progress != nullptr) context.progress->SetText("");
  outcome.sourceFrames = sourceWindows.Frames();
  if (!writeFailed && headerLast) {
    // A result that passed what a RIFF file holds cannot become RF64 behind its samples; its
    // header keeps the sizes of unknown length.
    const std::vector<uint8_t> final = headerFor(frames);
    const std::vector<uint8_t> written =
        final.size() == header.size() ? final : PlaceholderHeader(header);
    if (!sink.Rewrite(0, written.data(), written.size())) {
      writeError = errno;
      writeFailed = true;
    }
  }
  if (writeFailed) outcome = {.status = StreamStatus::WriteFailed, .systemError = writeError};
  return outcome;
}
