// Rendering a WAV file, pipe or device into a target a window at a time: the source's headers
// read and refused as Load refuses them, its samples read window by window, the result written
// into the target while it is rendered.
#pragma once

#include <string>

#include "audio/LoadResult.h"
#include "audio/WaveLayout.h"
#include "effects/EffectParameters.h"
#include "files/TargetFile.h"
#include "stream/StreamRender.h"

class RiffReader;

// A stream's bytes into what stands at a path, or into an open descriptor. The target opens at
// the first write, so that a render that declines opens nothing (a pipe's reader sees no
// writer, as after a refused render in memory); Commit then completes it as a save does.
class TargetSink : public StreamSink {
 public:
  explicit TargetSink(const std::string& path) : m_path(path) {}
  explicit TargetSink(int fd) : m_fd(fd) {}

  bool Write(const uint8_t* bytes, size_t size) override;
  bool CanRewrite() override;
  bool Rewrite(uint64_t offset, const uint8_t* bytes, size_t size) override;
  // False with errno when the target cannot be completed.
  bool Commit();

 private:
  bool Opened();

  std::string m_path;
  int m_fd = -1;
  bool m_opened = false;
  // Where a descriptor's first byte went.
  uint64_t m_start = 0;
  TargetWriter m_writer;
};

struct FileStreamOutcome {
  // What came of the source's headers: anything but Loaded is Load's refusal, for the caller
  // to word with Load's texts; nothing was rendered then.
  LoadResult loaded;
  StreamOutcome stream;
  // The result's samples: integers, or floats (which count values over full scale, not wraps).
  SampleKind kind = SampleKind::kInteger;
  // The headers of a pipe ran on past RiffReader::kMostHeaderBytes.
  bool headerTooLong = false;
  // The float source samples beyond full scale that were read limited, each frame once.
  uint64_t beyondFullScale = 0;
};

// Opens the source at path into reader: a regular file as a file, a pipe or FIFO (by whatever
// name) or a character device read forward only. CannotOpen, with the system's reason where
// there is one, when it cannot.
LoadResult OpenStreamInput(const std::string& path, RiffReader& reader);
// The same for an open descriptor, which stays the caller's: standard input.
LoadResult OpenStreamDescriptor(int fd, RiffReader& reader);

// Renders effect with values from the WAV file at inputPath into sink; RenderStream says the
// rest.
FileStreamOutcome RenderFileStream(const EffectDescriptor& effect, const ParameterValues& values,
                                   const std::string& inputPath, StreamSink& sink,
                                   RenderContext& context, uint32_t windowFrames = 0);
// The same from an opened reader. A pipe streams as a file does, in the same memory, except for
// an effect that needs the source's length before its first frame: RenderHeldWhole.
FileStreamOutcome RenderReaderStream(const EffectDescriptor& effect, const ParameterValues& values,
                                     RiffReader& reader, StreamSink& sink, RenderContext& context,
                                     uint32_t windowFrames = 0);
// Renders the source that in gives, of at most bound frames in the format of source: a window
// at a time, or, for an effect that needs the length in does not know, held whole first.
StreamOutcome RenderFromSource(const EffectDescriptor& effect, const ParameterValues& values,
                               CWaveBuffer& source, uint32_t bound, StreamSource& in,
                               StreamSink& sink, RenderContext& context, uint32_t windowFrames = 0);
// Reads the source of unknown length (at most bound frames) whole into memory, as far as the
// process may take it (AvailableMemory), then renders it as RenderStream does; out of memory,
// said so, when it would not fit.
StreamOutcome RenderHeldWhole(const EffectDescriptor& effect, const ParameterValues& values,
                              CWaveBuffer& source, uint32_t bound, StreamSource& in,
                              StreamSink& sink, RenderContext& context, uint32_t windowFrames = 0);
