// The five bands of the contest, in one table: the band number (1-5, the
// order the operator's BAND prompt lists them), the band code the game, the
// save file and the log carry (100 x band number), the name the screens show,
// a CW frequency and the ADIF band name for the exports.
//
// Pure data and lookups; a code that names no band gives nullptr.
#ifndef CONTEST_MODEL_BAND_TABLE_H_
#define CONTEST_MODEL_BAND_TABLE_H_

#include <array>
#include <cstdint>
#include <string_view>

namespace bravik {

// A band's code is this step times its number.
constexpr int32_t kBandCodeStep = 100;

struct BandRow {
  int32_t code;           // kBandCodeStep x band number
  std::string_view name;  // as the screens, the save file and the log show it
  int32_t cwKhz;          // a plausible CW frequency in the band, for the exports
  std::string_view adif;  // the ADIF band name
};

// clang-format off
constexpr std::array<BandRow, 5> kBands = {{
    // code  name  cwKhz  adif
    {100,    "10", 28040, "10m"},
    {200,    "15", 21040, "15m"},
    {300,    "20", 14040, "20m"},
    {400,    "40",  7040, "40m"},
    {500,    "80",  3540, "80m"},
}};
// clang-format on

constexpr bool bandCodesFollowTheirNumbers() {
  for (size_t i = 0; i < kBands.size(); ++i)
    if (kBands[i].code != static_cast<int32_t>(kBandCodeStep * (i + 1))) return false;
  return true;
}
static_assert(bandCodesFollowTheirNumbers(), "a band's code is kBandCodeStep x its number");

// The row of band code `code`; nullptr when it names no band.
constexpr const BandRow* bandOfCode(int32_t code) {
  for (const BandRow& band : kBands)
    if (band.code == code) return &band;
  return nullptr;
}

// The row whose name is `name` ("10" ... "80"); nullptr when none is.
constexpr const BandRow* bandNamed(std::string_view name) {
  for (const BandRow& band : kBands)
    if (band.name == name) return &band;
  return nullptr;
}

}  // namespace bravik

#endif  // CONTEST_MODEL_BAND_TABLE_H_
