/*
 * Carries out the commands that print past results, turning each Status into a message and an exit
 * status. listHistory finds, reads and formats the history file; the two save file commands share
 * withSummary and differ only in the formatter they pass. Text is appended to *out and *err, so
 * what they already hold stays.
 */
#include "contest/results/results_command.h"

#include "contest/results/game_report.h"
#include "contest/results/game_summary.h"
#include "contest/results/history.h"

namespace bravik {

int listHistory(platform::FileSystem& files, std::string* out, std::string* err) {
  platform::StatusOr<std::string> path = historyPath();
  if (!path.ok()) {
    *err += "bravik: " + path.status().message() + "\n";
    return 1;
  }
  int skipped = 0;
  platform::StatusOr<std::vector<HistoryEntry>> entries = readHistory(files, *path, &skipped);
  if (!entries.ok()) {
    // Having played no game yet is no failure, so this goes to *out with status 0.
    if (entries.status().kind() == platform::Status::Kind::kNotFound) {
      *out += "No games in the history yet (" + *path + ").\n";
      return 0;
    }
    *err += "bravik: " + entries.status().message() + "\n";
    return 1;
  }
  *out += formatHistory(*entries);
  // Unreadable lines are reported beside the listing but do not change the exit status.
  if (skipped > 0)
    *err += "bravik: " + std::to_string(skipped) + " lines of " + *path + " could not be read\n";
  return 0;
}

namespace {

// Calls format only with a summary that was read successfully.
int withSummary(platform::FileSystem& files, const std::string& save_name, std::string* out,
                std::string* err, std::string (*format)(const GameSummary&)) {
  platform::StatusOr<GameSummary> summary = summarizeSave(files, save_name);
  if (!summary.ok()) {
    *err += "bravik: " + summary.status().message() + "\n";
    return 1;
  }
  *out += format(*summary);
  return 0;
}

}  // namespace

int summarizeGame(platform::FileSystem& files, const std::string& save_name, std::string* out,
                  std::string* err) {
  return withSummary(files, save_name, out, err, formatSummary);
}

int reportGame(platform::FileSystem& files, const std::string& save_name, std::string* out,
               std::string* err) {
  return withSummary(files, save_name, out, err, formatReport);
}

}  // namespace bravik
