#pragma once

// Counts every heap allocation of the benchmark binary: the global operator new is
// replaced by a counting one, and so are the C allocator's entry points, which also see
// what the libraries underneath (the GL driver, SDL) allocate. A benchmark reads a count
// before and after its loop.

#include <cstdint>

namespace unpark::bench {

// Calls of operator new: the game's own allocations.
std::int64_t HeapAllocations();
// Calls of malloc, calloc and realloc from any thread, operator new's included.
std::int64_t MallocCalls();

}  // namespace unpark::bench
