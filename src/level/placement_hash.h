#pragma once

// The hash shared by the two placement records: kind address, cell and angle mixed.

#include <cstddef>

#include "core/types.h"

namespace unpark {

std::size_t HashPlacement(const void* kind, Vec2Int position, int angle) noexcept;

}  // namespace unpark
