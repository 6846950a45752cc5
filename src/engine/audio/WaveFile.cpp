// Reading and writing a wave as a WAV file.
#include "audio/WaveFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "audio/FullScaleCount.h"
#include "audio/LoadResult.h"
#include "audio/Reporter.h"
#include "audio/ResultPreparation.h"
#include "audio/RiffReader.h"
#include "audio/WaveHeader.h"
#include "audio/WaveLayout.h"
#include "files/FileMap.h"
#include "files/TargetFile.h"
#include "language/Language.h"

// Moves a wave between a CWaveBuffer and a WAV file. Both load entry points open a RiffReader, on
// a path or on bytes in memory, and hand it to one shared routine, which reads the layout, gives
// the wave its format and only then fills in or maps the samples. Saving builds a header from the
// wave's format and writes it ahead of the held bytes.
std::string CannotWriteText(const std::string& path) {
  return ProgramLanguage() == Language::Japanese ? path + " に書き込むことができません"
                                                 : path + " cannot be written";
}

namespace {

LoadResult LoadFrom(CWaveBuffer& wave, RiffReader& reader, LoadInto into) {
  WaveLayout layout;
  LoadResult result = ReadRenderableLayout(reader, layout);
  // NoData goes on to the next step, so a file without samples still gives the wave its format;
  // other failures return with the wave untouched.
  if (!result.Loaded() && result.status != LoadStatus::NoData) return result;
  FormatWaveAs(wave, layout);
  if (!result.Loaded()) return result;
  const uint64_t bytes = layout.MemoryBytes();
  // Only samples stored as the wave holds them can be read from the file's own pages.
  const uint8_t* mapped = into == LoadInto::FileMap && layout.coding == FileCoding::kLinear
                              ? MapFileBytes(reader.Descriptor(), layout.dataOffset, bytes)
                              : nullptr;
  if (mapped != nullptr) {
    wave.HoldMapped(mapped, layout.dataOffset, bytes);
  } else {
    // The block must have room for decoded samples: 1000 mono A-law frames are 1000 bytes in the
    // file, which ReadFrames puts at offset 1000 and widens to 2000 bytes from offset 0.
    uint8_t* samples = wave.HoldUnfilled(bytes);
    if (samples == nullptr) {
      return {.status = LoadStatus::OutOfMemory,
              .format = layout.format,
              .frames = layout.FrameCount()};
    }
    if (ReadFrames(reader, layout, 0, layout.FrameCount(), samples) != layout.FrameCount()) {
      // A short read would leave bytes never filled, so the samples are dropped; the new format
      // stays.
      wave.Release();
      return {.status = LoadStatus::BadStructure};
    }
  }
  if (wave.Kind() == SampleKind::kFloat) {
    // A frame cut short at the end is no sample of the wave.
    result.beyondFullScale = CountBeyondFullScale(
        wave.Data(), uint64_t{wave.FrameCount()} * wave.Channels(), wave.BitsPerSample());
  }
  return result;
}

}  // namespace

LoadResult LoadWave(CWaveBuffer& wave, const std::string& path, LoadInto into) {
  RiffReader reader;
  if (!reader.Open(path)) {
    return {.status = LoadStatus::CannotOpen, .systemError = reader.OpenError()};
  }
  return LoadFrom(wave, reader, into);
}

void FormatWaveAs(CWaveBuffer& wave, const WaveLayout& layout) {
  wave.AdoptFormat(layout.format, layout.kind, layout.channelMask);
}

LoadResult LoadWaveFromMemory(CWaveBuffer& wave, const uint8_t* bytes, uint64_t size) {
  RiffReader reader;
  reader.OpenMemory(bytes, size);
  // Samples are copied into the wave's own block, so bytes need not outlive the call.
  return LoadFrom(wave, reader, LoadInto::Memory);
}

bool SaveWave(const CWaveBuffer& wave, const std::string& path, Reporter& reporter) {
  // The header's data size and the bytes written below both come from ByteLength(), which keeps
  // them in agreement.
  const std::vector<uint8_t> header =
      SavedWaveHeader(wave.Format(), wave.Kind(), wave.ChannelMask(), wave.ByteLength());
  if (!WriteTargetFile(path, {{header.data(), header.size()}, {wave.Data(), wave.ByteLength()}})) {
    reporter.ReportWithReason(CannotWriteText(path), errno);
    return false;
  }
  return true;
}
