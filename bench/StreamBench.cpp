// Streaming against in-memory rendering and the I/O floor, with peak memory.
#include "StreamBench.h"

#include <sched.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>

#include "BenchSources.h"
#include "ChildProcess.h"
#include "IoFloor.h"
#include "LoadAverage.h"
#include "RemoveOnInterrupt.h"
#include "RenderCases.h"
#include "Stopwatch.h"
#include "TableCells.h"

namespace {

// Indexes the timings, the peak memory and the failure names of one table row. kSlotNames lists
// its texts in this order, so a new slot needs its text at the same place and must stand before
// kSlots, which sizes the arrays.
enum Slot { kStreaming, kInMemory, kBefore, kFloor, kSlots };

// The repeated block of a long source.
constexpr uint64_t kBlockSeconds = 60;

// The in-memory run holds the source twice (standard input's copy and the wave) and the
// result; it runs only where that leaves the machine half its available memory.
constexpr uint64_t kInMemoryCopies = 3;

// Reads /proc/meminfo as triples of key, number and unit. 0 when the key is not found, and
// BenchStreaming then skips the in-memory and before runs, since no source is smaller than
// nothing.
uint64_t AvailableMemoryBytes() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  uint64_t kib = 0;
  std::string unit;
  while (meminfo >> key >> kib >> unit) {
    if (key == "MemAvailable:") return kib * 1024;
  }
  return 0;
}

// Counts the blocks open to unprivileged users (f_bavail), in units of f_frsize. A failed statvfs
// gives 0, which makes WriteSource refuse the source.
uint64_t FreeDiskBytes(const std::filesystem::path& folder) {
  struct statvfs info {};
  if (statvfs(folder.c_str(), &info) != 0) return 0;
  return static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
}

// The fifth byte of id stays zero and ends the string, so a file shorter than four bytes gives a
// shorter text and a missing one gives "". A WAV source shows here whether it was written as RIFF
// or RF64.
std::string FileKind(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  char id[5] = {};
  file.read(id, 4);
  return id;
}

// A peak of 0 means the slot had no measured run and prints as "-"; 1536 KiB prints as "1.5".
std::string Mebibytes(long kib) {
  if (kib == 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", kib / 1024.0);
  return text;
}

// The column widths repeat those of PrintRow's format; change both together.
void PrintHeader() {
  std::printf("%-20s %-12s %5s %9s %9s %9s %9s %6s %7s %7s %6s %8s %8s %8s %6s %5s\n", "case",
              "source", "cores", "floor", "in-memory", "before", "streaming", "/floor", "/in-mem",
              "/before", "MB/s", "RSS MiB", "in-mem", "before", "spread", "load");
}

// A ratio above 1 means streaming took longer than the run it is compared with. The columns stand
// in another order than the slots, so each argument names its slot. peakKiB is a reference to a
// whole array, which lets the compiler check its length.
void PrintRow(const std::string& name, const std::string& source, const std::string& cores,
              uint64_t sourceBytes, const std::vector<std::vector<double>>& runs,
              const long (&peakKiB)[kSlots]) {
  const std::vector<double>& streaming = runs[kStreaming];
  std::printf("%-20s %-12s %5s %9s %9s %9s %9s %6s %7s %7s %6.0f %8s %8s %8s %5.0f%% %5.1f\n",
              name.c_str(), source.c_str(), cores.c_str(), Milliseconds(runs[kFloor]).c_str(),
              Milliseconds(runs[kInMemory]).c_str(), Milliseconds(runs[kBefore]).c_str(),
              Milliseconds(streaming).c_str(), Ratio(streaming, runs[kFloor]).c_str(),
              Ratio(streaming, runs[kInMemory]).c_str(), Ratio(streaming, runs[kBefore]).c_str(),
              sourceBytes / Median(streaming) / 1e6, Mebibytes(peakKiB[kStreaming]).c_str(),
              Mebibytes(peakKiB[kInMemory]).c_str(), Mebibytes(peakKiB[kBefore]).c_str(),
              LargestSpreadPercent(runs), LoadAverage().one);
  // Shows each row as soon as it is measured, also when the output goes to a pipe or a file.
  std::fflush(stdout);
}

const char* const kSlotNames[kSlots] = {"the streaming run", "the in-memory run", "the before run",
                                        "the floor"};

// Replaces the WAV file at path by its encoding, under the same name (lame takes a name
// ending in .mp3 for a source to decode, so the WAV file is renamed first).
bool Encode(const StreamSource& source, const std::string& path) {
  const std::string wav = path + ".wav";
  std::filesystem::rename(path, wav);
  const std::vector<std::string> command =
      source.encoding == "flac"
          ? std::vector<std::string>{"flac", "--silent", "--force", "-o", path, wav}
          : std::vector<std::string>{"lame", "--quiet", wav, path};
  const ChildRun run = RunAndSync(command, CpusFor(false), path);
  // The WAV file goes whether or not the encoder succeeded; the encoding at path is what the
  // benchmark reads from here on.
  std::filesystem::remove(wav);
  if (!run.ok) {
    std::printf("%s: %s\n", path.c_str(), FailureText(command[0], run).c_str());
    return false;
  }
  return true;
}

// Decoding the source alone into a WAV file of the samples orbelle-render renders from.
std::vector<std::string> DecodeCommand(const StreamSource& source, const std::string& in,
                                       const std::string& out) {
  // MP3 is tested first because its decoded samples are floats whatever bit depth the source was
  // made with. 8-bit sources are widened to 16 bits.
  const char* samples = source.encoding == "mp3" ? "-float32"
                        : source.bits == 8       ? "-pcm16"
                        : source.bits <= 16      ? "-pcm16"
                        : source.bits == 24      ? "-pcm24"
                                                 : "-pcm32";
  return {"sndfile-convert", samples, in, out};
}

// Makes at most a minute of sound in memory and lets WriteRepeatedSource repeat it to the full
// length, so a 10-hour source needs no more memory than a 1-minute one. At 44.1 kHz, 10m is
// 26,460,000 frames from a block of 2,646,000.
bool WriteSource(const StreamSource& source, const std::string& path) {
  CWaveBuffer block;
  const uint64_t frames = source.seconds * source.rate;
  MakeMusicLike(block, 2, source.rate, source.bits,
                static_cast<uint32_t>(std::min(frames, kBlockSeconds * source.rate)));
  // Counts uncompressed samples even for a source to be encoded, because the WAV file is written
  // first and the results are not compressed like the source. One minute at 44.1 kHz and 16 bits
  // is 10,584,000 bytes, so 24,343,200 must be free.
  const uint64_t bytes = frames * block.Format().blockAlign;
  // The source, one result and the floor's copy at most are on the disk at once; leave room.
  if (FreeDiskBytes(std::filesystem::path(path).parent_path()) < bytes * 23 / 10) {
    std::printf("%s: not enough free disk for %llu bytes and their results\n", path.c_str(),
                static_cast<unsigned long long>(bytes));
    return false;
  }
  const auto start = std::chrono::steady_clock::now();
  if (!WriteRepeatedSource(block, frames, path)) {
    std::printf("%s: cannot write %llu bytes of samples (does Save write RF64?)\n", path.c_str(),
                static_cast<unsigned long long>(bytes));
    return false;
  }
  if (!source.encoding.empty() && !Encode(source, path)) return false;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("source %s: %u Hz %d-bit stereo, %llu bytes, %s, written and synced in %.1f s\n",
              source.name.c_str(), source.rate, source.bits,
              static_cast<unsigned long long>(FileBytes(path)), FileKind(path).c_str(), seconds);
  return true;
}

}  // namespace

// Takes the text apart from both ends: the encoding's suffix first, then the count, the unit and
// the optional format. "10h@96000/24" gives 36000 seconds at 96000 Hz and 24 bits. name keeps the
// text as asked, suffix included.
std::optional<StreamSource> ParseStreamSource(const std::string& asked) {
  StreamSource source;
  source.name = asked;
  std::string text = asked;
  for (const char* encoding : {"flac", "mp3"}) {
    const std::string suffix = std::string(".") + encoding;
    if (text.size() > suffix.size() && text.ends_with(suffix)) {
      source.encoding = encoding;
      text.resize(text.size() - suffix.size());
    }
  }
  size_t at = 0;
  unsigned long long count = 0;
  try {
    count = std::stoull(text, &at);
  } catch (const std::exception&) {
    // stoull throws both for text without a leading number and for one too large to hold.
    return std::nullopt;
  }
  // A bare number such as "60" has no unit and is refused.
  if (at >= text.size()) return std::nullopt;
  const char unit = text[at++];
  const uint64_t scale = unit == 's' ? 1 : unit == 'm' ? 60 : unit == 'h' ? 3600 : 0;
  if (scale == 0 || count == 0) return std::nullopt;
  source.seconds = count * scale;
  if (at < text.size()) {
    unsigned rate = 0;
    int bits = 0;
    char end = 0;
    // The trailing %c catches leftovers: "@96000/24" fills two fields, "@96000/24x" fills three
    // and is refused.
    if (std::sscanf(text.c_str() + at, "@%u/%d%c", &rate, &bits, &end) != 2 || rate == 0 ||
        (bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
      return std::nullopt;
    }
    source.rate = rate;
    source.bits = bits;
  }
  return source;
}

bool BenchStreaming(const StreamBenchOptions& options) {
  const LoadAverages load = LoadAverage();
  std::printf(
      "\nstreaming (file in, file out) against in-memory (the file as standard input), up to "
      "the result on the disk: medians of %d paired rounds (ms), load average %.2f %.2f %.2f\n"
      "floor: read the source and write the result's bytes through a 4 MiB buffer, fsync (of a "
      "FLAC or "
      "MP3 source: sndfile-convert decoding it alone into a WAV file, synced); before: "
      "the other orbelle-render's file run; MB/s: of the source, streaming; RSS: the largest "
      "peak resident memory of each kind of run\nbefore: %s\nrender: %s\n",
      options.rounds, load.one, load.five, load.fifteen,
      options.before.empty() ? "-" : options.before.c_str(), options.render.c_str());
  const std::string result = (options.folder / "orbelle-bench-result.wav").string();
  RemoveOnInterrupt(result);
  bool allRan = true;
  for (const StreamSource& source : options.sources) {
    std::vector<RenderCase> cases;
    for (const RenderCase& c : RenderCases()) {
      // The words are matched against the case and source names together, so a word can pick out a
      // source as well as an effect.
      if (Wanted(options.words, c.name + " " + source.name)) cases.push_back(c);
    }
    // Skips a source no case wants before the costly writing of it.
    if (cases.empty()) continue;
    // An encoded source's name already ends in its extension. The slash would otherwise name a
    // subfolder: "10h@96000/24" becomes "orbelle-bench-10h-96000-24.wav".
    std::string fileName = "orbelle-bench-" + source.name + (source.encoding.empty() ? ".wav" : "");
    std::replace_if(
        fileName.begin(), fileName.end(), [](char c) { return c == '/' || c == '@'; }, '-');
    const std::string in = (options.folder / fileName).string();
    RemoveOnInterrupt(in);
    if (!WriteSource(source, in)) {
      allRan = false;
      continue;
    }
    const uint64_t sourceBytes = FileBytes(in);
    // An hour at 44.1 kHz and 16 bits is about 635 MB, so this needs more than 3.8 GB available.
    const bool inMemory = sourceBytes * kInMemoryCopies < AvailableMemoryBytes() / 2;
    PrintHeader();
    for (const RenderCase& c : cases) {
      for (bool oneCore : options.pinnedToOneCore) {
        const cpu_set_t cpus = CpusFor(oneCore);
        const std::string cores = oneCore ? "1" : std::to_string(CPU_COUNT(&cpus));
        // The order is program, effect, source, result, then parameters; the two variants below
        // replace elements 2 and 0 by position.
        std::vector<std::string> streaming = {options.render.string(), c.orbelle[0], in, result};
        streaming.insert(streaming.end(), c.orbelle.begin() + 1, c.orbelle.end());
        std::vector<std::string> fromInput = streaming;
        fromInput[2] = "-";
        std::vector<std::string> before = streaming;
        before[0] = options.before.string();
        std::vector<std::vector<double>> runs(kSlots);
        long peakKiB[kSlots] = {};
        bool ok = true;
        std::string failure;
        // Keeps the first failure's text and the highest peak of the slot. A failed run's time is
        // recorded too, but its row is never printed.
        const auto timed = [&](Slot slot, const ChildRun& run) {
          if (ok && !run.ok) failure = FailureText(kSlotNames[slot], run);
          ok = ok && run.ok;
          runs[slot].push_back(run.seconds);
          peakKiB[slot] = std::max(peakKiB[slot], run.peakResidentKiB);
        };
        // The slots run in turns, so that a busy moment of a shared machine slows all alike.
        for (int round = 0; ok && round < options.rounds; ++round) {
          // Removed before each run, so that every run creates its result anew and none finds an
          // earlier one's file.
          std::filesystem::remove(result);
          timed(kStreaming, RunAndSync(streaming, cpus, result));
          // Taken before the next removal, because the floor must write as many bytes as the
          // streaming run did.
          const uint64_t resultBytes = FileBytes(result);
          if (ok && inMemory) {
            std::filesystem::remove(result);
            timed(kInMemory, RunAndSync(fromInput, cpus, result, in));
          }
          // The other build runs only where the in-memory run does, so both columns show "-" for a
          // source too large for memory.
          if (ok && inMemory && !options.before.empty()) {
            std::filesystem::remove(result);
            timed(kBefore, RunAndSync(before, cpus, result));
          }
          if (!ok) break;
          std::filesystem::remove(result);
          if (source.encoding.empty()) {
            // Copying plain WAV bytes is done in this process; an encoded source is decoded by a
            // child instead, as its bytes alone say nothing of the decoding work.
            const auto floor = Floor(in, result, resultBytes, cpus, FloorReads::kBlocks);
            timed(kFloor, ChildRun::InProcess(floor));
          } else {
            timed(kFloor, RunAndSync(DecodeCommand(source, in, result), cpus, result));
          }
        }
        std::filesystem::remove(result);
        // A failure costs this row alone: the remaining core settings, cases and sources still
        // run, and the function answers false at the end.
        if (!ok) {
          std::printf("%s %s: %s\n", c.name.c_str(), source.name.c_str(), failure.c_str());
          allRan = false;
          continue;
        }
        PrintRow(c.name, source.name, cores, sourceBytes, runs, peakKiB);
      }
    }
    // All rows of a source read the same file, so it goes only after the last of them, before the
    // next source needs the disk.
    std::filesystem::remove(in);
  }
  return allRan;
}
