// orbelle-bench: times every render step at its start positions (and hall echo at reverb time
// 50), into a result whose pages are already touched, on ten-minute sources (16-bit stereo, 8-bit
// mono, 24-bit stereo, float stereo), and Load and Save of the ten-minute file, each against a
// yardstick timed in the same run: a memcpy of the result's bytes, the chorus's sin calls alone, a
// plain read or write of the same file. The ratios are what to compare across machines. A step
// with progress texts also gives its longest wait for one and how many it showed.
//
// Then orbelle-render as a whole on 10- and 60-minute files, pinned to one core and on all,
// against the floor of its I/O, memcpy and the nearest SoX/FFmpeg effect, beside another
// orbelle-render if --before names one (see ProcessBench.h); and its streaming run against its
// in-memory run and the floor, with peak memory, on 1-minute, 1-hour and 10-hour sources (see
// StreamBench.h).
//
// orbelle-bench [--threads 1|all|both] [--folder DIR] [--minutes 10,60] [--no-peers]
//               [--render PATH] [--before PATH] [--rounds N] [--sources 1m,1h,10h@96000/24]
//               [--steps-only | --processes-only | --streaming-only] [words...]: only cases
// whose name contains one of the words. Exit status 1 when a run failed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "BenchSources.h"
#include "ChildProcess.h"
#include "ProcessBench.h"
#include "RenderCases.h"
#include "Stopwatch.h"
#include "StreamBench.h"
#include "audio/Reporter.h"
#include "audio/ResultPreparation.h"
#include "audio/WaveFile.h"
#include "audio/WrapRecord.h"
#include "effects/EffectRegistry.h"
#include "effects/RenderStep.h"
#include "render/RenderThreads.h"
#include "render/UsableCores.h"

namespace {

class PrintingReporter : public Reporter {
 public:
  void Report(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
};

struct Options {
  std::vector<unsigned> threadCounts = {1, 0};
  std::filesystem::path folder;
  std::vector<std::string> words;
  bool steps = true;
  bool processes = true;
  bool streaming = true;
  bool valid = true;
  ProcessBenchOptions process;
  StreamBenchOptions stream;
};

void PrintHeader() {
  std::printf("%-34s %7s %10s %9s  %-12s %6s\n", "case", "threads", "ms", "ns/frame", "against",
              "ratio");
}

void PrintRow(const std::string& name, unsigned threads, double seconds, uint64_t frames,
              const char* against, double yardstickSeconds) {
  std::printf("%-34s %7u %10.1f %9.3f  %-12s %6.2f\n", name.c_str(), threads, seconds * 1e3,
              seconds * 1e9 / static_cast<double>(frames), against, seconds / yardstickSeconds);
  std::fflush(stdout);
}

double MemcpySeconds(const CWaveBuffer& result, std::vector<uint8_t>& target) {
  target.resize(result.ByteLength());
  std::memset(target.data(), 1, target.size());
  return BestSeconds([] {},
                     [&] {
                       std::memcpy(target.data(), result.Data(), target.size());
                       return true;
                     });
}

// The sway of the chorus at its start positions, sin and all, with nothing else.
double SinLoopSeconds(uint32_t frames) {
  const double w = 10.0 / kBenchRate;
  const int strength = 20;
  std::vector<double> sums(kMaxRenderThreads * 8);
  return BestSeconds([] {},
                     [&] {
                       std::atomic<unsigned> slot{0};
                       ForEachFrameRange(frames, kRenderRangeFrames,
                                         [&](uint32_t first, uint32_t last) {
                                           double sum = 0;
                                           for (uint32_t i = first; i < last; ++i)
                                             sum += std::sin(i * w) * strength;
                                           sums[slot++ % sums.size()] += sum;
                                         });
                       return true;
                     });
}

// The stream renders into windows it reuses, whose pages are already there; the first touch of
// a fresh result's pages would cost more than most render steps do.
void TouchPages(CWaveBuffer& result) {
  volatile uint8_t* bytes = result.Data();
  for (uint64_t at = 0; at < result.ByteLength(); at += 4096) bytes[at] = bytes[at];
}

// The longest wait between a render's progress texts, from its start to its last text: a long
// Build must show one at least every quarter of a second.
class ProgressGaps : public ProgressText {
 public:
  void Start() {
    m_last = std::chrono::steady_clock::now();
    m_longest = 0;
    m_texts = 0;
  }
  void SetText(const std::string&) override {
    const auto now = std::chrono::steady_clock::now();
    m_longest = std::max(m_longest, std::chrono::duration<double>(now - m_last).count());
    m_last = now;
    ++m_texts;
  }
  double Longest() const { return m_longest; }
  size_t Texts() const { return m_texts; }

 private:
  std::chrono::steady_clock::time_point m_last;
  double m_longest = 0;
  size_t m_texts = 0;
};

struct Effect {
  std::string name;
  const EffectDescriptor* descriptor;
  ParameterValues values;
};

std::vector<Effect> EffectCases() {
  std::vector<Effect> cases;
  for (const EffectDescriptor* effect : AllEffects()) {
    cases.push_back({effect->cliName, effect, StartValues(*effect)});
  }
  const EffectDescriptor* hall = FindEffect("hall-echo");
  Effect longHall{"hall-echo --time 50", hall, StartValues(*hall)};
  for (size_t k = 0; k < hall->parameters.size(); ++k) {
    if (std::string(hall->parameters[k].cliName) == "time") longHall.values[k].position = 50;
  }
  cases.push_back(longHall);
  return cases;
}

void BenchRenders(const Options& options, const CWaveBuffer& source, const char* sourceName) {
  PrintingReporter reporter;
  CWaveBuffer result;
  WrapRecord wraps;
  std::vector<uint8_t> copy;
  for (const Effect& effect : EffectCases()) {
    const std::string name = effect.name + " " + sourceName;
    if (!Wanted(options.words, name)) continue;
    for (unsigned threads : options.threadCounts) {
      SetRenderThreads(threads);
      ProgressGaps gaps;
      RenderContext context{reporter, &gaps};
      bool rendered = true;
      const double seconds = BestSeconds(
          [&] {
            PrepareResult(source, result, reporter);
            TouchPages(result);
            gaps.Start();
          },
          [&] {
            return rendered =
                       effect.descriptor->render(source, result, wraps, effect.values, context);
          });
      if (!rendered) break;
      const uint32_t frames = result.FrameCount();
      const double memcpySeconds = MemcpySeconds(result, copy);
      PrintRow(name, RenderThreads(), seconds, frames, "memcpy", memcpySeconds);
      if (gaps.Texts() > 1) {
        std::printf("%-34s %7u %10.1f %9s  %-12s %6zu\n", "  its longest wait for a text",
                    RenderThreads(), gaps.Longest() * 1e3, "", "texts", gaps.Texts());
      }
      if (effect.name == "chorus") {
        const double sinSeconds = SinLoopSeconds(frames);
        PrintRow("  its sin calls alone", RenderThreads(), sinSeconds, frames, "memcpy",
                 memcpySeconds);
        PrintRow(name, RenderThreads(), seconds, frames, "sin calls", sinSeconds);
      }
    }
  }
  SetRenderThreads(0);
}

bool WriteFile(const std::string& path, const uint8_t* data, size_t size, bool sync) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  while (ok && size > 0) {
    const ssize_t written = ::write(fd, data, size);
    ok = written > 0;
    if (ok) {
      data += written;
      size -= static_cast<size_t>(written);
    }
  }
  if (sync) ok = ::fsync(fd) == 0 && ok;
  return ::close(fd) == 0 && ok;
}

bool ReadFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  struct stat info {};
  ::fstat(fd, &info);
  auto* buffer = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(info.st_size)));
  size_t done = 0;
  while (done < static_cast<size_t>(info.st_size)) {
    const ssize_t got = ::read(fd, buffer + done, static_cast<size_t>(info.st_size) - done);
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  std::free(buffer);
  ::close(fd);
  return done == static_cast<size_t>(info.st_size);
}

void BenchFiles(const Options& options, const CWaveBuffer& source) {
  PrintingReporter reporter;
  const std::string saved = (options.folder / "saved.wav").string();
  const std::string plain = (options.folder / "plain.wav").string();
  if (Wanted(options.words, "save")) {
    // Each run writes a new file, so no run pays for dropping the last one's pages.
    const auto removeSaved = [&] { std::filesystem::remove(saved); };
    const auto removePlain = [&] { std::filesystem::remove(plain); };
    const double save = BestSeconds(removeSaved, [&] { return SaveWave(source, saved, reporter); });
    // The bytes Save wrote, written again by the plainest means.
    const std::vector<uint8_t> saving = [&] {
      std::FILE* f = std::fopen(saved.c_str(), "rb");
      std::vector<uint8_t> bytes(44 + size_t{source.ByteLength()});
      if (f != nullptr) {
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
        std::fclose(f);
      }
      return bytes;
    }();
    const double write = BestSeconds(
        removePlain, [&] { return WriteFile(plain, saving.data(), saving.size(), false); });
    const double writeSync = BestSeconds(
        removePlain, [&] { return WriteFile(plain, saving.data(), saving.size(), true); });
    PrintRow("Save 16-bit stereo", 1, save, source.FrameCount(), "write", write);
    PrintRow("Save 16-bit stereo", 1, save, source.FrameCount(), "write+fsync", writeSync);
    PrintRow("  plain write + fsync", 1, writeSync, source.FrameCount(), "write", write);
  }
  if (Wanted(options.words, "load")) {
    if (!std::filesystem::exists(saved)) SaveWave(source, saved, reporter);
    CWaveBuffer loaded;
    const double load = BestSeconds([] {}, [&] { return LoadWave(loaded, saved).Loaded(); });
    const double read = BestSeconds([] {}, [&] { return ReadFile(saved); });
    PrintRow("Load 16-bit stereo", 1, load, source.FrameCount(), "read", read);
  }
  std::filesystem::remove(saved);
  std::filesystem::remove(plain);
}

std::vector<std::string> CommaSeparated(const std::string& text) {
  std::vector<std::string> items;
  for (size_t begin = 0; begin <= text.size();) {
    const size_t comma = std::min(text.find(',', begin), text.size());
    if (comma > begin) items.push_back(text.substr(begin, comma - begin));
    begin = comma + 1;
  }
  return items;
}

Options Parse(int argc, char** argv) {
  Options options;
  std::vector<std::string> sources = {"1m", "1h", "10h@96000/24"};
  for (int k = 1; k < argc; ++k) {
    const std::string arg = argv[k];
    const bool hasValue = k + 1 < argc;
    if (arg == "--threads" && hasValue) {
      const std::string value = argv[++k];
      if (value == "all") {
        options.threadCounts = {0};
      } else if (value == "both") {
        options.threadCounts = {1, 0};
      } else {
        options.threadCounts = {static_cast<unsigned>(std::stoul(value))};
      }
    } else if (arg == "--folder" && hasValue) {
      options.folder = argv[++k];
    } else if (arg == "--minutes" && hasValue) {
      options.process.minutes.clear();
      for (const std::string& minutes : CommaSeparated(argv[++k])) {
        options.process.minutes.push_back(std::atoi(minutes.c_str()));
      }
    } else if (arg == "--sources" && hasValue) {
      sources = CommaSeparated(argv[++k]);
    } else if (arg == "--rounds" && hasValue) {
      options.process.rounds = options.stream.rounds = std::max(1, std::atoi(argv[++k]));
    } else if (arg == "--no-peers") {
      options.process.peers = false;
    } else if (arg == "--render" && hasValue) {
      options.process.render = argv[++k];
    } else if (arg == "--before" && hasValue) {
      options.process.before = argv[++k];
    } else if (arg == "--steps-only") {
      options.processes = options.streaming = false;
    } else if (arg == "--processes-only") {
      options.steps = options.streaming = false;
    } else if (arg == "--streaming-only") {
      options.steps = options.processes = false;
    } else {
      options.words.push_back(arg);
    }
  }
  if (options.folder.empty()) options.folder = std::filesystem::temp_directory_path();
  if (options.process.render.empty()) {
    options.process.render =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "orbelle-render";
  }
  if (options.process.minutes.empty()) options.process.minutes = {10, 60};
  for (unsigned threads : options.threadCounts) {
    options.process.pinnedToOneCore.push_back(threads == 1);
  }
  for (int minutes : options.process.minutes) {
    if (minutes <= 0 || minutes % 10 != 0) {
      std::fprintf(stderr, "orbelle-bench: --minutes takes multiples of ten\n");
      options.valid = false;
    }
  }
  for (const std::string& text : sources) {
    const std::optional<StreamSource> source = ParseStreamSource(text);
    if (!source) {
      std::fprintf(stderr, "orbelle-bench: %s is no source (1m, 1h, 10h@96000/24, 5s@48000/8)\n",
                   text.c_str());
      options.valid = false;
    } else {
      options.stream.sources.push_back(*source);
    }
  }
  for (const std::filesystem::path& program : {options.process.render, options.process.before}) {
    if (!program.empty() && !ProgramExists(program)) {
      std::fprintf(stderr, "orbelle-bench: %s cannot be run\n", program.c_str());
      options.valid = false;
    }
  }
  options.process.folder = options.stream.folder = options.folder;
  options.process.words = options.stream.words = options.words;
  options.stream.render = options.process.render;
  options.stream.before = options.process.before;
  options.stream.pinnedToOneCore = options.process.pinnedToOneCore;
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  // Line by line, so that a long run's file shows each row as it comes.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const Options options = Parse(argc, argv);
  if (!options.valid) return 2;
  std::printf(
      "orbelle-bench: ten minutes at %u Hz (%u frames); %u usable cores; ns per result frame\n",
      kBenchRate, kBenchFrames, UsableCores());
  CWaveBuffer stereo16;
  if (options.steps || options.processes) MakeBenchSource(stereo16, 2, 16);
  bool allRan = true;
  if (options.steps) {
    CWaveBuffer mono8;
    MakeBenchSource(mono8, 1, 8);
    CWaveBuffer stereo24;
    MakeBenchSource(stereo24, 2, 24);
    CWaveBuffer stereoFloat;
    MakeBenchSource(stereoFloat, 2, 32, SampleKind::kFloat);
    PrintHeader();
    BenchRenders(options, stereo16, "16-bit stereo");
    BenchRenders(options, mono8, "8-bit mono");
    BenchRenders(options, stereo24, "24-bit stereo");
    BenchRenders(options, stereoFloat, "float stereo");
    BenchFiles(options, stereo16);
  }
  if (options.processes) allRan = BenchProcesses(options.process, stereo16) && allRan;
  if (options.streaming) allRan = BenchStreaming(options.stream) && allRan;
  return allRan ? 0 : 1;
}
