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

std::string CannotWriteText(const std::string& path) {
  return ProgramLanguage() == Language::Japanese ? path + " に書き込むことができません"
                                                 : path + " cannot be written";
}

struct WaveFileAccess {
  static void FormatAs(CWaveBuffer& wave, const WaveLayout& layout) {
    wave.m_format = layout.format;
    wave.m_kind = layout.kind;
    wave.m_channelMask = layout.channelMask;
    wave.UpdateSlotCode();
    wave.Release();
  }

  static LoadResult LoadFrom(CWaveBuffer& wave, RiffReader& reader, LoadInto into) {
    WaveLayout layout;
    LoadResult result = ReadRenderableLayout(reader, layout);
    if (!result.Loaded() && result.status != LoadStatus::NoData) return result;
    FormatAs(wave, layout);
    if (!result.Loaded()) return result;
    const uint64_t bytes = layout.MemoryBytes();
    // Only samples stored as the wave holds them can be read from the file's own pages.
    const uint8_t* mapped = into == LoadInto::FileMap && layout.coding == FileCoding::kLinear
                                ? MapFileBytes(reader.Descriptor(), layout.dataOffset, bytes)
                                : nullptr;
    if (mapped != nullptr) {
      // Never written through: the map is read-only, and Resize moves the bytes out first.
      wave.m_data = {const_cast<uint8_t*>(mapped), {true, layout.dataOffset, bytes}};
      wave.m_byteLength = bytes;
    } else {
      // Every byte is read from the file, so the block needs no silence written into it first.
      wave.m_data.reset(static_cast<uint8_t*>(std::malloc(bytes)));
      if (!wave.m_data) {
        return {.status = LoadStatus::OutOfMemory,
                .format = layout.format,
                .frames = layout.FrameCount()};
      }
      wave.m_byteLength = bytes;
      if (ReadFrames(reader, layout, 0, layout.FrameCount(), wave.m_data.get()) !=
          layout.FrameCount()) {
        wave.Release();
        return {.status = LoadStatus::BadStructure};
      }
    }
    if (wave.m_kind == SampleKind::kFloat) {
      // A frame cut short at the end is no sample of the wave.
      result.beyondFullScale = CountBeyondFullScale(
          wave.m_data.get(), uint64_t{wave.FrameCount()} * wave.Channels(), wave.BitsPerSample());
    }
    wave.m_beyondFullScale = result.beyondFullScale;
    return result;
  }

  static void NoteLoadedPath(CWaveBuffer& wave, const std::string& path) {
    wave.m_loadedPath = path;
  }
  static void NoteOtherFormat(CWaveBuffer& wave, const std::string& name, uint64_t samples) {
    wave.m_fileFormatName = name;
    wave.m_beyondFullScale = samples;
  }
};

LoadResult LoadWave(CWaveBuffer& wave, const std::string& path, LoadInto into) {
  RiffReader reader;
  if (!reader.Open(path)) {
    return {.status = LoadStatus::CannotOpen, .systemError = reader.OpenError()};
  }
  const LoadResult result = WaveFileAccess::LoadFrom(wave, reader, into);
  if (result.Loaded()) WaveFileAccess::NoteLoadedPath(wave, path);
  return result;
}

void NoteWaveLoaded(CWaveBuffer& wave, const std::string& path, const std::string& formatName,
                    uint64_t beyondFullScale) {
  WaveFileAccess::NoteLoadedPath(wave, path);
  WaveFileAccess::NoteOtherFormat(wave, formatName, beyondFullScale);
}

void FormatWaveAs(CWaveBuffer& wave, const WaveLayout& layout) {
  WaveFileAccess::FormatAs(wave, layout);
}

LoadResult LoadWaveFromMemory(CWaveBuffer& wave, const uint8_t* bytes, uint64_t size) {
  RiffReader reader;
  reader.OpenMemory(bytes, size);
  return WaveFileAccess::LoadFrom(wave, reader, LoadInto::Memory);
}

bool SaveWave(const CWaveBuffer& wave, const std::string& path, Reporter& reporter) {
  const std::vector<uint8_t> header =
      SavedWaveHeader(wave.Format(), wave.Kind(), wave.ChannelMask(), wave.ByteLength());
  if (!WriteTargetFile(path, {{header.data(), header.size()}, {wave.Data(), wave.ByteLength()}})) {
    reporter.ReportWithReason(CannotWriteText(path), errno);
    return false;
  }
  return true;
}
