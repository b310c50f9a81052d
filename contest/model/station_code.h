// The code the station list keeps for each station: the index of its
// section (0 to kSectionCount - 1) plus, once the station is worked, the
// code of the band it was worked on (kBandCodeStep x band number). The
// game, the station list file and the save file all read codes this way.
#ifndef CONTEST_MODEL_STATION_CODE_H_
#define CONTEST_MODEL_STATION_CODE_H_

#include "contest/model/band_table.h"

namespace bravik {

constexpr int kSectionCount = 75;
static_assert(kSectionCount <= kBandCodeStep, "a section index stays below every band code");

// The station's section index.
constexpr int sectionOfCode(int code) { return code % kBandCodeStep; }
// The band code it was worked on; 0 while it is not worked.
constexpr int bandCodeOf(int code) { return code / kBandCodeStep * kBandCodeStep; }
// True once the station is in the log: its code carries a band code.
constexpr bool isWorkedCode(int code) { return code >= kSectionCount; }
// True for a code of this layout: a section and no band, or a band's code.
constexpr bool isStationCode(int code) {
  return code >= 0 && sectionOfCode(code) < kSectionCount &&
         code / kBandCodeStep <= static_cast<int>(kBands.size());
}

}  // namespace bravik

#endif  // CONTEST_MODEL_STATION_CODE_H_
