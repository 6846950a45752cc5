// The window loop of a stream and the thread that writes its result windows.
#include "stream/StreamRender.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "audio/Reporter.h"
#include "audio/ResultPreparation.h"
#include "audio/WaveBuffer.h"
#include "audio/WaveHeader.h"
#include "effects/RenderStep.h"

namespace {

// About 4 MiB of result a window: large enough that the per-window costs (starting the render
// threads, a write, a read) vanish beside the frames', small enough that the two result windows
// and the source window stay far below the memory a stream may take.
constexpr uint32_t kWindowBytes = 4u << 20;

// Writes result windows on a thread of its own, one at a time, in the order handed over; on
// the caller's thread where no thread can be started (under a tight memory limit).
class WindowWriter {
 public:
  explicit WindowWriter(StreamSink& sink) : m_sink(sink) {
    try {
      m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
    }
  }
  ~WindowWriter() {
    if (!m_thread.joinable()) return;
    {
      const std::lock_guard<std::mutex> lock(m_lock);
      m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
  }
  WindowWriter(const WindowWriter&) = delete;
  WindowWriter& operator=(const WindowWriter&) = delete;

  // Hands window over once the one before is written; false when a write has failed.
  bool Write(const CWaveBuffer& window) {
    if (!m_thread.joinable()) {
      m_failed = m_failed || !m_sink.Write(window.Data(), window.ByteLength());
      if (m_failed && m_error == 0) m_error = errno;
      return !m_failed;
    }
    std::unique_lock<std::mutex> lock(m_lock);
    m_changed.wait(lock, [this] { return m_pending == nullptr; });
    if (m_failed) return false;
    m_pending = &window;
    m_changed.notify_all();
    return true;
  }

  // Waits until every window handed over is written; false, with the write's errno, when one
  // failed.
  bool Finish(int& error) {
    std::unique_lock<std::mutex> lock(m_lock);
    m_changed.wait(lock, [this] { return m_pending == nullptr; });
    error = m_error;
    return !m_failed;
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
      m_changed.wait(lock, [this] { return m_pending != nullptr || m_stopping; });
      if (m_pending == nullptr) return;
      const CWaveBuffer& window = *m_pending;
      const bool failed = m_failed;
      lock.unlock();
      const bool written = failed || m_sink.Write(window.Data(), window.ByteLength());
      const int error = errno;
      lock.lock();
      if (!written) {
        m_failed = true;
        m_error = error;
      }
      m_pending = nullptr;
      m_changed.notify_all();
    }
  }

  StreamSink& m_sink;
  std::mutex m_lock;
  std::condition_variable m_changed;
  // The window being written; null when the thread waits for one.
  const CWaveBuffer* m_pending = nullptr;
  bool m_stopping = false;
  bool m_failed = false;
  int m_error = 0;
  std::thread m_thread;
};

// The source frames a window of the result reads, kept from one window to the next where they
// overlap.
class SourceWindows {
 public:
  SourceWindows(CWaveBuffer& source, uint32_t frames, StreamSource& in, const RenderReach& reach)
      : m_source(source), m_frames(frames), m_in(in), m_reach(reach) {}

  // Holds the frames that result frames [first, last) read; false when memory runs out
  // (outOfMemory) or the source gives fewer frames than it has.
  bool Hold(uint32_t first, uint32_t last, bool& outOfMemory) {
    const uint32_t low = std::min<uint64_t>(m_frames, first - std::min(first, m_reach.before));
    const auto high =
        static_cast<uint32_t>(std::clamp<uint64_t>(uint64_t{last} + m_reach.after, low, m_frames));
    const size_t frameBytes = m_source.Format().blockAlign;
    // The frames this window shares with the one before move to the front instead of being
    // read again.
    uint32_t kept = 0;
    if (m_held && m_first <= low && low < m_end && m_end <= high) {
      kept = m_end - low;
      std::memmove(m_source.Data(), m_source.Data() + size_t{low - m_first} * frameBytes,
                   size_t{kept} * frameBytes);
    }
    outOfMemory = !m_source.HoldWindow(low, high - low, m_frames);
    if (outOfMemory) return false;
    m_held = true;
    m_first = low;
    m_end = high;
    const uint32_t wanted = high - low - kept;
    return m_in.Read(low + kept, wanted, m_source.Data() + size_t{kept} * frameBytes) == wanted;
  }

 private:
  CWaveBuffer& m_source;
  uint32_t m_frames;
  StreamSource& m_in;
  RenderReach m_reach;
  bool m_held = false;
  uint32_t m_first = 0;
  uint32_t m_end = 0;
};

std::string Counter(uint64_t done, uint64_t count) {
  char text[48];
  std::snprintf(text, sizeof text, "[%llu/%llu]", static_cast<unsigned long long>(done),
                static_cast<unsigned long long>(count));
  return text;
}

}  // namespace

uint32_t DefaultWindowFrames(const CWaveBuffer& result) {
  return std::max<uint32_t>(1, kWindowBytes / std::max<uint32_t>(1, result.Format().blockAlign));
}

StreamOutcome RenderStream(const EffectDescriptor& effect, const ParameterValues& values,
                           CWaveBuffer& source, uint32_t sourceFrames, StreamSource& in,
                           StreamSink& sink, RenderContext& context, uint32_t windowFrames) {
  const RenderReach reach = effect.reach(values, source.SampleRate(), sourceFrames);
  // Two result windows: one renders while the writer writes the other.
  CWaveBuffer results[2];
  for (CWaveBuffer& result : results) FormatResultFor(source, result);
  const std::vector<uint8_t> header =
      SavedWaveHeader(results[0].Format(), results[0].Kind(), results[0].ChannelMask(),
                      reach.resultFrames * results[0].Format().blockAlign);
  if (header.empty() || reach.resultFrames > UINT32_MAX) {
    return {.status = StreamStatus::WriteFailed, .systemError = EFBIG};
  }
  const auto frames = static_cast<uint32_t>(reach.resultFrames);
  if (windowFrames == 0) windowFrames = DefaultWindowFrames(results[0]);
  const uint64_t windows = (uint64_t{frames} + windowFrames - 1) / windowFrames;

  SourceWindows sourceWindows(source, sourceFrames, in, reach);
  std::unique_ptr<StreamState> state;
  RenderContext windowContext{context.reporter, nullptr, &state};
  WindowWriter writer(sink);
  StreamOutcome outcome;
  auto outOfMemory = [&] {
    context.reporter.Report(ResultOutOfMemoryText());
    return StreamOutcome{.status = StreamStatus::OutOfMemory};
  };
  if (context.progress != nullptr) context.progress->SetText(Counter(0, windows));
  for (uint64_t k = 0; k < windows; ++k) {
    const auto first = static_cast<uint32_t>(k * windowFrames);
    const auto last =
        static_cast<uint32_t>(std::min<uint64_t>(frames, first + uint64_t{windowFrames}));
    CWaveBuffer& result = results[k % 2];
    bool noMemory = false;
    if (!sourceWindows.Hold(first, last, noMemory)) {
      if (noMemory) return outOfMemory();
      return {.status = StreamStatus::SourceCut};
    }
    if (!result.HoldWindow(first, last - first, frames)) return outOfMemory();
    if (!RunRenderStep(effect, source, result, values, windowContext)) {
      return {.status = StreamStatus::Declined};
    }
    outcome.wrapped += result.Wraps().Total();
    // Only a render that has gone well once writes anything, so a refusal leaves a pipe empty.
    if (k == 0 && !sink.Write(header.data(), header.size())) {
      return {.status = StreamStatus::WriteFailed, .systemError = errno};
    }
    if (!writer.Write(result)) break;
    if (context.progress != nullptr) context.progress->SetText(Counter(k + 1, windows));
  }
  if (context.progress != nullptr) context.progress->SetText("");
  if (!writer.Finish(outcome.systemError)) outcome.status = StreamStatus::WriteFailed;
  return outcome;
}
