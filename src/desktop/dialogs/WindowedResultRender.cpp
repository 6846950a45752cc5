// The source frames a result window reads, and the render step on them.
#include "dialogs/WindowedResultRender.h"

#include <algorithm>
#include <cstring>

#include "audio/ResultPreparation.h"
#include "effects/RenderStep.h"

// Renders a result window by window, giving the effect only the source frames that each window
// depends on. The constructor asks the effect once how far it reaches before and after a window
// and how long the result is; Render then copies that stretch of the source and runs the step on
// it. Every call hands the step the same m_state, so one object serves one pass over the result.
// CopyInto joins the finished windows into a whole.
WindowedResultRender::WindowedResultRender(const EffectDescriptor& effect,
                                           const ParameterValues& values, const CWaveBuffer& source)
    : m_effect(effect),
      m_values(values),
      m_source(source),
      m_reach(effect.reach(values, source.SampleRate(), source.FrameCount())),
      m_frames(static_cast<uint32_t>(std::min<uint64_t>(m_reach.resultFrames, UINT32_MAX))) {
  m_sourceWindow.SetFormat(source.Channels(), source.SampleRate(), source.BitsPerSample(),
                           source.Kind());
  if (source.IsExtensible()) m_sourceWindow.MakeExtensible(source.ChannelMask());
}

bool WindowedResultRender::Render(uint32_t first, uint32_t count, CWaveBuffer& window,
                                  WrapRecord& windowWraps, Reporter& reporter) {
  const uint32_t sourceFrames = m_source.FrameCount();
  // Subtracting at most first keeps this from wrapping below zero. With 1000 source frames, a
  // reach of 50 before and 20 after, and 200 frames from 900, low is 850 and high 1000; a window
  // well past the source's end reads no frames.
  const uint32_t low = std::min(sourceFrames, first - std::min(first, m_reach.before));
  const auto high = static_cast<uint32_t>(
      std::clamp<uint64_t>(uint64_t{first} + count + m_reach.after, low, sourceFrames));
  if (!m_sourceWindow.HoldWindow(low, high - low, sourceFrames)) return false;
  const size_t frameBytes = m_source.Format().blockAlign;
  std::memcpy(m_sourceWindow.Data(), m_source.Data() + size_t{low} * frameBytes,
              size_t{high - low} * frameBytes);
  FormatResultFor(m_source, window);
  if (!window.HoldWindow(first, count, m_frames)) return false;
  RenderContext context{reporter, nullptr, &m_state};
  return RunRenderStep(m_effect, m_sourceWindow, window, windowWraps, m_values, context);
}

void WindowedResultRender::CopyInto(const CWaveBuffer& window, const WrapRecord& windowWraps,
                                    CWaveBuffer& whole, WrapRecord& wholeWraps) {
  const size_t frameBytes = whole.Format().blockAlign;
  // The whole must already be sized and have the window's format.
  std::memcpy(whole.Data() + size_t{window.WindowFirst()} * frameBytes, window.Data(),
              window.ByteLength());
  const std::vector<uint32_t>& blocks = windowWraps.Blocks();
  for (size_t block = 0; block < blocks.size(); ++block) {
    if (blocks[block] == 0) continue;
    // Block indexes count from the window's first block, so that is added to get the frame in the
    // whole result.
    wholeWraps.Add(
        (windowWraps.FirstBlock() + static_cast<uint32_t>(block)) * WrapRecord::kBlockFrames,
        blocks[block]);
  }
}
