#include "contest/files/export_command.h"

#include <optional>
#include <string_view>
#include <vector>

#include "contest/files/configuration.h"
#include "contest/files/log_export.h"
#include "contest/files/save_file.h"
#include "contest/files/save_restore.h"

namespace bravik {
namespace {

// The operator of a game whose side file is lost: the distributed call and
// the check of an operator who gave no year.
constexpr std::string_view kUnknownCheck = " 68";

// Sections of the game that no longer exist: the Canal Zone, and
// Washington and Ontario, since split in two or more. They are exported
// under their old names, which today's log checkers refuse.
constexpr int32_t kGoneSections[] = {33, 50, 69};  // CZ, WA, ONT

// The note on standard error for contacts in gone sections, or "".
std::string goneSectionsNote(const std::vector<LoggedContact>& contacts) {
  int affected = 0;
  std::string names;
  for (int32_t gone : kGoneSections) {
    int count = 0;
    for (const LoggedContact& c : contacts) count += c.section == gone;
    if (count == 0) continue;
    affected += count;
    if (!names.empty()) names += ", ";
    names += std::string(sectionAbbreviation(gone)) + " " + std::to_string(count);
  }
  if (affected == 0) return "";
  return "bravik: " + std::to_string(affected) + (affected == 1 ? " contact is" : " contacts are") +
         " in sections that no longer exist (" + names +
         "): exported under the old names, which today's log checkers drop\n";
}

}  // namespace

int exportLog(platform::FileSystem& files, const ExportRequest& request, std::string* out,
              std::string* err) {
  platform::StatusOr<std::string> bytes = readGameFile(files, request.saveName, kMaxSaveFileBytes);
  if (!bytes.ok()) {
    std::string reason = files.FailureReason(request.saveName, platform::kIoOk);
    *err +=
        "bravik: cannot read " + request.saveName + (reason.empty() ? "" : ": " + reason) + "\n";
    return 1;
  }
  SaveData save;
  if (platform::Status decoded = decodeSaveFile(*bytes, &save); !decoded.ok()) {
    *err += "bravik: " + request.saveName + " is not a save file of this program (" +
            decoded.message() + ")\n";
    return 1;
  }

  ExportHeader header;
  if (request.year != 0) header.year = request.year;
  std::vector<LoggedContact> contacts;
  std::string side = sideLogName(request.saveName);
  platform::StatusOr<std::string> side_bytes = readGameFile(files, side, kMaxSideLogBytes);
  SideLog log;
  bool fits = false;
  std::string why = side + " not found";
  if (side_bytes.ok()) {
    if (platform::Status decoded = decodeSideLog(*side_bytes, &log); !decoded.ok()) {
      why = side + ": " + decoded.message();
    } else if (!sideLogFitsSave(log, save, &contacts)) {
      why = side + " belongs to another save";
    } else {
      fits = true;
    }
  }
  if (fits) {
    header.myCall = log.myCall;
    header.myCheck = log.myCheck;
    // A game restored from a save without its side file knew only the
    // contacts of the window; its side file begins after the first ones.
    if (static_cast<int32_t>(contacts.size()) < save.nextQso - 1) {
      *err += "bravik: " + side + " holds the last " + std::to_string(contacts.size()) +
              " of the " + std::to_string(save.nextQso - 1) + " contacts of " + request.saveName +
              "\n";
    }
  } else {
    contacts = contactsFromWindow(save);
    header.myCall = std::string(kDefaultStationCall);
    header.myCheck = std::string(kUnknownCheck);
    int logged = save.nextQso - 1;
    *err += "bravik: " + why + ": exported the " + std::to_string(contacts.size()) + " of " +
            std::to_string(logged) + " contacts that the log window of " + request.saveName +
            " holds";
    if (request.call.empty()) *err += "; give --call and --check for the operator";
    *err += "\n";
  }
  if (!request.call.empty()) header.myCall = request.call;
  if (!request.check.empty()) header.myCheck = request.check;

  int32_t sections = 0;
  for (int32_t flag : save.sectionWorked) sections += flag;
  header.claimedScore = static_cast<int64_t>(save.nextQso - 1) * 2 * sections;

  *out = request.format->write(header, contacts);
  *err += goneSectionsNote(contacts);
  return 0;
}

}  // namespace bravik
