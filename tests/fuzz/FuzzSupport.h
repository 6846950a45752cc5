// What both fuzz targets share: a scratch folder for files, a reporter that keeps what the
// engine said, the largest single allocation, and a way to stop on a broken promise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Files.h"
#include "RecordingReporter.h"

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
