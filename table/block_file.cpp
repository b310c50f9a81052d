/*
 * Presents a platform file as a row of units of one size, which callers read, write and cut by
 * unit number. FileInit sets the name, one of the opening methods goes through Open, and transfers
 * pass StartTransfer, which settles the position first. The outcome is kept in last_result_, and
 * last_unit_ lets position -1 mean the next unit. Failures go to the error sink, as Report for
 * opening, transfers and Sync, as Fatal for size, truncation and renaming.
 */
#include "table/block_file.h"

#include "platform/cp437.h"

namespace table {

// Cuts the name at its first zero byte, if it has one, and then to kMaxReportedName.
std::string ReportedName(const std::string& name) {
  // The name is the system's (UTF-8), and reports take UTF-8 as it is.
  std::string shown = name.substr(0, name.find('\0'));
  shown.resize(platform::ReportTextCut(shown, kMaxReportedName));
  return shown;
}

// Text within max_bytes comes back unchanged.
std::string CutReport(std::string text, size_t max_bytes) {
  if (text.size() > max_bytes) text.resize(platform::ReportTextFit(text, max_bytes));
  return text;
}

BlockFile::BlockFile(platform::FileSystem& files, ErrorSink& sink) : files_(files), sink_(sink) {}

BlockFile::~BlockFile() { FileClose(); }

// Opens nothing. With last_unit_ at -1, a transfer at position -1 starts at unit 0.
void BlockFile::FileInit(const std::string& name) {
  FileClose();
  name_ = name;
  last_unit_ = -1;
  last_result_ = platform::kIoOk;
}

// Also makes `name` the current file and closes the one open before. A file that cannot be opened
// for reading counts as missing, with the reason in last_result_.
bool BlockFile::FileExists(const std::string& name) {
  if (name.empty()) return false;
  FileInit(name);
  platform::StatusOr<std::unique_ptr<platform::File>> probe =
      files_.Open(name_, platform::OpenMode::kRead);
  last_result_ = probe.status().number();
  if (probe.ok()) (void)(*probe)->Close();
  return probe.ok();
}

bool BlockFile::Open(platform::OpenMode mode, size_t unit_size, bool report) {
  FileClose();
  // A size of 0 becomes 1, because later code divides by it.
  unit_size_ = unit_size == 0 ? 1 : unit_size;
  last_unit_ = -1;
  platform::StatusOr<std::unique_ptr<platform::File>> opened = files_.Open(name_, mode);
  last_result_ = opened.status().number();
  if (!opened.ok()) {
    file_.reset();
    // Without `report` a failure shows just in the return value and last_result_.
    if (report) ReportFailure(last_result_);
    return false;
  }
  file_ = std::move(opened).value();
  return true;
}

bool BlockFile::FileReset(size_t unit_size, bool read_only, bool report) {
  return Open(read_only ? platform::OpenMode::kRead : platform::OpenMode::kReadWrite, unit_size,
              report);
}

bool BlockFile::FileRewrite(size_t unit_size) {
  return Open(platform::OpenMode::kCreate, unit_size, true);
}

bool BlockFile::FileCreateNew(size_t unit_size, bool report) {
  return Open(platform::OpenMode::kCreateExclusive, unit_size, report);
}

void BlockFile::ReportFailure(int code) { sink_.Report(code, ReportedName(name_)); }

// After two units read at 4, last_unit_ is 5 and position -1 becomes 6. Other negative positions
// fail with the caller's code.
bool BlockFile::StartTransfer(int64_t* position, size_t* done, int bad_position_code) {
  *done = 0;
  last_bytes_ = 0;
  if (*position == -1) *position = last_unit_ + 1;
  if (!file_) {
    last_result_ = platform::kIoFileNotOpen;
  } else if (*position < 0) {
    last_result_ = bad_position_code;
  } else {
    return true;
  }
  ReportFailure(last_result_);
  return false;
}

// A short read is no failure here, so callers compare *done with count: 700 bytes in units of 512
// give *done 1 and last_bytes_ 700.
bool BlockFile::ReadUnits(int64_t position, void* buffer, size_t count, size_t* done) {
  if (!StartTransfer(&position, done, platform::kIoReadFault)) return false;
  platform::StatusOr<size_t> read =
      file_->ReadAt(static_cast<uint64_t>(position) * unit_size_, buffer, count * unit_size_);
  last_result_ = read.status().number();
  const size_t bytes = read.ok() ? *read : 0;
  last_bytes_ = bytes;
  *done = bytes / unit_size_;
  if (last_result_ != platform::kIoOk) {
    ReportFailure(last_result_);
    return false;
  }
  last_unit_ = position + static_cast<int64_t>(count) - 1;
  return true;
}

bool BlockFile::ReadPieces(std::span<platform::ReadPiece> pieces) {
  // Position 0 is there to pass the check for an open file; last_unit_ does not move.
  int64_t position = 0;
  size_t done = 0;
  if (!StartTransfer(&position, &done, platform::kIoReadFault)) return false;
  last_result_ = file_->ReadPieces(pieces).number();
  if (last_result_ != platform::kIoOk) {
    ReportFailure(last_result_);
    return false;
  }
  return true;
}

bool BlockFile::WriteUnits(int64_t position, const void* buffer, size_t count, size_t* done) {
  if (!StartTransfer(&position, done, platform::kIoWriteFault)) return false;
  size_t bytes = 0;
  last_result_ = file_
                     ->WriteAt(static_cast<uint64_t>(position) * unit_size_, buffer,
                               count * unit_size_, &bytes)
                     .number();
  last_bytes_ = bytes;
  *done = bytes / unit_size_;
  // A write that stops short without an error still counts as a fault. *done already holds the
  // whole units written.
  if (last_result_ == platform::kIoOk && bytes < count * unit_size_)
    last_result_ = platform::kIoWriteFault;
  if (last_result_ != platform::kIoOk) {
    ReportFailure(last_result_);
    return false;
  }
  last_unit_ = position + static_cast<int64_t>(count) - 1;
  return true;
}

std::optional<uint64_t> BlockFile::FileBytes() {
  platform::StatusOr<uint64_t> size =
      file_ ? file_->Size()
            : platform::StatusOr<uint64_t>(platform::IoStatus(platform::kIoFileNotOpen));
  last_result_ = size.status().number();
  if (!size.ok()) {
    sink_.Fatal(last_result_, ReportedName(name_));
    return std::nullopt;
  }
  return *size;
}

// Counts whole units: 1300 bytes in units of 512 give 2, where FileUnitsRoundedUp gives 3. Both
// return -1 on failure.
int64_t BlockFile::FileUnits() {
  std::optional<uint64_t> size = FileBytes();
  return size ? static_cast<int64_t>(*size / unit_size_) : -1;
}

int64_t BlockFile::FileUnitsRoundedUp() {
  std::optional<uint64_t> size = FileBytes();
  return size ? static_cast<int64_t>((*size + unit_size_ - 1) / unit_size_) : -1;
}

bool BlockFile::TruncateAt(int64_t position) {
  // -1 cuts after the last unit transferred; any other negative position empties the file.
  if (position == -1) position = last_unit_ + 1;
  if (position < 0) position = 0;
  last_result_ = file_ ? file_->Truncate(static_cast<uint64_t>(position) * unit_size_).number()
                       : platform::kIoFileNotOpen;
  if (last_result_ != platform::kIoOk) {
    sink_.Fatal(last_result_, ReportedName(name_));
    return false;
  }
  last_unit_ = position;
  return true;
}

bool BlockFile::Sync() {
  last_result_ = file_ ? file_->Sync().number() : platform::kIoFileNotOpen;
  if (last_result_ != platform::kIoOk) {
    ReportFailure(last_result_);
    return false;
  }
  return true;
}

// The file is closed first and stays closed. name_ changes only on success, so a failure is
// reported under the old name.
bool BlockFile::FileRename(const std::string& new_name) {
  FileClose();
  last_result_ = files_.Rename(name_, new_name).number();
  if (last_result_ != platform::kIoOk) {
    sink_.Fatal(last_result_, ReportedName(name_));
    return false;
  }
  name_ = new_name;
  return true;
}

// Reports nothing; the caller decides whether a failure matters.
bool BlockFile::FileErase() {
  FileClose();
  last_result_ = files_.Remove(name_).number();
  return last_result_ == platform::kIoOk;
}

// Does nothing when no file is open. The result of Close is dropped, so a caller that must know
// its data was written calls Sync first.
void BlockFile::FileClose() {
  if (file_) {
    (void)file_->Close();
    file_.reset();
  }
}

}  // namespace table
