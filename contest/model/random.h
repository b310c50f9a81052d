// The one source of chance of the contest: uniform numbers in [0, 1).
//
// Every chance of the program is a comparison of a fresh number from the one
// `RandomSource` the contest holds. `SeededRandom` is seeded once, from the
// time of day or from --seed; tests may give a source of their own.
#ifndef CONTEST_MODEL_RANDOM_H_
#define CONTEST_MODEL_RANDOM_H_

#include <cstdint>

namespace bravik {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // A uniform number, 0 <= r < 1.
  virtual double uniform() = 0;
};

// floor(k x random): a whole number 0 to k - 1.
int randomInt(RandomSource& random, int k);

// A small, fast generator (xoshiro256**), the same sequence for a seed on
// every machine.
class SeededRandom : public RandomSource {
 public:
  explicit SeededRandom(uint64_t seed);
  double uniform() override;

 private:
  uint64_t s_[4];
};

}  // namespace bravik

#endif  // CONTEST_MODEL_RANDOM_H_
