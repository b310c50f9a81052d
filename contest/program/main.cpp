// bravik: a November Sweepstakes contest simulator on an 80 x 25 screen.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "contest/files/configuration.h"
#include "contest/files/export_command.h"
#include "contest/game/contest_frame.h"
#include "contest/game/morse_air.h"
#include "contest/model/contest_state.h"
#include "contest/model/random.h"
#include "contest/program/program_options.h"
#include "contest/results/game_end.h"
#include "contest/results/results_command.h"
#include "contest/screens/screen.h"
#include "platform/basic_console.h"
#include "platform/checked_output.h"
#include "platform/clock.h"
#include "platform/data_files.h"
#include "platform/file.h"
#include "platform/option_parser.h"
#include "platform/session.h"
#include "platform/sound_output.h"
#include "platform/version.h"

namespace {

// The station list's installed folder, as the build compiled it in.
#ifndef BRAVIK_DATA_DIR
#define BRAVIK_DATA_DIR ""
#endif
#ifndef BRAVIK_DATA_DIR_FROM_BIN
#define BRAVIK_DATA_DIR_FROM_BIN ""
#endif

// The note for standard error when no station list was found: every place
// looked in.
std::string missingNote(const std::vector<std::string>& paths) {
  std::string note =
      "bravik: " + std::string(bravik::kConfigurationName) + " not found; looked for";
  for (size_t i = 0; i < paths.size(); ++i) {
    note += i == 0 ? " " : ", ";
    if (paths[i].find('/') == std::string::npos) note += "./";
    note += paths[i];
  }
  return note + "\n";
}

// What went wrong at the end of a game (the history or the WAV file could
// not be written) is told on standard error once the terminal is handed
// back, where the message can be read.
std::string& notesAtExit() {
  static std::string notes;
  return notes;
}

void noteAtExit(const std::string& note) {
  if (notesAtExit().empty()) std::atexit([] { std::fputs(notesAtExit().c_str(), stderr); });
  notesAtExit() += note;
}

// The end of a game: the sound stops, the game goes into the history.
void endGame(const bravik::Contest& contest, const bravik::GameSettings& settings,
             bravik::MorseAir* air) {
  if (air != nullptr) {
    platform::Status finished = air->finish();
    if (!finished.ok()) noteAtExit("bravik: " + finished.message() + "\n");
  }
  platform::Status recorded = bravik::recordGameEnd(contest, settings);
  if (!recorded.ok())
    noteAtExit("bravik: the game is not in the history: " + recorded.message() + "\n");
}

// The screen's notice when there is no sound device (it fits the message
// window).
constexpr std::string_view kNoSoundNotice = "NO SOUND DEVICE - THE GAME GOES ON SILENT";

// The Morse output of --cw: the WAV file of --cw-wav, else the sound
// device, else (with *notice set) none. Fails when the WAV file cannot be
// made.
platform::StatusOr<std::unique_ptr<bravik::MorseAir>> openMorse(
    const bravik::ProgramOptions& options, std::string* notice) {
  platform::StatusOr<std::unique_ptr<platform::SoundOutput>> output =
      options.cwWav.empty() ? platform::OpenSoundDevice("bravik")
                            : platform::OpenWavOutput(platform::PosixFiles(), options.cwWav);
  if (!output.ok() && !options.cwWav.empty()) return output.status();
  if (!output.ok()) {
    std::fprintf(stderr, "bravik: no sound device (%s); the game goes on silent\n",
                 output.status().message().c_str());
    *notice = std::string(kNoSoundNotice);
    output = platform::OpenSilentOutput();
  }
  return std::make_unique<bravik::MorseAir>(
      std::move(output).value(), platform::MorseTiming{options.cwSpeed, options.farnsworth},
      options.toneHz);
}

// Writes `text` to standard output, checked, and gives the exit status:
// `status` when all was written (see platform::FinishOutput).
int writeStandardOutput(const std::string& text, int status) {
  return platform::WriteStandardOutput(text, "bravik", status);
}

}  // namespace

int main(int argc, char** argv) {
  // A closed pipe and a file-size limit are reported write failures (SAVE
  // keeps the old save), never a kill between two files.
  platform::IgnoreWriteSignals();
  std::vector<std::string> args(argv + 1, argv + argc);
  bravik::ProgramOptions options;
  if (platform::Status status = bravik::parseProgramOptions(args, &options); !status.ok()) {
    std::fputs(platform::UsageErrorLine("bravik", status).c_str(), stderr);
    return platform::kExitUsage;
  }
  if (options.help) return writeStandardOutput(bravik::usageText(), 0);
  if (options.version) return writeStandardOutput(platform::VersionLine("bravik"), 0);

  // The exports convert a save file without opening the screen.
  if (options.mode == bravik::kExportMode) {
    bravik::ExportRequest request;
    request.format = options.exportFormat;
    request.saveName = options.saveName;
    request.year = options.year.value_or(0);
    request.call = options.call;
    request.check = options.check;
    std::string out, err;
    int status = bravik::exportLog(platform::PosixFiles(), request, &out, &err);
    std::fputs(err.c_str(), stderr);
    return writeStandardOutput(out, status);
  }

  // The results of past games, likewise without the screen.
  if (options.mode == bravik::kHistoryMode || options.mode == bravik::kSummaryMode ||
      options.mode == bravik::kReportMode) {
    std::string out, err;
    int status = options.mode == bravik::kHistoryMode
                     ? bravik::listHistory(platform::PosixFiles(), &out, &err)
                 : options.mode == bravik::kSummaryMode
                     ? bravik::summarizeGame(platform::PosixFiles(), options.saveName, &out, &err)
                     : bravik::reportGame(platform::PosixFiles(), options.saveName, &out, &err);
    std::fputs(err.c_str(), stderr);
    return writeStandardOutput(out, status);
  }

  platform::Clock& clock = platform::SystemClock();
  // The game is seeded once: from --seed, or from the time of day.
  bravik::GameSettings settings;
  settings.seed = options.seed.value_or(static_cast<uint64_t>(clock.SecondsSinceMidnight()));
  settings.wpm = options.cwSpeed;
  settings.farnsworth = options.farnsworth;
  settings.copy = options.copy;
  bravik::SeededRandom random(settings.seed);

  // The sound is opened before the terminal is taken, so that its one line
  // (no sound device) is left on standard error.
  std::string sound_notice;
  std::unique_ptr<bravik::MorseAir> air;
  if (options.cwSpeed != 0) {
    platform::StatusOr<std::unique_ptr<bravik::MorseAir>> opened_air =
        openMorse(options, &sound_notice);
    if (!opened_air.ok()) {
      std::fprintf(stderr, "bravik: %s\n", opened_air.status().message().c_str());
      return 1;
    }
    air = std::move(opened_air).value();
  }

  platform::StatusOr<std::unique_ptr<platform::Session>> opened =
      platform::Session::Create(options.session);
  if (!opened.ok()) {
    std::fprintf(stderr, "bravik: %s\n", opened.status().message().c_str());
    return 1;
  }
  std::unique_ptr<platform::Session> session = std::move(opened).value();
  platform::BasicConsole console(*session);
  bravik::Contest contest(console, random, clock, platform::PosixFiles());
  contest.onAir = air.get();
  contest.copyMode = options.copy;
  contest.startNotice = sound_notice;

  // The end of input ends the game as QRT does.
  session->OnInputEnd(
      [&contest, &settings, &air] {
        bravik::endOfInput(contest);
        endGame(contest, settings, air.get());
        contest.console.Locate(platform::kTextRows, 1);
      },
      0);
  session->OnSignal([&contest, &air](int) {
    if (air) (void)air->finish();
    contest.console.Locate(platform::kTextRows, 1);
  });

  std::vector<std::string> paths = platform::DataFileCandidates(
      bravik::kConfigurationName,
      platform::MachineDataDirectories("bravik", BRAVIK_DATA_DIR, BRAVIK_DATA_DIR_FROM_BIN));
  int status = bravik::runContest(contest, paths);
  if (status == 0) {
    endGame(contest, settings, air.get());
  } else if (air) {
    (void)air->finish();
  }
  bool found = false;
  for (const std::string& path : paths)
    found =
        found || (platform::PosixFiles().Exists(path) && !platform::PosixFiles().IsDirectory(path));
  console.End(status, found ? "" : missingNote(paths));
}
