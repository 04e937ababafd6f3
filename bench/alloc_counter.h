#pragma once

// Counts every heap allocation of the benchmark binary: the global operator new is
// replaced by a counting one. A benchmark reads the count before and after its loop.

#include <cstdint>

namespace unpark::bench {

std::int64_t HeapAllocations();

}  // namespace unpark::bench
