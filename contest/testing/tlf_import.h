// Test support: tlf, an independent contest logger, importing a Cabrillo
// log that bravik wrote. tlf runs in a pseudo-terminal (script) in the
// directory given, with its Sweepstakes rules, and writes what it took in
// to IMPORT_ss.log there.
#ifndef CONTEST_TESTING_TLF_IMPORT_H_
#define CONTEST_TESTING_TLF_IMPORT_H_

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/test_files.h"

namespace bravik {

// The words of a line, split at white space.
inline std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

struct TlfImport {
  int status = -1;                 // tlf's exit status as std::system gives it
  std::string imported;            // IMPORT_ss.log
  std::string output;              // what tlf printed, for failure messages
  std::set<std::string> sections;  // the sections tlf keeps; others it drops
};

// The path of tlf, or "" when it (or script, or timeout) is not installed.
inline std::string tlfProgram() {
  std::string tlf = platform::testing::FindOnPath("tlf");
  if (platform::testing::FindOnPath("script").empty() ||
      platform::testing::FindOnPath("timeout").empty())
    return "";
  return tlf;
}

// Writes `cabrillo` as `call`.cbr in `dir` with a tlf configuration for
// `call`, and has tlf (at `tlf`) import it.
inline TlfImport importIntoTlf(const std::string& tlf, const std::filesystem::path& dir,
                               const std::string& call, const std::string& cabrillo) {
  std::ofstream(dir / (call + ".cbr"), std::ios::binary) << cabrillo;
  std::ofstream(dir / "logcfg.dat", std::ios::binary) << "CALL=" << call << "\nRULES=arrlss\n";
  const std::string command = "cd '" + dir.string() +
                              "' && TERM=xterm timeout 60 script -qc 'stty rows 25 cols 80; "
                              "tlf -i -n -r' /dev/null > tlf.out 2>&1 < /dev/null";
  TlfImport result;
  result.status = std::system(command.c_str());
  result.imported = platform::testing::ReadFileText(dir / "IMPORT_ss.log");
  result.output = platform::testing::ReadFileText(dir / "tlf.out");
  // tlf keeps a received section only when it is one of today's sections,
  // listed in the data it installs beside its program.
  const std::filesystem::path list =
      std::filesystem::path(tlf).parent_path().parent_path() / "share/tlf/arrlsections";
  for (const std::string& s : words(platform::testing::ReadFileText(list)))
    result.sections.insert(s);
  return result;
}

}  // namespace bravik

#endif  // CONTEST_TESTING_TLF_IMPORT_H_
