// Load and Save of CWaveBuffer: samples read as the file's layout says, canonical files out.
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
#include "audio/WaveBuffer.h"
#include "audio/WaveHeader.h"
#include "audio/WaveLayout.h"
#include "files/FileMap.h"
#include "files/TargetFile.h"
#include "language/Language.h"

std::string CannotWriteText(const std::string& path) {
  return ProgramLanguage() == Language::Japanese ? path + " に書き込むことができません"
                                                 : path + " cannot be written";
}

LoadResult CWaveBuffer::Load(const std::string& path, LoadInto into) {
  RiffReader reader;
  if (!reader.Open(path)) {
    return {.status = LoadStatus::CannotOpen, .systemError = reader.OpenError()};
  }
  const LoadResult result = LoadFrom(reader, into);
  if (result.Loaded()) m_loadedPath = path;
  return result;
}

void CWaveBuffer::FormatAs(const WaveLayout& layout) {
  m_format = layout.format;
  m_kind = layout.kind;
  m_channelMask = layout.channelMask;
  UpdateSlotCode();
  Release();
}

LoadResult CWaveBuffer::LoadFromMemory(const uint8_t* bytes, uint64_t size) {
  RiffReader reader;
  reader.OpenMemory(bytes, size);
  return LoadFrom(reader, LoadInto::Memory);
}

LoadResult CWaveBuffer::LoadFrom(RiffReader& reader, LoadInto into) {
  WaveLayout layout;
  LoadResult result = ReadRenderableLayout(reader, layout);
  if (!result.Loaded() && result.status != LoadStatus::NoData) return result;
  FormatAs(layout);
  if (!result.Loaded()) return result;
  const uint64_t bytes = layout.MemoryBytes();
  // Only samples stored as the wave holds them can be read from the file's own pages.
  const uint8_t* mapped = into == LoadInto::FileMap && layout.coding == FileCoding::kLinear
                              ? MapFileBytes(reader.Descriptor(), layout.dataOffset, bytes)
                              : nullptr;
  if (mapped != nullptr) {
    // Never written through: the map is read-only, and Resize moves the bytes out first.
    m_data = {const_cast<uint8_t*>(mapped), {true, layout.dataOffset, bytes}};
    m_byteLength = bytes;
  } else {
    // Every byte is read from the file, so the block needs no silence written into it first.
    m_data.reset(static_cast<uint8_t*>(std::malloc(bytes)));
    if (!m_data) {
      return {.status = LoadStatus::OutOfMemory,
              .format = layout.format,
              .frames = layout.FrameCount()};
    }
    m_byteLength = bytes;
    if (ReadFrames(reader, layout, 0, layout.FrameCount(), m_data.get()) != layout.FrameCount()) {
      Release();
      return {.status = LoadStatus::BadStructure};
    }
  }
  if (m_kind == SampleKind::kFloat) {
    // A frame cut short at the end is no sample of the wave.
    result.beyondFullScale = CountBeyondFullScale(
        m_data.get(), uint64_t{FrameCount()} * m_format.channels, m_format.bitsPerSample);
  }
  m_beyondFullScale = result.beyondFullScale;
  return result;
}

bool CWaveBuffer::Save(const std::string& path, Reporter& reporter) const {
  const std::vector<uint8_t> header =
      SavedWaveHeader(m_format, m_kind, m_channelMask, m_byteLength);
  if (!WriteTargetFile(path, {{header.data(), header.size()}, {m_data.get(), m_byteLength}})) {
    reporter.ReportWithReason(CannotWriteText(path), errno);
    return false;
  }
  return true;
}

bool CWaveBuffer::SaveTo(int fd, const std::string& name, Reporter& reporter) const {
  const std::vector<uint8_t> header =
      SavedWaveHeader(m_format, m_kind, m_channelMask, m_byteLength);
  if (!WriteToDescriptor(fd, {{header.data(), header.size()}, {m_data.get(), m_byteLength}})) {
    reporter.ReportWithReason(CannotWriteText(name), errno);
    return false;
  }
  return true;
}
