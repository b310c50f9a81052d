/*
 * Works out the figures of a saved game and lays them out as plain text. summarizeSave decodes the
 * save, collects its contacts and passes both to summarize, then fills in the name, note and call
 * that summarize leaves empty. QSOs, sections, score and time come from the save, while the
 * figures by band and hour come from the contacts, which may be fewer. formatSummary takes the
 * finished summary and computes only the scale of the bars.
 */
#include "contest/results/game_summary.h"

#include <algorithm>
#include <cstdio>

#include "contest/files/log_export.h"
#include "contest/files/save_restore.h"
#include "contest/model/score.h"

namespace bravik {
namespace {

// The longest bar of a chart in the text.
constexpr int32_t kBarWidth = 50;

// A count above zero shows at least one '#': 1 of 200 would be 50 / 200 = 0 and is raised to 1.
// The first test also keeps a zero most from being a divisor.
std::string bar(int32_t count, int32_t most) {
  if (most <= 0 || count <= 0) return "";
  int32_t width = std::max<int32_t>(1, static_cast<int32_t>(int64_t{count} * kBarWidth / most));
  return std::string(static_cast<size_t>(width), '#');
}

std::string padded(std::string text, size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

std::string rightAligned(int64_t n, size_t width) {
  std::string text = std::to_string(n);
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace

// Hours do not wrap at a day: 1500 minutes give 25:00.
std::string operatingTimeText(int32_t minutes) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(minutes / 60),
                static_cast<int>(minutes % 60));
  return text;
}

GameSummary summarize(const SaveData& save, const std::vector<LoggedContact>& contacts) {
  GameSummary s;
  // nextQso is the serial the next contact would get, one more than the contacts logged.
  s.qsos = save.nextQso - 1;
  for (int32_t k = 0; k < kSaveSections; ++k) {
    s.worked[k] = save.sectionWorked[k] != 0;
    if (s.worked[k]) {
      ++s.sections;
    } else {
      s.missingSections.push_back(k);
    }
  }
  s.score = int64_t{s.qsos} * 2 * s.sections;
  s.verified = verifiedScoreOf(s.qsos, s.worked, contacts);
  for (const LoggedContact& c : contacts) {
    // An empty sent text marks a contact that was not copied by ear, so it cannot be busted. One
    // contact with such a text is enough for copy mode.
    if (c.sent.empty()) continue;
    s.copyMode = true;
    std::string_view name = sectionAbbreviation(c.section);
    if (isBusted(c, name)) s.busted.push_back({c.sentSerial, c.sent, exchangeText(c, name)});
  }
  s.operatingMinutes = save.elapsedHours * 60 + save.elapsedMinutes;
  // The rate is rounded down, and 0 minutes leave it unset instead of dividing by zero: 5 QSOs in
  // 150 minutes give 300 / 150 = 2.
  if (s.operatingMinutes > 0)
    s.rate = static_cast<int32_t>(60 * int64_t{s.qsos} / s.operatingMinutes);
  s.contactsKnown = static_cast<int32_t>(contacts.size());
  for (const LoggedContact& c : contacts) {
    // A contact whose band code is not in kBands is counted in no row.
    for (size_t b = 0; b < kBands.size(); ++b) {
      if (c.band == kBands[b].code) ++s.byBand[b];
    }
  }
  if (!contacts.empty()) {
    // Numbers the hours without a break at midnight: 19/23h is 479 and 20/00h is 480.
    auto key = [](const LoggedContact& c) { return c.day * 24 + c.hour; };
    int32_t first = key(contacts.front()), last = first;
    for (const LoggedContact& c : contacts) {
      first = std::min(first, key(c));
      last = std::max(last, key(c));
    }
    // Hours without contacts get an entry of 0 too. This must run before the counting loop, which
    // uses the distance from first as its index.
    for (int32_t k = first; k <= last; ++k) s.byHour.push_back({k / 24, k % 24, 0});
    for (const LoggedContact& c : contacts) ++s.byHour[key(c) - first].qsos;
  }
  return s;
}

platform::StatusOr<GameSummary> summarizeSave(platform::FileSystem& files,
                                              const std::string& save_name) {
  platform::StatusOr<std::string> bytes = readGameFile(files, save_name, kMaxSaveFileBytes);
  if (!bytes.ok()) return platform::Status::IoError("cannot read " + save_name);
  SaveData save;
  if (platform::Status decoded = decodeSaveFile(*bytes, &save); !decoded.ok())
    return platform::Status::Corruption(save_name + " is not a save file of this program (" +
                                        decoded.message() + ")");
  std::string note;
  std::vector<LoggedContact> contacts = wholeLogOf(files, save_name, save, &note);
  GameSummary summary = summarize(save, contacts);
  summary.saveName = save_name;
  // The note from the log is used only when contacts are lacking; otherwise it is dropped.
  if (summary.contactsKnown < summary.qsos) {
    summary.note = "the figures by band and hour count the " +
                   std::to_string(summary.contactsKnown) + " of " + std::to_string(summary.qsos) +
                   " contacts that are known" + (note.empty() ? "" : " (" + note + ")");
  }
  // The side file supplies only the call here, and failing to read or decode it is no error: the
  // call stays empty.
  platform::StatusOr<std::string> side =
      readGameFile(files, sideLogName(save_name), kMaxSideLogBytes);
  SideLog log;
  if (side.ok() && decodeSideLog(*side, &log).ok()) summary.call = log.myCall;
  return summary;
}

std::string formatSummary(const GameSummary& s) {
  std::string text = "BRAVIK game " + s.saveName;
  if (!s.call.empty()) text += ", operator " + s.call;
  text += "\n\n";
  text += "  QSOs            " + std::to_string(s.qsos) + "\n";
  text += "  Sections        " + std::to_string(s.sections) + " of " +
          std::to_string(kSaveSections) + "\n";
  text += "  Score           " + std::to_string(s.score) + "\n";
  if (s.copyMode) text += "  Verified score  " + std::to_string(s.verified) + "\n";
  text += "  Operating time  " + operatingTimeText(s.operatingMinutes) + "\n";
  text += "  Rate            " + (s.rate ? std::to_string(*s.rate) + " QSOs an hour" : "-") + "\n";
  if (!s.note.empty()) text += "\n  Note: " + s.note + ".\n";

  text += "\nQSOs by band\n";
  int32_t most = *std::max_element(s.byBand.begin(), s.byBand.end());
  for (size_t b = 0; b < kBands.size(); ++b) {
    text += "  " + padded(std::string(kBands[b].name) + " m", 6) + rightAligned(s.byBand[b], 5) +
            " " + bar(s.byBand[b], most) + "\n";
  }

  text += "\nQSOs by clock hour (GMT)\n";
  most = 0;
  for (const HourCount& h : s.byHour) most = std::max(most, h.qsos);
  if (s.byHour.empty()) text += "  none\n";
  for (const HourCount& h : s.byHour) {
    char label[16];
    std::snprintf(label, sizeof label, "%02d/%02dh", static_cast<int>(h.day),
                  static_cast<int>(h.hour));
    text += "  " + padded(label, 7) + rightAligned(h.qsos, 5) + " " + bar(h.qsos, most) + "\n";
  }

  text += "\nSections still missing (" + std::to_string(s.missingSections.size()) + ")\n";
  for (size_t k = 0; k < s.missingSections.size(); ++k) {
    text += k % 10 == 0 ? "  " : " ";
    text += padded(std::string(sectionAbbreviation(s.missingSections[k])), 6);
    // A row ends after ten names or with the last name. The padding of that name is removed before
    // the line feed, so rows carry no trailing blanks.
    if (k % 10 == 9 || k + 1 == s.missingSections.size()) {
      while (!text.empty() && text.back() == ' ') text.pop_back();
      text += "\n";
    }
  }
  if (s.missingSections.empty()) text += "  none: a clean sweep\n";

  if (s.copyMode) {
    text += "\nBusted contacts (" + std::to_string(s.busted.size()) + ")\n";
    if (s.busted.empty()) text += "  none\n";
    for (const BustedContact& b : s.busted) {
      text += "  QSO " + rightAligned(b.serial, 4) + "  sent  " + b.sent + "\n";
      text += "            typed " + b.typed + "\n";
    }
  }
  return text;
}

}  // namespace bravik
