// The workers that make the parts heard while playing, and the moves from one to the next.
#include "dialogs/LivePreview.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>

#include "audio/Reporter.h"
#include "audio/ResultPreparation.h"
#include "dialogs/GlobalWaves.h"
#include "dialogs/WindowedResultRender.h"

namespace {

// Small enough that the first one is heard soon after the change and that a render that is
// no longer wanted stops soon; large enough to cover the sink's buffer, which the device has
// read past the frame heard.
constexpr uint32_t kWindowMs = 500;

// A worker's render is heard or dropped, never reported: Build reports what declines.
class SilentReporter : public Reporter {
 public:
  void Report(const std::string&) override {}
  void ReportWithReason(const std::string&, int) override {}
};

}  // namespace

// The played bytes of a sound of `frames` frames from frame `first` on, made by a worker.
struct LivePreview::Part {
  uint64_t serial = 0;
  std::shared_ptr<uint8_t[]> bytes;
  uint32_t first = 0;
  uint32_t frames = 0;
  // Frames made so far, as this thread knows them.
  uint32_t ready = 0;
  // A result's settings, and the whole result once the worker has ended.
  Completed completed;
  bool complete = false;
  std::atomic<bool> cancelled{false};
  std::thread worker;
};

LivePreview::LivePreview(const EffectDescriptor& effect, CompletedHandler completed)
    : m_effect(effect), m_completed(std::move(completed)) {}

LivePreview::~LivePreview() { Cancel(); }

void LivePreview::Render(const ParameterValues& values) {
  if (m_result != nullptr) {
    m_waiting = values;
    m_result->cancelled = true;
    return;
  }
  StartResult(values);
}

void LivePreview::Cancel() {
  m_waiting.reset();
  m_hearOriginal = false;
  End(m_result);
  End(m_original);
  if (m_heardSerial != 0) g_resultPlayer.SwitchToWhole();
  m_heardSerial = 0;
}

// The device keeps the bytes of a part it reads, so a part heard may end before the next.
void LivePreview::End(std::unique_ptr<Part>& part) {
  if (part == nullptr) return;
  part->cancelled = true;
  if (part->worker.joinable()) part->worker.join();
  part.reset();
}

void LivePreview::HearOriginal(bool original) {
  if (original == m_hearOriginal) return;
  m_hearOriginal = original;
  if (original) {
    StartOriginal();
  } else {
    End(m_original);
    HearWanted();
  }
}

namespace {

// The part's buffer, left unfilled: pages never written cost nothing.
std::shared_ptr<uint8_t[]> PartBytes(uint32_t frames, uint32_t frameBytes) {
  return std::shared_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size_t{frames} * frameBytes]);
}

uint32_t WindowFrames(uint32_t rate) {
  return std::max<uint32_t>(1, static_cast<uint32_t>(uint64_t{rate} * kWindowMs / 1000));
}

}  // namespace

void LivePreview::StartResult(const ParameterValues& values) {
  const int64_t heard = g_resultPlayer.HeardFrame();
  if (heard < 0) return;
  m_result = std::make_unique<Part>();
  m_result->serial = ++m_serial;
  m_result->first = static_cast<uint32_t>(heard);
  m_result->completed.values = values;
  m_result->worker = std::thread([this, part = m_result.get()] { RenderResult(*part); });
}

void LivePreview::Tell(uint64_t serial, uint32_t ready, bool ended) {
  QMetaObject::invokeMethod(
      this, [this, serial, ready, ended] { OnTold(serial, ready, ended); }, Qt::QueuedConnection);
}

// The frames from the one heard to the end first, each window heard once made; then the whole
// result that Save output writes, made only now: filling it with silence would hold up the
// windows heard.
void LivePreview::RenderResult(Part& part) {
  SilentReporter reporter;
  const CWaveBuffer& source = g_sourceWave;
  WindowedResultRender heardOn(m_effect, part.completed.values, source);
  const uint32_t frames = heardOn.Frames();
  const uint32_t step = WindowFrames(source.SampleRate());
  CWaveBuffer window;
  WrapRecord windowWraps;
  FormatResultFor(source, window);
  const uint32_t frameBytes = PlayedFormatOf(window).blockAlign;
  const uint32_t first = std::min(part.first, frames);
  // This thread's own until the first word to the owner.
  part.first = first;
  part.frames = frames;
  part.bytes = PartBytes(frames - first, frameBytes);
  bool rendered = part.bytes != nullptr;
  for (uint32_t from = first; rendered && from < frames && !part.cancelled; from += step) {
    const uint32_t count = std::min(step, frames - from);
    rendered = heardOn.Render(from, count, window, windowWraps, reporter);
    if (!rendered) break;
    WritePlayedFrames(window, from, count, part.bytes.get() + size_t{from - first} * frameBytes);
    Tell(part.serial, from + count - first, false);
  }
  CWaveBuffer& built = part.completed.built;
  WrapRecord& builtWraps = part.completed.builtWraps;
  FormatResultFor(source, built);
  rendered = rendered && !part.cancelled && built.ResizeFrames(frames);
  if (rendered) builtWraps.Cover(0, frames);
  WindowedResultRender whole(m_effect, part.completed.values, source);
  for (uint32_t from = 0; rendered && from < frames && !part.cancelled; from += step) {
    rendered = whole.Render(from, std::min(step, frames - from), window, windowWraps, reporter);
    if (rendered) WindowedResultRender::CopyInto(window, windowWraps, built, builtWraps);
  }
  if (rendered && !part.cancelled && part.completed.heard.Prepare(built)) {
    part.completed.picture = ResultPicture::Of(built);
    part.complete = true;
  }
  Tell(part.serial, 0, true);
}

// The source over the result's length, silent past its end, in the result's played format.
void LivePreview::StartOriginal() {
  const int64_t heard = g_resultPlayer.HeardFrame();
  if (heard < 0) return;
  m_original = std::make_unique<Part>();
  m_original->serial = ++m_serial;
  m_original->frames = g_resultWave.FrameCount();
  m_original->first = std::min(static_cast<uint32_t>(heard), m_original->frames);
  m_original->worker = std::thread([this, part = m_original.get()] { CopyOriginal(*part); });
}

void LivePreview::CopyOriginal(Part& part) {
  const CWaveBuffer& source = g_sourceWave;
  const uint32_t step = WindowFrames(source.SampleRate());
  CWaveBuffer window;
  FormatResultFor(source, window);
  const uint32_t frameBytes = PlayedFormatOf(window).blockAlign;
  part.bytes = PartBytes(part.frames - part.first, frameBytes);
  bool made = part.bytes != nullptr;
  for (uint32_t from = part.first; made && from < part.frames && !part.cancelled; from += step) {
    const uint32_t count = std::min(step, part.frames - from);
    made = window.HoldWindow(from, count, part.frames);
    if (!made) break;
    for (uint32_t frame = from; frame < from + count; ++frame) {
      window.PutSample(frame, source.GetSample(frame, 1), 1);
      window.PutSample(frame, source.GetSample(frame, 2), 2);
    }
    WritePlayedFrames(window, from, count,
                      part.bytes.get() + size_t{from - part.first} * frameBytes);
    Tell(part.serial, from + count - part.first, false);
  }
  Tell(part.serial, 0, true);
}

void LivePreview::OnTold(uint64_t serial, uint32_t ready, bool ended) {
  for (std::unique_ptr<Part>* slot : {&m_result, &m_original}) {
    Part* part = slot->get();
    if (part == nullptr || part->serial != serial) continue;
    if (!ended) {
      if (!part->cancelled) part->ready = ready;
      HearWanted();
      return;
    }
    part->worker.join();
    if (part->complete) {
      // The whole result holds the part's samples: the device moves on to it.
      if (m_heardSerial == serial) m_heardSerial = 0;
      m_completed(part->completed);
    }
    if (slot == &m_result) {
      End(*slot);
      if (m_waiting) {
        const ParameterValues values = std::move(*m_waiting);
        m_waiting.reset();
        StartResult(values);
      }
    }
    HearWanted();
    return;
  }
}

// The source while it is wanted, else the newest result's part while it is made, else the
// whole result. A part is heard once it holds the frame the device reads; until then the one
// heard plays on where it is of the kind wanted, or the result where the source is wanted.
void LivePreview::HearWanted() {
  Part* wanted = m_hearOriginal ? m_original.get() : m_result.get();
  if (wanted != nullptr && !wanted->cancelled && wanted->ready > 0) {
    if (m_heardSerial == wanted->serial) {
      g_resultPlayer.ExtendPart(wanted->ready);
    } else if (g_resultPlayer.SwitchToPart(wanted->bytes, wanted->first, wanted->ready,
                                           wanted->frames)) {
      m_heardSerial = wanted->serial;
      m_heardOriginal = m_hearOriginal;
    }
    return;
  }
  if (m_heardSerial == 0 || m_hearOriginal) return;
  const bool resultComing = m_result != nullptr || m_waiting.has_value();
  if (!m_heardOriginal && resultComing) return;
  g_resultPlayer.SwitchToWhole();
  m_heardSerial = 0;
}
