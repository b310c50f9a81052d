// The command line of bravik: its own options, kept in one table so that
// more can be added in one place. The session options (--keys, --dump,
// --dump-attrs) are taken out before, by platform::ExtractSessionOptions.
#ifndef CONTEST_ENGINE_PROGRAM_OPTIONS_H_
#define CONTEST_ENGINE_PROGRAM_OPTIONS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bravik {

struct ProgramOptions {
  std::optional<uint64_t> seed;  // --seed N: repeat a game exactly
  bool help = false;             // --help
  // Log exports: convert a save file and write to standard output without
  // opening the screen.
  std::string cabrillo;     // --cabrillo FILE
  std::string adif;         // --adif FILE
  std::optional<int> year;  // --year N: the year of the exported dates
  std::string call;         // --call CALL: the operator, for a save without its .LOG
  std::string check;        // --check NN: his check, likewise
};

// Parses `args` (without the program name). Returns an error text for an
// unknown option, a missing value or a bad number.
std::optional<std::string> parseProgramOptions(const std::vector<std::string>& args,
                                               ProgramOptions* options);

// The usage text for --help and for errors.
std::string usageText();

}  // namespace bravik

#endif  // CONTEST_ENGINE_PROGRAM_OPTIONS_H_
