// Small fixtures for the engine tests: waves from sample lists, a recording reporter, a
// scratch folder, and whole-file reads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "audio/Reporter.h"
#include "audio/WaveBuffer.h"

class RecordingReporter : public Reporter {
 public:
  void Report(const std::string& text) override { messages.push_back(text); }
  std::vector<std::string> messages;
};

// A wave of the given format whose interleaved samples (16-bit scale) are stored by PutSample.
void FillWave(CWaveBuffer& wave, int channels, uint32_t rate, int bits,
              const std::vector<int32_t>& interleaved);

// Frame frame of a wave as {left, right}.
std::vector<int32_t> FrameOf(const CWaveBuffer& wave, uint32_t frame);

// A fresh folder under the system's temporary folder, removed with the object.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::string Path(const std::string& name) const { return (m_path / name).string(); }
  const std::filesystem::path& Root() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// RIFF building blocks for hand-made files.
void AppendLe16(std::vector<uint8_t>& out, uint32_t v);
void AppendLe32(std::vector<uint8_t>& out, uint32_t v);
void AppendChunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& body);
std::vector<uint8_t> PcmFormatBody(int channels, uint32_t rate, int bits);
// A RIFF WAVE file holding the given chunks, with a correct RIFF size.
std::vector<uint8_t> RiffWave(const std::vector<uint8_t>& chunks);

// Runs a shell command line; returns its exit status and fills output with its stdout and
// stderr together.
int RunCommand(const std::string& commandLine, std::string& output);
std::string ShellQuote(const std::string& text);
