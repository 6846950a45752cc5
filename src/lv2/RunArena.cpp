// The run arenas and the list of them that delete searches.
#include "lv2/RunArena.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr size_t kHeader = 16;
constexpr size_t kSmallest = 16;

// Instances made at once, past which a new one renders with the C library's memory.
constexpr size_t kArenaSlots = 256;
// An arena's pool where a search reads it: from the slot, never from an arena that another
// thread may be destroying meanwhile.
struct ArenaSlot {
  std::atomic<RunArena*> arena{nullptr};
  std::atomic<uintptr_t> begin{0};
  std::atomic<uintptr_t> end{0};
};
ArenaSlot g_arenas[kArenaSlots];
std::atomic<size_t> g_slotsUsed{0};

// Initial-exec: a library loaded late may find no room for it, but then it never reaches for
// memory from the audio thread to make the variable there.
[[gnu::tls_model("initial-exec")]] thread_local RunArena* t_current = nullptr;

}  // namespace

RunArena::RunArena(size_t bytes) {
  const size_t size = (bytes + kHeader - 1) / kHeader * kHeader;
  auto* pool = static_cast<unsigned char*>(std::aligned_alloc(kHeader, size));
  if (pool == nullptr) return;
  m_pool = pool;
  m_size = size;
  for (size_t slot = 0; slot < kArenaSlots; ++slot) {
    RunArena* empty = nullptr;
    if (g_arenas[slot].arena.compare_exchange_strong(empty, this)) {
      g_arenas[slot].begin = reinterpret_cast<uintptr_t>(pool);
      g_arenas[slot].end = reinterpret_cast<uintptr_t>(pool) + size;
      size_t used = g_slotsUsed.load();
      while (used < slot + 1 && !g_slotsUsed.compare_exchange_weak(used, slot + 1)) {
      }
      return;
    }
  }
  std::free(pool);
  m_pool = nullptr;
  m_size = 0;
}

RunArena::~RunArena() {
  for (ArenaSlot& slot : g_arenas) {
    if (slot.arena.load() != this) continue;
    slot.end = 0;
    slot.begin = 0;
    slot.arena = nullptr;
    break;
  }
  // A block still out (taken into something that outlives the instance) keeps the pool.
  if (m_outstanding == 0) std::free(m_pool);
}

void* RunArena::Take(size_t size) {
  if (m_pool == nullptr || size > m_size) return nullptr;
  const size_t block = std::bit_ceil(std::max(size + kHeader, kSmallest));
  const int k = std::countr_zero(block) - 4;
  unsigned char* at;
  if (m_free[k] != nullptr) {
    at = reinterpret_cast<unsigned char*>(m_free[k]) - kHeader;
    m_free[k] = m_free[k]->next;
  } else {
    if (block > m_size - m_used) return nullptr;
    at = m_pool + m_used;
    m_used += block;
    *reinterpret_cast<int*>(at) = k;
  }
  ++m_outstanding;
  return at + kHeader;
}

bool RunArena::Owns(const void* block) const {
  const auto* at = static_cast<const unsigned char*>(block);
  return m_pool != nullptr && at >= m_pool && at < m_pool + m_size;
}

void RunArena::Give(void* block) {
  auto* at = static_cast<unsigned char*>(block);
  const int k = *reinterpret_cast<int*>(at - kHeader);
  auto* freed = reinterpret_cast<FreeBlock*>(at);
  freed->next = m_free[k];
  m_free[k] = freed;
  --m_outstanding;
}

RunArenaScope::RunArenaScope(RunArena& arena) : m_before(t_current) {
  if (arena.Holds()) t_current = &arena;
}

RunArenaScope::~RunArenaScope() { t_current = m_before; }

RunArena* CurrentRunArena() { return t_current; }

RunArena* ArenaOwning(const void* block) {
  if (t_current != nullptr && t_current->Owns(block)) return t_current;
  const size_t used = g_slotsUsed.load(std::memory_order_acquire);
  const auto at = reinterpret_cast<uintptr_t>(block);
  for (size_t slot = 0; slot < used; ++slot) {
    const ArenaSlot& held = g_arenas[slot];
    if (at >= held.begin.load() && at < held.end.load()) return held.arena.load();
  }
  return nullptr;
}
