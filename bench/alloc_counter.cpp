/*
 * Replaces the global allocation operators with malloc and free and keeps a running count of
 * requests; frees leave it alone, so two readings differ by the allocations made between them.
 */
#include "alloc_counter.h"

#include <cstdlib>
#include <new>

namespace {

std::int64_t g_news = 0;

}  // namespace

namespace unpark::bench {

std::int64_t HeapAllocations() {
  return g_news;
}

}  // namespace unpark::bench

void* operator new(std::size_t size) {
  ++g_news;
  // malloc may return null for zero bytes, which would be taken for exhaustion here.
  if (void* pointer = std::malloc(size == 0 ? 1 : size)) return pointer;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  // The scalar form does the counting, so an array counts once.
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
