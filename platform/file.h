// Files behind a small interface, so that tests can run on memory and make
// writes fail on purpose.
//
// Every operation that can fail returns a Status (or a StatusOr): ok, or a
// failure whose number is one of the I/O result codes below (kIoFileNotFound
// 2, kIoPathNotFound 3, kIoTooManyFiles 4, kIoAccessDenied 5, kIoReadFault
// 100, kIoWriteFault 101, kIoFileNotOpen 103, ...) and whose message is the
// system's words for it (IoStatus). These numbers are the ones the programs
// show in their error reports and exit statuses; the posix implementation
// maps errno onto them.
// Names are taken as they are given (case-sensitive); finding a name without
// regard to case is the caller's business (FindNoCase helps).
#ifndef PLATFORM_FILE_H_
#define PLATFORM_FILE_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/status.h"

namespace platform {

constexpr int kIoOk = 0;
constexpr int kIoFileNotFound = 2;
constexpr int kIoPathNotFound = 3;
constexpr int kIoTooManyFiles = 4;
constexpr int kIoAccessDenied = 5;
constexpr int kIoFileExists = 80;
constexpr int kIoReadFault = 100;   // disk read error
constexpr int kIoWriteFault = 101;  // disk write error (also: disk full)
constexpr int kIoFileNotOpen = 103;
constexpr int kIoLocked = 33;  // another process holds a lock that conflicts

// The two kinds of advisory lock: any number of programs may share a file
// for reading; one alone holds it for writing.
enum class LockMode { kShared, kExclusive };

// An advisory lock held on one file until it is destroyed (or the process
// ends). The lock belongs to the open file, not to a thread, so every part
// of the program that holds the object holds the lock.
class FileLock {
 public:
  virtual ~FileLock() = default;
  // Turns the lock into one of `mode` without waiting: ok, or a kBusy
  // failure numbered kIoLocked (the lock unchanged) when another process
  // holds a conflicting one. *holder gets that process's id where the
  // system can tell, else 0.
  virtual Status Change(LockMode mode, int* holder) = 0;
  virtual LockMode mode() const = 0;
};

// The I/O result code of a failed system call's errno; `fallback` for an
// errno without a code of its own (kIoReadFault or kIoWriteFault, as the
// call was a read or a write).
int IoCodeOfErrno(int error, int fallback);

// The Status of the I/O result `code`: ok for kIoOk; otherwise a failure
// numbered `code`, of kind kNotFound (kIoFileNotFound, kIoPathNotFound),
// kBusy (kIoLocked) or kIoError (the rest), whose message is IoCodeReason.
Status IoStatus(int code);

enum class OpenMode {
  kRead,             // existing file, read only
  kReadWrite,        // existing file, read and write
  kCreate,           // create, or empty an existing file; read and write
  kCreateExclusive,  // create a new file; fails with kIoFileExists if one is there
  kAppend,           // write only, at the end; created when missing
};

// One piece of File::ReadPieces: `count` bytes at `offset` into `buffer`;
// `done` gets what arrived (fewer at the end of the file).
struct ReadPiece {
  uint64_t offset = 0;
  void* buffer = nullptr;
  size_t count = 0;
  size_t done = 0;
};

class File {
 public:
  virtual ~File() = default;
  // Reads up to `count` bytes at `offset`: the number that arrived (fewer
  // at the end of the file, which is no failure).
  virtual StatusOr<size_t> ReadAt(uint64_t offset, void* buffer, size_t count) = 0;
  // Reads every piece as ReadAt would, one after another; the first failure
  // is returned and the pieces after it are left unread. The machine's
  // files ask for every piece the file cache does not hold before waiting
  // for any, so that a disk fetches scattered pieces together rather than
  // one after another.
  virtual Status ReadPieces(std::span<ReadPiece> pieces);
  // Writes `count` bytes at `offset`. A short write (disk full) fails with
  // kIoWriteFault; *done, when given, gets what was written either way.
  virtual Status WriteAt(uint64_t offset, const void* buffer, size_t count,
                         size_t* done = nullptr) = 0;
  virtual StatusOr<uint64_t> Size() = 0;
  virtual Status Truncate(uint64_t size) = 0;
  // Pushes written data to the disk.
  virtual Status Sync() = 0;
  // Closes the file; later calls fail with kIoFileNotOpen.
  virtual Status Close() = 0;
};

struct DirEntry {
  std::string name;
  bool is_directory = false;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual StatusOr<std::unique_ptr<File>> Open(const std::string& path, OpenMode mode) = 0;
  // Renames, replacing an existing file of the new name.
  virtual Status Rename(const std::string& from, const std::string& to) = 0;
  virtual Status Remove(const std::string& path) = 0;
  virtual bool Exists(const std::string& path) = 0;
  virtual bool IsDirectory(const std::string& path) = 0;
  // The entries of a directory ("." and ".." included when the system lists them).
  virtual StatusOr<std::vector<DirEntry>> ListDirectory(const std::string& path) = 0;
  virtual std::string CurrentDirectory() = 0;
  // Gives the file `to` the access rights (and, where allowed, the group)
  // of the file `from`, so that a file written anew to replace another
  // keeps what its owner set. Does nothing where files have no such rights.
  virtual Status CopyPermissions(const std::string& from, const std::string& to) {
    (void)from;
    (void)to;
    return Status::Ok();
  }
  // The file a path finally names: a symbolic link is followed (a chain of
  // them too) to the path of the file it points to, so that a file written
  // anew and renamed into place replaces that file, not the link. A path
  // that is no link comes back as it is.
  virtual std::string FollowLinks(const std::string& path) { return path; }
  // Why an operation on `path` failed with the I/O result `code`, in the
  // system's own words, for messages beside the program's code. For a file
  // that was not found or not opened (kIoFileNotFound, kIoPathNotFound,
  // kIoAccessDenied, or kIoOk for a failure without a code) the path is
  // looked at again, so that a directory, a missing file or directory and a
  // file without the rights are named as the system names them ("Is a
  // directory", "No such file or directory", "Permission denied"). Else,
  // and when the path shows no cause, the words for `code` are given
  // (kIoWriteFault: "No space left on device"); "" for a code without any.
  virtual std::string FailureReason(const std::string& path, int code);
  // Pushes the directory's entries (names made, renamed, removed) to the
  // disk, so that a rename survives a crash. "" is the current directory.
  virtual Status SyncDirectory(const std::string& directory) {
    (void)directory;
    return Status::Ok();
  }
  // Takes an advisory lock of `mode` on the existing file `path` without
  // waiting: the lock; a kBusy failure numbered kIoLocked when another
  // process holds a conflicting lock (*holder: its process id where the
  // system can tell, else 0); another I/O failure when the file cannot be
  // opened. A lock on a file that is replaced by rename stays with the old
  // file: the lock is taken only on the file the path names once it is
  // held. On a file system that keeps no locks the lock is granted and
  // guards nothing.
  virtual StatusOr<std::unique_ptr<FileLock>> Lock(const std::string& path, LockMode mode,
                                                   int* holder);
};

// The system's words for an I/O result code, "" for kIoOk and for codes
// that are the program's own.
std::string IoCodeReason(int code);

// The machine's own files.
FileSystem& PosixFiles();

// Files held in memory, for tests. Paths are plain keys; the directory of a
// path is everything before its last "/". Faults can be switched on.
class MemoryFileSystem : public FileSystem {
 public:
  StatusOr<std::unique_ptr<File>> Open(const std::string& path, OpenMode mode) override;
  Status Rename(const std::string& from, const std::string& to) override;
  Status Remove(const std::string& path) override;
  bool Exists(const std::string& path) override;
  bool IsDirectory(const std::string& path) override;
  StatusOr<std::vector<DirEntry>> ListDirectory(const std::string& path) override;
  std::string CurrentDirectory() override { return "."; }

  // Direct access to a file's bytes (created empty when missing).
  std::vector<uint8_t>& Bytes(const std::string& path);
  bool Has(const std::string& path) const { return files_.count(path) != 0; }
  // After `bytes` more bytes have been written in total, writes come up short.
  void FailWritesAfter(size_t bytes) { write_budget_ = bytes; }
  // Every read fails (kIoReadFault).
  void FailReads(bool fail) { fail_reads_ = fail; }
  // Reads of the file `path` fail (kIoReadFault), under any later name;
  // "" for none.
  void FailReadsOf(const std::string& path) {
    fail_reads_of_ = path.empty() ? nullptr : &Bytes(path);
  }
  // Every rename fails (kIoAccessDenied).
  void FailRenames(bool fail) { fail_renames_ = fail; }
  // Renames of the file `from` fail (kIoAccessDenied); "" for none.
  void FailRenamesFrom(const std::string& from) { fail_renames_from_ = from; }
  // Every Sync and SyncDirectory fails (kIoWriteFault).
  void FailSyncs(bool fail) { fail_syncs_ = fail; }
  // A crash after `operations` more changes: from then on every change
  // (a write, truncation, creation, rename or removal) fails with
  // kIoWriteFault and leaves the files as they stand, as if the program had
  // died there. nullopt: no crash.
  void CrashAfter(std::optional<size_t> operations) { change_budget_ = operations; }
  // The changes made so far (to find the moments for CrashAfter).
  size_t changes() const { return changes_; }
  // The process id that conflicting locks are said to be held by.
  void set_lock_holder(int pid) { lock_holder_ = pid; }

  Status SyncDirectory(const std::string& directory) override;
  StatusOr<std::unique_ptr<FileLock>> Lock(const std::string& path, LockMode mode,
                                           int* holder) override;

 private:
  friend class MemoryFile;
  friend class MemoryLock;
  // Counts a change; false once the crash has come.
  bool Change();
  // The locks held on one file: readers, and whether a writer holds it.
  struct LockCount {
    int shared = 0;
    bool exclusive = false;
  };
  std::map<std::string, std::shared_ptr<std::vector<uint8_t>>> files_;
  std::map<const std::vector<uint8_t>*, LockCount> locks_;
  std::optional<size_t> change_budget_;
  size_t changes_ = 0;
  bool fail_syncs_ = false;
  const std::vector<uint8_t>* fail_reads_of_ = nullptr;
  int lock_holder_ = 0;
  std::optional<size_t> write_budget_;
  bool fail_reads_ = false;
  bool fail_renames_ = false;
  std::string fail_renames_from_;
};

// The directory part of a path ("" for a bare name), without the last "/".
std::string DirectoryOf(const std::string& path);
// The last component of a path.
std::string BaseName(const std::string& path);
// Joins a directory and a name ("" directory: the name alone).
std::string JoinPath(const std::string& directory, const std::string& name);

// Finds an existing file whose name equals `path`'s last component without
// regard to ASCII case, in `path`'s directory; the exact name wins.
std::optional<std::string> FindNoCase(FileSystem& files, const std::string& path);

// Reads a whole file.
StatusOr<std::vector<uint8_t>> ReadWholeFile(FileSystem& files, const std::string& path);

}  // namespace platform

#endif  // PLATFORM_FILE_H_
