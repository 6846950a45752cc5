// Scratch files, the allocation watch and the checks the fuzz targets share.
#include "FuzzSupport.h"

#include <fcntl.h>
#include <sanitizer/allocator_interface.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ScratchFolder.h"

namespace {

std::atomic<size_t> g_largestAllocation{0};

// Keeps a running maximum across threads: a failed exchange reloads seen, so the loop ends as soon
// as another thread has stored a size at least as large.
void OnMalloc(const volatile void*, size_t size) {
  size_t seen = g_largestAllocation.load(std::memory_order_relaxed);
  while (size > seen && !g_largestAllocation.compare_exchange_weak(seen, size)) {
  }
}

void OnFree(const volatile void*) {}

// Installed during static initialization; 0 means failure, which StartRun reports, since
// LargestAllocation would otherwise stay 0 and its limits would always pass.
const int kHooksInstalled = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);

}  // namespace

const std::string& FuzzFolder() {
  // Under TMPDIR, which the runner points at a memory file system: saving syncs every file.
  static const ScratchFolder folder;
  static const std::string path = folder.Root().string();
  return path;
}

std::string StartRun(const uint8_t* data, size_t size) {
  const std::string path = FuzzFolder() + "/input.wav";
  if (!WriteFileBytes(path, std::vector<uint8_t>(data, data + size)))
    Violated("cannot write " + path);
  if (kHooksInstalled == 0) Violated("the allocation hooks are not installed");
  // Reset only after the input is written, so that the copy made for writing it doesn't count.
  g_largestAllocation.store(0);
  return path;
}

size_t LargestAllocation() { return g_largestAllocation.load(); }

void Violated(const std::string& what) {
  std::fprintf(stderr, "orbelle fuzz check failed: %s\n", what.c_str());
  std::abort();
}

bool IsFileMessage(const std::string& message, const std::string& path) {
  static const char* const kSuffixes[] = {
      " を開くことができません",       " はWAVファイルではありません",
      " のファイルの構造が異常です",   " は対応していない形式です",
      " は長すぎるため処理できません", " には音声データがありません",
      " に書き込むことができません",   " を読み込むためのメモリが足りません",
  };
  // A message shorter than path compares unequal here, so the substr below never starts past its
  // end.
  if (message.compare(0, path.size(), path) != 0) return false;
  const std::string suffix = message.substr(path.size());
  for (const char* known : kSuffixes) {
    if (suffix == known) return true;
  }
  return false;
}

bool MemorySink::Write(const uint8_t* data, size_t size) {
  bytes.insert(bytes.end(), data, data + size);
  return true;
}

bool MemorySink::Rewrite(uint64_t offset, const uint8_t* data, size_t size) {
  // Overwrites only bytes already written and never grows the sink: with 44 bytes held, 4 bytes at
  // offset 40 fit, but at 41 they are refused.
  if (offset + size > bytes.size()) return false;
  std::memcpy(bytes.data() + offset, data, size);
  return true;
}

FedPipe::FedPipe(const std::vector<uint8_t>& bytes) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) Violated("no pipe");
  m_readEnd = ends[0];
  // The thread reads the caller's vector by reference, so bytes must stay alive and unchanged
  // until the destructor has joined.
  m_writer = std::thread([&bytes, fd = ends[1]] {
    for (size_t done = 0; done < bytes.size();) {
      const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
      if (put <= 0) break;
      done += static_cast<size_t>(put);
    }
    // Gives the reader its end of file; without it the drain in the destructor would never finish.
    close(fd);
  });
}

FedPipe::~FedPipe() {
  char rest[4096];
  // Must come before the join: a writer blocked on a full pipe can't end until someone reads. The
  // descriptor stays open for its owner.
  while (read(m_readEnd, rest, sizeof rest) > 0) {
  }
  m_writer.join();
}
