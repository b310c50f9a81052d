/*
 * Rebuilds a damaged dBase III table and its memo file as new files, and records a finding for the
 * damage it mends or the data it drops. The old files are opened for reading only. Salvager first
 * settles where the records start, how long they are and how many are whole, each step resting on
 * the members set by the one before. It then copies the records in large pieces, bringing over
 * each memo text as its reference is met and storing the new block number. NewFile removes a
 * partly written file unless it is committed, so an early return leaves no partial output.
 */
#include "table/salvage.h"

#include <algorithm>
#include <memory>

#include "table/byte_order.h"
#include "table/code_page_choice.h"
#include "table/header_reason.h"
#include "table/table_create.h"
#include "table/table_format.h"
#include "table/text_helpers.h"

namespace table {
namespace {

// The header is looked for in the file's first bytes: 32 + 255 descriptors
// and the 0Dh fit.
constexpr size_t kHeadBytes = kTableHeaderSize + 255 * kDescriptorSize + 2;
// Records are copied this many bytes at a time.
constexpr size_t kCopyBytes = 256 * 1024;
// Findings about single records are listed up to this many of each kind.
constexpr int kMaxRecordFindings = 10;
// A memo text without its 1Ah is copied up to this many blocks.
constexpr int64_t kMaxMemoBlocks = 1 << 16;

// A descriptor with a type letter outside this set ends the field list.
constexpr std::string_view kFieldTypes = "CNDLMF";

// The numbers 11 to 13 take th in every hundred, hence the test on the last two digits: 21 gives
// 21st, but 112 gives 112th.
std::string Ordinal(int64_t n) {
  const int64_t tens = n % 100;
  const char* suffix = "th";
  if (tens < 11 || tens > 13) {
    if (n % 10 == 1) suffix = "st";
    if (n % 10 == 2) suffix = "nd";
    if (n % 10 == 3) suffix = "rd";
  }
  return std::to_string(n) + suffix;
}

// Only adds an s, so it suits words with a regular plural; zero counts as plural.
std::string Plural(int64_t n, const std::string& word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// Reads `count` bytes at `offset` (fewer at the end of the file).
platform::Status ReadAt(platform::File& file, const std::string& name, uint64_t offset,
                        size_t count, std::vector<uint8_t>* out) {
  // Sized for the whole request, then cut to what arrived: a short read is no error here, and
  // callers notice it by the size of the vector.
  out->resize(count);
  platform::StatusOr<size_t> done = file.ReadAt(offset, out->data(), count);
  if (!done.ok()) return platform::Status::IoError(name, done.status().number());
  out->resize(*done);
  return platform::Status::Ok();
}

// A new file written front to back.
class NewFile {
 public:
  NewFile(platform::FileSystem& files, std::string path) : files_(files), path_(std::move(path)) {}
  ~NewFile() {
    // An open file means that Create succeeded and Commit was not reached. After a failed Create
    // the pointer is null, so a file that already stood at this path is not removed.
    if (file_ != nullptr) {
      (void)file_->Close();
      (void)files_.Remove(path_);  // not committed: the partial file goes
    }
  }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // Opens exclusively, so an existing file makes this fail and is never overwritten. Must succeed
  // before anything is written.
  platform::Status Create() {
    platform::StatusOr<std::unique_ptr<platform::File>> file =
        files_.Open(path_, platform::OpenMode::kCreateExclusive);
    if (!file.ok()) return platform::Status::IoError(path_, file.status().number());
    file_ = std::move(file).value();
    return platform::Status::Ok();
  }
  // The append position moves only after a successful write. WriteAt leaves it alone, which lets
  // the memo header be rewritten at offset 0 after the texts.
  platform::Status Append(const void* bytes, size_t count) {
    if (platform::Status s = WriteAt(at_, bytes, count); !s.ok()) return s;
    at_ += count;
    return platform::Status::Ok();
  }
  platform::Status WriteAt(uint64_t offset, const void* bytes, size_t count) {
    platform::Status written = file_->WriteAt(offset, bytes, count);
    if (!written.ok()) return platform::Status::IoError(path_, written.number());
    return platform::Status::Ok();
  }
  // Syncs and closes; the file stays.
  platform::Status Commit() {
    // The file is closed even when the sync fails, and the first of the two errors is the one
    // reported. Dropping the handle ends the destructor's duty, so a failed commit has to remove
    // the file here, and a later failure elsewhere needs Undo.
    platform::Status status = file_->Sync();
    platform::Status closed = file_->Close();
    file_.reset();
    if (status.ok()) status = closed;
    if (!status.ok()) {
      (void)files_.Remove(path_);
      return platform::Status::IoError(path_, status.number());
    }
    return platform::Status::Ok();
  }
  // Removes a committed file again (a later step failed).
  void Undo() { (void)files_.Remove(path_); }
  uint64_t size() const { return at_; }
  const std::string& path() const { return path_; }

 private:
  platform::FileSystem& files_;
  std::string path_;
  // Set from a successful Create until Commit; null at all other times.
  std::unique_ptr<platform::File> file_;
  uint64_t at_ = 0;
};

// A name without a dot is tried with .DBF first, so PEOPLE finds people.dbf even when a file
// called PEOPLE lies beside it. Only the last part of the path is searched for the dot, since a
// directory name may hold one.
std::optional<std::string> FindTable(platform::FileSystem& files, const std::string& name) {
  const bool has_extension = platform::BaseName(name).find('.') != std::string::npos;
  if (!has_extension)
    if (auto found = platform::FindNoCase(files, name + ".DBF")) return found;
  return platform::FindNoCase(files, name);
}

// Whether the 32 bytes at `d` look like a field descriptor.
bool LooksLikeDescriptor(const uint8_t* d) {
  // A zero byte here would mean an empty name, and 0Dh is the mark that ends the descriptors.
  if (d[0] == 0 || d[0] == kDescriptorEnd) return false;
  // Name bytes up to the first zero must be visible ASCII; a blank, a control byte or one above
  // 7Eh marks the block as something else.
  for (size_t i = 0; i < kFieldNameSize && d[i] != 0; ++i)
    if (d[i] < 0x21 || d[i] > 0x7E) return false;
  // A field of length zero would take no room in the record, so it is not believed either.
  return kFieldTypes.find(static_cast<char>(d[kTypeOffset])) != std::string_view::npos &&
         d[kFieldLengthOffset] > 0;
}

// The salvage of one table, step by step.
class Salvager {
 public:
  Salvager(platform::FileSystem& files, platform::Clock& clock, ProgressMeter* progress,
           SalvageResult* result)
      : files_(files), clock_(clock), progress_(progress), result_(result) {}

  platform::Status Run(const std::string& source, const std::string& target);

 private:
  void Found(std::string text) { result_->findings.push_back(std::move(text)); }
  platform::Status ReadHeader();
  void ChooseRecordLength();
  void CountRecords();
  platform::Status OpenMemo();
  platform::Status CopyRecords(NewFile& table, NewFile* memo);
  // Copies the memo at `block` of the old memo file to the new one; its new
  // block number, or 0 when it cannot be read.
  platform::StatusOr<int64_t> CopyMemo(int64_t block, NewFile& memo);

  platform::FileSystem& files_;
  platform::Clock& clock_;
  // May be null; each use tests it.
  ProgressMeter* progress_;
  SalvageResult* result_;

  // The name as found on disk, which may differ in case or extension from the one asked for.
  std::string path_;
  std::unique_ptr<platform::File> file_;
  // Taken once after opening. The record count rests on it, so CopyRecords checks that the file
  // still holds that much.
  uint64_t size_ = 0;
  TableHeader stated_;                           // what the header's first 32 bytes say
  uint8_t language_driver_ = kNoLanguageDriver;  // header byte 29, kept in the new table
  std::vector<FieldInfo> fields_;
  bool has_memo_fields_ = false;
  // Offset of the first record as ReadHeader settles it, not always the stated value.
  int64_t header_length_ = 0;
  int64_t record_length_ = 0;  // as the file holds them
  int64_t fields_length_ = 0;  // 1 + the fields' lengths: as written
  // Whole records found in the file, whatever the header says.
  int64_t records_ = 0;

  std::string memo_path_;
  // Stays null when the table has no memo fields or its memo file is missing.
  std::unique_ptr<platform::File> memo_;
  int64_t memo_blocks_ = 0;
  // Block 0 is the memo file's header, so texts start at block 1.
  int64_t next_memo_block_ = 1;
};

// Sets the field list, the header length and the length of a written record. Fails only on a read
// error, a file shorter than the fixed header, a sound table of another dialect or a table without
// one usable descriptor; other damage becomes a finding.
platform::Status Salvager::ReadHeader() {
  std::vector<uint8_t> head;
  if (platform::Status s = ReadAt(*file_, path_, 0, kHeadBytes, &head); !s.ok()) return s;
  if (head.size() < kTableHeaderSize)
    return platform::Status::Corruption(
        path_ + ": " + HeaderProblemReason(HeaderProblem::kShort, ByteView(head), int64_t(size_)) +
            ": nothing to salvage",
        kErrorSalvage);
  stated_ = DecodeHeaderStart(ByteView(head));
  // A sound header of another dialect: its descriptors and memo blocks are
  // not laid out as dBase III's, and read as dBase III they would come out
  // as wrong fields and memo texts, so such a table is refused rather than
  // half copied. A version byte of another dialect on a header that does
  // not decode as that dialect's is damage, mended below like any other.
  TableHeader as_stated;
  const VersionInfo* known = FindVersion(stated_.version);
  // For Visual FoxPro the header must also have room for the backlink after the descriptors and
  // their end byte. A dBase III header whose version byte was merely damaged lacks that room and
  // goes on to be salvaged.
  const bool sound_as_stated =
      known != nullptr && known->dialect != Dialect::kDbase3 &&
      DecodeTableHeader(ByteView(head), &as_stated) == HeaderProblem::kNone &&
      (known->dialect != Dialect::kVisualFoxPro ||
       as_stated.header_length >= kTableHeaderSize +
                                      as_stated.fields.size() * as_stated.descriptor_size + 1 +
                                      kBacklinkSize);
  if (sound_as_stated)
    return platform::Status::NotSupported(
        path_ + ": a " + known->name + " table (version " + HexByte(stated_.version) +
            "): salvage reads dBase III tables only; open it and export it with --csv",
        kErrorSalvageDialect);
  // Kept because the text bytes are copied unchanged and this byte says which code page they are
  // in.
  language_driver_ = head[kLanguageDriverOffset];
  // The descriptors, up to the 0Dh or the first thing that is no descriptor.
  size_t at = kTableHeaderSize;
  bool ended = false;
  // Byte 0 of a record is the deletion flag. Offsets are summed from the lengths: fields of 12 and
  // 6 bytes lie at 1 and 13, and the record takes 19 bytes.
  int offset = 1;
  // The second half of the condition lets a 0Dh be seen when fewer than 32 bytes follow it, as in
  // a table without records.
  while (at + kDescriptorSize <= head.size() || (at < head.size() && head[at] == kDescriptorEnd)) {
    if (head[at] == kDescriptorEnd) {
      ended = true;
      break;
    }
    // Nothing after a bad block is read as a field, since its length, and so the place of later
    // fields, is unknown.
    if (!LooksLikeDescriptor(&head[at])) break;
    FieldInfo field;
    field.name = TrimRight(NameFromBytes(&head[at], kFieldNameSize));
    field.type = static_cast<char>(head[at + kTypeOffset]);
    field.length = head[at + kFieldLengthOffset];
    field.decimals = head[at + kDecimalsOffset];
    field.offset = offset;
    offset += field.length;
    has_memo_fields_ = has_memo_fields_ || field.type == 'M';
    fields_.push_back(field);
    at += kDescriptorSize;
  }
  if (fields_.empty())
    return platform::Status::Corruption(
        path_ + ": no field descriptor at offset 32: nothing to salvage", kErrorSalvage);
  fields_length_ = offset;
  if (stated_.version != kVersionNoMemo && stated_.version != kVersionWithMemo)
    Found("version byte " + HexByte(stated_.version) + " at offset 0 is neither 03h nor 83h: " +
          "written as " + (has_memo_fields_ ? "83h" : "03h"));
  const int64_t stated = stated_.header_length;
  const std::string stated_text = "header length " + std::to_string(stated) + " (offset 8)";
  // Both lengths are in use: the 0Dh alone, or the 0Dh and one more byte. With three fields the
  // descriptors end at 32 + 96 = 128, so 129 and 130 are accepted, provided the file is that long.
  const bool stated_fits =
      (stated == int64_t(at) + 1 || stated == int64_t(at) + 2) && uint64_t(stated) <= size_;
  if (!ended) {
    // The 0Dh's place is taken by something else: the records start after it.
    header_length_ = stated_fits ? stated : int64_t(at) + 1;
    Found("no 0Dh at offset " + std::to_string(at) +
          " ends the field descriptors: " + Plural(int64_t(fields_.size()), "field") +
          " kept, the records taken to start at offset " + std::to_string(header_length_));
  } else if (stated_fits) {
    header_length_ = stated;
  } else {
    // The 0Dh was found where it belongs, so its position outweighs the stated number: with three
    // fields, a stated 500 becomes 129.
    header_length_ = int64_t(at) + 1;
    std::string why = uint64_t(stated) > size_
                          ? " is past the end of the file, " + std::to_string(size_) + " bytes"
                          : " is not 32 x " + std::to_string(fields_.size()) + " + 33 or 34";
    Found(stated_text + why + ": taken as " + std::to_string(header_length_) +
          ", after the 0Dh at offset " + std::to_string(at));
  }
  return platform::Status::Ok();
}

// Decides how far apart records lie in the old file. The result is never below the fields' own
// length, so it is at least 2 and CountRecords can divide by it.
void Salvager::ChooseRecordLength() {
  record_length_ = fields_length_;
  const int64_t stated = stated_.record_length;
  if (stated == fields_length_) return;
  // The stated length is believed when it divides the records' bytes into
  // the stated count (with or without the closing 1Ah) and the fields' does not.
  const int64_t data = int64_t(size_) - header_length_;
  // A stated count of zero proves nothing, so no length fits then.
  auto fits = [&](int64_t length) {
    if (length <= 0) return false;
    const int64_t want = length * int64_t(stated_.record_count);
    return stated_.record_count > 0 && (data == want || data == want + 1);
  };
  // For example, fields of 19 bytes, a stated length of 21, a count of 10 and 211 data bytes: 21 x
  // 10 + 1 fits and 19 x 10 does not, so 21 is used. A shorter stated length is not believed,
  // because the fields would reach past the end of each record.
  if (stated > fields_length_ && fits(stated) && !fits(fields_length_)) {
    record_length_ = stated;
    Found("record length " + std::to_string(stated) + " (offset 10) is more than the fields' 1 + " +
          std::to_string(fields_length_ - 1) + " bytes: records read as " + std::to_string(stated) +
          " bytes, written as " + std::to_string(fields_length_));
    return;
  }
  Found("record length " + std::to_string(stated) + " (offset 10) disagrees with the fields, " +
        "which take 1 + " + std::to_string(fields_length_ - 1) + " bytes: taken as " +
        std::to_string(fields_length_));
}

void Salvager::CountRecords() {
  int64_t data = int64_t(size_) - header_length_;
  // Happens when the file stops right after the descriptors and the header length was taken as one
  // byte more.
  if (data < 0) data = 0;
  int64_t whole = data / record_length_;
  int64_t rest = data % record_length_;
  // The closing 1Ah is no part of a record.
  bool end_mark = false;
  // With 19-byte records, 191 data bytes give 10 whole records and 1 byte over; if that byte is
  // 1Ah, nothing is left over. When the division comes out even, the last byte belongs to a record
  // and is not looked at. A failed read here just counts as no mark.
  if (rest > 0) {
    uint8_t last = 0;
    platform::StatusOr<size_t> done = file_->ReadAt(size_ - 1, &last, 1);
    if (done.ok() && *done == 1 && last == kEndOfFile) {
      end_mark = true;
      --rest;
    }
  }
  // The file decides, not the header: a count stated too high or too low is replaced, and a cut
  // record at the end is dropped.
  records_ = whole;
  const int64_t stated = stated_.record_count;
  const std::string cut = rest > 0 ? " and " + Plural(rest, "byte") + " of a " +
                                         Ordinal(whole + 1) + " at offset " +
                                         std::to_string(header_length_ + whole * record_length_)
                                   : "";
  if (stated != whole || rest > 0) {
    Found("header says " + Plural(stated, "record") + ", the file holds " + std::to_string(whole) +
          " whole record" + (whole == 1 ? "" : "s") + cut + ": kept " + std::to_string(whole));
  }
  // Reported only when the data ends exactly at a record; a cut record has its own finding above.
  // Run writes the mark in either case.
  if (!end_mark && rest == 0 && whole > 0)
    Found("no 1Ah after the last record (offset " +
          std::to_string(header_length_ + whole * record_length_) + "): written");
}

// A missing memo file is only a finding, and the records are still saved with their references
// cleared. One that exists but cannot be opened fails the salvage.
platform::Status Salvager::OpenMemo() {
  if (!has_memo_fields_) return platform::Status::Ok();
  std::string memo = MemoPathFor(path_);
  std::optional<std::string> found = platform::FindNoCase(files_, memo);
  if (!found) {
    Found("memo file " + memo + " is missing: every memo reference cleared");
    return platform::Status::Ok();
  }
  memo_path_ = *found;
  platform::StatusOr<std::unique_ptr<platform::File>> opened =
      files_.Open(memo_path_, platform::OpenMode::kRead);
  if (!opened.ok()) return platform::Status::IoError(memo_path_, opened.status().number());
  memo_ = std::move(opened).value();
  platform::StatusOr<uint64_t> size = memo_->Size();
  if (!size.ok()) return platform::Status::IoError(memo_path_, size.status().number());
  // Rounded up so that a short last block can still be read: with 512-byte blocks, 1300 bytes
  // count as 3.
  memo_blocks_ = int64_t((*size + kMemoBlockSize - 1) / kMemoBlockSize);
  return platform::Status::Ok();
}

platform::StatusOr<int64_t> Salvager::CopyMemo(int64_t block, NewFile& memo) {
  // Right only while the new file holds exactly this many blocks. Run writes block 0 first, and
  // each append below adds one full block and counts it.
  const int64_t first_new = next_memo_block_;
  std::vector<uint8_t> bytes;
  bool ended = false;
  int64_t b = block;
  // Goes on until a 1Ah, the end of the file or the block limit, which keeps a text that lost its
  // end from dragging in a whole large file. The caller passes a block from 1 to below
  // memo_blocks_, so at least one is copied.
  for (; b < memo_blocks_ && b - block < kMaxMemoBlocks && !ended; ++b) {
    if (platform::Status s =
            ReadAt(*memo_, memo_path_, uint64_t(b) * kMemoBlockSize, kMemoBlockSize, &bytes);
        !s.ok())
      return s;
    auto end = std::find(bytes.begin(), bytes.end(), kMemoEnd);
    ended = end != bytes.end();
    // Whatever follows the 1Ah in the old block is dropped, and the resize below fills the rest
    // with zeros. Without a 1Ah the range is empty and nothing is erased.
    bytes.erase(end, bytes.end());
    if (ended) bytes.push_back(kMemoEnd);
    if (bytes.size() < kMemoBlockSize && !ended) {
      // The file's last block, short: end the text here.
      Found("memo at block " + std::to_string(block) + " of " + memo_path_ +
            " has no 1Ah end: kept up to the end of the file");
      bytes.push_back(kMemoEnd);
      ended = true;
    }
    bytes.resize(kMemoBlockSize, 0);
    if (platform::Status s = memo.Append(bytes.data(), bytes.size()); !s.ok()) return s;
    ++next_memo_block_;
  }
  // Reached when the last block read was full, at the end of the file or at the limit. There is no
  // room left in it for the mark, so an extra block holding just the 1Ah closes the text.
  if (!ended) {
    Found("memo at block " + std::to_string(block) + " of " + memo_path_ +
          " has no 1Ah end: kept up to block " + std::to_string(b - 1));
    const uint8_t end = kMemoEnd;
    bytes.assign(kMemoBlockSize, 0);
    bytes[0] = end;
    if (platform::Status s = memo.Append(bytes.data(), bytes.size()); !s.ok()) return s;
    ++next_memo_block_;
  }
  ++result_->memos;
  return first_new;
}

// Copies the records in order, mending flags and memo references in the buffer before they are
// written. The new memo file must be given when there is a memo field; its texts are appended
// while the records that point to them are still in memory.
platform::Status Salvager::CopyRecords(NewFile& table, NewFile* memo) {
  // With 19-byte records this makes 13797 to a piece; the floor of 1 keeps the loop moving.
  const size_t per_chunk = std::max<size_t>(1, kCopyBytes / size_t(record_length_));
  std::vector<uint8_t> chunk;
  std::vector<uint8_t> out;
  int flag_findings = 0, memo_findings = 0;
  if (progress_ != nullptr) progress_->Start("salvage", records_);
  for (int64_t first = 0; first < records_; first += int64_t(per_chunk)) {
    const size_t count = size_t(std::min<int64_t>(int64_t(per_chunk), records_ - first));
    const uint64_t offset = uint64_t(header_length_ + first * record_length_);
    if (platform::Status s = ReadAt(*file_, path_, offset, count * size_t(record_length_), &chunk);
        !s.ok())
      return s;
    // The count was worked out from the size at opening, so a short read means the file has
    // changed since.
    if (chunk.size() < count * size_t(record_length_))
      return platform::Status::IoError(path_ + " shrank while it was read", platform::kIoReadFault);
    out.clear();
    for (size_t i = 0; i < count; ++i) {
      const int64_t n = first + int64_t(i) + 1;
      const uint64_t at = offset + i * size_t(record_length_);
      uint8_t* record = &chunk[i * size_t(record_length_)];
      if (record[0] != kLiveFlag && record[0] != kDeletedFlag) {
        // The counter runs on past the limit, so that the closing finding can say how many were
        // not listed: 14 bad flags give 10 findings and one for 4 more.
        if (flag_findings++ < kMaxRecordFindings)
          Found("record " + std::to_string(n) + " (offset " + std::to_string(at) +
                ") has the deletion flag " + HexByte(record[0]) +
                ", neither blank nor *: kept as live");
        record[0] = kLiveFlag;
      }
      for (const FieldInfo& field : fields_) {
        if (field.type != 'M') continue;
        uint8_t* value = record + field.offset;
        std::string text = TrimRight(
            TrimLeft(std::string_view(reinterpret_cast<const char*>(value), size_t(field.length))));
        if (text.empty()) continue;
        // Stays -1 when the text is no number. At most nine digits are accepted, so the conversion
        // cannot overflow.
        int64_t block = -1;
        if (text.size() <= 9 &&
            std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
          block = std::stoll(text);
        // Block 0 is the memo header and can hold no text, so the field is left as it stands,
        // without a finding.
        if (block == 0) continue;
        int64_t new_block = 0;
        std::string why;
        if (block < 0) {
          why = "\"" + text + "\" is no block number";
        } else if (memo_ == nullptr) {
          why = "memo block " + text + " is in the missing memo file";
        } else if (block >= memo_blocks_) {
          why = "memo block " + text + " is past the memo file's " + Plural(memo_blocks_, "block");
        } else {
          // Every reference gets its own copy, so two records that share an old block end up with
          // separate texts. A read or write error ends the whole salvage, unlike a bad reference,
          // which is only cleared.
          platform::StatusOr<int64_t> copied = CopyMemo(block, *memo);
          if (!copied.ok()) return copied.status();
          new_block = *copied;
        }
        if (new_block == 0 && memo_findings++ < kMaxRecordFindings)
          Found("record " + std::to_string(n) + " field " + field.name + " (offset " +
                std::to_string(at + uint64_t(field.offset)) + "): " + why + ": cleared");
        std::string stored = new_block == 0 ? std::string() : std::to_string(new_block);
        // Blanked first so that no digit of the old number stays behind. The new one is
        // right-aligned: block 12 in a 10-byte field is eight blanks and 12.
        std::fill(value, value + field.length, ' ');
        if (stored.size() <= size_t(field.length))
          std::copy(stored.begin(), stored.end(), value + (field.length - int(stored.size())));
      }
      // Only the flag and the fields are kept; bytes beyond them in a longer old record are
      // dropped here.
      out.insert(out.end(), record, record + fields_length_);
      if (progress_ != nullptr) progress_->Step(n);
    }
    if (platform::Status s = table.Append(out.data(), out.size()); !s.ok()) return s;
  }
  if (flag_findings > kMaxRecordFindings)
    Found(std::to_string(flag_findings - kMaxRecordFindings) + " more records with such a flag");
  if (memo_findings > kMaxRecordFindings)
    Found(std::to_string(memo_findings - kMaxRecordFindings) + " more memo references cleared");
  if (progress_ != nullptr) progress_->Finish();
  return platform::Status::Ok();
}

// Finds and measures the old table before any new file is created, so a table that cannot be
// salvaged leaves nothing behind. Each early return after that lets the NewFile objects remove
// what they had begun.
platform::Status Salvager::Run(const std::string& source, const std::string& target) {
  std::optional<std::string> found = FindTable(files_, source);
  if (!found) return platform::Status::NotFound(source, platform::kIoFileNotFound);
  path_ = *found;
  platform::StatusOr<std::unique_ptr<platform::File>> file =
      files_.Open(path_, platform::OpenMode::kRead);
  if (!file.ok()) return platform::Status::IoError(path_, file.status().number());
  file_ = std::move(file).value();
  platform::StatusOr<uint64_t> size = file_->Size();
  if (!size.ok()) return platform::Status::IoError(path_, size.status().number());
  size_ = *size;
  // The order is fixed: the record length needs the header's end and the fields, and the count
  // needs both lengths.
  if (platform::Status s = ReadHeader(); !s.ok()) return s;
  ChooseRecordLength();
  CountRecords();
  if (platform::Status s = OpenMemo(); !s.ok()) return s;

  const bool has_extension = platform::BaseName(target).find('.') != std::string::npos;
  const std::string table_path = has_extension ? target : target + ".DBF";
  // Links are followed on both sides, so a target that leads back to the source is refused too.
  if (files_.FollowLinks(table_path) == files_.FollowLinks(path_))
    return platform::Status::IoError(table_path, platform::kIoFileExists);
  NewFile table(files_, table_path);
  if (platform::Status s = table.Create(); !s.ok()) return s;
  std::unique_ptr<NewFile> memo;
  if (has_memo_fields_) {
    memo = std::make_unique<NewFile>(files_, MemoPathFor(table_path));
    if (platform::Status s = memo->Create(); !s.ok()) return s;
    // Holds the place of the header, whose next free block is known only after all texts are
    // copied.
    std::vector<uint8_t> block0(kMemoBlockSize, 0);
    if (platform::Status s = memo->Append(block0.data(), block0.size()); !s.ok()) return s;
  }
  std::vector<uint8_t> header = EncodeNewHeader(fields_, uint32_t(records_), clock_.Today());
  header[kLanguageDriverOffset] = language_driver_;
  if (platform::Status s = table.Append(header.data(), header.size()); !s.ok()) return s;
  if (platform::Status s = CopyRecords(table, memo.get()); !s.ok()) return s;
  const uint8_t end = kEndOfFile;
  if (platform::Status s = table.Append(&end, 1); !s.ok()) return s;
  if (memo != nullptr) {
    uint8_t block0[kMemoBlockSize];
    EncodeMemoHeader(uint32_t(next_memo_block_), block0);
    if (platform::Status s = memo->WriteAt(0, block0, sizeof block0); !s.ok()) return s;
    // The memo file is finished first, so a finished table is not left without its texts. If this
    // fails, the table is still uncommitted and goes with its NewFile.
    if (platform::Status s = memo->Commit(); !s.ok()) return s;
  }
  if (platform::Status s = table.Commit(); !s.ok()) {
    // The memo file is already committed, and its destructor would leave it in place.
    if (memo != nullptr) memo->Undo();
    return s;
  }
  // Paths and record count are filled in only on success, while findings and the memo count grow
  // during the work and remain after a failure.
  result_->table_path = table_path;
  result_->memo_path = memo != nullptr ? memo->path() : "";
  result_->records = records_;
  return platform::Status::Ok();
}

}  // namespace

// Clears the result first, so nothing from an earlier run is mixed in; the pointer must not be
// null, while progress may be.
platform::Status SalvageTable(platform::FileSystem& files, platform::Clock& clock,
                              const std::string& source, const std::string& target,
                              ProgressMeter* progress, SalvageResult* result) {
  *result = SalvageResult{};
  Salvager salvager(files, clock, progress, result);
  return salvager.Run(source, target);
}

}  // namespace table
