// A WAV result that carries its source's tags: a LIST chunk of INFO texts (INAM, IART, IPRD,
// ICMT, ICRD) before the data chunk, and the RIFF size grown by it. Without tags every byte
// passes unchanged.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/SoundTags.h"
#include "stream/StreamRender.h"

class TaggedWaveSink : public StreamSink {
 public:
  // tags are read when the header arrives, the first write.
  TaggedWaveSink(StreamSink& inner, const SoundTags& tags) : m_inner(inner), m_tags(tags) {}

  bool Write(const uint8_t* bytes, size_t size) override;
  bool CanRewrite() override { return m_inner.CanRewrite(); }
  bool Rewrite(uint64_t offset, const uint8_t* bytes, size_t size) override;

 private:
  // The header as written with the LIST chunk in it.
  std::vector<uint8_t> Tagged(const uint8_t* header, size_t size) const;

  StreamSink& m_inner;
  const SoundTags& m_tags;
  bool m_headerWritten = false;
  size_t m_headerSize = 0;
  std::vector<uint8_t> m_list;
};
