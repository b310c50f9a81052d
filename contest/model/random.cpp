/*
 * Expands one 64-bit seed into four state words, then steps that state once for each number drawn.
 */
#include "contest/model/random.h"

namespace bravik {
namespace {

uint64_t splitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint64_t rotateLeft(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

// Needs k of at least 1, since 0 would return -1.
int randomInt(RandomSource& random, int k) {
  int value = static_cast<int>(k * random.uniform());
  return value >= k ? k - 1 : value;  // guards a source that rounds up
}

SeededRandom::SeededRandom(uint64_t seed) {
  // splitMix advances `seed` through its reference, so the four words differ and cannot all be
  // zero, a state the generator would never leave.
  for (uint64_t& word : s_) word = splitMix(seed);
}

double SeededRandom::uniform() {
  const uint64_t result = rotateLeft(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotateLeft(s_[3], 45);
  // The top 53 bits make a double in [0, 1).
  return static_cast<double>(result >> 11) * (1.0 / 9007199254740992.0);
}

}  // namespace bravik
