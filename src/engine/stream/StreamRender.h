// Rendering an effect a window at a time, so that a source of any length takes bounded memory:
// the source read window by window with the margin the effect's reach asks for, and each result
// window written on a thread of its own while the next one renders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "effects/EffectParameters.h"

class CWaveBuffer;

// Where a stream's source frames come from.
// A file's pages as the kernel copies from them: 4 KiB, whatever the page size, as the
// processor's store buffer compares the low 12 bits of addresses.
inline constexpr uint32_t kPageBytes = 4096;

class StreamSource {
 public:
  virtual ~StreamSource() = default;
  // Reads frames [first, first + count) into dst as the source wave holds them in memory;
  // answers how many whole frames arrived.
  virtual uint64_t Read(uint32_t first, uint32_t count, uint8_t* dst) = 0;
  // How far into a page of the file frame's bytes lie, where Read copies them straight from the
  // file's pages; nothing otherwise.
  virtual std::optional<uint32_t> OffsetInPage(uint32_t) const { return std::nullopt; }
  // False for a pipe: its frame count is only a bound, and where fewer frames arrive the source
  // ends there.
  virtual bool LengthKnown() const { return true; }
  // The errno of a read that failed, 0 when the frames that did not arrive were past the end.
  virtual int ReadError() const { return 0; }
};

// Where the result file's bytes go, in order: the header, then the samples.
class StreamSink {
 public:
  virtual ~StreamSink() = default;
  // False ends the stream; errno says why.
  virtual bool Write(const uint8_t* bytes, size_t size) = 0;
  // Whether bytes already written can be written again in place, as a seekable file's can.
  virtual bool CanRewrite() { return false; }
  // Writes size bytes again at offset from the first byte written; false with errno.
  virtual bool Rewrite(uint64_t, const uint8_t*, size_t) { return false; }
};

enum class StreamStatus {
  Rendered,
  Declined,     // the render step declined the source and said why
  SourceCut,    // the source gave fewer frames than it has (systemError says why, if known)
  TooLong,      // a source of unknown length went on past the longest one a result holds
  WriteFailed,  // systemError says why
  OutOfMemory,  // said so
};

struct StreamOutcome {
  StreamStatus status = StreamStatus::Rendered;
  int systemError = 0;
  // The values stored wrapped, over every window.
  uint64_t wrapped = 0;
  // The frames the source gave.
  uint32_t sourceFrames = 0;
};

// Result frames a window holds unless a test asks for others.
uint32_t DefaultWindowFrames(const CWaveBuffer& result);

// Renders effect with values on the source that in gives, sourceFrames frames in the format of
// source (which holds none; FormatAs), into sink as a saved file: the header once the first
// window has rendered, then every result frame. The bytes are those of the whole render in
// memory and its save. Windows of windowFrames result frames (0 for the default); the progress
// text of context counts them ("[k/n]", then empty).
// Where in's length is not known, sourceFrames is a bound, the windows go on until the source
// ends, and the header's sizes are written last where the sink can rewrite them; where it
// cannot they hold 0xFFFFFFFF, the size of a stream of unknown length.
StreamOutcome RenderStream(const EffectDescriptor& effect, const ParameterValues& values,
                           CWaveBuffer& source, uint32_t sourceFrames, StreamSource& in,
                           StreamSink& sink, RenderContext& context, uint32_t windowFrames = 0);
