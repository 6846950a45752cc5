// What the fuzz targets share: a scratch folder for files, a reporter that keeps what the
// engine said, the largest single allocation, a way to stop on a broken promise, and a stream's
// target and source in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "Files.h"
#include "RecordingReporter.h"
#include "stream/StreamRender.h"

// A folder of this process's own under TMPDIR, removed at exit.
const std::string& FuzzFolder();

// Writes the input as the file input.wav of the scratch folder and returns its path; from
// here on LargestAllocation is the size of the largest single allocation.
std::string StartRun(const uint8_t* data, size_t size);
size_t LargestAllocation();

// Stops the run so that libFuzzer keeps the input as a finding.
[[noreturn]] void Violated(const std::string& what);

// True when message is path followed by one of the suffixes that a file message may carry.
bool IsFileMessage(const std::string& message, const std::string& path);

// A target that can seek, in memory.
class MemorySink : public StreamSink {
 public:
  bool Write(const uint8_t* data, size_t size) override;
  bool CanRewrite() override { return true; }
  bool Rewrite(uint64_t offset, const uint8_t* data, size_t size) override;
  std::vector<uint8_t> bytes;
};

// A pipe that a thread of its own fills with bytes, as a shell's pipe would. Its reading end
// goes to a reader that owns it and must outlive this: what the reader left unread is drained
// here, so that the writer ends.
class FedPipe {
 public:
  explicit FedPipe(const std::vector<uint8_t>& bytes);
  ~FedPipe();
  FedPipe(const FedPipe&) = delete;
  FedPipe& operator=(const FedPipe&) = delete;
  int ReadEnd() const { return m_readEnd; }

 private:
  int m_readEnd = -1;
  std::thread m_writer;
};
