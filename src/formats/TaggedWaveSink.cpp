// The tags of a WAV result in its LIST chunk.
#include "formats/TaggedWaveSink.h"

#include <cstring>

namespace {

constexpr char kInfoIds[SoundTags::kFieldCount][5] = {"INAM", "IART", "IPRD", "ICMT", "ICRD"};
// The data chunk's header ends every header the render writes.
constexpr size_t kDataHeaderBytes = 8;

void PutLittle(std::vector<uint8_t>& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint64_t Little(const uint8_t* at, int bytes) {
  uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | at[i];
  return value;
}

// "LIST", its size, "INFO" and a chunk a text, each ending in NUL and padded to even.
std::vector<uint8_t> InfoList(const SoundTags& tags) {
  std::vector<uint8_t> body(4);
  std::memcpy(body.data(), "INFO", 4);
  for (int field = 0; field < SoundTags::kFieldCount; ++field) {
    const std::string& text = tags.fields[field];
    if (text.empty()) continue;
    body.insert(body.end(), kInfoIds[field], kInfoIds[field] + 4);
    PutLittle(body, text.size() + 1, 4);
    body.insert(body.end(), text.begin(), text.end());
    body.push_back(0);
    if (body.size() % 2 != 0) body.push_back(0);
  }
  std::vector<uint8_t> list{'L', 'I', 'S', 'T'};
  PutLittle(list, body.size(), 4);
  list.insert(list.end(), body.begin(), body.end());
  return list;
}

}  // namespace

std::vector<uint8_t> TaggedWaveSink::Tagged(const uint8_t* header, size_t size) const {
  std::vector<uint8_t> tagged(header, header + size - kDataHeaderBytes);
  tagged.insert(tagged.end(), m_list.begin(), m_list.end());
  tagged.insert(tagged.end(), header + size - kDataHeaderBytes, header + size);
  const bool form64 = std::memcmp(header, "RF64", 4) == 0;
  // The RIFF size: in the ds64 chunk of a 64-bit form, else after "RIFF" unless it is the
  // placeholder of unknown length.
  const size_t at = form64 ? 20 : 4;
  const int width = form64 ? 8 : 4;
  const uint64_t riffSize = Little(header + at, width);
  if (!form64 && riffSize == UINT32_MAX) return tagged;
  const uint64_t grown = riffSize + m_list.size();
  const uint64_t stored = !form64 && grown > UINT32_MAX ? UINT32_MAX : grown;
  for (int i = 0; i < width; ++i) tagged[at + i] = static_cast<uint8_t>(stored >> (8 * i));
  return tagged;
}

bool TaggedWaveSink::Write(const uint8_t* bytes, size_t size) {
  if (m_headerWritten) return m_inner.Write(bytes, size);
  m_headerWritten = true;
  m_headerSize = size;
  if (m_tags.Empty() || size < 12 + kDataHeaderBytes) return m_inner.Write(bytes, size);
  m_list = InfoList(m_tags);
  const std::vector<uint8_t> tagged = Tagged(bytes, size);
  return m_inner.Write(tagged.data(), tagged.size());
}

bool TaggedWaveSink::Rewrite(uint64_t offset, const uint8_t* bytes, size_t size) {
  if (m_list.empty()) return m_inner.Rewrite(offset, bytes, size);
  if (offset == 0 && size == m_headerSize) {
    const std::vector<uint8_t> tagged = Tagged(bytes, size);
    return m_inner.Rewrite(0, tagged.data(), tagged.size());
  }
  return m_inner.Rewrite(offset + m_list.size(), bytes, size);
}
