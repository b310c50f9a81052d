#include "contest/files/save_restore.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contest/files/configuration.h"
#include "contest/files/item_line.h"
#include "contest/files/log_export.h"
#include "contest/files/save_file.h"
#include "platform/cp437.h"

namespace bravik {
namespace {

static_assert(kSaveStations == kStationCount, "a save file holds every station of the list");

// A new file is written under this suffix beside the old one and renamed
// over it only when every byte is written and the file is closed.
constexpr std::string_view kTemporarySuffix = ".$$$";
// Writes `bytes` to `path` + ".$$$", checking every write and the close.
// On failure the temporary file is removed and false returned.
bool writeTemporary(platform::FileSystem& files, const std::string& path,
                    const std::string& bytes) {
  std::string temporary = path + std::string(kTemporarySuffix);
  platform::StatusOr<std::unique_ptr<platform::File>> file =
      files.Open(temporary, platform::OpenMode::kCreate);
  if (!file.ok()) return false;
  bool ok = (*file)->WriteAt(0, bytes.data(), bytes.size()).ok();
  ok = (*file)->Sync().ok() && ok;
  ok = (*file)->Close().ok() && ok;
  if (!ok) (void)files.Remove(temporary);
  return ok;
}

// Replaces `path` by its temporary file.
bool replaceByTemporary(platform::FileSystem& files, const std::string& path) {
  std::string temporary = path + std::string(kTemporarySuffix);
  if (files.Rename(temporary, path).ok()) return true;
  (void)files.Remove(temporary);
  return false;
}

// A typed text made fit for a quoted item of the side file: a double quote
// becomes an apostrophe and a control code a question mark. (The operator's
// call is typed at the start and may hold anything; the save file itself
// never holds it.)
std::string itemSafe(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '"') c = '\'';
    if (!isPrintableItemText(std::string_view(&c, 1))) c = '?';
  }
  return out;
}

// True when `path` holds a side file of this program.
bool holdsSideLog(platform::FileSystem& files, const std::string& path) {
  if (!files.Exists(path)) return false;
  platform::StatusOr<std::unique_ptr<platform::File>> file =
      files.Open(path, platform::OpenMode::kRead);
  if (!file.ok()) return false;
  constexpr std::string_view kMagic = "\"BRAVIK LOG\"";
  std::string head(kMagic.size(), '\0');
  platform::StatusOr<size_t> done = (*file)->ReadAt(0, head.data(), head.size());
  bool ours = done.ok() && *done == head.size() && head == kMagic;
  (void)(*file)->Close();
  return ours;
}

// True when `path` holds a file that is not a side file of this program
// (a save file named like one, or anything else), which a save must not
// overwrite.
bool isForeignFile(platform::FileSystem& files, const std::string& path) {
  return files.Exists(path) && !holdsSideLog(files, path);
}

// True when every contact of `older` is the contact of the same serial in
// `game`: `older` is the log of an earlier save of this game.
bool isPartOfGame(const std::vector<LoggedContact>& older, const std::vector<LoggedContact>& game) {
  if (older.empty()) return true;
  if (game.empty()) return false;
  // The serials of a game's contacts run on by one.
  const int32_t first = game.front().sentSerial;
  for (const LoggedContact& c : older) {
    int64_t at = static_cast<int64_t>(c.sentSerial) - first;
    if (at < 0 || at >= static_cast<int64_t>(game.size()) || game[static_cast<size_t>(at)] != c)
      return false;
  }
  return true;
}

}  // namespace

platform::StatusOr<std::string> readGameFile(platform::FileSystem& files, const std::string& path,
                                             uint64_t limit) {
  platform::StatusOr<std::unique_ptr<platform::File>> file =
      files.Open(path, platform::OpenMode::kRead);
  if (!file.ok()) return platform::Status::NotFound(path + " cannot be opened");
  platform::StatusOr<uint64_t> size = (*file)->Size();
  std::string bytes;
  platform::Status status;
  if (!size.ok()) {
    status = platform::Status::IoError(path + ": size unknown");
  } else if (*size > limit) {
    status = platform::Status::InvalidArgument(path + " is too large");
  } else {
    bytes.resize(static_cast<size_t>(*size));
    platform::StatusOr<size_t> done = (*file)->ReadAt(0, bytes.data(), bytes.size());
    if (!done.ok() || *done != bytes.size())
      status = platform::Status::IoError(path + " cannot be read");
  }
  if (!(*file)->Close().ok() && status.ok())
    status = platform::Status::IoError(path + " cannot be closed");
  if (!status.ok()) return status;
  return bytes;
}

bool isConfigurationFileName(std::string_view name) {
  return platform::AsciiUpper(platform::BaseName(std::string(name))) == kConfigurationName;
}

// Pairs every field of a save with the place the game keeps it. Saving copies
// each pair one way and restoring the other, so the two lists cannot drift.
template <typename Save, typename Game, typename Copy>
void pairSavedFields(Save& d, Game& contest, Copy copy) {
  auto& s = contest.state;
  copy(d.dupCount, s.dupCount);
  copy(d.lidCount, s.lidCount);
  // The file keeps 0 and 1 for a section, the game a bool.
  for (int k = 0; k < kSectionCount; ++k) copy(d.sectionWorked[k], contest.sectionWorked[k]);
  for (int i = 0; i < kStationCount; ++i) copy(d.stationCode[i], contest.stations.stationCode[i]);
  copy(d.gmtDay, s.gmtDay);
  copy(d.elapsedHours, s.elapsedHours);
  copy(d.elapsedMinutes, s.elapsedMinutes);
  copy(d.gmtHour, s.gmtHour);
  copy(d.gmtMinute, s.gmtMinute);
  copy(d.nextQso, s.nextQso);
  copy(d.hisSerial, s.hisSerial);
  copy(d.currentBand, s.currentBand);
  copy(d.bandName, s.bandName);
  copy(d.lastEntry, contest.log.lastEntry);
  for (int k = 0; k < kLogLineCount; ++k) copy(d.logLines[k], contest.log.lines[k]);
}

SaveData saveDataOf(const Contest& contest) {
  SaveData d;
  pairSavedFields(d, contest, [](auto& saved, const auto& game) { saved = game; });
  return d;
}

std::vector<LoggedContact> wholeLogOf(platform::FileSystem& files, const std::string& save_name,
                                      const SaveData& save, std::string* note) {
  std::string side = sideLogName(save_name);
  platform::StatusOr<std::string> bytes = readGameFile(files, side, kMaxSideLogBytes);
  std::vector<LoggedContact> contacts;
  if (bytes.ok()) {
    SideLog log;
    if (platform::Status decoded = decodeSideLog(*bytes, &log); decoded.ok()) {
      if (sideLogFitsSave(log, save, &contacts)) return contacts;
      *note = side + " belongs to another save";
    } else {
      *note = side + ": " + decoded.message();
    }
  } else {
    *note = side + " not found";
  }
  return contactsFromWindow(save);
}

namespace {

// True when `bytes`, the text of a side file, hold the log of a save
// other than the one `name` replaces: two save names with one stem (SS.1 and
// SS.2) share one side file, and replacing it would leave the other save
// only the 13 contacts of its window. The side file of an earlier save of
// this game, and the one written with the save at `name`, are replaced.
bool keepsAnotherSavesLog(platform::FileSystem& files, const std::optional<std::string>& bytes,
                          const std::string& name, const std::vector<LoggedContact>& game) {
  if (!bytes) return false;
  SideLog log;
  if (!decodeSideLog(*bytes, &log).ok()) return false;  // a damaged one serves no save
  if (isPartOfGame(log.contacts, game)) return false;
  platform::StatusOr<std::string> save_bytes = readGameFile(files, name, kMaxSaveFileBytes);
  SaveData save;
  if (!save_bytes.ok() || !decodeSaveFile(*save_bytes, &save).ok()) return true;
  // The save at `name` and its side file end with the same contact.
  std::vector<LoggedContact> fitted;
  return !sideLogFitsSave(log, save, &fitted) || fitted.size() != log.contacts.size();
}

}  // namespace

platform::Status writeGame(Contest& contest, const std::string& name) {
  using platform::Status;
  if (isConfigurationFileName(name)) return Status::InvalidArgument("the station list's name");
  platform::FileSystem& files = contest.files;
  // A save under the name of a side file (DADU.LOG) would cost another save
  // its whole log.
  if (holdsSideLog(files, name)) return Status::InvalidArgument(name + " is a side file");
  SaveData data = saveDataOf(contest);
  if (Status checked = checkSaveData(data); !checked.ok())
    return Status::InvalidArgument(checked.message());
  SideLog log{itemSafe(contest.state.myCall), itemSafe(contest.state.myCheck),
              contest.log.contacts};
  std::string side = sideLogName(name);
  if (isForeignFile(files, side)) return Status::InvalidArgument(side + " is another file");
  // The side file as it is: checked for another save's log, and put back
  // should the save itself not be replaced.
  const bool had_side = files.Exists(side);
  std::optional<std::string> old_side;
  if (had_side) {
    platform::StatusOr<std::string> bytes = readGameFile(files, side, kMaxSideLogBytes);
    if (bytes.ok()) old_side = std::move(*bytes);
  }
  if (keepsAnotherSavesLog(files, old_side, name, contest.log.contacts))
    return Status::InvalidArgument(side + " keeps another save's log");
  Status write_failed = Status::IoError("cannot write " + name);
  if (!writeTemporary(files, side, encodeSideLog(log))) return write_failed;
  if (!writeTemporary(files, name, encodeSaveFile(data))) {
    (void)files.Remove(side + std::string(kTemporarySuffix));
    return write_failed;
  }
  // The side file first: one newer than its save still fits it (the save's
  // count of contacts is taken from it), an older one would not.
  if (!replaceByTemporary(files, side)) {
    (void)files.Remove(name + std::string(kTemporarySuffix));
    return write_failed;
  }
  if (replaceByTemporary(files, name)) return Status::Ok();
  // The old save stays (a name that is a directory, say): so does its side
  // file, which the new one would cost the contacts beyond its window, and
  // a side file new with this save does not stay behind without it.
  if (old_side) {
    if (writeTemporary(files, side, *old_side)) (void)replaceByTemporary(files, side);
  } else if (!had_side) {
    (void)files.Remove(side);
  }
  return write_failed;
}

platform::Status readGame(Contest& contest, const std::string& name) {
  platform::StatusOr<std::string> bytes = readGameFile(contest.files, name, kMaxSaveFileBytes);
  if (!bytes.ok()) return bytes.status();
  SaveData data;
  if (platform::Status decoded = decodeSaveFile(*bytes, &data); !decoded.ok()) return decoded;
  // A save only fits the station list it was made with: every station keeps
  // its section.
  for (int i = 0; i < kStationCount; ++i) {
    if (sectionOfCode(data.stationCode[i]) != sectionOfCode(contest.stations.stationCode[i]))
      return platform::Status::InvalidArgument(name + " was made with another station list");
  }
  std::string note;
  std::vector<LoggedContact> contacts = wholeLogOf(contest.files, name, data, &note);

  // Everything is read and checked: take it over.
  pairSavedFields(data, contest, [](const auto& saved, auto& game) { game = saved; });
  contest.log.contacts = std::move(contacts);
  return platform::Status::Ok();
}

}  // namespace bravik
