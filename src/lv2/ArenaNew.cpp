// The plug-in's own operator new and delete (local to it, so the host's stay its own): inside a
// run they take from the run's arena; every other block is the host's operator new's, given back
// to its operator delete, so that blocks made and freed on either side of the library's edge
// (a string's, say) pair up as the host's allocator expects.
#include <dlfcn.h>

#include <new>

#include "lv2/RunArena.h"

namespace {

template <class Function>
Function Global(const char* name) {
  // Ours are local to the plug-in, so the default search finds the host's.
  return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

// The host's operator new and delete of one form, single or array.
struct HostForm {
  void* (*plain)(std::size_t);
  void* (*nothrow)(std::size_t, const std::nothrow_t&) noexcept;
  void* (*aligned)(std::size_t, std::align_val_t);
  void (*release)(void*) noexcept;
  void (*releaseAligned)(void*, std::align_val_t) noexcept;
};

// Looked up at the first call, which comes before any run: the library's own static objects
// may take memory before any of this file's would be made.
const HostForm& Host(bool array) {
  static const HostForm single = {
      Global<decltype(HostForm::plain)>("_Znwm"),
      Global<decltype(HostForm::nothrow)>("_ZnwmRKSt9nothrow_t"),
      Global<decltype(HostForm::aligned)>("_ZnwmSt11align_val_t"),
      Global<decltype(HostForm::release)>("_ZdlPv"),
      Global<decltype(HostForm::releaseAligned)>("_ZdlPvSt11align_val_t")};
  static const HostForm arrays = {
      Global<decltype(HostForm::plain)>("_Znam"),
      Global<decltype(HostForm::nothrow)>("_ZnamRKSt9nothrow_t"),
      Global<decltype(HostForm::aligned)>("_ZnamSt11align_val_t"),
      Global<decltype(HostForm::release)>("_ZdaPv"),
      Global<decltype(HostForm::releaseAligned)>("_ZdaPvSt11align_val_t")};
  return array ? arrays : single;
}

void* FromArena(std::size_t size) {
  RunArena* arena = CurrentRunArena();
  return arena != nullptr ? arena->Take(size) : nullptr;
}

void* Allocate(std::size_t size, bool array) {
  if (void* block = FromArena(size)) return block;
  return Host(array).plain(size);
}

void* AllocateNothrow(std::size_t size, bool array) noexcept {
  if (void* block = FromArena(size)) return block;
  return Host(array).nothrow(size, std::nothrow);
}

// The arena aligns to 16; wider alignments are the host's.
void* AllocateAligned(std::size_t size, std::align_val_t alignment, bool array) {
  if (static_cast<std::size_t>(alignment) <= 16) return Allocate(size, array);
  return Host(array).aligned(size, alignment);
}

void Release(void* block, bool array) noexcept {
  if (block == nullptr) return;
  if (RunArena* arena = ArenaOwning(block)) return arena->Give(block);
  Host(array).release(block);
}

void ReleaseAligned(void* block, std::align_val_t alignment, bool array) noexcept {
  if (static_cast<std::size_t>(alignment) <= 16) return Release(block, array);
  Host(array).releaseAligned(block, alignment);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size, false); }
void* operator new[](std::size_t size) { return Allocate(size, true); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateNothrow(size, false);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateNothrow(size, true);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return AllocateAligned(size, alignment, false);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return AllocateAligned(size, alignment, true);
}
void operator delete(void* block) noexcept { Release(block, false); }
void operator delete[](void* block) noexcept { Release(block, true); }
void operator delete(void* block, std::size_t) noexcept { Release(block, false); }
void operator delete[](void* block, std::size_t) noexcept { Release(block, true); }
void operator delete(void* block, std::align_val_t alignment) noexcept {
  ReleaseAligned(block, alignment, false);
}
void operator delete[](void* block, std::align_val_t alignment) noexcept {
  ReleaseAligned(block, alignment, true);
}
void operator delete(void* block, std::size_t, std::align_val_t alignment) noexcept {
  ReleaseAligned(block, alignment, false);
}
void operator delete[](void* block, std::size_t, std::align_val_t alignment) noexcept {
  ReleaseAligned(block, alignment, true);
}
