#include "table/table_file.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/char_width.h"
#include "platform/cp437.h"
#include "table/field_types.h"
#include "table/file_commit.h"
#include "table/header_reason.h"
#include "table/number_text.h"
#include "table/table_text.h"
#include "table/text_helpers.h"

namespace table {
namespace {

// Sequential reads fetch this many bytes of records at once.
constexpr size_t kReadAheadBytes = 64 * 1024;
// Pack writes the new table through a buffer of this size.
constexpr size_t kPackWriteBytes = 64 * 1024;
// A report that says why a header was refused may be longer (the error box
// wraps it).
constexpr size_t kMaxReasonText = 160;

bool EndsWithNoCase(const std::string& text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         UpperCase(std::string_view(text).substr(text.size() - suffix.size())) == suffix;
}

bool HasExtension(const std::string& path) {
  return platform::BaseName(path).find('.') != std::string::npos;
}

// Finds a file by name in any case, trying `path + extension` first unless
// `path` already ends with the extension (any case). nullopt when none.
std::optional<std::string> FindWithExtension(platform::FileSystem& files, const std::string& path,
                                             std::string_view extension) {
  if (EndsWithNoCase(path, extension)) {
    if (auto found = platform::FindNoCase(files, path)) return found;
    return std::nullopt;
  }
  if (auto found = platform::FindNoCase(files, path + std::string(extension))) return found;
  if (HasExtension(path))
    if (auto found = platform::FindNoCase(files, path)) return found;
  return std::nullopt;
}

// The memo file name beside the table: ".DBT", for the FoxPro dialects
// ".FPT", in place of a ".DBF" extension in its case; added otherwise.
std::string MemoNameFor(const std::string& table_path, MemoKind kind) {
  const std::string extension = kind == MemoKind::kFoxPro ? ".FPT" : ".DBT";
  if (EndsWithNoCase(table_path, ".DBF")) {
    std::string memo = table_path;
    const bool lower = memo.back() == 'f';
    for (size_t i = 1; i < extension.size(); ++i) {
      char c = extension[i];
      memo[memo.size() - extension.size() + i] = lower ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return memo;
  }
  std::string base = table_path;
  size_t dot = platform::BaseName(base).rfind('.');
  if (dot != std::string::npos) base.resize(base.size() - platform::BaseName(base).size() + dot);
  return base + extension;
}

std::string RightAligned(int64_t value, size_t width) {
  std::string text = std::to_string(value);
  if (text.size() < width) text.insert(text.begin(), width - text.size(), ' ');
  return text;
}

}  // namespace

TableFile::TableFile(platform::FileSystem& files, platform::Clock& clock, ErrorSink& sink)
    : files_(files), clock_(clock), sink_(sink), table_file_(files, sink), memo_(files, sink) {
  memo_lines_.line_width = 50;
}

TableFile::~TableFile() {
  Close();
  CloseIndexes();
}

// ---------------------------------------------------------------------------
// Opening and closing.

bool TableFile::Init(const std::string& path) {
  Close();
  CloseIndexes();
  usable_ = false;
  read_only_ = false;
  write_refusal_ = WriteRefusal::kNone;
  header_ = TableHeader{};
  code_page_ = CodePageChoice{};
  header_bytes_.clear();
  record_count_ = 0;
  current_record_ = 0;
  eof_ = false;
  deleted_ = false;
  DropReadAhead();
  last_read_ = 0;
  std::optional<std::string> found = FindWithExtension(files_, path, ".DBF");
  path_ = found ? *found : (EndsWithNoCase(path, ".DBF") ? path : path + ".DBF");
  memo_path_.clear();
  memo_kind_ = MemoKind::kNone;
  record_.clear();
  table_file_.FileInit(path_);
  if (!found) {
    Report(platform::kIoFileNotFound, ReportedName(path_));
    return false;
  }
  if (!LockAndRecover()) return false;
  auto give_up = [&] {
    table_file_.FileClose();
    lock_.reset();
    write_depth_ = 0;
    return false;
  };
  if (!table_file_.FileReset(1, /*read_only=*/true)) return give_up();

  // "NAME not a dBase III file: why" (the reason names offsets and sizes).
  auto not_dbase = [&](HeaderProblem problem, ByteView area, int64_t file_size) {
    return CutReport(ReportedName(path_) +
                         " not a dBase III file: " + HeaderProblemReason(problem, area, file_size),
                     kMaxReasonText);
  };
  int64_t size = table_file_.FileUnits();
  uint8_t start[kTableHeaderSize];
  size_t done = 0;
  if (size < 0 || !table_file_.ReadUnits(0, start, kTableHeaderSize, &done)) return give_up();
  if (done < kTableHeaderSize) {
    Report(kErrorNotDbase, not_dbase(HeaderProblem::kShort, ByteView(start, done), size));
    return give_up();
  }
  TableHeader probe = DecodeHeaderStart(ByteView(start, kTableHeaderSize));
  std::vector<uint8_t> area(std::max<size_t>(probe.header_length, kTableHeaderSize));
  if (!table_file_.ReadUnits(0, area.data(), area.size(), &done)) return give_up();
  area.resize(done);
  table_file_.FileClose();
  TableHeader decoded;
  if (HeaderProblem problem = DecodeTableHeader(ByteView(area), &decoded);
      problem != HeaderProblem::kNone) {
    Report(kErrorNotDbase, not_dbase(problem, ByteView(area), size));
    return give_up();
  }
  header_ = decoded;
  header_bytes_ = std::move(area);
  if (given_code_page_) {
    code_page_ = CodePageChoice{*given_code_page_, CodePageSource::kGiven, "", language_driver()};
  } else {
    code_page_ = ChooseCodePage(files_, path_, language_driver(), sink_);
  }
  // A count beyond what the file holds is limited to the records present.
  int64_t holds = (size - header_.header_length) / header_.record_length;
  if (header_.record_count > holds) {
    Report(kErrorRange, CutReport(ReportedName(path_) + " holds " + std::to_string(holds) +
                                      " records, not " + std::to_string(header_.record_count),
                                  kMaxReportText));
    header_.record_count = static_cast<uint32_t>(holds);
  }
  // Record numbers are 32-bit signed throughout; a table beyond them is
  // refused rather than read in part.
  if (header_.record_count > uint32_t{INT32_MAX}) {
    Report(kErrorRange, ReportedName(path_) + " holds " + std::to_string(header_.record_count) +
                            " records, more than the 2147483647 this program can handle");
    header_ = TableHeader{};
    header_bytes_.clear();
    return give_up();
  }
  record_count_ = static_cast<int32_t>(header_.record_count);
  record_.assign(header_.record_length, ' ');
  usable_ = true;
  state_ = TableState::kClosed;
  if (!DialectWritable(header_.dialect)) {
    write_refusal_ = WriteRefusal::kDialect;
  } else if (header_.has_structural_index() && !ignore_structural_index_) {
    write_refusal_ = WriteRefusal::kStructuralIndex;
  }
  if (header_.has_memo) {
    memo_kind_ = header_.memo_kind;
    std::string memo = MemoNameFor(path_, memo_kind_);
    if (!files_.Exists(memo))
      if (auto other = platform::FindNoCase(files_, memo)) memo = *other;
    memo_path_ = memo;
    memo_.Init(memo_path_, memo_kind_);
  }
  return true;
}

void TableFile::SwitchCodePage(const CodePage& page) {
  code_page_.page = page;
  code_page_.source = CodePageSource::kSwitched;
}

uint8_t TableFile::language_driver() const { return header_.language_driver; }

bool TableFile::WriteLanguageDriver(uint8_t code) {
  if (!usable_ || state_ == TableState::kClosed) return false;
  if (read_only_) {
    Report(platform::kIoAccessDenied, ReportedName(path_));
    return false;
  }
  if (!LockForWrite()) return false;
  size_t done = 0;
  const bool written =
      table_file_.WriteUnits(kLanguageDriverOffset, &code, 1, &done) && table_file_.Sync();
  if (written) {
    header_bytes_[kLanguageDriverOffset] = code;
    header_.language_driver = code;
    code_page_.language_driver = code;
  }
  EndWrite();
  return written;
}

void TableFile::Open() {
  if (!usable_ || state_ != TableState::kClosed) return;
  if (!AcquireLock()) return;
  read_only_ = write_refusal_ != WriteRefusal::kNone;
  if (read_only_) {
    if (!table_file_.FileReset(1, true)) return;
  } else if (!table_file_.FileReset(1, false, /*report=*/false)) {
    if (table_file_.last_result() != platform::kIoAccessDenied || !table_file_.FileReset(1, true)) {
      if (table_file_.last_result() != platform::kIoAccessDenied)
        Report(table_file_.last_result(), ReportedName(path_));
      return;
    }
    read_only_ = true;
  }
  state_ = TableState::kOpen;
  if (header_.has_memo) memo_.Open(read_only_);
  current_record_ = 0;
  DropReadAhead();
  BlankRecord();
}

void TableFile::Close() {
  if (state_ == TableState::kClosed) return;
  if (state_ == TableState::kChanged && usable_ && !read_only_ && LockForWrite()) {
    platform::Date today = clock_.Today();
    int year = std::clamp(today.year, 1900, 1900 + 255);
    EncodeHeaderUpdate(header_.version, year, today.month, today.day,
                       static_cast<uint32_t>(record_count_), header_bytes_.data());
    header_.year = year;
    header_.month = today.month;
    header_.day = today.day;
    size_t done = 0;
    if (table_file_.WriteUnits(0, header_bytes_.data(), kHeaderUpdateSize, &done)) {
      const uint8_t end = kEndOfFile;
      int64_t at = header_.header_length + int64_t{record_count_} * header_.record_length;
      table_file_.WriteUnits(at, &end, 1, &done);
    }
    table_file_.Sync();
  }
  table_file_.FileClose();
  memo_.Close();
  CloseIndexes();
  DropReadAhead();
  state_ = TableState::kClosed;
  lock_.reset();
  write_depth_ = 0;
}

std::string TableFile::WriteRefusalReason() const {
  switch (write_refusal_) {
    case WriteRefusal::kNone:
      return "";
    case WriteRefusal::kStructuralIndex:
      return std::string("its structural index (") + StructuralIndexExtension(header_.dialect) +
             ") would go stale; --ignore-structural-index allows writing";
    case WriteRefusal::kDialect:
      return "this program reads dBase 7 tables but does not write them";
  }
  return "";
}

void TableFile::ReportReadOnly() {
  if (write_refusal_ == WriteRefusal::kNone) {
    Report(platform::kIoAccessDenied, ReportedName(path_));
  } else {
    Report(
        kErrorReadOnlyTable,
        CutReport(ReportedName(path_) + " is read only: " + WriteRefusalReason(), kMaxReasonText));
  }
}

// ---------------------------------------------------------------------------
// Records.

bool TableFile::ReadRecordBytes(int32_t n, std::string* out) {
  const size_t length = header_.record_length;
  if (n >= read_ahead_first_ && n < read_ahead_first_ + read_ahead_count_) {
    const uint8_t* from = read_ahead_.data() + size_t(n - read_ahead_first_) * length;
    if (out->size() == length) {
      std::memcpy(out->data(), from, length);
    } else {
      out->assign(reinterpret_cast<const char*>(from), length);
    }
    last_read_ = n;
    return true;
  }
  int64_t offset = header_.header_length + int64_t{n - 1} * length;
  size_t done = 0;
  if (n == last_read_ + 1) {
    // A sequential scan: fetch the following records too.
    size_t records = std::max<size_t>(1, kReadAheadBytes / length);
    records = std::min<size_t>(records, size_t(record_count_ - n + 1));
    read_ahead_.resize(records * length);
    read_ahead_count_ = 0;
    if (!table_file_.ReadUnits(offset, read_ahead_.data(), records * length, &done)) return false;
    int32_t got = static_cast<int32_t>(done / length);
    if (got > 0) {
      read_ahead_first_ = n;
      read_ahead_count_ = got;
      out->assign(reinterpret_cast<const char*>(read_ahead_.data()), length);
      last_read_ = n;
      return true;
    }
  } else {
    std::string buffer(length, ' ');
    if (!table_file_.ReadUnits(offset, buffer.data(), length, &done)) return false;
    if (done == length) {
      *out = std::move(buffer);
      last_read_ = n;
      return true;
    }
  }
  Report(platform::kIoReadFault,
         CutReport("Record " + std::to_string(n) + " cut short in " + ReportedName(path_),
                   kMaxReportText));
  return false;
}

bool TableFile::ReadRecordAt(int32_t n) {
  if (!usable_ || n < 1 || n > record_count_) {
    Report(kErrorRange, CutReport("Record " + std::to_string(n) + " Out of Range for File " +
                                      ReportedName(path_),
                                  kMaxReportText));
    return false;
  }
  if (!ReadRecordBytes(n, &record_)) return false;
  // Only an open index needs the bytes on disk (to find the old entries).
  if (!indexes_.empty()) {
    disk_record_ = record_;
    disk_number_ = n;
  } else {
    disk_number_ = 0;
  }
  current_record_ = n;
  deleted_ = !record_.empty() && static_cast<uint8_t>(record_[0]) == kDeletedFlag;
  return true;
}

void TableFile::GetRecord(int32_t n) {
  // The common step of a scan in physical order: the next record is in the
  // read-ahead buffer.
  if (n == kNext && indexes_.empty()) {
    int32_t target = current_record_ + 1;
    const size_t length = header_.record_length;
    if (target >= read_ahead_first_ && target < read_ahead_first_ + read_ahead_count_ &&
        target <= record_count_ && record_.size() == length) {
      std::memcpy(record_.data(), read_ahead_.data() + size_t(target - read_ahead_first_) * length,
                  length);
      current_record_ = target;
      last_read_ = target;
      disk_number_ = 0;
      eof_ = false;
      deleted_ = static_cast<uint8_t>(record_[0]) == kDeletedFlag;
      return;
    }
  }
  if (record_count_ == 0) {
    eof_ = true;
    return;
  }
  int32_t target = n;
  eof_ = false;
  TableIndex* master = master_index();
  if (master != nullptr && n < 0) {
    if (n == kNext || n == kPrevious) RestoreMasterPosition();
    master_moved_ = false;
    target = master->Skip(n);
    eof_ = master->eof();
    if (eof_) return;
  } else if (master == nullptr && n < 0) {
    switch (n) {
      case kNext:
        target = current_record_ + 1;
        if (target > record_count_) {
          eof_ = true;
          return;
        }
        break;
      case kPrevious:
        target = current_record_ - 1;
        if (target < 1) return;
        break;
      case kFirst:
        target = 1;
        break;
      case kLast:
        target = record_count_;
        break;
      default:
        break;
    }
  }
  if (!ReadRecordAt(target)) return;
  // A record read by number puts the master index on its entry, so that
  // the next movement continues from there; a record the index has no
  // entry for is still read by its position.
  if (master != nullptr && n > 0) PositionMaster(n);
}

void TableFile::PositionMaster(int32_t n) {
  TableIndex* master = master_index();
  master->FindRecord(n, master->KeyOf(*this));
  master_moved_ = false;
}

void TableFile::RestoreMasterPosition() {
  if (!master_moved_) return;
  master_moved_ = false;
  if (current_record_ < 1 || master_index() == nullptr) return;
  // An entry typed into the buffer but not written must not change the key
  // the entry is looked for by.
  const bool on_disk = disk_number_ == current_record_ && disk_record_.size() == record_.size();
  if (on_disk) std::swap(record_, disk_record_);
  PositionMaster(current_record_);
  if (on_disk) std::swap(record_, disk_record_);
}

std::vector<int32_t> TableFile::ListRecords(int32_t step, int count) {
  std::vector<int32_t> numbers;
  const bool from_end = step == kFirst || step == kLast;
  if (!usable_ || state_ == TableState::kClosed || count < 1 ||
      (!from_end && (current_record_ < 1 || (step != kNext && step != kPrevious))))
    return numbers;
  const int32_t onward = step == kNext || step == kFirst ? kNext : kPrevious;
  TableIndex* master = master_index();
  if (master == nullptr) {
    const int32_t by = onward == kNext ? 1 : -1;
    int32_t n = current_record_ + by;
    if (step == kFirst) n = 1;
    if (step == kLast) n = record_count_;
    for (; n >= 1 && n <= record_count_ && static_cast<int>(numbers.size()) < count; n += by)
      numbers.push_back(n);
    return numbers;
  }
  if (!from_end) RestoreMasterPosition();
  master_moved_ = true;
  const int32_t first = master->Skip(from_end ? step : onward);
  ListMasterEntries(first, onward, from_end ? 0 : current_record_, count, &numbers);
  return numbers;
}

void TableFile::ListMasterEntries(int32_t n, int32_t onward, int32_t before, int count,
                                  std::vector<int32_t>* numbers) {
  TableIndex* master = master_index();
  while (static_cast<int>(numbers->size()) < count) {
    // Next on the last entry sets EOF; previous on the first stays on it.
    if (n == 0 || master->eof() || n == before) break;
    numbers->push_back(n);
    if (static_cast<int>(numbers->size()) == count) break;  // the index stays on the last
    before = n;
    n = master->Skip(onward);
  }
}

std::vector<int32_t> TableFile::SeekRecords(std::string_view key, int count, bool* exact) {
  *exact = false;
  std::vector<int32_t> numbers;
  TableIndex* master = master_index();
  if (!usable_ || state_ == TableState::kClosed || master == nullptr || count < 1) return numbers;
  const int32_t n = master->Seek(key, exact);
  // Found, the index stands off the current record; else nowhere, as a
  // failed Seek leaves it.
  if (n != 0) master_moved_ = true;
  ListMasterEntries(n, kNext, 0, count, &numbers);
  return numbers;
}

bool TableFile::ReadRecords(std::span<const int32_t> numbers, std::string* out) {
  const size_t length = header_.record_length;
  out->resize(numbers.size() * length);
  std::vector<platform::ReadPiece> pieces;
  for (size_t i = 0; i < numbers.size();) {
    const int32_t n = numbers[i];
    if (!usable_ || n < 1 || n > record_count_) {
      Report(kErrorRange, CutReport("Record " + std::to_string(n) + " Out of Range for File " +
                                        ReportedName(path_),
                                    kMaxReportText));
      return false;
    }
    char* to = out->data() + i * length;
    if (n >= read_ahead_first_ && n < read_ahead_first_ + read_ahead_count_) {
      std::memcpy(to, read_ahead_.data() + size_t(n - read_ahead_first_) * length, length);
      ++i;
      continue;
    }
    size_t run = 1;
    while (i + run < numbers.size() && numbers[i + run] == n + static_cast<int32_t>(run) &&
           numbers[i + run] <= record_count_)
      ++run;
    pieces.push_back(
        {uint64_t(header_.header_length) + uint64_t(n - 1) * length, to, run * length, 0});
    i += run;
  }
  if (pieces.empty()) return true;
  if (!table_file_.ReadPieces(pieces)) return false;
  for (const platform::ReadPiece& piece : pieces) {
    if (piece.done == piece.count) continue;
    const int32_t n = static_cast<int32_t>(
        (piece.offset - uint64_t(header_.header_length) + piece.done) / length + 1);
    Report(platform::kIoReadFault,
           CutReport("Record " + std::to_string(n) + " cut short in " + ReportedName(path_),
                     kMaxReportText));
    return false;
  }
  return true;
}

void TableFile::TakeRecord(int32_t n, std::string_view bytes) {
  assert(n >= 1 && n <= record_count_ && bytes.size() == header_.record_length);
  record_.assign(bytes);
  current_record_ = n;
  last_read_ = n;
  eof_ = false;
  deleted_ = !record_.empty() && static_cast<uint8_t>(record_[0]) == kDeletedFlag;
  if (indexes_.empty()) {
    disk_number_ = 0;
    return;
  }
  disk_record_ = record_;
  disk_number_ = n;
  // The master index is put on it when a move needs it, not now: the grid
  // stands on many records of a page and moves from one.
  master_moved_ = true;
}

bool TableFile::WriteCount() {
  uint8_t count[4];
  PutLE32(count, static_cast<uint32_t>(record_count_));
  std::memcpy(&header_bytes_[kCountOffset], count, sizeof count);
  size_t done = 0;
  return table_file_.WriteUnits(kCountOffset, count, sizeof count, &done);
}

void TableFile::PutRecord(int32_t n) { (void)PutRecordWritten(n); }

bool TableFile::PutRecordWritten(int32_t n) {
  if (!usable_) return false;
  if (read_only_ && table_file_.is_open()) {
    // A file opened for reading only: say so, rather than the write fault
    // the system would give.
    ReportReadOnly();
    return false;
  }
  if (!LockForWrite()) return false;
  bool written = WriteRecord(n);
  EndWrite();
  return written;
}

bool TableFile::WriteRecord(int32_t n) {
  DropReadAhead();
  const size_t length = header_.record_length;
  if (record_.size() != length) record_.resize(length, ' ');
  bool append = n < 1 || n > record_count_;
  int32_t m = append ? record_count_ + 1 : n;
  int64_t offset = header_.header_length + int64_t{m - 1} * int64_t(length);
  size_t done = 0;
  if (append) {
    if (!NumberAutoincrements(reinterpret_cast<uint8_t*>(record_.data()), 1)) return false;
    // The record and a new closing 1Ah in one write, then the count, so
    // that a crash never loses an appended record.
    append_buffer_.assign(record_.begin(), record_.end());
    append_buffer_.push_back(kEndOfFile);
    if (!table_file_.WriteUnits(offset, append_buffer_.data(), append_buffer_.size(), &done))
      return false;
    record_count_ = m;
    header_.record_count = static_cast<uint32_t>(m);
    WriteCount();
  } else {
    if (!table_file_.WriteUnits(offset, record_.data(), length, &done)) return false;
  }
  current_record_ = m;
  state_ = TableState::kChanged;
  last_read_ = m;
  UpdateIndexes(m, n);
  master_moved_ = false;  // the indexes stand on the record written
  if (!indexes_.empty()) {
    disk_record_ = record_;
    disk_number_ = m;
  } else {
    disk_number_ = 0;
  }
  return true;
}

void TableFile::AppendRecords(std::string_view records) {
  const size_t length = header_.record_length;
  if (!usable_ || length == 0 || records.size() < length) return;
  if (read_only_ && table_file_.is_open()) {
    ReportReadOnly();
    return;
  }
  // One exclusive lock over the whole batch.
  if (!LockForWrite()) return;
  const int32_t count = static_cast<int32_t>(records.size() / length);
  if (!indexes_.empty()) {
    // Each record through WriteRecord, so that every index is kept in step.
    for (int32_t i = 0; i < count; ++i) {
      record_.assign(records.data() + size_t(i) * length, length);
      if (!WriteRecord(0)) break;
    }
    EndWrite();
    return;
  }
  DropReadAhead();
  const int64_t offset = header_.header_length + int64_t{record_count_} * int64_t(length);
  // The records and a new closing 1Ah in one write, then the count, as
  // WriteRecord does for one.
  append_buffer_.assign(records.begin(), records.begin() + int64_t(count) * int64_t(length));
  append_buffer_.push_back(kEndOfFile);
  size_t done = 0;
  const bool written =
      NumberAutoincrements(append_buffer_.data(), count) &&
      table_file_.WriteUnits(offset, append_buffer_.data(), append_buffer_.size(), &done);
  append_buffer_.clear();
  append_buffer_.shrink_to_fit();
  if (written) {
    record_count_ += count;
    header_.record_count = static_cast<uint32_t>(record_count_);
    WriteCount();
    record_.assign(records.data() + size_t(count - 1) * length, length);
    current_record_ = record_count_;
    last_read_ = record_count_;
    state_ = TableState::kChanged;
    disk_number_ = 0;
  }
  EndWrite();
}

bool TableFile::NumberAutoincrements(uint8_t* records, int32_t count) {
  const size_t length = header_.record_length;
  for (size_t i = 0; i < header_.fields.size(); ++i) {
    FieldInfo& field = header_.fields[i];
    // Visual FoxPro's autoincrement integers; dBase 7's are never written.
    if ((field.flags & kFieldAutoincrement) == 0 || field.type != 'I' || field.length != 4 ||
        header_.dialect != Dialect::kVisualFoxPro)
      continue;
    const size_t at = header_.DescriptorAt(i);
    if (at + header_.descriptor_size > header_bytes_.size()) continue;
    const uint32_t step = field.autoincrement_step == 0 ? 1 : field.autoincrement_step;
    uint32_t next = field.autoincrement_next;
    for (int32_t k = 0; k < count; ++k) {
      PutLE32(records + size_t(k) * length + size_t(field.offset), next);
      next += step;
    }
    // The counter goes to disk before the records: a crash leaves a number
    // unused, never one used twice.
    std::vector<uint8_t> descriptor(header_bytes_.begin() + int64_t(at),
                                    header_bytes_.begin() + int64_t(at + header_.descriptor_size));
    EncodeAutoincrementNext(header_.dialect, next, descriptor.data());
    size_t done = 0;
    if (!table_file_.WriteUnits(static_cast<int64_t>(at), descriptor.data(), descriptor.size(),
                                &done))
      return false;
    std::copy(descriptor.begin(), descriptor.end(), header_bytes_.begin() + int64_t(at));
    field.autoincrement_next = next;
  }
  return true;
}

void TableFile::UpdateIndexes(int32_t m, int32_t n) {
  if (indexes_.empty()) return;
  // For a rewrite, the keys the record had on disk before.
  std::vector<std::string> old_keys;
  bool known = m == n && disk_number_ == m && disk_record_.size() == record_.size();
  if (known) {
    std::swap(record_, disk_record_);
    for (auto& index : indexes_) old_keys.push_back(index->KeyOf(*this));
    std::swap(record_, disk_record_);
  }
  for (size_t i = 0; i < indexes_.size(); ++i) {
    TableIndex& index = *indexes_[i];
    std::optional<std::string_view> old_key;
    if (known) old_key = old_keys[i];
    index.Update(index.KeyOf(*this), m, n, old_key);
    index.Flush();
  }
}

int64_t TableFile::DeletedRecordCount() {
  if (!usable_ || state_ == TableState::kClosed) return 0;
  int64_t count = 0;
  std::string bytes;
  for (int32_t n = 1; n <= record_count_; ++n) {
    if (!ReadRecordBytes(n, &bytes)) break;
    if (!bytes.empty() && static_cast<uint8_t>(bytes[0]) == kDeletedFlag) ++count;
  }
  return count;
}

namespace {

// Whether a blank field of this table is binary zeros rather than blanks:
// Visual FoxPro's binary numbers, date-times, four-byte memo references and
// its _NullFlags (no field null).
bool BlankIsZeros(uint8_t version, const FieldInfo& field) {
  if (version < 0x30 || version > 0x32) return false;
  switch (field.type) {
    case 'I':
    case 'B':
    case 'Y':
    case 'T':
    case '0':
    case 'Q':
      return true;
    case 'M':
    case 'G':
    case 'P':
    case 'W':
      return field.length == 4;
    default:
      return false;
  }
}

}  // namespace

std::string TableFile::BlankRecordBytes() const {
  std::string blank(header_.record_length, ' ');
  for (const FieldInfo& field : header_.fields)
    if (BlankIsZeros(header_.version, field) &&
        static_cast<size_t>(field.offset + field.length) <= blank.size())
      std::fill_n(blank.begin() + field.offset, field.length, '\0');
  return blank;
}

void TableFile::BlankRecord() { record_ = BlankRecordBytes(); }

void TableFile::SetDeletedFlag(bool deleted) {
  if (!record_.empty()) record_[0] = static_cast<char>(deleted ? kDeletedFlag : kLiveFlag);
  deleted_ = deleted;
}

void TableFile::DeleteRecord() { MarkOnDisk(true); }

void TableFile::UndeleteRecord() { MarkOnDisk(false); }

void TableFile::MarkOnDisk(bool deleted) {
  // The buffer keeps the flag the disk has when the write did not happen.
  const bool before = deleted_;
  SetDeletedFlag(deleted);
  if (!PutRecordWritten(current_record_)) SetDeletedFlag(before);
}

// ---------------------------------------------------------------------------
// Indexes.

bool TableFile::AttachIndex(std::unique_ptr<TableIndex> index) {
  if (!index) return false;
  if (index_count() >= kMaxIndexes) return false;
  indexes_.push_back(std::move(index));
  return true;
}

void TableFile::CloseIndexes() {
  for (auto& index : indexes_) index->Flush();
  indexes_.clear();
  master_moved_ = false;
  disk_number_ = 0;
}

std::string TableFile::ResolveIndexPath(const std::string& name) {
  if (auto found = FindWithExtension(files_, name, ".NDX")) return *found;
  return EndsWithNoCase(name, ".NDX") ? name : name + ".NDX";
}

std::string TableFile::SameFileKey(const std::string& path) {
  return std::filesystem::path(files_.FollowLinks(path)).lexically_normal().string();
}

void TableFile::SetIndexes(const std::string& names) {
  CloseIndexes();
  std::string list = names;
  std::replace(list.begin(), list.end(), ',', ' ');
  size_t at = 0;
  while (at < list.size()) {
    size_t start = list.find_first_not_of(' ', at);
    if (start == std::string::npos) break;
    size_t end = list.find(' ', start);
    if (end == std::string::npos) end = list.size();
    std::string word = list.substr(start, end - start);
    at = end;
    std::string path = ResolveIndexPath(word);
    // A file named twice is open once: two objects on one file, each with
    // its own page cache, would both apply every record write and overwrite
    // each other's pages. Two names of one file ("NAME" and "./NAME", a
    // symbolic link and its file) count as the same name.
    const std::string file = SameFileKey(path);
    if (std::any_of(indexes_.begin(), indexes_.end(), [&](const auto& open) {
          return open->path() == path || SameFileKey(open->path()) == file;
        }))
      continue;
    if (index_count() >= kMaxIndexes) {
      Report(kErrorIndexFile, CutReport(word, kMaxReportText));
      continue;
    }
    if (!files_.Exists(path)) {
      Report(platform::kIoFileNotFound, ReportedName(path));
      continue;
    }
    std::unique_ptr<TableIndex> index = OpenTableIndex(files_, sink_, path);
    if (!index) continue;
    std::string expression = index->KeyExpression();
    if (!KeyExpressionUsable(*this, expression)) {
      Report(kErrorFormula, CutReport(expression, kMaxReportText));
      continue;
    }
    indexes_.push_back(std::move(index));
  }
}

bool TableFile::Reindex(const std::string& name, const std::string& expression) {
  CloseIndexes();
  if (!usable_ || TrimRight(expression).empty()) return false;
  if (state_ == TableState::kClosed) Open();
  if (!LockForWrite()) return false;
  std::string path = ResolveIndexPath(name);
  bool built = BuildIndex(files_, sink_, *this, path, TrimRight(expression), progress_,
                          CommitRecordPath(files_, path_));
  EndWrite();
  if (!built) return false;
  if (std::unique_ptr<TableIndex> index = OpenTableIndex(files_, sink_, path)) {
    indexes_.push_back(std::move(index));
    GetRecord(kFirst);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Locks.

std::string TableFile::BusyText(int holder) const {
  return ReportedName(path_) + " is in use by " +
         (holder > 0 ? "process " + std::to_string(holder) : std::string("another program"));
}

bool TableFile::AcquireLock() {
  if (lock_) return true;
  while (true) {
    int holder = 0;
    platform::StatusOr<std::unique_ptr<platform::FileLock>> lock =
        files_.Lock(path_, platform::LockMode::kShared, &holder);
    if (lock.ok()) {
      lock_ = std::move(lock).value();
      return true;
    }
    if (lock.status().number() != platform::kIoLocked) {
      Report(lock.status().number(), ReportedName(path_));
      return false;
    }
    if (!sink_.RetryWhenBusy(BusyText(holder))) return false;
  }
}

bool TableFile::LockForWrite() {
  if (write_depth_ > 0) {
    ++write_depth_;
    return true;
  }
  if (!AcquireLock()) return false;
  while (true) {
    int holder = 0;
    platform::Status changed = lock_->Change(platform::LockMode::kExclusive, &holder);
    if (changed.ok()) {
      write_depth_ = 1;
      return true;
    }
    if (changed.number() != platform::kIoLocked) {
      Report(changed.number(), ReportedName(path_));
      return false;
    }
    if (!sink_.RetryWhenBusy(BusyText(holder))) return false;
  }
}

void TableFile::EndWrite() {
  if (write_depth_ == 0 || --write_depth_ > 0) return;
  int holder = 0;
  if (lock_) (void)lock_->Change(platform::LockMode::kShared, &holder);
}

bool TableFile::LockAndRecover() {
  lock_.reset();
  write_depth_ = 0;
  if (!AcquireLock()) return false;
  const std::string record = CommitRecordPath(files_, path_);
  if (!CommitPending(files_, record)) return true;
  // A commit record seen under a lock was left by a program that died
  // (a live one holds the table's exclusive lock until it is removed).
  if (!LockForWrite()) {
    lock_.reset();
    write_depth_ = 0;
    return false;
  }
  platform::StatusOr<RecoveryResult> recovered = RecoverCommit(files_, record);
  // The table file may have been replaced: lock the one now in place.
  lock_.reset();
  write_depth_ = 0;
  if (!recovered.ok()) {
    Report(recovered.status().number() != 0 ? recovered.status().number() : kErrorNotDbase,
           CutReport(recovered.status().message(), kMaxReportText));
    return false;
  }
  if (!recovered->message.empty()) sink_.Notice(ReportedName(path_) + ": " + recovered->message);
  return AcquireLock();
}

// ---------------------------------------------------------------------------
// Pack.

// The new files of a pack and what goes into them.
struct TableFile::PackPlan {
  bool with_memo = false;
  std::string table_temp;
  std::string memo_temp;
  struct Index {
    std::string path;  // as open, for reopening
    std::string temp;
    std::unique_ptr<TableIndexBuilder> builder;
    std::string damage;  // what was wrong with the old tree, "" when nothing
    std::string expression;
  };
  std::vector<Index> indexes;  // the master first
  int32_t kept = 0;
};

bool TableFile::Pack() {
  if (!usable_) return false;
  if (state_ == TableState::kClosed) Open();
  if (!table_file_.is_open()) return false;
  if (read_only_) {
    ReportReadOnly();
    return false;
  }
  PackPlan plan;
  plan.with_memo = header_.has_memo;
  if (plan.with_memo && !memo_.is_open()) {
    Report(platform::kIoFileNotOpen, ReportedName(memo_path_));
    return false;
  }
  if (!LockForWrite()) return false;
  // Every open index is rebuilt from its key expression alone, so a damaged
  // tree does not matter.
  for (auto& index : indexes_) {
    std::unique_ptr<TableIndexBuilder> builder =
        NewTableIndexBuilder(sink_, *this, index->KeyExpression());
    if (!builder) {
      EndWrite();
      return false;
    }
    plan.indexes.push_back(
        {index->path(), "", std::move(builder), index->Damage(), index->KeyExpression()});
  }
  CloseIndexes();

  FileCommit commit(files_, CommitRecordPath(files_, path_), "pack");
  plan.table_temp = commit.Add(path_);
  if (plan.with_memo) plan.memo_temp = commit.Add(memo_path_);
  for (auto& index : plan.indexes) index.temp = commit.Add(index.path);
  if (progress_ != nullptr) progress_->Start(ProgressKind::kPack, record_count_);
  platform::Status status = commit.Begin();
  bool written = status.ok() && WritePackedFiles(plan);
  // The new table is locked before it takes the table's name, so that no
  // program reads it before the other files are in place too.
  std::unique_ptr<platform::FileLock> new_lock;
  if (written) {
    int holder = 0;
    platform::StatusOr<std::unique_ptr<platform::FileLock>> lock =
        files_.Lock(plan.table_temp, platform::LockMode::kExclusive, &holder);
    if (lock.ok()) {
      new_lock = std::move(lock).value();
    } else {
      status = platform::Status::IoError(plan.table_temp, lock.status().number());
    }
  }
  if (written && status.ok()) {
    table_file_.FileClose();
    memo_.Close();
    status = commit.Commit();
  } else {
    commit.Abandon();
  }
  if (!status.ok()) {
    if (commit.rename_failed()) {
      sink_.Fatal(status.number(), CutReport(status.message(), kMaxReportText));
    } else {
      Report(status.number(), CutReport(status.message(), kMaxReportText));
    }
  }
  const bool placed = written && status.ok();
  if (new_lock) lock_ = std::move(new_lock);

  // Reopen whatever is in place now.
  table_file_.FileClose();
  memo_.Close();
  table_file_.FileInit(path_);
  table_file_.FileReset(1);
  if (plan.with_memo) {
    memo_.Init(memo_path_, memo_kind_);
    memo_.Open(false);
  }
  DropReadAhead();
  last_read_ = 0;
  if (placed) {
    record_count_ = plan.kept;
    header_.record_count = static_cast<uint32_t>(plan.kept);
    PutLE32(&header_bytes_[kCountOffset], static_cast<uint32_t>(plan.kept));
    state_ = TableState::kChanged;
    for (auto& index : plan.indexes) {
      if (!index.damage.empty())
        sink_.Notice(ReportedName(index.path) + " was damaged (" + index.damage +
                     "); rebuilt from its key expression " + index.expression);
      if (std::unique_ptr<TableIndex> opened = OpenTableIndex(files_, sink_, index.path))
        indexes_.push_back(std::move(opened));
    }
  }
  EndWrite();
  current_record_ = 0;
  BlankRecord();
  deleted_ = false;
  eof_ = record_count_ == 0;
  if (progress_ != nullptr) progress_->End();
  return placed;
}

bool TableFile::WritePackedFiles(PackPlan& plan) {
  BlockFile new_table(files_, sink_);
  MemoFile new_memo(files_, sink_);
  new_table.FileInit(plan.table_temp);
  if (!new_table.FileRewrite(1)) return false;
  size_t done = 0;
  if (!new_table.WriteUnits(0, header_bytes_.data(), header_.header_length, &done)) return false;
  if (plan.with_memo) {
    // The new memo file keeps the old one's header: its block size and
    // every byte this program does not own.
    new_memo.Init(plan.memo_temp, memo_kind_);
    if (!new_memo.CreateLike(memo_)) return false;
  }
  if (!CopyKeptRecords(plan, new_table, new_memo)) return false;
  uint8_t count[4];
  PutLE32(count, static_cast<uint32_t>(plan.kept));
  if (!new_table.WriteUnits(kCountOffset, count, sizeof count, &done)) return false;
  new_table.FileClose();
  if (plan.with_memo) {
    if (!new_memo.WriteHeader()) return false;
    new_memo.Close();
  }
  for (auto& index : plan.indexes)
    if (!index.builder->WriteFile(files_, index.temp)) return false;
  return true;
}

bool TableFile::CopyKeptRecords(PackPlan& plan, BlockFile& new_table, MemoFile& new_memo) {
  // Kept records go out through a buffer, in physical order.
  const size_t length = header_.record_length;
  std::vector<uint8_t> out;
  out.reserve(kPackWriteBytes + length + 1);
  int64_t out_at = header_.header_length;
  size_t done = 0;
  last_read_ = 0;
  DropReadAhead();
  for (int32_t i = 1; i <= record_count_; ++i) {
    if (!ReadRecordAt(i)) return false;
    if (!deleted_) {
      ++plan.kept;
      if (plan.with_memo && !PackMemos(new_memo)) return false;
      for (auto& index : plan.indexes) index.builder->AddCurrent(*this);
      out.insert(out.end(), record_.begin(), record_.end());
      if (out.size() >= kPackWriteBytes) {
        if (!new_table.WriteUnits(out_at, out.data(), out.size(), &done)) return false;
        out_at += static_cast<int64_t>(out.size());
        out.clear();
      }
    }
    if (progress_ != nullptr) progress_->Step(i);
  }
  out.push_back(kEndOfFile);
  return new_table.WriteUnits(out_at, out.data(), out.size(), &done);
}

// ---------------------------------------------------------------------------
// Field values.

int TableFile::FieldIndex(std::string_view name) const {
  std::string key = UpperCase(TrimRight(name));
  for (size_t i = 0; i < header_.fields.size(); ++i)
    if (header_.fields[i].name == key) return static_cast<int>(i) + 1;
  return 0;
}

int TableFile::FindField(std::string_view name) {
  int number = FieldIndex(name);
  if (number != 0) {
    const FieldInfo& field = Field(number);
    current_field_.type = field.type;
    current_field_.decimals = field.decimals;
    current_field_.length = field.length;
  }
  return number;
}

void TableFile::ClearCurrentField() { current_field_ = CurrentField{}; }

std::string TableFile::FieldGetN(int n) {
  if (n < 1 || n > FieldCount()) {
    Report(kErrorFieldGetN, std::to_string(n));
    ClearCurrentField();
    return std::string();
  }
  const FieldInfo& field = Field(n);
  current_field_ = CurrentField{field.type, field.decimals, field.length, field.name, n};
  return std::string(RawField(n));
}

std::string TableFile::FieldGet(std::string_view name) {
  int number = FindField(name);
  if (number == 0) {
    Report(kErrorFieldGet, CutReport(std::string(name), 255));
    ClearCurrentField();
    return std::string();
  }
  return FieldGetN(number);
}

void TableFile::FieldPutN(int n, std::string_view text) {
  if (n < 1 || n > FieldCount()) {
    Report(kErrorFieldPutN, std::to_string(n));
    ClearCurrentField();
    return;
  }
  const FieldInfo& field = Field(n);
  if (record_.size() != header_.record_length) record_.resize(header_.record_length, ' ');
  size_t length = static_cast<size_t>(field.length);
  char* at = record_.data() + field.offset;
  std::memset(at, ' ', length);
  std::memcpy(at, text.data(), std::min(text.size(), length));
  current_field_ = CurrentField{field.type, field.decimals, field.length, field.name, n};
}

double TableFile::NumberGetN(int n) {
  std::string s = TrimRight(FieldGetN(n));
  if (s.empty()) return 0;
  std::optional<double> value = ParseDecimal(s);
  if (!value) {
    Report(kErrorNumberGetN, CutReport("Not a valid numeric field in NumberGetN - " + s, 255));
    return 0;
  }
  return *value;
}

void TableFile::NumberPutN(int n, double value) {
  if (n < 1 || n > FieldCount()) {
    Report(kErrorNumberPutN, "Field number out of range");
    return;
  }
  const FieldInfo& field = Field(n);
  std::string text = FormatDecimal(value, field.length, field.decimals);
  // A text too long loses its last decimals; one whose whole part does not
  // fit would become a different number, so the field is filled with
  // asterisks instead (which no reader takes for a number).
  size_t whole = std::min(text.find('.'), text.size());
  const size_t length = static_cast<size_t>(field.length);
  if (whole > length) text.assign(length, '*');
  FieldPutN(n, text);
}

bool TableFile::FieldIsNull(int n) const {
  const int bit = Field(n).null_bit;
  if (bit < 0 || header_.null_flags_field == 0) return false;
  return FlagBitSet(RawField(header_.null_flags_field), bit);
}

void TableFile::SetFieldNull(int n, bool null) {
  const int bit = Field(n).null_bit;
  if (bit < 0 || header_.null_flags_field == 0) return;
  const FieldInfo& flags = Field(header_.null_flags_field);
  if (static_cast<size_t>(flags.offset + flags.length) > record_.size()) return;
  PutFlagBit(record_.data() + flags.offset, static_cast<size_t>(flags.length), bit, null);
}

std::string_view TableFile::FieldValueBytes(int n) const {
  const FieldInfo& field = Field(n);
  const std::string_view raw = RawField(n);
  if (field.length_bit < 0 || header_.null_flags_field == 0) return raw;
  return VarValue(raw, FlagBitSet(RawField(header_.null_flags_field), field.length_bit));
}

// ---------------------------------------------------------------------------
// Memo texts.

namespace {

// The version bytes whose memo fields hold their block number as four
// binary bytes (Visual FoxPro).
bool BinaryMemoReferences(uint8_t version) { return version >= 0x30 && version <= 0x32; }

}  // namespace

std::optional<int64_t> TableFile::MemoReference(std::string_view field_bytes) const {
  if (BinaryMemoReferences(header_.version) && field_bytes.size() == 4) {
    // Blank bytes (a record appended blank) are no memo either.
    if (field_bytes.find_first_not_of(' ') == std::string_view::npos) return 0;
    return GetLE32(reinterpret_cast<const uint8_t*>(field_bytes.data()));
  }
  std::optional<int64_t> start = ParseWhole(field_bytes);
  if (!start && TrimRight(field_bytes).empty()) return 0;
  return start;
}

std::string TableFile::EncodeMemoReference(int64_t start) const {
  if (BinaryMemoReferences(header_.version)) {
    std::string bytes(4, '\0');
    PutLE32(reinterpret_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(start));
    return bytes;
  }
  return RightAligned(start, kMemoFieldWidth);
}

bool TableFile::IsMemoField(const FieldInfo& field) const {
  // G and P keep OLE objects and pictures in the memo file; so does B in
  // dBase IV (in Visual FoxPro it is a double).
  return field.type == 'M' || field.type == 'G' || field.type == 'P' ||
         (field.type == 'B' && memo_kind_ == MemoKind::kDbase4);
}

void TableFile::SetMemoWidth(int width) {
  memo_lines_.line_width = std::clamp(width, kMinLineWidth, kMaxLineWidth);
}

// Breaks the last line after its last blank or hyphen when it has grown
// past the line width (or the byte limit); the rest starts a new line. No
// character may be lost where the line breaks: read again, a soft line end
// stands for one blank after a line that ends in neither a blank nor a
// hyphen, and for nothing after one that does. So a blank just past the
// width is dropped only when the soft line end will stand for it; a hyphen
// there is kept, the line breaking at the blank or hyphen before it. The
// line has just been given the character that no longer fits; a character
// is never cut (blanks and hyphens are single bytes in every code page, and
// no byte of a longer character).
void TableFile::WrapLine() {
  MemoLine& line = memo_lines_.lines.back();
  const CodePage& page = code_page();
  const std::string_view text = line.text;
  auto fits = [&](size_t w) {
    return MemoLineFits(page, text.substr(0, w), memo_lines_.line_width);
  };
  auto is_break = [&](size_t w) { return text[w - 1] == ' ' || text[w - 1] == '-'; };
  const size_t last = CharStartBefore(page, text, text.size());  // the character past the width
  size_t w = text.size();
  while (w > 0 && !is_break(w)) --w;
  if (!fits(w)) {
    // At this point w = text.size(): a blank or hyphen just past the width.
    if (!SoftEndStandsForBlank(page, text.substr(0, last))) {
      w = last;  // it goes on with the next line
    } else if (text[w - 1] == '-') {
      --w;
      while (w > 0 && !is_break(w)) --w;
    }
  }
  if (w == 0) w = last;
  std::string tail(text.substr(w));
  if (!fits(w)) w = last;
  line.text.resize(w);
  line.end_mark = kSoftLineEnd;
  memo_lines_.lines.push_back(MemoLine{std::move(tail), kHardLineEnd});
}

void TableFile::ReadMemo(std::string_view block_text) {
  memo_text_read_ = std::string(block_text);
  memo_start_ = 0;
  memo_block_count_ = 0;
  memo_type_ = MemoType::kText;
  memo_lines_.lines.clear();
  std::optional<int64_t> start = MemoReference(block_text);
  if (!start || *start == 0) return;
  if (!memo_.is_open()) {
    Report(platform::kIoFileNotOpen, ReportedName(memo_path_));
    return;
  }
  std::optional<StoredMemo> memo = memo_.Read(*start);
  if (!memo) return;
  memo_start_ = static_cast<int32_t>(*start);
  memo_block_count_ = static_cast<int>(memo->blocks);
  memo_type_ = memo->type;
  if (memo_type_ != MemoType::kText) return;
  auto& lines = memo_lines_.lines;
  lines.push_back(MemoLine{});
  // The text up to the next hard line end, its soft line ends replaced;
  // wrapped character by character when the line ends.
  std::string paragraph;
  MemoByteReader reader(code_page());
  auto take = [&](MemoByteReader::Meaning meaning, uint8_t b) {
    switch (meaning) {
      case MemoByteReader::Meaning::kCharacter:
        paragraph.push_back(static_cast<char>(b));
        break;
      case MemoByteReader::Meaning::kSoftLineEnd:
        if (SoftEndStandsForBlank(code_page(), paragraph)) paragraph.push_back(' ');
        break;
      case MemoByteReader::Meaning::kHardLineEnd:
        AppendWrapped(paragraph);
        paragraph.clear();
        lines.back().end_mark = kHardLineEnd;
        lines.push_back(MemoLine{});
        break;
    }
  };
  // Some dBase IV writers end a text with 1Ah inside the memo's length.
  for (char c : memo->data) {
    if (static_cast<uint8_t>(c) == kMemoEnd && memo_kind_ == MemoKind::kDbase4) break;
    reader.Feed(static_cast<uint8_t>(c), take);
  }
  reader.Finish(take);
  AppendWrapped(paragraph);
  if (!lines.empty() && lines.back().text.empty()) lines.pop_back();
}

void TableFile::AppendWrapped(std::string_view paragraph) {
  const CodePage& page = code_page();
  const int width = memo_lines_.line_width;
  int columns = TextColumns(page, memo_lines_.lines.back().text);
  for (size_t at = 0; at < paragraph.size();) {
    const TextChar ch = page.CharAt(paragraph, at);
    std::string& text = memo_lines_.lines.back().text;
    text.append(paragraph, at, ch.size);
    at += ch.size;
    columns += platform::CharColumns(ch.ch);
    if (columns <= width && text.size() <= static_cast<size_t>(kMaxMemoLineLength)) continue;
    // A line left too wide by a wide character at its end breaks again.
    while (!MemoLineFits(page, memo_lines_.lines.back().text, width)) WrapLine();
    columns = TextColumns(page, memo_lines_.lines.back().text);
  }
}

std::optional<StoredMemo> TableFile::ReadStoredMemo(std::string_view block_text) {
  std::optional<int64_t> start = MemoReference(block_text);
  if (!start || *start == 0) return std::nullopt;
  if (!memo_.is_open()) {
    Report(platform::kIoFileNotOpen, ReportedName(memo_path_));
    return std::nullopt;
  }
  return memo_.Read(*start);
}

std::string TableFile::StoredMemoText(std::string_view block_text) {
  std::optional<StoredMemo> memo = ReadStoredMemo(block_text);
  if (!memo) return std::string();
  // A dBase IV text may end at a 1Ah before its length does.
  if (memo_kind_ == MemoKind::kDbase4)
    if (size_t end = memo->data.find(static_cast<char>(kMemoEnd)); end != std::string::npos)
      memo->data.resize(end);
  return std::move(memo->data);
}

std::string TableFile::WriteMemo() {
  // A binary memo is never replaced by the text the editor holds.
  if (memo_type_ != MemoType::kText) return memo_text_read_;
  if (!memo_.is_open()) {
    Report(platform::kIoFileNotOpen, ReportedName(memo_path_));
    return memo_text_read_;
  }
  if (read_only_) {
    if (write_refusal_ != WriteRefusal::kNone) {
      ReportReadOnly();
    } else {
      Report(platform::kIoAccessDenied, ReportedName(memo_path_));
    }
    return memo_text_read_;
  }
  if (!LockForWrite()) return memo_text_read_;
  std::string written = WriteMemoBlocks();
  EndWrite();
  return written;
}

std::string TableFile::WriteMemoBlocks() {
  // The text with its line ends; the memo file adds what its kind needs
  // (the end mark 1Ah 1Ah, or a leader).
  // FoxPro memos hold no soft line ends (their readers wrap for
  // themselves, and take 8Dh for a letter), nor do UTF-8 memos (8Dh alone
  // is no UTF-8, and strict readers refuse the text): a wrapped line is
  // joined to the next one by its blank.
  const bool keeps_soft_ends =
      memo_.kind() != MemoKind::kFoxPro && code_page().kind() != CodePageKind::kUtf8;
  std::string text;
  text.reserve(static_cast<size_t>(memo_lines_.TextSize()));
  const auto& lines = memo_lines_.lines;
  for (size_t i = 0; i < lines.size(); ++i) {
    text += lines[i].text;
    if (i + 1 < lines.size()) {
      if (BlankBeforeSoftEnd(code_page(), lines[i])) text += ' ';
      if (lines[i].end_mark == kSoftLineEnd && !keeps_soft_ends) continue;
      text += static_cast<char>(lines[i].end_mark);
      text += '\n';
    }
  }
  std::optional<int64_t> start =
      memo_.Write(text, MemoType::kText, memo_start_, memo_start_ > 0 ? memo_block_count_ : 0);
  if (!start) return memo_text_read_;
  memo_start_ = static_cast<int32_t>(*start);
  memo_block_count_ =
      static_cast<int>(MemoBlocksFor(memo_.kind(), memo_.block_size(), text.size()));
  return EncodeMemoReference(*start);
}

bool TableFile::PackMemos(MemoFile& temp) {
  for (int f = 1; f <= FieldCount(); ++f) {
    const FieldInfo& field = Field(f);
    if (!IsMemoField(field)) continue;
    int64_t start = -1;
    if (BinaryMemoReferences(header_.version) && field.length == 4) {
      start = MemoReference(RawField(f)).value_or(-1);
    } else {
      double value = NumberGetN(f);
      // A number too large for a block number (or none at all) is no block.
      start = std::isfinite(value) && std::fabs(value) < 9e18
                  ? static_cast<int64_t>(std::trunc(value))
                  : -1;
    }
    if (start == 0) continue;
    const bool binary = BinaryMemoReferences(header_.version) && field.length == 4;
    if (!memo_.Holds(start)) {
      // The memo is unreadable: the field becomes "no memo".
      memo_.ReportOutside(start);
      FieldPutN(f, binary ? EncodeMemoReference(0) : "");
      continue;
    }
    // A memo that cannot be read is never dropped: the pack is given up.
    std::optional<StoredMemo> memo = memo_.Read(start);
    if (!memo) return false;
    std::optional<int64_t> at = temp.Append(memo->data, memo->type);
    if (!at) return false;
    if (binary) {
      FieldPutN(f, EncodeMemoReference(*at));
    } else {
      NumberPutN(f, static_cast<double>(*at));
    }
  }
  return true;
}

}  // namespace table
