// A result rendered a window at a time from any frame on, each window bit for bit the frames a
// whole render gives, so that a sound can be heard from there before the rest is done.
#pragma once

#include <cstdint>
#include <memory>

#include "audio/WaveBuffer.h"
#include "audio/WrapRecord.h"
#include "effects/EffectParameters.h"
#include "render/RenderContext.h"

class WindowedResultRender {
 public:
  // source stays, as it is, while this renders from it.
  WindowedResultRender(const EffectDescriptor& effect, const ParameterValues& values,
                       const CWaveBuffer& source);

  // The result's frames with these settings.
  uint32_t Frames() const { return m_frames; }
  // Renders result frames [first, first + count) into window, in the result's format, and their
  // wraps into windowWraps. Windows rendered one after the other go on from where the one before
  // left the effect's state. False when the effect declined (reporter says why) or the memory
  // ran out.
  bool Render(uint32_t first, uint32_t count, CWaveBuffer& window, WrapRecord& windowWraps,
              Reporter& reporter);
  // Copies window's samples into whole, which holds the whole result, and adds its wraps to
  // wholeWraps.
  static void CopyInto(const CWaveBuffer& window, const WrapRecord& windowWraps, CWaveBuffer& whole,
                       WrapRecord& wholeWraps);

 private:
  const EffectDescriptor& m_effect;
  ParameterValues m_values;
  const CWaveBuffer& m_source;
  RenderReach m_reach;
  uint32_t m_frames;
  CWaveBuffer m_sourceWindow;
  std::unique_ptr<StreamState> m_state;
};
