// Memory for the render steps while a plug-in's run() renders: blocks from a pool the instance
// took when it was made, handed out and back without a lock or a system call.
#pragma once

#include <cstddef>

class RunArena {
 public:
  explicit RunArena(size_t bytes);
  ~RunArena();
  RunArena(const RunArena&) = delete;
  RunArena& operator=(const RunArena&) = delete;

  // Whether the pool could be had (and the arena is known to ArenaOwning).
  bool Holds() const { return m_pool != nullptr; }
  // A block of size bytes aligned to 16, or null where the pool has none left of that size.
  void* Take(size_t size);
  bool Owns(const void* block) const;
  void Give(void* block);

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  // Blocks of 2^(k + 4) bytes, the first 16 holding k; k up to the pool's size.
  static constexpr int kClasses = 48;

  unsigned char* m_pool = nullptr;
  size_t m_size = 0;
  size_t m_used = 0;
  size_t m_outstanding = 0;
  FreeBlock* m_free[kClasses] = {};
};

// The arena that new takes from on this thread, for as long as the scope lasts.
class RunArenaScope {
 public:
  explicit RunArenaScope(RunArena& arena);
  ~RunArenaScope();
  RunArenaScope(const RunArenaScope&) = delete;
  RunArenaScope& operator=(const RunArenaScope&) = delete;

 private:
  RunArena* m_before;
};

RunArena* CurrentRunArena();

// The arena a block came from, wherever it is given back; null for the C library's blocks.
RunArena* ArenaOwning(const void* block);
