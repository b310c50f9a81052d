// The command line of bravik, read by the platform's option parser against
// one table: the game's options, the session options of a scripted run
// (--keys, --dump, --dump-attrs) and one row per export format.
//
// The program runs in one of six modes: the game on the terminal (the
// default), the game on a key script (--keys), an export (one of the
// export options), or one of the results of past games (--history,
// --summary, --report). An option that has no effect in the mode chosen is a
// usage error, as is any operand: bravik takes none.
#ifndef CONTEST_PROGRAM_PROGRAM_OPTIONS_H_
#define CONTEST_PROGRAM_PROGRAM_OPTIONS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "contest/files/export_command.h"
#include "platform/session.h"
#include "platform/status.h"

namespace bravik {

enum ProgramMode { kPlayMode, kScriptedMode, kExportMode, kHistoryMode, kSummaryMode, kReportMode };

struct ProgramOptions {
  ProgramMode mode = kPlayMode;
  platform::SessionOptions session;  // --keys, --dump, --dump-attrs
  std::optional<uint64_t> seed;      // --seed N: repeat a game exactly
  // Morse audio and copying practice.
  int cwSpeed = 0;         // --cw WPM: his sending heard in Morse; 0 silent
  int farnsworth = 0;      // --farnsworth WPM: a lower effective speed; 0 none
  int toneHz = 600;        // --tone HZ: his pitch
  bool toneGiven = false;  // --tone was on the command line (600 too)
  std::string cwWav;       // --cw-wav FILE: the sound into a WAV file, not the device
  bool copy = false;       // --copy: his exchange heard, not shown
  bool help = false;       // --help, -h
  bool version = false;    // --version
  // An export: the format asked for and its save file; with --year N (the
  // year of the exported dates) and, for a save without its .LOG, --call
  // CALL and --check NN (text form " 68").
  const ExportFormatSpec* exportFormat = nullptr;
  std::string saveName;  // also of --summary FILE and --report FILE
  std::optional<int> year;
  std::string call;
  std::string check;
};

// Parses `args` (without the program name). A failure is a usage error
// (Status::InvalidArgument) with its one-line reason.
platform::Status parseProgramOptions(const std::vector<std::string>& args, ProgramOptions* options);

// The text of --help.
std::string usageText();

}  // namespace bravik

#endif  // CONTEST_PROGRAM_PROGRAM_OPTIONS_H_
