// No plug-in takes or gives back memory, takes a lock or opens a file inside run(), with controls
// changed and the host's transport moved between the blocks: each of these
// in the process is counted while a run is under way, through malloc, free, pthread_mutex_lock
// and the opens of this program's own that hand on to the C library's.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "TestHost.h"
#include "effects/EffectRegistry.h"

extern "C" {
// glibc exports its real allocator under these names too. Calling them directly lets the
// replacements below work from the process's very first allocation, with no pointer to look up
// first; a lookup through dlsym may itself allocate and so come back into malloc.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
}

namespace {

// One flag for the whole process, not one per thread: whatever other threads allocate, lock or
// open while a plug-in runs is counted as well.
std::atomic<bool> g_inRun{false};
std::atomic<uint64_t> g_runAllocations{0};
std::atomic<uint64_t> g_runLocks{0};
std::atomic<uint64_t> g_runOpens{0};

// Runs inside malloc and free, so it must neither allocate nor lock; an atomic load and an atomic
// add do neither.
void CountIfInRun() {
  if (g_inRun.load(std::memory_order_relaxed)) g_runAllocations.fetch_add(1);
}

// RTLD_NEXT searches the objects after this one, so the result is the C library's function. A
// plain lookup by name could find the replacement defined here, which would then call itself
// without end.
template <class Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using MutexLock = int (*)(pthread_mutex_t*);
using Open = int (*)(const char*, int, ...);
using OpenAt = int (*)(int, const char*, int, ...);
using OpenStream = FILE* (*)(const char*, const char*);
// Looked up before any run, since dlsym may itself take memory.
const MutexLock g_mutexLock = Next<MutexLock>("pthread_mutex_lock");
const Open g_open = Next<Open>("open");
const OpenAt g_openAt = Next<OpenAt>("openat");
const OpenStream g_fopen64 = Next<OpenStream>("fopen64");

}  // namespace

extern "C" {
void* malloc(size_t size) {
  CountIfInRun();
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  CountIfInRun();
  return __libc_calloc(count, size);
}
void* realloc(void* block, size_t size) {
  CountIfInRun();
  return __libc_realloc(block, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
  CountIfInRun();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** block, size_t alignment, size_t size) {
  CountIfInRun();
  *block = __libc_memalign(alignment, size);
  return *block == nullptr ? 12 : 0;
}
void free(void* block) {
  // Freeing null gives nothing back, so it is not counted.
  if (block != nullptr) CountIfInRun();
  __libc_free(block);
}
int pthread_mutex_lock(pthread_mutex_t* mutex) {
  // Counted whether or not the mutex is contended: an uncontended lock in run() fails the test
  // too.
  if (g_inRun.load(std::memory_order_relaxed)) g_runLocks.fetch_add(1);
  return g_mutexLock(mutex);
}
int open(const char* path, int flags, ...) {
  if (g_inRun.load(std::memory_order_relaxed)) g_runOpens.fetch_add(1);
  va_list rest;
  va_start(rest, flags);
  const auto mode = static_cast<mode_t>(va_arg(rest, unsigned));
  va_end(rest);
  return g_open(path, flags, mode);
}
int openat(int folder, const char* path, int flags, ...) {
  if (g_inRun.load(std::memory_order_relaxed)) g_runOpens.fetch_add(1);
  va_list rest;
  va_start(rest, flags);
  const auto mode = static_cast<mode_t>(va_arg(rest, unsigned));
  va_end(rest);
  return g_openAt(folder, path, flags, mode);
}
FILE* fopen64(const char* path, const char* mode) {
  if (g_inRun.load(std::memory_order_relaxed)) g_runOpens.fetch_add(1);
  return g_fopen64(path, mode);
}
}

namespace {

// LV2 port symbols may hold only letters, digits and underscores, so a name such as "low-cut" is
// looked up as "low_cut".
std::string SymbolOf(const char* cliName) {
  std::string symbol = cliName;
  std::replace(symbol.begin(), symbol.end(), '-', '_');
  return symbol;
}

TEST(PluginRun, TakesNoMemoryNoLockAndOpensNoFile) {
  TestHost host;
  // The fixed seed repeats the same samples, control values, block lengths and transport positions
  // each time, so a failure can be reproduced.
  std::mt19937 random(7);
  std::vector<float> in[2] = {std::vector<float>(8192), std::vector<float>(8192)};
  std::vector<float> out[2] = {std::vector<float>(8192), std::vector<float>(8192)};
  // Reaches a fifth beyond full scale, so that code handling samples over 1.0 runs as well.
  std::uniform_real_distribution<float> sample(-1.2f, 1.2f);
  for (auto& channel : in)
    std::generate(channel.begin(), channel.end(), [&] { return sample(random); });
  for (const EffectDescriptor* effect : AllEffects()) {
    for (const int channels : {2, 1}) {
      if (channels == 1 && effect->traits.stereoOnly) continue;
      const std::string uri =
          std::string("urn:orbelle:lv2:") + effect->cliName + (channels == 1 ? "-mono" : "");
      HostedPlugin plugin(host, uri, 48000);
      ASSERT_TRUE(plugin.Instantiated()) << uri;
      plugin.Activate();
      // With one channel, in[channels - 1] is in[0] again, so both entries point at valid samples.
      const float* inputs[2] = {in[0].data(), in[channels - 1].data()};
      float* outputs[2] = {out[0].data(), out[1].data()};
      // Zeroed for each plug-in, so that a count that fails below belongs to the URI printed with
      // it.
      g_runAllocations = 0;
      g_runLocks = 0;
      g_runOpens = 0;
      for (int block = 0; block < 200; ++block) {
        // A control changes now and then, between blocks.
        if (block % 7 == 3) {
          // Reached in blocks 3, 10, 17 and so on; the first three blocks run on the ports'
          // default values. Set creates lilv nodes and so takes memory, which is allowed here
          // because g_inRun is still false.
          for (const ParameterSpec& row : effect->parameters) {
            if (row.kind == ControlKind::Slider) {
              plugin.Set(SymbolOf(row.cliName),
                         static_cast<float>(
                             std::uniform_int_distribution<int>(row.minimum, row.maximum)(random)));
            } else if (row.kind == ControlKind::RadioPair) {
              // Block 3 gives 1, block 10 gives 0, block 17 gives 1: the pair flips at each
              // change.
              plugin.Set(SymbolOf(row.cliName), static_cast<float>(block % 2));
            }
          }
        }
        // The upper bound is the length of the in and out vectors and must not exceed it.
        const uint32_t frames = std::uniform_int_distribution<uint32_t>(1, 8192)(random);
        // Now and then the host's transport starts or jumps.
        std::optional<int64_t> rolling;
        // Blocks 5, 18, 31 and so on carry a position of up to 16777216 frames, about 350 seconds
        // at 48000 Hz. In the others rolling stays empty and no position is sent.
        if (block % 13 == 5) rolling = std::uniform_int_distribution<int64_t>(0, 1 << 24)(random);
        // The flag covers the whole of HostedPlugin::Run, so the host's own forging of events and
        // connecting of ports is counted too and must stay free of allocations.
        g_inRun = true;
        plugin.Run(inputs, outputs, frames, rolling);
        g_inRun = false;
      }
      // Read after the flag has dropped, since a failure message takes memory itself. EXPECT
      // rather than ASSERT lets the remaining plug-ins still be tried.
      EXPECT_EQ(g_runAllocations.load(), 0u) << uri;
      EXPECT_EQ(g_runLocks.load(), 0u) << uri;
      EXPECT_EQ(g_runOpens.load(), 0u) << uri;
    }
  }
}

}  // namespace
