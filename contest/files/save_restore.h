// A game in files: the save file of 3079 lines (default name "DADU.DAT" in
// the current directory, see save_file.h), with every logged contact in a
// side file of the same name and the extension .LOG (see log_export.h). The
// SAVE and RESTORE commands that use this are game/save_commands.h's.
//
// A save never destroys the previous one: both files are written beside the
// old ones, every write and the close are checked, and the old files are
// replaced by rename only when all is written. A restore is all-or-nothing:
// the whole file is read and checked into a copy first, and only then taken
// over. A failure leaves the game and the old files unchanged.
#ifndef CONTEST_FILES_SAVE_RESTORE_H_
#define CONTEST_FILES_SAVE_RESTORE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contest/files/save_file.h"
#include "contest/model/contest_state.h"
#include "contest/model/log_entry.h"
#include "platform/status.h"

namespace bravik {

// The largest save file and side file read: far above what a game writes
// (about 16 KB, and 3000 contacts of at most 300 bytes each), so that a
// stray huge file is refused instead of filling the memory.
constexpr uint64_t kMaxSaveFileBytes = 1 << 20;
constexpr uint64_t kMaxSideLogBytes = 4 << 20;

// The whole of a file of at most `limit` bytes. NotFound when it cannot be
// opened, IoError when it cannot be read or closed, InvalidArgument when it
// is larger. The file is closed in every case.
platform::StatusOr<std::string> readGameFile(platform::FileSystem& files, const std::string& path,
                                             uint64_t limit);

// True when `name` would overwrite the station list: its last component is
// "DADU.SS" in any case.
bool isConfigurationFileName(std::string_view name);

// The saved part of the game.
SaveData saveDataOf(const Contest& contest);

// Writes the game to `name` and its side file, with the old files kept on
// any failure: InvalidArgument for a name that is refused (the
// configuration file's, a side file's, one whose side file name is taken by
// another file or another save's log) and for a value a restore would
// refuse, IoError for a failed write, close or rename.
platform::Status writeGame(Contest& contest, const std::string& name);

// Reads the game from `name` and takes it over; on any failure the game is
// unchanged: readGameFile's failure, Corruption for a file that is not a
// save, InvalidArgument for a save made with another station list.
platform::Status readGame(Contest& contest, const std::string& name);

// The whole log of the save `save` read from `save_name`: its side file when
// that is readable and fits, otherwise what the window lines hold, with
// *note telling why.
std::vector<LoggedContact> wholeLogOf(platform::FileSystem& files, const std::string& save_name,
                                      const SaveData& save, std::string* note);

}  // namespace bravik

#endif  // CONTEST_FILES_SAVE_RESTORE_H_
