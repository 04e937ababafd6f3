#include "platform/random/random_source.h"

namespace unpark {

// Defined here so the interface's vtable lives in one translation unit.
RandomSource::~RandomSource() = default;

}  // namespace unpark
