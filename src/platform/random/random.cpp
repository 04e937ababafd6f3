/*
 * Keeps one seeded engine for the whole process; drawing, reseeding and saving state all reach it
 * through Instance.
 */
#include "platform/random/random.h"

#include <memory>

#include "platform/random/seeded_random.h"

namespace unpark {
namespace {

constexpr std::uint32_t kDefaultSeed = 20261223u;

std::unique_ptr<SeededRandom>& Instance() {
  static std::unique_ptr<SeededRandom> source = std::make_unique<SeededRandom>(kDefaultSeed);
  return source;
}

}  // namespace

RandomSource& Random::Source() {
  return *Instance();
}

void Random::SetSeed(std::uint32_t seed) {
  // The old engine is destroyed here, so a reference taken from Source earlier must be fetched
  // again.
  Instance() = std::make_unique<SeededRandom>(seed);
}

std::string Random::State() {
  return Instance()->State();
}

bool Random::Restore(const std::string& state) {
  return Instance()->Restore(state);
}

}  // namespace unpark
