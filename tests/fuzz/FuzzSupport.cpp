// Scratch files, the allocation watch and the checks the fuzz targets share.
#include "FuzzSupport.h"

#include <dirent.h>
#include <sanitizer/allocator_interface.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<size_t> g_largestAllocation{0};

void OnMalloc(const volatile void*, size_t size) {
  size_t seen = g_largestAllocation.load(std::memory_order_relaxed);
  while (size > seen && !g_largestAllocation.compare_exchange_weak(seen, size)) {
  }
}

void OnFree(const volatile void*) {}

const int kHooksInstalled = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);

// Under TMPDIR, which the runner points at a memory file system: saving syncs every file.
class OwnFolder {
 public:
  OwnFolder() {
    const char* base = std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp";
    path = std::string(base) + "/orbelle-fuzz-XXXXXX";
    if (mkdtemp(path.data()) == nullptr) Violated("cannot make a scratch folder");
  }
  ~OwnFolder() {
    for (const std::string& name : FolderEntries(path)) std::remove((path + "/" + name).c_str());
    rmdir(path.c_str());
  }
  std::string path;
};

void WriteWholeFile(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
    Violated("cannot write " + path);
  }
}

}  // namespace

const std::string& ScratchFolder() {
  static const OwnFolder folder;
  return folder.path;
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  struct stat info {};
  if (file == nullptr || fstat(fileno(file), &info) != 0) Violated("cannot read " + path);
  // Exactly the file's size, so that the allocation watch sees no more than the file.
  std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
  if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
    Violated("cannot read " + path);
  }
  std::fclose(file);
  return bytes;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) Violated("cannot list " + folder);
  while (const dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      names.emplace_back(entry->d_name);
    }
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

std::string StartRun(const uint8_t* data, size_t size) {
  const std::string path = ScratchFolder() + "/input.wav";
  WriteWholeFile(path, data, size);
  if (kHooksInstalled == 0) Violated("the allocation hooks are not installed");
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
      " を開くことができません",
      " はWAVファイルではありません",
      " のファイルの構造が異常です",
      " は対応していない形式です",
      " は長すぎるため処理できません",
      " に書き込むことができません",
      " を読み込むためのメモリが足りません",
  };
  if (message.compare(0, path.size(), path) != 0) return false;
  const std::string suffix = message.substr(path.size());
  for (const char* known : kSuffixes) {
    if (suffix == known) return true;
  }
  return false;
}
