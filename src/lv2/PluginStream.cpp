// The plug-in's stream: a window of source frames that slides as frames arrive, and result
// frames rendered through the effect's render step in pieces of fixed sizes.
#include "lv2/PluginStream.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "audio/ResultPreparation.h"
#include "effects/RenderStep.h"
#include "lv2/ReachBound.h"
#include "render/RenderThreads.h"

namespace {

// The frames a stream numbers before it starts again from 0 (about twelve hours at 48 kHz),
// kept below 2^31 where the render steps take their fast paths.
constexpr uint32_t kStreamFrames = (1u << 31) - (1u << 24);

// Helper threads would take locks on the host's audio thread.
static_assert(PluginStream::kLargestPiece < 2 * kRenderRangeFrames,
              "a piece renders on the calling thread alone");

}  // namespace

bool PluginStream::Prepare(const PluginEntry& plugin, uint32_t sampleRate) {
  m_effect = plugin.effect;
  m_channels = plugin.inputChannels;
  const RenderReach reach = LargestReach(*m_effect, sampleRate);
  m_latency = reach.after;
  m_before = reach.before;
  // Twice what a piece needs, so that the history moves at most once a piece and never more
  // frames than arrived since it last moved.
  m_capacity = 2 * (m_before + m_latency + kLargestPiece);
  m_values = StartValues(*m_effect);
  UpdateHeldValues();
  m_lengthFrames = static_cast<uint32_t>(kLengthDefault * sampleRate);
  m_source.SetFormat(m_channels, sampleRate, 32, SampleKind::kFloat);
  // A window that starts at the last frame of a block of the wrap record spans the most blocks
  // a window of its length can: held so once, the record never grows again.
  constexpr uint32_t kWorstFirst = WrapRecord::kBlockFrames - 1;
  for (size_t k = 0; k < m_results.size(); ++k) {
    FormatResultFor(m_source, m_results[k]);
    if (!m_results[k].HoldWindow(kWorstFirst, 1u << k, kStreamFrames)) return false;
    m_wraps[k].Cover(kWorstFirst, 1u << k);
  }
  if (!m_source.HoldWindow(kWorstFirst, m_capacity, kStreamFrames)) return false;
  // A render of silence in pieces of every size, so that whatever the render steps make once
  // for the life of the program is made now and not on the host's audio thread.
  Restart();
  const std::vector<float> silence(2 * size_t{kLargestPiece});
  const float* input[2] = {silence.data(), silence.data() + kLargestPiece};
  std::vector<float> output(2 * size_t{kLargestPiece});
  float* outputs[2] = {output.data(), output.data() + kLargestPiece};
  for (const uint32_t frames : {kLargestPiece, kLargestPiece - 1}) Process(input, outputs, frames);
  Restart();
  return true;
}

void PluginStream::SetPosition(size_t row, int position) {
  if (m_values[row].position == position) return;
  m_values[row].position = position;
  // What the render carried from frame to frame was of the settings before.
  m_state.reset();
}

void PluginStream::SetChart(size_t row, const std::vector<int32_t>& points) {
  m_values[row].points = points;
  UpdateHeldValues();
}

void PluginStream::UpdateHeldValues() {
  m_heldValues = m_values;
  for (ParameterValue& value : m_heldValues) {
    if (!value.points.empty()) value.points.assign(1, value.points.back());
  }
}

void PluginStream::Restart() {
  m_base = 0;
  m_arrived = 0;
  m_state.reset();
  m_source.HoldWindow(0, m_capacity, kStreamFrames);
  std::memset(m_source.Data(), 0, m_source.ByteLength());
}

void PluginStream::FollowPosition(uint64_t frame) {
  if (frame == m_arrived) return;
  // Past the frames a stream numbers, the timeline's frames are counted again from 0.
  const auto to = static_cast<uint32_t>(frame <= kStreamFrames - m_capacity ? frame : 0);
  // What arrived before is what the host played before the position (its pre-roll, say): it
  // stays, numbered anew, and the frames the first result frames read that it does not cover
  // are silence.
  const uint32_t held = m_arrived - m_base;
  const uint32_t kept = std::min(held, to);
  const uint32_t reach = std::max(kept, std::min(to, m_latency + m_before));
  const size_t frameBytes = m_source.Format().blockAlign;
  uint8_t* data = m_source.Data();
  std::memmove(data + size_t{reach - kept} * frameBytes, data + size_t{held - kept} * frameBytes,
               size_t{kept} * frameBytes);
  std::memset(data, 0, size_t{reach - kept} * frameBytes);
  m_base = to - reach;
  m_arrived = to;
  m_state.reset();
  m_source.HoldWindow(m_base, m_capacity, kStreamFrames);
}

void PluginStream::Process(const float* const* input, float* const* output, uint32_t frames) {
  const float* in[2] = {input[0], m_channels == 2 ? input[1] : nullptr};
  float* out[2] = {output[0], output[1]};
  for (uint32_t done = 0; done < frames;) {
    const uint32_t piece = std::min(kLargestPiece, frames - done);
    ProcessPiece(in, out, piece);
    for (int c = 0; c < m_channels; ++c) in[c] += piece;
    for (float*& channel : out) channel += piece;
    done += piece;
  }
}

void PluginStream::ProcessPiece(const float* const* input, float* const* output, uint32_t frames) {
  if (m_arrived > kStreamFrames - m_capacity) Restart();
  MakeRoom(frames);
  float* __restrict held =
      reinterpret_cast<float*>(m_source.Data()) + size_t{m_arrived - m_base} * m_channels;
  const float* __restrict left = input[0];
  if (m_channels == 1) {
    std::copy(left, left + frames, held);
  } else {
    const float* __restrict right = input[1];
    for (uint32_t i = 0; i < frames; ++i) {
      held[2 * size_t{i}] = left[i];
      held[2 * size_t{i} + 1] = right[i];
    }
  }
  m_arrived += frames;
  // The result frames whose reach ahead has now all arrived; before frame 0, silence.
  const int64_t last = int64_t{m_arrived} - m_latency;
  const int64_t first = last - frames;
  const auto silent = static_cast<uint32_t>(std::clamp<int64_t>(-first, 0, frames));
  for (int c = 0; c < 2; ++c) std::fill(output[c], output[c] + silent, 0.0f);
  if (last > 0) {
    RenderRange(static_cast<uint32_t>(std::max<int64_t>(first, 0)), static_cast<uint32_t>(last),
                output, silent);
  }
}

void PluginStream::MakeRoom(uint32_t frames) {
  if (m_arrived - m_base + frames <= m_capacity) return;
  const int64_t needed = int64_t{m_arrived} - m_latency - m_before;
  const auto keepFrom = static_cast<uint32_t>(std::max<int64_t>(needed, m_base));
  const size_t frameBytes = m_source.Format().blockAlign;
  std::memmove(m_source.Data(), m_source.Data() + size_t{keepFrom - m_base} * frameBytes,
               size_t{m_arrived - keepFrom} * frameBytes);
  m_base = keepFrom;
  m_source.HoldWindow(m_base, m_capacity, kStreamFrames);
}

void PluginStream::RenderRange(uint32_t first, uint32_t last, float* const* output,
                               uint32_t offset) {
  if (!TakesLength(*m_effect)) {
    RenderSegment(first, last, m_values, kStreamFrames, output, offset);
    return;
  }
  // Within the length the charts run over it as over a source of that length; past it each
  // holds its last point.
  const uint32_t split = std::clamp(m_lengthFrames, first, last);
  RenderSegment(first, split, m_values, m_lengthFrames, output, offset);
  RenderSegment(split, last, m_heldValues, kStreamFrames, output, offset + (split - first));
}

void PluginStream::RenderSegment(uint32_t first, uint32_t last, const ParameterValues& values,
                                 uint32_t resultFrames, float* const* output, uint32_t offset) {
  RenderContext context{m_reporter, nullptr, &m_state};
  for (uint32_t frame = first; frame < last;) {
    const int k = std::bit_width(last - frame) - 1;
    const uint32_t count = 1u << k;
    CWaveBuffer& result = m_results[k];
    result.HoldWindow(frame, count, resultFrames);
    RunRenderStep(*m_effect, m_source, result, m_wraps[k], values, context);
    const float* __restrict rendered = reinterpret_cast<const float*>(result.Data());
    const uint32_t at = offset + (frame - first);
    float* __restrict left = output[0] + at;
    float* __restrict right = output[1] + at;
    for (uint32_t i = 0; i < count; ++i) {
      left[i] = rendered[2 * size_t{i}];
      right[i] = rendered[2 * size_t{i} + 1];
    }
    frame += count;
  }
}
