// An effect rendered as a plug-in renders it: frames arriving a block at a time, each result
// frame rendered by the engine's own step once every source frame it reads has arrived, so that
// the output is the offline render's, the reach ahead later.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/Reporter.h"
#include "audio/WaveBuffer.h"
#include "audio/WrapRecord.h"
#include "effects/EffectParameters.h"
#include "lv2/PluginCatalog.h"

class PluginStream {
 public:
  // The most frames rendered at one go; a longer block is taken in pieces.
  static constexpr uint32_t kLargestPiece = 8192;

  // Takes all the memory the stream renders with, for every setting of the controls: false when
  // it cannot be had.
  bool Prepare(const PluginEntry& plugin, uint32_t sampleRate);

  // Frames between a source frame's arrival and its result frame's.
  uint32_t Latency() const { return m_latency; }

  const ParameterValues& Values() const { return m_values; }
  // From the next frame on, the render of these settings, as though they had held from the
  // first frame.
  void SetPosition(size_t row, int position);
  // Not while Process runs: it takes memory.
  void SetChart(size_t row, const std::vector<int32_t>& points);
  // The length over which the charts run.
  void SetLengthFrames(uint32_t frames) { m_lengthFrames = frames; }
  uint32_t LengthFrames() const { return m_lengthFrames; }

  // Back to frame 0 with nothing heard before.
  void Restart();
  // The next frame to arrive is this frame of the host's timeline: where the frames so far did
  // not lead there (the transport started, or moved), the stream goes on from it, what it heard
  // last taken as the frames just before it.
  void FollowPosition(uint64_t frame);
  // Takes frames of input, one array a channel, and gives as many of output, left and right.
  void Process(const float* const* input, float* const* output, uint32_t frames);

 private:
  class SilentReporter : public Reporter {
   public:
    void Report(const std::string&) override {}
  };

  void ProcessPiece(const float* const* input, float* const* output, uint32_t frames);
  // Room in the source for frames more, the history the render still reads kept.
  void MakeRoom(uint32_t frames);
  // Result frames [first, last) into output from its frame offset on.
  void RenderRange(uint32_t first, uint32_t last, float* const* output, uint32_t offset);
  void RenderSegment(uint32_t first, uint32_t last, const ParameterValues& values,
                     uint32_t resultFrames, float* const* output, uint32_t offset);
  // The settings past the charts' length: each chart at its last point.
  void UpdateHeldValues();

  const EffectDescriptor* m_effect = nullptr;
  int m_channels = 2;
  uint32_t m_latency = 0;
  uint32_t m_before = 0;
  uint32_t m_capacity = 0;
  ParameterValues m_values;
  ParameterValues m_heldValues;
  uint32_t m_lengthFrames = 0;
  // The source frames held, from m_base on; m_arrived have arrived since the start.
  CWaveBuffer m_source;
  uint32_t m_base = 0;
  uint32_t m_arrived = 0;
  // A result wave of each power of two up to the largest piece, so that no render resizes one.
  std::array<CWaveBuffer, 14> m_results;
  std::array<WrapRecord, 14> m_wraps;  // one per result, as its window is held
  std::unique_ptr<StreamState> m_state;
  SilentReporter m_reporter;
};
