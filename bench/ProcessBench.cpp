// Whole-process timings of orbelle-render, the floor of its bytes, and the peers.
#include "ProcessBench.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/WaveBuffer.h"

namespace {

constexpr int kRounds = 4;

struct ProcessCase {
  std::string name;
  std::vector<std::string> orbelle;  // effect and parameters
  std::string peerName;
  std::vector<std::string> peer;  // %IN and %OUT stand for the files
};

std::vector<std::string> Ffmpeg(const std::string& filter) {
  return {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin",  "-y",  "-i",
          "%IN",    "-af",          filter,      "-c:a",  "pcm_s16le", "%OUT"};
}

std::vector<std::string> Sox(std::vector<std::string> effect) {
  std::vector<std::string> line = {"sox", "%IN", "%OUT"};
  line.insert(line.end(), effect.begin(), effect.end());
  return line;
}

// Each effect beside the SoX or FFmpeg effect that does the nearest thing.
std::vector<ProcessCase> ProcessCases() {
  return {
      {"wide-space", {"wide-space"}, "ffmpeg stereowiden", Ffmpeg("stereowiden")},
      {"pitch-split",
       {"pitch-split"},
       "ffmpeg low/high pass to sides",
       {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-i", "%IN",
        "-filter_complex",
        "[0:a]pan=mono|c0=0.5*c0+0.5*c1,asplit[a][b];[a]lowpass=f=800[l];[b]highpass=f=800[h];"
        "[l][h]join=inputs=2:channel_layout=stereo",
        "-c:a", "pcm_s16le", "%OUT"}},
      {"image-move",
       {"image-move", "--left-right", "0:-90,254:90"},
       "ffmpeg apulsator",
       Ffmpeg("apulsator=hz=0.05")},
      {"image-rotate", {"image-rotate"}, "ffmpeg apulsator", Ffmpeg("apulsator=hz=1.25")},
      {"power-stereo", {"power-stereo"}, "ffmpeg extrastereo", Ffmpeg("extrastereo")},
      {"surround", {"surround"}, "ffmpeg haas", Ffmpeg("haas")},
      {"hall-echo", {"hall-echo"}, "sox reverb", Sox({"reverb"})},
      {"hall-echo --time 50",
       {"hall-echo", "--time", "50"},
       "sox reverb 100",
       Sox({"reverb", "100"})},
      {"street-echo",
       {"street-echo"},
       "sox echos, 5 taps",
       Sox({"echos", "0.8", "0.9", "100", "0.5", "200", "0.4", "300", "0.3", "400", "0.2", "500",
            "0.1"})},
      {"chorus", {"chorus"}, "ffmpeg chorus", Ffmpeg("chorus=0.5:0.9:20|20:0.4|0.4:0.25|0.25:2|2")},
      {"phase-invert", {"phase-invert"}, "sox remix 1 2i", Sox({"remix", "1", "2i"})},
  };
}

bool Wanted(const std::vector<std::string>& words, const std::string& name) {
  if (words.empty()) return true;
  for (const std::string& word : words) {
    if (name.find(word) != std::string::npos) return true;
  }
  return false;
}

bool ProgramExists(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  size_t begin = 0;
  while (begin <= folders.size()) {
    const size_t colon = std::min(folders.find(':', begin), folders.size());
    if (access((folders.substr(begin, colon - begin) + "/" + program).c_str(), X_OK) == 0) {
      return true;
    }
    begin = colon + 1;
  }
  return false;
}

// The CPUs to run on: the first one the process may use, or all of them.
cpu_set_t CpusFor(bool oneCore) {
  cpu_set_t set;
  CPU_ZERO(&set);
  sched_getaffinity(0, sizeof set, &set);
  if (!oneCore) return set;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &set)) {
      CPU_ZERO(&set);
      CPU_SET(cpu, &set);
      break;
    }
  }
  return set;
}

bool SyncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  return ::close(fd) == 0 && synced;
}

// Runs the command on the CPUs given, with its output silenced, and then syncs the file it
// wrote, so that every program is timed up to its result on the disk.
bool RunAndSync(const std::vector<std::string>& command, const cpu_set_t& cpus,
                const std::string& output) {
  std::vector<char*> arguments;
  for (const std::string& argument : command)
    arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    sched_setaffinity(0, sizeof cpus, &cpus);
    const int quiet = ::open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    execvp(arguments[0], arguments.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && SyncFile(output);
}

std::vector<std::string> Substituted(std::vector<std::string> command, const std::string& in,
                                     const std::string& out) {
  for (std::string& argument : command) {
    if (argument == "%IN") argument = in;
    if (argument == "%OUT") argument = out;
  }
  return command;
}

// What a program with no effect at all must do for these bytes: read the whole source into
// memory, write as many bytes as the result holds to a new file, fsync. Run on the same CPUs.
bool Floor(const std::string& in, const std::string& out, uint64_t resultBytes,
           const cpu_set_t& cpus) {
  cpu_set_t saved;
  sched_getaffinity(0, sizeof saved, &saved);
  sched_setaffinity(0, sizeof cpus, &cpus);
  bool ok = false;
  const int source = ::open(in.c_str(), O_RDONLY);
  struct stat info {};
  if (source >= 0 && ::fstat(source, &info) == 0) {
    const auto size = static_cast<size_t>(std::max<uint64_t>(info.st_size, resultBytes));
    auto* buffer = static_cast<uint8_t*>(std::malloc(size));
    size_t done = 0;
    while (buffer != nullptr && done < static_cast<size_t>(info.st_size)) {
      const ssize_t got = ::read(source, buffer + done, static_cast<size_t>(info.st_size) - done);
      if (got <= 0) break;
      done += static_cast<size_t>(got);
    }
    const int target = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ok = target >= 0 && done == static_cast<size_t>(info.st_size);
    for (size_t written = 0; ok && written < resultBytes;) {
      const ssize_t put = ::write(target, buffer + written, resultBytes - written);
      ok = put > 0;
      written += ok ? static_cast<size_t>(put) : 0;
    }
    ok = ok && ::fsync(target) == 0;
    if (target >= 0) ok = ::close(target) == 0 && ok;
    std::free(buffer);
  }
  if (source >= 0) ::close(source);
  sched_setaffinity(0, sizeof saved, &saved);
  return ok;
}

// The ten-minute source repeated to the length asked.
bool WriteSource(const CWaveBuffer& tenMinutes, int minutes, const std::string& path) {
  const uint64_t repeats = static_cast<uint64_t>(minutes) / 10;
  const uint64_t bytes = repeats * tenMinutes.ByteLength();
  if (repeats == 0 || bytes + 36 > UINT32_MAX) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  uint8_t header[44];
  const auto put32 = [&](int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) header[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  std::memcpy(header, "RIFF", 4);
  put32(4, static_cast<uint32_t>(bytes + 36));
  std::memcpy(header + 8, "WAVEfmt ", 8);
  put32(16, sizeof(WaveFormat));
  std::memcpy(header + 20, &tenMinutes.Format(), sizeof(WaveFormat));
  std::memcpy(header + 36, "data", 4);
  put32(40, static_cast<uint32_t>(bytes));
  bool ok = std::fwrite(header, 1, sizeof header, file) == sizeof header;
  for (uint64_t k = 0; ok && k < repeats; ++k) {
    ok =
        std::fwrite(tenMinutes.Data(), 1, tenMinutes.ByteLength(), file) == tenMinutes.ByteLength();
  }
  return std::fclose(file) == 0 && ok;
}

uint64_t FileBytes(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error ? 0 : size;
}

void PrintRow(const std::string& name, const char* cores, double seconds, const char* against,
              double yardstick) {
  std::printf("%-44s %5s %10.1f  %-30s %10.1f %6.2f\n", name.c_str(), cores, seconds * 1e3, against,
              yardstick * 1e3, seconds / yardstick);
  std::fflush(stdout);
}

}  // namespace

void BenchProcesses(const ProcessBenchOptions& options, const CWaveBuffer& source) {
  std::printf("\nwhole process, up to its result on the disk (ms); floor: read + write + fsync\n");
  std::printf("%-44s %5s %10s  %-30s %10s %6s\n", "case", "cores", "ms", "against", "ms", "ratio");
  const std::string result = (options.folder / "orbelle-bench-result.wav").string();
  const std::string removeResult = result;
  const auto remove = [&] { std::filesystem::remove(removeResult); };
  for (int minutes : options.minutes) {
    const std::string length = std::to_string(minutes) + "-minute";
    const std::string in = (options.folder / ("orbelle-bench-" + length + ".wav")).string();
    bool written = false;
    for (const ProcessCase& c : ProcessCases()) {
      const std::string name = c.name + " " + length;
      if (!Wanted(options.words, name)) continue;
      if (!written && !(written = WriteSource(source, minutes, in))) {
        std::printf("%s: cannot write the source\n", in.c_str());
        return;
      }
      for (bool oneCore : options.pinnedToOneCore) {
        const cpu_set_t cpus = CpusFor(oneCore);
        const std::string cores = oneCore ? "1" : std::to_string(CPU_COUNT(&cpus));
        std::vector<std::string> command = {options.render.string()};
        command.insert(command.end(), c.orbelle.begin(), c.orbelle.end());
        command.insert(command.begin() + 2, {in, result});
        // The floor and the peer run in turns with orbelle-render, so that a busy moment of a
        // shared machine slows all three alike; each keeps its fastest run.
        const std::vector<std::string> peer = Substituted(c.peer, in, result);
        const bool withPeer = options.peers && ProgramExists(c.peer[0]);
        uint64_t bytes = 0;
        double best[3] = {0, 0, 0};
        bool ok = true;
        for (int round = 0; ok && round < kRounds; ++round) {
          const auto timed = [&](int slot, const auto& run) {
            remove();
            const auto start = std::chrono::steady_clock::now();
            ok = ok && run();
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            best[slot] = round == 0 ? seconds : std::min(best[slot], seconds);
          };
          timed(0, [&] { return RunAndSync(command, cpus, result); });
          if (round == 0) bytes = FileBytes(result);
          timed(1, [&] { return Floor(in, result, bytes, cpus); });
          if (withPeer) timed(2, [&] { return RunAndSync(peer, cpus, result); });
        }
        if (!ok) {
          std::printf("%s: a run failed\n", name.c_str());
          continue;
        }
        PrintRow(name, cores.c_str(), best[0], "floor", best[1]);
        if (withPeer) PrintRow(name, cores.c_str(), best[0], c.peerName.c_str(), best[2]);
      }
    }
    if (written) std::filesystem::remove(in);
  }
  remove();
}
