// Runs a program as the benchmarks time it: on chosen CPUs, silenced, up to its result synced
// to the disk, with the child's peak resident memory.
#pragma once

#include <sched.h>

#include <optional>
#include <string>
#include <vector>

struct ChildRun {
  bool ok = false;
  double seconds = 0;
  long peakResidentKiB = 0;  // wait4's ru_maxrss of the child
  int exitStatus = -1;       // or the signal's number, negated
  std::string errors;        // the start of what it wrote to standard error

  // A yardstick run in the bench's own process: its seconds, or nothing when it failed.
  static ChildRun InProcess(std::optional<double> seconds) {
    ChildRun run;
    run.ok = seconds.has_value();
    run.seconds = seconds.value_or(0);
    return run;
  }
};

// The first CPU the process may use, or all of them.
cpu_set_t CpusFor(bool oneCore);

bool ProgramExists(const std::string& program);

// Runs command on cpus with its output silenced (its standard error kept for the report) and,
// when standardInput is not empty, that file
// as its standard input; then fsyncs output. The time runs from the fork to the synced result.
ChildRun RunAndSync(const std::vector<std::string>& command, const cpu_set_t& cpus,
                    const std::string& output, const std::string& standardInput = {});

// "<what> failed", with the exit status or signal and the start of its standard error.
std::string FailureText(const std::string& what, const ChildRun& run);
