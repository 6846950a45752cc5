// The floor of a render's bytes: what a program with no effect at all must do for them.
#pragma once

#include <sched.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

enum class FloorReads {
  kWholeFile,  // the whole source into fresh memory first, as a program that holds it must
  kBlocks,     // through one small buffer, as a program that streams may
};

// Reads the source, writes resultBytes of it (its last block repeated past its end) to a new
// file out, fsyncs; on cpus. The seconds it took, or nothing when a read or write failed.
std::optional<double> Floor(const std::string& in, const std::string& out, uint64_t resultBytes,
                            const cpu_set_t& cpus, FloorReads reads);

// The size of the file at path; 0 when it cannot be had.
uint64_t FileBytes(const std::string& path);

// Writes all size bytes to fd; false when a write fails.
bool WriteFully(int fd, const uint8_t* data, size_t size);
