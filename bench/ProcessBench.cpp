// Whole-process timings of orbelle-render before and after, the floor of its bytes, memcpy and
// the peers.
#include "ProcessBench.h"

#include <sched.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>

#include "BenchSources.h"
#include "ChildProcess.h"
#include "IoFloor.h"
#include "LoadAverage.h"
#include "RemoveOnInterrupt.h"
#include "RenderCases.h"
#include "TableCells.h"

namespace {

// Times whole runs of the render program and sets them against four yardsticks, one table row per
// case and core setting. BenchProcesses walks lengths, cases and core settings and collects the
// seconds of each run in one vector per Slot, which PrintRow then turns into medians and ratios.
// The slots that make a file share one result path, which is cleared before each run. An untimed
// render has to come before the rounds, because the size of its result sets how much the floor
// writes and the memcpy copies.
enum Slot { kAfter, kBefore, kFloor, kMemcpy, kPeer, kSlots };
// Indexed by Slot, so the order must follow the enum; the names head the failure texts.
const char* const kSlotNames[kSlots] = {"the after run", "the before run", "the floor",
                                        "the memcpy", "the peer"};

// A memcpy of bytes between two buffers already in memory, on cpus.
class MemcpyYardstick {
 public:
  // Filling both buffers touches their pages here, so the timed copy does not also pay for the
  // page faults of fresh memory. The two hold twice the result's size together.
  explicit MemcpyYardstick(uint64_t bytes)
      : m_bytes(bytes), m_from(new uint8_t[bytes]), m_to(new uint8_t[bytes]) {
    std::memset(m_from.get(), 1, bytes);
    std::memset(m_to.get(), 2, bytes);
  }
  // Pins the calling thread for one copy and puts its old CPU mask back afterwards. The clock
  // starts after the pinning and stops before the mask is restored. Even when cpus holds several
  // cores the copy runs on this one thread.
  double Seconds(const cpu_set_t& cpus) {
    cpu_set_t saved;
    sched_getaffinity(0, sizeof saved, &saved);
    sched_setaffinity(0, sizeof cpus, &cpus);
    const auto start = std::chrono::steady_clock::now();
    std::memcpy(m_to.get(), m_from.get(), m_bytes);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sched_setaffinity(0, sizeof saved, &saved);
    return seconds;
  }

 private:
  uint64_t m_bytes;
  std::unique_ptr<uint8_t[]> m_from;
  std::unique_ptr<uint8_t[]> m_to;
};

// The column widths must match those in PrintRow; the spread takes six there as five digits and a
// percent sign.
void PrintHeader() {
  std::printf("%-28s %5s %9s %8s %9s | %9s %6s %7s %6s | %9s %6s %7s %6s | %6s %5s\n", "case",
              "cores", "floor", "memcpy", "peer", "before", "/floor", "/memcpy", "/peer", "after",
              "/floor", "/memcpy", "/peer", "spread", "load");
}

// runs holds one vector per Slot, in enum order. A slot that had no turn, such as before or peer,
// comes as an empty vector. The load is read as the row is printed, so it belongs to the end of
// that case's rounds.
void PrintRow(const std::string& name, const std::string& cores,
              const std::vector<std::vector<double>>& runs) {
  // One block of four cells, the median and its ratios to floor, memcpy and peer, laid out alike
  // for before and after.
  const auto row = [&](Slot slot) {
    char text[64];
    std::snprintf(text, sizeof text, "%9s %6s %7s %6s", Milliseconds(runs[slot]).c_str(),
                  Ratio(runs[slot], runs[kFloor]).c_str(), Ratio(runs[slot], runs[kMemcpy]).c_str(),
                  Ratio(runs[slot], runs[kPeer]).c_str());
    return std::string(text);
  };
  std::printf("%-28s %5s %9s %8s %9s | %s | %s | %5.0f%% %5.1f\n", name.c_str(), cores.c_str(),
              Milliseconds(runs[kFloor]).c_str(), Milliseconds(runs[kMemcpy]).c_str(),
              Milliseconds(runs[kPeer]).c_str(), row(kBefore).c_str(), row(kAfter).c_str(),
              LargestSpreadPercent(runs), LoadAverage().one);
  std::fflush(stdout);
}

// The effect's name goes ahead of the two files and its options behind them: {"hall-echo",
// "--time", "50"} becomes render hall-echo in out --time 50. c.orbelle must hold at least the
// name.
std::vector<std::string> RenderCommand(const std::filesystem::path& render, const RenderCase& c,
                                       const std::string& in, const std::string& out) {
  std::vector<std::string> command = {render.string(), c.orbelle[0], in, out};
  command.insert(command.end(), c.orbelle.begin() + 1, c.orbelle.end());
  return command;
}

}  // namespace

// A source that cannot be written ends the whole table at once, while a failed run costs only its
// own row and the remaining cases go on.
bool BenchProcesses(const ProcessBenchOptions& options, const CWaveBuffer& source) {
  const LoadAverages load = LoadAverage();
  std::printf(
      "\nwhole process, up to its result on the disk: medians of %d paired rounds (ms), load "
      "average %.2f %.2f %.2f\n"
      "floor: read the whole source, write the result's bytes, fsync; memcpy: the result's bytes "
      "in memory; peer: the nearest SoX or FFmpeg effect\nbefore: %s\nafter:  %s\n",
      options.rounds, load.one, load.five, load.fifteen,
      options.before.empty() ? "-" : options.before.c_str(), options.render.c_str());
  PrintHeader();
  const std::string result = (options.folder / "orbelle-bench-result.wav").string();
  const auto removeResult = [&] { std::filesystem::remove(result); };
  // Registered before the file first exists, so an interrupt during the very first render already
  // finds the path.
  RemoveOnInterrupt(result);
  bool allRan = true;
  for (int minutes : options.minutes) {
    const std::string length = std::to_string(minutes) + " min";
    const std::string in =
        (options.folder / ("orbelle-bench-" + std::to_string(minutes) + "-minute.wav")).string();
    RemoveOnInterrupt(in);
    bool written = false;
    for (const RenderCase& c : RenderCases()) {
      const std::string name = c.name + " " + length;
      if (!Wanted(options.words, name)) continue;
      // The source is written when the first wanted case needs it, so a length with no wanted case
      // costs no disk space. Sixty minutes ask for 6 x 26,460,000 = 158,760,000 frames; the
      // product is taken in 64 bits.
      if (!written &&
          !(written = minutes % 10 == 0 &&
                      WriteRepeatedSource(source, uint64_t{kBenchFrames} * (minutes / 10), in))) {
        std::printf("%s: cannot write the source\n", in.c_str());
        return false;
      }
      // Without the peer's program the case is still timed, and its peer slot stays empty.
      const bool withPeer = options.peers && !c.peer.empty() && ProgramExists(c.peer[0]);
      for (bool oneCore : options.pinnedToOneCore) {
        const cpu_set_t cpus = CpusFor(oneCore);
        const std::string cores = oneCore ? "1" : std::to_string(CPU_COUNT(&cpus));
        const auto after = RenderCommand(options.render, c, in, result);
        const auto before = RenderCommand(options.before, c, in, result);
        const auto peer = PeerCommand(c, in, result);
        // The slots run in turns, so that a busy moment of a shared machine slows all alike.
        std::vector<std::vector<double>> runs(kSlots);
        std::unique_ptr<MemcpyYardstick> memcpy;
        bool ok = true;
        std::string failure;
        // The first failure sticks: later slots return at once, so failure keeps the text of the
        // run that broke. The old result is removed before run starts and stays out of its time.
        const auto timed = [&](Slot slot, const auto& run) {
          if (!ok) return;
          removeResult();
          const ChildRun done = run();
          ok = done.ok;
          if (!ok) failure = FailureText(kSlotNames[slot], done);
          runs[slot].push_back(done.seconds);
        };
        // A first run, untimed, gives the result's size, which the floor and memcpy copy.
        removeResult();
        // Its seconds are dropped. If it fails, ok keeps the rounds below from starting, so the
        // size read next goes unused.
        const ChildRun first = RunAndSync(after, cpus, result);
        if (!first.ok) failure = FailureText(kSlotNames[kAfter], first);
        ok = first.ok;
        const uint64_t bytes = FileBytes(result);
        const auto runSlot = [&](Slot slot) {
          switch (slot) {
            case kAfter:
              return timed(kAfter, [&] { return RunAndSync(after, cpus, result); });
            case kBefore:
              // The before command is built even when no such program was named; this return keeps
              // it from being run.
              if (options.before.empty()) return;
              return timed(kBefore, [&] { return RunAndSync(before, cpus, result); });
            case kFloor:
              return timed(kFloor, [&] {
                const auto seconds = Floor(in, result, bytes, cpus, FloorReads::kWholeFile);
                return ChildRun::InProcess(seconds);
              });
            case kMemcpy:
              // Made on its first turn, when the size is known, and kept for the remaining rounds;
              // the allocation and filling fall outside the measured copy.
              if (!memcpy) memcpy = std::make_unique<MemcpyYardstick>(bytes);
              if (ok) runs[kMemcpy].push_back(memcpy->Seconds(cpus));
              return;
            case kPeer:
              if (withPeer) timed(kPeer, [&] { return RunAndSync(peer, cpus, result); });
              return;
            case kSlots:
              return;
          }
        };
        // A run pays for what the run before it left (the pages of a file just removed, its
        // writeback), so each round takes the slots in an order of its own, the same every time
        // the bench runs.
        std::mt19937 shuffler(7);
        // Each round shuffles the order the last one left. The generator starts afresh for each
        // case and core setting, so all rows go through the same sequence of orders.
        std::array<Slot, kSlots> order = {kAfter, kBefore, kFloor, kMemcpy, kPeer};
        for (int round = 0; ok && round < options.rounds; ++round) {
          std::shuffle(order.begin(), order.end(), shuffler);
          for (const Slot slot : order) runSlot(slot);
        }
        if (!ok) {
          std::printf("%s: %s\n", name.c_str(), failure.c_str());
          allRan = false;
          continue;
        }
        PrintRow(name, cores, runs);
      }
    }
    // Removed before the next length is written, so only one of these large sources lies on the
    // disk at a time.
    if (written) std::filesystem::remove(in);
  }
  removeResult();
  return allRan;
}
