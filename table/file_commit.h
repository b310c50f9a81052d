// FileCommit: the one way the engine replaces files, one or several at once,
// so that after a crash at any moment every reader finds either all the old
// files or all the new ones.
//
// Each file to replace gets a new file beside the file its name finally
// leads to (symbolic links followed, so a link stays a link): "<target>-new".
// The caller writes the new files; Commit pushes them to the disk, gives
// each the rights of the file it replaces, writes a commit record beside
// the table naming every rename, renames, syncs the directories and removes
// the record. The record goes through the same steps itself: it is written
// whole as "<record>-new" and renamed into place, so it is never seen half
// written.
//
// The record is written twice. Begin writes it in its "building" state
// before any new file exists, so that a crash while the new files are made
// leaves a list of what to remove; Commit rewrites it "ready", with each
// new file's size, once every new file is complete on the disk. Recover,
// run before a table is read, finishes a ready record (renames what is left
// to rename: roll forward) and undoes a building one (removes its new files:
// roll back); a ready record whose new files are not all as it says is
// rolled back too while nothing has been renamed yet.
//
// REQUIRES: the caller holds the table's exclusive lock for the whole of
// Begin..Commit and for Recover, so that every "-new" file it meets is a
// leftover of a program that died. Failures are Status values. Up to the
// moment the ready record is in place a failure leaves the old files as
// they were and removes the new ones; a rename that fails after it (the
// old file is then already replaced) leaves the record, so that the next
// open finishes the commit.
//
// Record layout (text, one item a line, fields separated by a tab):
//   tablepen commit <operation>
//   building | ready
//   file <size> <new file> <target>      (one line per file; size -1 while building)
//   end
#ifndef TABLE_FILE_COMMIT_H_
#define TABLE_FILE_COMMIT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/status.h"

namespace table {

// The commit record of the table `table_path` (its name as found): beside
// the file the name leads to.
std::string CommitRecordPath(platform::FileSystem& files, const std::string& table_path);

class FileCommit {
 public:
  // `operation` names what is committed in recovery messages ("pack").
  // `files` must outlive the commit. A commit neither committed nor
  // abandoned is abandoned when destroyed.
  FileCommit(platform::FileSystem& files, std::string record_path, std::string operation);
  ~FileCommit();
  FileCommit(const FileCommit&) = delete;
  FileCommit& operator=(const FileCommit&) = delete;

  // Adds the file `target` to the files replaced and returns the path of
  // its new file, which the caller creates (after Begin) and writes.
  // REQUIRES: before Begin.
  std::string Add(const std::string& target);
  // Writes the building record; removes leftover new files of the names.
  platform::Status Begin();
  // Puts every new file in place as described above. REQUIRES: Begin was
  // ok, every new file written and closed.
  platform::Status Commit();
  // Removes the new files and the record. Nothing is reported.
  void Abandon();
  // Whether the last failure was a rename the system refused (which the
  // viewer treats as fatal, as for any rename).
  bool rename_failed() const { return rename_failed_; }

  // Implementation details.
 private:
  struct Entry {
    std::string temp;
    std::string target;
  };
  platform::Status WriteRecord(bool ready);

  platform::FileSystem& files_;
  std::string record_path_;
  std::string operation_;
  std::vector<Entry> entries_;
  bool open_ = false;  // begun, neither committed nor abandoned
  bool rename_failed_ = false;
};

// What Recover found and did.
enum class Recovery { kNothing, kRolledForward, kRolledBack };

struct RecoveryResult {
  Recovery action = Recovery::kNothing;
  // One line for the user: what was recovered ("" for kNothing).
  std::string message;
};

// Finishes or undoes a commit that a crash interrupted, as described above.
// A record that cannot be read as one is left as it is and reported.
platform::StatusOr<RecoveryResult> RecoverCommit(platform::FileSystem& files,
                                                 const std::string& record_path);

// Whether a commit record (or its new version) is present: Recover has work.
bool CommitPending(platform::FileSystem& files, const std::string& record_path);

}  // namespace table

#endif  // TABLE_FILE_COMMIT_H_
