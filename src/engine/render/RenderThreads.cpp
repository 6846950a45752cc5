// A render step's frames handed out in ranges to the caller and to helper threads kept for the
// life of the process, as many as its cores allow.
#include "render/RenderThreads.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <new>
#include <string>

#include "render/CountParsing.h"
#include "render/UsableCores.h"

namespace {

std::atomic<unsigned> g_requestedThreads{0};

// More ranges than threads, so that a thread slowed by a busy machine holds up little.
constexpr uint32_t kRangesPerThread = 4;

// A helper's stack: the render steps keep a few kilobytes on it. The default of 8 MiB a thread
// would take 128 MiB of address space for the helpers alone, which a memory limit counts.
constexpr size_t kHelperStack = size_t{1} << 20;

// One ForEachFrameRange call: its ranges, taken one at a time by the caller and by the helpers
// that join it.
class RangeJob {
 public:
  RangeJob(uint32_t frames, uint32_t threads, uint32_t minimumRange,
           const std::function<void(uint32_t first, uint32_t last)>& body)
      : m_body(body),
        m_frames(frames),
        m_rangeCount(threads * kRangesPerThread),
        m_rangeLength(std::max(minimumRange, (frames + m_rangeCount - 1) / m_rangeCount)),
        m_helpersWanted(threads - 1) {}

  // Takes ranges until none is left; the first failure of any thread ends the hand-out and is
  // kept for the caller, who would otherwise never hear of it: an exception leaving a helper
  // ends the program.
  void Work() {
    try {
      for (;;) {
        const uint64_t first = uint64_t{m_nextRange++} * m_rangeLength;
        if (first >= m_frames) return;
        m_body(static_cast<uint32_t>(first),
               static_cast<uint32_t>(std::min<uint64_t>(first + m_rangeLength, m_frames)));
      }
    } catch (...) {
      m_nextRange = m_rangeCount;
      const std::lock_guard<std::mutex> lock(m_failureLock);
      if (!m_failure) m_failure = std::current_exception();
    }
  }

  void RethrowFailure() const {
    if (m_failure) std::rethrow_exception(m_failure);
  }

 private:
  const std::function<void(uint32_t first, uint32_t last)>& m_body;
  const uint32_t m_frames;
  const uint32_t m_rangeCount;
  const uint32_t m_rangeLength;
  std::atomic<uint32_t> m_nextRange{0};
  std::mutex m_failureLock;
  std::exception_ptr m_failure;

  friend class HelperPool;

  // The pool's, guarded by its lock.
  uint32_t m_helpersWanted;
  uint32_t m_helpersWorking = 0;
  // On the pool's list of jobs that idle helpers join.
  bool m_onList = false;
  RangeJob* m_nextListed = nullptr;
  std::condition_variable m_helpersLeft;
};

// The helper threads, started when a call first wants them and kept for the life of the
// process. A call lists its job for idle helpers to join and works on it itself, so a call that
// finds every helper busy (another caller's, or its own caller's in a nested call) still gets
// done, on fewer threads.
class HelperPool {
 public:
  void Run(RangeJob& job) {
    std::unique_lock<std::mutex> lock(m_lock);
    StartHelpers(job.m_helpersWanted);
    List(job);
    if (job.m_helpersWanted >= m_idle) {
      m_jobListed.notify_all();
    } else {
      for (uint32_t i = 0; i < job.m_helpersWanted; ++i) m_jobListed.notify_one();
    }
    lock.unlock();
    job.Work();
    lock.lock();
    Unlist(job);
    job.m_helpersLeft.wait(lock, [&] { return job.m_helpersWorking == 0; });
  }

  // Taken before a fork, so that the child does not inherit it locked by a thread it lacks.
  void Lock() { m_lock.lock(); }
  void Unlock() { m_lock.unlock(); }

 private:
  // Up to count helpers in all. Fewer than wished for is no failure: the ranges all get done,
  // only more slowly.
  void StartHelpers(uint32_t count) {
    count = std::min(count, kMaxRenderThreads - 1);
    while (m_helpers < count) {
      pthread_attr_t attributes;
      if (pthread_attr_init(&attributes) != 0) return;
      pthread_t helper;
      const bool started = pthread_attr_setstacksize(&attributes, kHelperStack) == 0 &&
                           pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) == 0 &&
                           pthread_create(
                               &helper, &attributes,
                               [](void* pool) -> void* {
                                 static_cast<HelperPool*>(pool)->Serve();
                                 return nullptr;
                               },
                               this) == 0;
      pthread_attr_destroy(&attributes);
      if (!started) return;
      ++m_helpers;
    }
  }

  void Serve() {
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
      ++m_idle;
      m_jobListed.wait(lock, [this] { return m_firstListed != nullptr; });
      --m_idle;
      RangeJob& job = *m_firstListed;
      ++job.m_helpersWorking;
      if (--job.m_helpersWanted == 0) Unlist(job);
      lock.unlock();
      job.Work();
      lock.lock();
      // Every range is taken: no helper that comes later would find work in it.
      Unlist(job);
      if (--job.m_helpersWorking == 0) job.m_helpersLeft.notify_one();
    }
  }

  // At the end of the list, so that the earlier callers' jobs are joined first.
  void List(RangeJob& job) {
    RangeJob** end = &m_firstListed;
    while (*end != nullptr) end = &(*end)->m_nextListed;
    *end = &job;
    job.m_onList = true;
  }

  void Unlist(RangeJob& job) {
    if (!job.m_onList) return;
    RangeJob** link = &m_firstListed;
    while (*link != &job) link = &(*link)->m_nextListed;
    *link = job.m_nextListed;
    job.m_onList = false;
  }

  std::mutex m_lock;
  std::condition_variable m_jobListed;
  RangeJob* m_firstListed = nullptr;
  uint32_t m_helpers = 0;
  uint32_t m_idle = 0;
};

// The pool lives in storage that no destructor touches: at exit its helpers still wait on its
// condition, and destroying a condition that threads wait on hangs. A forked child has none of
// the parent's threads, so it builds a fresh pool over the old one: the old lock, the waits
// counted in the old condition and the jobs listed belong to threads the child lacks.
alignas(HelperPool) std::byte g_poolPlace[sizeof(HelperPool)];
HelperPool* const g_pool = new (g_poolPlace) HelperPool;

// The cores, read once per process; 0 until then.
std::atomic<unsigned> g_usableCores{0};

void BeforeFork() { g_pool->Lock(); }
void AfterForkInParent() { g_pool->Unlock(); }
void AfterForkInChild() { new (g_poolPlace) HelperPool; }
const int g_forkHandlers = pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild);

}  // namespace

void SetRenderThreads(unsigned count) { g_requestedThreads = count; }

unsigned RenderThreads() {
  unsigned count = g_requestedThreads;
  if (count == 0) count = UsableCores();
  return std::clamp(count, 1u, kMaxRenderThreads);
}

bool ParseThreadCount(const std::string& text, unsigned& count) {
  return ParseCount(text, kMaxRenderThreads, count);
}

unsigned EnvironmentThreadCount() {
  const char* text = std::getenv("ORBELLE_THREADS");
  unsigned count = 0;
  if (text == nullptr || !ParseThreadCount(text, count)) return 0;
  return count;
}

void ForEachFrameRange(uint32_t frames, uint32_t minimumRange,
                       const std::function<void(uint32_t first, uint32_t last)>& body) {
  const uint32_t threads = std::min<uint32_t>(RenderThreads(), frames / std::max(minimumRange, 1u));
  if (threads <= 1) {
    if (frames > 0) body(0, frames);
    return;
  }
  RangeJob job(frames, threads, minimumRange, body);
  g_pool->Run(job);
  job.RethrowFailure();
}
