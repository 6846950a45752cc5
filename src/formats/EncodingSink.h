// A stream's result written in another format than WAV: the WAV header the render writes first
// tells the result's format, the samples after it go through libsndfile's encoder into a target.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/OutputFormat.h"
#include "formats/SoundTags.h"
#include "stream/StreamRender.h"

class TargetSink;

class EncodingSink : public StreamSink {
 public:
  // tags, where given, are read when the first bytes arrive and are written into results that
  // hold them.
  EncodingSink(TargetSink& target, OutputFormat format, int quality, const SoundTags* tags);
  ~EncodingSink() override;
  EncodingSink(const EncodingSink&) = delete;
  EncodingSink& operator=(const EncodingSink&) = delete;

  bool Write(const uint8_t* bytes, size_t size) override;
  // Ends the encoding, writing what its format keeps for last; false with errno, or with
  // EncoderError, when the result could not be written whole.
  bool Finish();
  // What the encoder said when it refused the result (a rate Opus does not take), "" otherwise.
  const std::string& EncoderError() const { return m_encoderError; }

  // The bytes written into the target, as libsndfile sees them.
  struct Output;

 private:
  bool Open(const uint8_t* header, size_t size);
  bool Encode(const uint8_t* bytes, size_t size);

  TargetSink& m_target;
  OutputFormat m_format;
  int m_quality;
  const SoundTags* m_tags;
  struct Output* m_output = nullptr;
  void* m_file = nullptr;
  // The result's samples as the render writes them.
  uint16_t m_channels = 0;
  uint16_t m_bits = 0;
  bool m_float = false;
  std::string m_encoderError;
  std::vector<int32_t> m_scratch;
};
