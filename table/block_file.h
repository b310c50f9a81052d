// Block file routines: the one way the table engine reaches its files.
//
// A BlockFile is an untyped file worked on in fixed-size units (1 byte for
// tables and indexes, 512 for memo files; the unit size is chosen when the
// file is opened). Transfers are addressed by unit position; position -1
// means "continue right after the previous transfer on this file".
//
// Failures are reported, never raised: a failed open, read or write reports
// the I/O result code (platform/file.h) with the file's name (at most 64
// characters) to the ErrorSink given at construction, and the routine
// returns false. The failures that can leave the files disagreeing (file
// size, rename, truncate) go to ErrorSink::Fatal, which the viewer uses to end
// the program in order; the engine goes on with a neutral value either way.
//
// A short write (disk full) is a failure (kIoWriteFault); a short read at
// the end of the file is not: `done` says how many whole units arrived.
#ifndef TABLE_BLOCK_FILE_H_
#define TABLE_BLOCK_FILE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/file.h"
#include "table/error_sink.h"

namespace table {

// The longest file name shown in an error report, in characters.
constexpr size_t kMaxReportedName = 64;
// The longest report text, in bytes.
constexpr size_t kMaxReportText = 80;

// `text` cut to at most `max_bytes` bytes between its characters
// (platform::ReportTextFit), for a report.
std::string CutReport(std::string text, size_t max_bytes = kMaxReportText);

// The name as an error report shows it: up to its first NUL, at most 64
// of its characters (platform::ReportTextCut).
std::string ReportedName(const std::string& name);

class BlockFile {
 public:
  // `files` and `sink` must outlive the BlockFile.
  BlockFile(platform::FileSystem& files, ErrorSink& sink);
  ~BlockFile();
  BlockFile(const BlockFile&) = delete;
  BlockFile& operator=(const BlockFile&) = delete;

  // Associates `name` (taken unchanged, never shortened) with the file and
  // sets the last unit to -1. Closes a file still open. No I/O.
  void FileInit(const std::string& name);
  // False for an empty name; otherwise associates the name, opens the file
  // for reading, closes it, and answers whether that worked. Never reports.
  bool FileExists(const std::string& name);
  // Opens the existing file for reading and writing (`read_only`: reading
  // only). REQUIRES: unit_size >= 1. On failure reports (unless `report` is
  // false) and returns false.
  bool FileReset(size_t unit_size, bool read_only = false, bool report = true);
  // Creates the file, or empties an existing one. On failure reports, false.
  bool FileRewrite(size_t unit_size);
  // Creates a new file that must not exist yet (kIoFileExists otherwise).
  // `report`: whether a failure is reported (false lets a caller try
  // another name quietly).
  bool FileCreateNew(size_t unit_size, bool report);

  // Reads `count` units at unit `position` (-1: right after the previous
  // transfer). *done gets the whole units that arrived (fewer at the end of
  // the file, no failure). On success the last unit becomes position +
  // count - 1, also when fewer units arrived. On failure reports, returns
  // false and leaves the position state unchanged.
  bool ReadUnits(int64_t position, void* buffer, size_t count, size_t* done);
  // The same for writing; a short write is a failure.
  bool WriteUnits(int64_t position, const void* buffer, size_t count, size_t* done);
  // Reads byte pieces (offsets and counts in bytes, whatever the unit size)
  // together, as platform::File::ReadPieces does; each piece's `done` says
  // what arrived. On failure reports and returns false. The position state
  // is left as it was.
  bool ReadPieces(std::span<platform::ReadPiece> pieces);
  // The file's size in whole units; -1 after a reported (fatal) failure.
  int64_t FileUnits();
  // The file's size in units, a part unit counting as one; -1 on failure.
  int64_t FileUnitsRoundedUp();
  // Cuts the file before unit `position` (-1: last unit + 1). A failure goes
  // to ErrorSink::Fatal and returns false.
  bool TruncateAt(int64_t position);
  // Pushes written data to the disk; a failure is reported.
  bool Sync();
  // Renames the closed file to `new_name` (replacing a file of that name)
  // and takes the new name. A failure goes to ErrorSink::Fatal.
  bool FileRename(const std::string& new_name);
  // Deletes the closed file. Nothing is reported.
  bool FileErase();
  // Closes the file. Nothing is reported.
  void FileClose();

  bool is_open() const { return file_ != nullptr; }
  const std::string& name() const { return name_; }
  size_t unit_size() const { return unit_size_; }
  // The I/O result code of the last operation (0 = success).
  int last_result() const { return last_result_; }
  // The bytes the last read or write moved (a part unit included).
  size_t last_bytes() const { return last_bytes_; }

 private:
  bool Open(platform::OpenMode mode, size_t unit_size, bool report);
  // The file's size in bytes; nullopt after a failure, which goes to
  // ErrorSink::Fatal.
  std::optional<uint64_t> FileBytes();
  void ReportFailure(int code);
  // Resolves position -1 (the unit after the last one moved) and refuses a
  // closed file or a negative position, reporting why.
  bool StartTransfer(int64_t* position, size_t* done, int bad_position_code);

  platform::FileSystem& files_;
  ErrorSink& sink_;
  std::string name_;
  std::unique_ptr<platform::File> file_;
  size_t unit_size_ = 1;
  int64_t last_unit_ = -1;
  int last_result_ = 0;
  size_t last_bytes_ = 0;
};

}  // namespace table

#endif  // TABLE_BLOCK_FILE_H_
