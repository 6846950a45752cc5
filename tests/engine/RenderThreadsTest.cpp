// The thread count the machine gives: CPU affinity, cgroup quota, and the counts users give;
// the hand-out of ranges: every frame once, and a failure on any thread reaches the caller only
// after every thread has stopped.
#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <new>
#include <set>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "render/RenderThreads.h"

namespace {

// Runs the test on the given number of the process's CPUs and restores its affinity after.
class Affinity {
 public:
  Affinity() { sched_getaffinity(0, sizeof m_saved, &m_saved); }
  ~Affinity() { sched_setaffinity(0, sizeof m_saved, &m_saved); }
  Affinity(const Affinity&) = delete;
  Affinity& operator=(const Affinity&) = delete;

  int Available() const { return CPU_COUNT(&m_saved); }
  bool Restrict(int cores) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu) {
      if (CPU_ISSET(cpu, &m_saved)) {
        CPU_SET(cpu, &set);
        ++taken;
      }
    }
    return sched_setaffinity(0, sizeof set, &set) == 0;
  }

 private:
  cpu_set_t m_saved;
};

size_t ThreadsOfProcess() {
  const std::filesystem::directory_iterator tasks("/proc/self/task");
  return static_cast<size_t>(std::distance(tasks, {}));
}

// The threads that exist while ForEachFrameRange works, beyond those before it: the calling
// thread counts them in its first range while every helper waits in its own first range.
size_t HelperThreadsStarted() {
  const size_t before = ThreadsOfProcess();
  const std::thread::id caller = std::this_thread::get_id();
  std::mutex lock;
  std::condition_variable counted;
  bool done = false;
  size_t during = 0;
  ForEachFrameRange(8 * kRenderRangeFrames, kRenderRangeFrames, [&](uint32_t, uint32_t) {
    std::unique_lock<std::mutex> guard(lock);
    if (std::this_thread::get_id() == caller) {
      if (!done) during = ThreadsOfProcess();
      done = true;
      counted.notify_all();
    } else {
      counted.wait(guard, [&] { return done; });
    }
  });
  return during - before;
}

TEST(RenderThreadsTest, OneThreadPerCoreOfTheAffinityAndNoHelperOnOneCore) {
  Affinity affinity;
  const unsigned unrestricted = UsableCores();
  for (int cores : {1, 2}) {
    SCOPED_TRACE(std::to_string(cores) + " cores");
    if (affinity.Available() < cores || unrestricted < static_cast<unsigned>(cores)) continue;
    ASSERT_TRUE(affinity.Restrict(cores));
    EXPECT_EQ(UsableCores(), static_cast<unsigned>(cores));
    EXPECT_EQ(RenderThreads(), static_cast<unsigned>(cores));
    EXPECT_EQ(HelperThreadsStarted(), static_cast<size_t>(cores - 1));
  }
}

TEST(RenderThreadsTest, AGivenCountIsUsedWhateverTheAffinity) {
  Affinity affinity;
  ASSERT_TRUE(affinity.Restrict(1));
  SetRenderThreads(3);
  EXPECT_EQ(RenderThreads(), 3u);
  EXPECT_EQ(HelperThreadsStarted(), 2u);
  SetRenderThreads(0);
  EXPECT_EQ(RenderThreads(), 1u);
}

TEST(RenderThreadsTest, QuotaTextsGiveWholeCoresRoundedUp) {
  const struct {
    const char* text;
    unsigned cores;
  } cases[] = {
      {"max 100000", 0},
      {"100000 100000", 1},
      {"150000 100000", 2},
      {"50000 100000", 1},
      {"400000 50000", 8},
      {"200000", 2},
      {"", 0},
      {"0 100000", 0},
      {"-1 100000", 0},
      {"many 100000", 0},
      {"100000 0", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(QuotaCores(c.text), c.cores) << "'" << c.text << "'";
}

TEST(RenderThreadsTest, TheTightestQuotaOfTheCgroupAndItsAncestorsCounts) {
  ScratchFolder folder;
  const auto write = [&](const std::string& group, const std::string& text) {
    std::filesystem::create_directories(folder.Root() / group);
    std::ofstream(folder.Root() / group / "cpu.max") << text << "\n";
  };
  // The root's own file is no limit of the process.
  write("", "100000 100000");
  write("a", "300000 100000");
  write("a/b", "max 100000");
  std::filesystem::create_directories(folder.Root() / "a/b/c");
  const std::string mount = folder.Root().string();
  EXPECT_EQ(CgroupQuotaCores(mount, "/a/b/c"), 3u);
  EXPECT_EQ(CgroupQuotaCores(mount, "/a/b"), 3u);
  EXPECT_EQ(CgroupQuotaCores(mount, "/"), 0u);
  EXPECT_EQ(CgroupQuotaCores(mount, "/elsewhere"), 0u);
  write("a/b", "150000 100000");
  EXPECT_EQ(CgroupQuotaCores(mount, "/a/b/c"), 2u);
}

TEST(RenderThreadsTest, ThreadCountsAsUsersWriteThem) {
  const struct {
    const char* text;
    bool valid;
    unsigned count;
  } cases[] = {{"1", true, 1},   {"16", true, 16}, {"7", true, 7},
               {"0", false, 0},  {"17", false, 0}, {"", false, 0},
               {"3x", false, 0}, {"-2", false, 0}, {" 4", false, 0}};
  for (const auto& c : cases) {
    unsigned count = 0;
    EXPECT_EQ(ParseThreadCount(c.text, count), c.valid) << "'" << c.text << "'";
    EXPECT_EQ(count, c.count) << "'" << c.text << "'";
  }
  setenv("ORBELLE_THREADS", "5", 1);
  EXPECT_EQ(EnvironmentThreadCount(), 5u);
  setenv("ORBELLE_THREADS", "all", 1);
  EXPECT_EQ(EnvironmentThreadCount(), 0u);
  unsetenv("ORBELLE_THREADS");
  EXPECT_EQ(EnvironmentThreadCount(), 0u);
}

class ThreadCount {
 public:
  explicit ThreadCount(unsigned count) { SetRenderThreads(count); }
  ~ThreadCount() { SetRenderThreads(0); }
};

constexpr uint32_t kFrames = 100'000;

TEST(RenderThreadsTest, EveryFrameIsGivenOutOnce) {
  const ThreadCount threads(6);
  std::vector<std::atomic<int>> visits(kFrames);
  ForEachFrameRange(kFrames, 1000, [&](uint32_t first, uint32_t last) {
    for (uint32_t frame = first; frame < last; ++frame) ++visits[frame];
  });
  for (uint32_t frame = 0; frame < kFrames; ++frame) ASSERT_EQ(visits[frame], 1) << frame;
}

TEST(RenderThreadsTest, AFailureOnAnyThreadReachesTheCallerOnceAllHaveStopped) {
  enum class Fails { OnAHelper, OnTheCaller, Everywhere };
  for (const Fails fails : {Fails::OnAHelper, Fails::OnTheCaller, Fails::Everywhere}) {
    SCOPED_TRACE(static_cast<int>(fails));
    const ThreadCount threads(4);
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> failingThreadStarted{false};
    std::atomic<int> running{0};
    std::atomic<int> calls{0};
    auto body = [&](uint32_t, uint32_t) {
      ++running;
      ++calls;
      const bool onCaller = std::this_thread::get_id() == caller;
      const bool failsHere =
          fails == Fails::Everywhere || (fails == Fails::OnTheCaller) == onCaller;
      // The others wait for a thread that fails, so that it surely gets a range to fail in.
      if (failsHere) {
        failingThreadStarted = true;
      } else {
        while (!failingThreadStarted) std::this_thread::yield();
      }
      --running;
      if (failsHere) throw std::bad_alloc();
    };
    EXPECT_THROW(ForEachFrameRange(kFrames, 1000, body), std::bad_alloc);
    EXPECT_EQ(running, 0);
    const int callsAtReturn = calls;
    std::this_thread::yield();
    EXPECT_EQ(calls, callsAtReturn);
  }
}

}  // namespace
