// The figures of a saved game for `bravik --summary` and `--report`:
// QSOs, sections, score and rate as the STATUS box counts them, QSOs by
// band and by clock hour, the sections still missing, and in copy mode the
// busted contacts. Built from the save file and its .LOG side file; a save
// without its side file gives the figures of the contacts its log window
// holds, with a note saying so.
#ifndef CONTEST_RESULTS_GAME_SUMMARY_H_
#define CONTEST_RESULTS_GAME_SUMMARY_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "contest/files/save_file.h"
#include "contest/model/band_table.h"
#include "contest/model/log_entry.h"
#include "platform/file.h"
#include "platform/status.h"

namespace bravik {

// A contact whose copy differed from what the station sent.
struct BustedContact {
  int32_t serial = 0;  // the operator's serial of the contact
  std::string sent;    // "123 A K1ABC 58 NNJ": serial, precedence, call, check, section
  std::string typed;   // what the operator typed, in the same order
};

struct HourCount {
  int32_t day = 0;   // of November, contest clock
  int32_t hour = 0;  // GMT
  int32_t qsos = 0;
};

struct GameSummary {
  std::string saveName;
  std::string call;  // the operator's call, "" when the side file is missing
  std::string note;  // why the contacts are fewer than the QSOs, or ""
  int32_t qsos = 0;  // contacts logged, from the save
  int32_t sections = 0;
  int64_t score = 0;     // QSOs x 2 x sections
  int64_t verified = 0;  // the same without busted contacts
  int32_t operatingMinutes = 0;
  std::optional<int32_t> rate;                  // QSOs an hour, nothing at 0:00
  bool copyMode = false;                        // some contact was copied by ear
  int32_t contactsKnown = 0;                    // contacts the figures below are built on
  std::array<int32_t, kBands.size()> byBand{};  // by band, in the order of kBands
  std::vector<HourCount> byHour;  // every clock hour from the first contact to the last
  std::array<bool, kSaveSections> worked{};
  std::vector<int32_t> missingSections;  // indices, call-area order
  std::vector<BustedContact> busted;
};

// The summary of the saved game at `save_name`. IoError when the file
// cannot be read, Corruption when it is no save file.
platform::StatusOr<GameSummary> summarizeSave(platform::FileSystem& files,
                                              const std::string& save_name);

// The summary of a save and its contacts.
GameSummary summarize(const SaveData& save, const std::vector<LoggedContact>& contacts);

// The text of --summary, lines ended by LF, bar charts of '#'.
std::string formatSummary(const GameSummary& summary);

// "HH:MM".
std::string operatingTimeText(int32_t minutes);

}  // namespace bravik

#endif  // CONTEST_RESULTS_GAME_SUMMARY_H_
