// Engine test fixtures.
#include "TestSupport.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

// Builds inputs for the engine tests and reads results back. Waves are filled by writing raw bytes
// frame by frame, while RIFF files are put together in memory: little-endian fields make chunk
// bodies, bodies make chunks, and chunks make a whole file. The append helpers add to the end of
// the caller's vector, so the order of calls is the order of bytes. Files and shell commands are
// then handled as whole byte strings.
void FillWave(CWaveBuffer& wave, int channels, uint32_t rate, int bits,
              const std::vector<int32_t>& interleaved) {
  wave.SetFormat(channels, rate, bits);
  // Integer division drops an incomplete last frame: 7 values in 2 channels give 3 frames.
  const auto frames = static_cast<uint32_t>(interleaved.size() / channels);
  wave.ResizeFrames(frames);
  // Channels beyond the second cannot be addressed by a mask bit of PutSample; write bytes.
  for (uint32_t f = 0; f < frames; ++f) {
    for (int c = 0; c < channels; ++c) {
      const int32_t v = interleaved[f * channels + c];
      uint8_t* p = wave.Data() + static_cast<size_t>(f) * wave.Format().blockAlign;
      if (bits == 8) {
        // 8-bit samples are stored unsigned around 128, so -32768 becomes 0, 0 becomes 128 and
        // 32767 becomes 255.
        p[c] = static_cast<uint8_t>((v >> 8) + 128);
      } else {
        p[2 * c] = static_cast<uint8_t>(v);
        p[2 * c + 1] = static_cast<uint8_t>(v >> 8);
      }
    }
  }
}

std::vector<int32_t> FrameOf(const CWaveBuffer& wave, uint32_t frame) {
  return {wave.GetSample(frame, 1), wave.GetSample(frame, 2)};
}

ScratchFolder::ScratchFolder() {
  // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "orbelle-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
}

ScratchFolder::~ScratchFolder() {
  // The error_code overload reports a failed removal here instead of throwing out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector, the same as an empty file.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

void AppendLe16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void AppendLe32(std::vector<uint8_t>& out, uint32_t v) {
  AppendLe16(out, v & 0xFFFF);
  AppendLe16(out, v >> 16);
}

void AppendChunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& body) {
  out.insert(out.end(), id, id + 4);
  AppendLe32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  // The pad byte keeps the next chunk on an even offset and is not counted in the size: a 3-byte
  // body takes 12 bytes in all, with a size field of 3.
  if (body.size() % 2 == 1) out.push_back(0);
}

std::vector<uint8_t> PcmFormatBody(int channels, uint32_t rate, int bits) {
  std::vector<uint8_t> body;
  const int block = channels * (bits / 8);
  AppendLe16(body, 1);
  AppendLe16(body, static_cast<uint32_t>(channels));
  AppendLe32(body, rate);
  AppendLe32(body, rate * static_cast<uint32_t>(block));
  AppendLe16(body, static_cast<uint32_t>(block));
  AppendLe16(body, static_cast<uint32_t>(bits));
  return body;
}

std::vector<uint8_t> RiffWave(const std::vector<uint8_t>& chunks) {
  std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
  // The size covers the WAVE tag and the chunks, but not the RIFF tag or the size field itself.
  AppendLe32(file, static_cast<uint32_t>(chunks.size() + 4));
  file.insert(file.end(), {'W', 'A', 'V', 'E'});
  file.insert(file.end(), chunks.begin(), chunks.end());
  return file;
}

int RunCommand(const std::string& commandLine, std::string& output) {
  output.clear();
  std::FILE* pipe = popen((commandLine + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    output.append(buffer.data(), n);
  const int status = pclose(pipe);
  // A shell ended by a signal has no exit status and gives -1, as a failed popen does.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one added
      // and a new one opened: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}
