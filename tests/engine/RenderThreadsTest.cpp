// The thread count the machine gives: CPU affinity, cgroup quota, and the counts users give;
// the hand-out of ranges: every frame once, and a failure on any thread reaches the caller only
// after every thread has stopped; the helpers kept for the process: started once, shared by
// callers at once and by nested calls, and started afresh in a forked child.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <new>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "audio/ResultPreparation.h"
#include "audio/WrapRecord.h"
#include "effects/EffectRegistry.h"
#include "effects/RenderStep.h"
#include "render/RenderThreads.h"
#include "render/UsableCores.h"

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

std::set<std::string> TasksOfProcess() {
  std::set<std::string> tasks;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    tasks.insert(task.path().filename().string());
  }
  return tasks;
}

size_t ThreadsOfProcess() { return TasksOfProcess().size(); }

// Runs checks in a forked child, which starts with none of this process's threads, and expects
// it to pass them: the child prints its failures as it meets them, and its status tells here.
void ExpectInChild(const std::function<void()>& checks) {
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0) << std::strerror(errno);
  if (child == 0) {
    try {
      checks();
    } catch (...) {
      ADD_FAILURE() << "the child's checks threw";
    }
    std::fflush(nullptr);
    _exit(testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child's wait status " << status;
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
  ForEachFrameRange(kMaxRenderThreads * kRenderRangeFrames, kRenderRangeFrames,
                    [&](uint32_t, uint32_t) {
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

void CallManyTimes() {
  for (int call = 0; call < 100; ++call) {
    ForEachFrameRange(kMaxRenderThreads * kRenderRangeFrames, kRenderRangeFrames,
                      [](uint32_t, uint32_t) {});
  }
}

// In a child, whose cores are read afresh and which starts with one thread, so that every
// helper the render ever starts is counted.
TEST(RenderThreadsTest, OneThreadPerCoreOfTheAffinityAndNoHelperOnOneCore) {
  Affinity affinity;
  const unsigned unrestricted = UsableCores();
  for (int cores : {1, 2}) {
    SCOPED_TRACE(std::to_string(cores) + " cores");
    if (affinity.Available() < cores || unrestricted < static_cast<unsigned>(cores)) continue;
    ExpectInChild([&] {
      ASSERT_TRUE(affinity.Restrict(cores));
      EXPECT_EQ(UsableCores(), static_cast<unsigned>(cores));
      EXPECT_EQ(RenderThreads(), static_cast<unsigned>(cores));
      EXPECT_EQ(HelperThreadsStarted(), static_cast<size_t>(cores - 1));
      CallManyTimes();
      EXPECT_EQ(ThreadsOfProcess(), static_cast<size_t>(cores));
    });
  }
}

TEST(RenderThreadsTest, AGivenCountIsUsedWhateverTheAffinity) {
  Affinity affinity;
  ExpectInChild([&] {
    ASSERT_TRUE(affinity.Restrict(1));
    SetRenderThreads(3);
    EXPECT_EQ(RenderThreads(), 3u);
    EXPECT_EQ(HelperThreadsStarted(), 2u);
    SetRenderThreads(0);
    EXPECT_EQ(RenderThreads(), 1u);
  });
}

TEST(RenderThreadsTest, LaterCallsKeepTheHelpersAndStartOnlyTheMoreTheyWant) {
  ExpectInChild([] {
    SetRenderThreads(4);
    EXPECT_EQ(HelperThreadsStarted(), 3u);
    const std::set<std::string> tasks = TasksOfProcess();
    CallManyTimes();
    EXPECT_EQ(TasksOfProcess(), tasks);
    SetRenderThreads(kMaxRenderThreads);
    EXPECT_EQ(HelperThreadsStarted(), kMaxRenderThreads - 4);
    SetRenderThreads(2);
    CallManyTimes();
    EXPECT_EQ(ThreadsOfProcess(), kMaxRenderThreads);
  });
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

// Calls ForEachFrameRange and counts the visits of every frame.
class VisitedFrames {
 public:
  explicit VisitedFrames(uint32_t frames) : m_visits(frames) {}
  void Cover(
      uint32_t minimumRange, const std::function<void()>& inEveryRange = [] {}) {
    ForEachFrameRange(static_cast<uint32_t>(m_visits.size()), minimumRange,
                      [&](uint32_t first, uint32_t last) {
                        inEveryRange();
                        Visit(first, last);
                      });
  }
  void Visit(uint32_t first, uint32_t last) {
    for (uint32_t frame = first; frame < last; ++frame) ++m_visits[frame];
  }
  // The first frame not visited exactly once, or the frame count.
  size_t FirstAmiss() const {
    for (size_t frame = 0; frame < m_visits.size(); ++frame) {
      if (m_visits[frame] != 1) return frame;
    }
    return m_visits.size();
  }
  size_t Frames() const { return m_visits.size(); }

 private:
  std::vector<std::atomic<int>> m_visits;
};

// A call of ranges of kRenderRangeFrames on a thread of its own, every thread of which holds
// its range until Release: what runs meanwhile runs beside it. A call that waited for it would
// hold it until the guard's time ran out.
class HeldCall {
 public:
  explicit HeldCall(uint32_t frames) : m_visited(frames) {
    m_caller = std::thread([this] {
      m_visited.Cover(kRenderRangeFrames, [this] {
        m_started = true;
        std::unique_lock<std::mutex> lock(m_lock);
        if (!m_released.wait_for(lock, std::chrono::seconds(60), [this] { return m_release; })) {
          m_heldTooLong = true;
        }
      });
    });
    while (!m_started) std::this_thread::yield();
  }
  ~HeldCall() { Release(); }
  HeldCall(const HeldCall&) = delete;
  HeldCall& operator=(const HeldCall&) = delete;

  // Lets the call finish and waits for it.
  void Release() {
    if (!m_caller.joinable()) return;
    {
      const std::lock_guard<std::mutex> lock(m_lock);
      m_release = true;
    }
    m_released.notify_all();
    m_caller.join();
  }
  bool HeldTooLong() const { return m_heldTooLong; }
  const VisitedFrames& Visited() const { return m_visited; }

 private:
  VisitedFrames m_visited;
  std::mutex m_lock;
  std::condition_variable m_released;
  bool m_release = false;
  std::atomic<bool> m_started{false};
  std::atomic<bool> m_heldTooLong{false};
  std::thread m_caller;
};

TEST(RenderThreadsTest, ACallGetsDoneWhileAnotherHoldsItsThreads) {
  const ThreadCount threads(8);
  // The first call wants 8 threads, the second 2; the first holds all it got until the second
  // has returned, so the second gets done on the helpers left and its caller.
  HeldCall first(8 * kRenderRangeFrames);
  VisitedFrames second(2 * kRenderRangeFrames);
  second.Cover(kRenderRangeFrames);
  first.Release();
  EXPECT_FALSE(first.HeldTooLong()) << "the second call waited for the first";
  EXPECT_EQ(first.Visited().FirstAmiss(), first.Visited().Frames());
  EXPECT_EQ(second.FirstAmiss(), second.Frames());
}

TEST(RenderThreadsTest, CallersOnSeveralThreadsAtOnceEachGetEveryFrameOnce) {
  const ThreadCount threads(kMaxRenderThreads);
  std::atomic<int> amiss{0};
  std::vector<std::thread> callers;
  for (uint32_t caller = 0; caller < 4; ++caller) {
    callers.emplace_back([&, caller] {
      std::mt19937 rng(caller);
      for (int call = 0; call < 200; ++call) {
        // From one thread to all of them.
        VisitedFrames visited(1000 * std::uniform_int_distribution<uint32_t>(1, 20)(rng));
        visited.Cover(1000);
        if (visited.FirstAmiss() != visited.Frames()) ++amiss;
      }
    });
  }
  for (std::thread& caller : callers) caller.join();
  EXPECT_EQ(amiss, 0);
}

TEST(RenderThreadsTest, AFailureOnAHelperReachesItsOwnCallerWhileAnotherCallRuns) {
  const ThreadCount threads(6);
  HeldCall other(2 * kRenderRangeFrames);
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<bool> helperFailed{false};
  EXPECT_THROW(ForEachFrameRange(kFrames, 1000,
                                 [&](uint32_t, uint32_t) {
                                   if (std::this_thread::get_id() != caller) {
                                     helperFailed = true;
                                     throw std::bad_alloc();
                                   }
                                   // So that a helper surely gets a range to fail in.
                                   while (!helperFailed) std::this_thread::yield();
                                 }),
               std::bad_alloc);
  other.Release();
  EXPECT_FALSE(other.HeldTooLong());
  EXPECT_EQ(other.Visited().FirstAmiss(), other.Visited().Frames());
}

TEST(RenderThreadsTest, CallsFromInsideACallFinish) {
  const ThreadCount threads(kMaxRenderThreads);
  // Three levels, each wanting every thread: the inner calls find the helpers busy in the
  // calls around them.
  constexpr uint32_t kOuter = kMaxRenderThreads;
  constexpr uint32_t kMiddle = kMaxRenderThreads;
  constexpr uint32_t kInner = 1600;
  VisitedFrames visited(kOuter * kMiddle * kInner);
  ForEachFrameRange(kOuter, 1, [&](uint32_t outerFirst, uint32_t outerLast) {
    for (uint32_t outer = outerFirst; outer < outerLast; ++outer) {
      ForEachFrameRange(kMiddle, 1, [&](uint32_t middleFirst, uint32_t middleLast) {
        for (uint32_t middle = middleFirst; middle < middleLast; ++middle) {
          ForEachFrameRange(kInner, 100, [&](uint32_t first, uint32_t last) {
            visited.Visit((outer * kMiddle + middle) * kInner + first,
                          (outer * kMiddle + middle) * kInner + last);
          });
        }
      });
    }
  });
  EXPECT_EQ(visited.FirstAmiss(), visited.Frames());
}

// A child forked while the parent's helpers are busy renders every effect on helpers of its
// own, with the bytes of one thread.
TEST(RenderThreadsTest, AForkedChildRendersOnHelpersOfItsOwn) {
  CWaveBuffer source;
  source.SetFormat(2, 44100, 16);
  ASSERT_TRUE(source.ResizeFrames(4 * kRenderRangeFrames));
  std::mt19937 rng(15);
  for (size_t at = 0; at < source.ByteLength(); ++at)
    source.Data()[at] = static_cast<uint8_t>(rng());
  const auto render = [&](const EffectDescriptor& effect, CWaveBuffer& result) {
    WrapRecord wraps;
    RecordingReporter reporter;
    RenderContext context{reporter};
    return PrepareResult(source, result, reporter) &&
           RunRenderStep(effect, source, result, wraps, StartValues(effect), context);
  };
  std::vector<CWaveBuffer> expected(AllEffects().size());
  {
    const ThreadCount one(1);
    for (size_t e = 0; e < expected.size(); ++e) ASSERT_TRUE(render(*AllEffects()[e], expected[e]));
  }
  const ThreadCount threads(8);
  // Every thread of the parent's job waits inside a range while the children are forked: its
  // helpers are busy at each fork, and none is inside the allocator, whose locks a sanitizer's
  // runtime does not reset in a child.
  std::atomic<bool> release{false};
  std::atomic<unsigned> waiting{0};
  std::thread busy([&] {
    ForEachFrameRange(8 * 1000, 1000, [&](uint32_t, uint32_t) {
      ++waiting;
      while (!release) std::this_thread::yield();
    });
  });
  while (waiting < 8) std::this_thread::yield();
  for (int child = 0; child < 3; ++child) {
    SCOPED_TRACE("child " + std::to_string(child));
    ExpectInChild([&] {
      SetRenderThreads(4);
      for (size_t e = 0; e < expected.size(); ++e) {
        SCOPED_TRACE(AllEffects()[e]->cliName);
        CWaveBuffer result;
        ASSERT_TRUE(render(*AllEffects()[e], result));
        ASSERT_EQ(result.ByteLength(), expected[e].ByteLength());
        EXPECT_EQ(std::memcmp(result.Data(), expected[e].Data(), result.ByteLength()), 0);
      }
      EXPECT_EQ(ThreadsOfProcess(), 4u);
    });
  }
  release = true;
  busy.join();
}

// Helpers that wait for work at exit neither keep the process alive nor trip over what exit
// destroys.
TEST(RenderThreadsTest, TheProgramEndsWithItsHelpersWaiting) {
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SetRenderThreads(kMaxRenderThreads);
    CallManyTimes();
    std::exit(ThreadsOfProcess() == kMaxRenderThreads ? 0 : 1);
  }
  int status = 0;
  pid_t waited = 0;
  for (int tries = 0; tries < 6000 && waited == 0; ++tries) {
    waited = waitpid(child, &status, WNOHANG);
    if (waited == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (waited == 0) kill(child, SIGKILL);
  ASSERT_EQ(waited, child) << "the child did not end";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
}

}  // namespace
