/*
 * Counts heap allocations across the program by replacing malloc and its kin and the global
 * operator new and delete, with glibc doing the real work. Operator new allocates through the
 * malloc defined here, so one successful new adds to both counts, while a direct malloc adds only
 * to the second. Frees change neither.
 */
#include "alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// glibc's own allocator under the counting entry points: a program may define these four
// and reach the real ones by these names.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void __libc_free(void* pointer);
}

namespace {

std::int64_t g_news = 0;
// The driver allocates on its own threads too.
std::atomic<std::int64_t> g_mallocs{0};

}  // namespace

extern "C" {
void* malloc(std::size_t size) noexcept {
  // Relaxed order is enough, as the counter guards no other data.
  g_mallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
  g_mallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size) noexcept {
  // Counts one call, whether the block moves or not.
  g_mallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(pointer, size);
}
void free(void* pointer) noexcept {
  __libc_free(pointer);
}
}

namespace unpark::bench {

// The totals are never reset, so measure a stretch by subtracting two readings.
std::int64_t HeapAllocations() {
  return g_news;
}

std::int64_t MallocCalls() {
  return g_mallocs.load(std::memory_order_relaxed);
}

}  // namespace unpark::bench

void* operator new(std::size_t size) {
  ++g_news;
  // malloc(0) may return null, which would pass for exhausted memory here.
  if (void* pointer = std::malloc(size == 0 ? 1 : size)) return pointer;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  // Forwarding counts an array once, in the scalar form.
  return ::operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++g_news;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return ::operator new(size, tag);
}
void operator delete(void* pointer) noexcept {
  std::free(pointer);
}
void operator delete[](void* pointer) noexcept {
  std::free(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
  std::free(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
  std::free(pointer);
}
