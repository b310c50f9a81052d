// TableFile: one open table (.DBF) of any dialect table_format.h knows, with
// its memo file (.DBT, .FPT) and its open index files (.NDX).
//
// The record layer reads the header and the field descriptors, reads and
// writes records by number, appends, marks records deleted, moves through
// the table in physical order or in the order of the master index, and
// packs. The field layer reads and writes field values in the record
// buffer by name and by number, as text and as numbers. The memo layer
// reads a memo text into a MemoLines list with word wrap and writes it back
// in 512-byte blocks.
//
// Every failure is reported to the ErrorSink given at construction (code
// and detail text), then the operation returns its neutral result (empty
// text, 0, record and buffer unchanged).
//
// Programs share a table through advisory locks on the table file: a
// shared lock from Init to Close, exclusive for each write and for the
// whole of Pack and Reindex. A lock another program holds is never waited
// for: ErrorSink::RetryWhenBusy decides whether to try again, and the
// operation is given up otherwise (nothing written). Pack and Reindex
// replace their files through a FileCommit (file_commit.h), and Init first
// finishes or undoes a commit a crash interrupted, telling the sink's
// Notice what it did. A table whose file is missing or
// whose header is not sound (error 157) is unusable: it never writes, and
// Open, PutRecord, Pack and Close do nothing on it.
//
// Files are reached only through the platform::FileSystem; the date written
// into the header at Close comes from the platform::Clock.
#ifndef TABLE_TABLE_FILE_H_
#define TABLE_TABLE_FILE_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/file.h"
#include "table/block_file.h"
#include "table/code_page_choice.h"
#include "table/error_sink.h"
#include "table/memo_file.h"
#include "table/memo_lines.h"
#include "table/progress.h"
#include "table/record_fields.h"
#include "table/table_format.h"
#include "table/table_index.h"

namespace table {

// Error codes of the table layer beyond those in error_sink.h.
constexpr int kErrorNotDbase = 157;       // not a dBase III file
constexpr int kErrorNumberGetN = 620;     // not a valid numeric field
constexpr int kErrorNumberPutN = 627;     // field number out of range
constexpr int kErrorReadOnlyTable = 158;  // a table this program may not write (WriteRefusal)
// At most this many index files are open at once.
constexpr int kMaxIndexes = 15;

// Movement codes of GetRecord (and TableIndex::Skip).
constexpr int32_t kNext = -1;
constexpr int32_t kPrevious = -2;
constexpr int32_t kFirst = -3;
constexpr int32_t kLast = -4;

// The current-field information: what the last field access touched.
struct CurrentField {
  char type = ' ';  // blank after a failed access
  int decimals = 0;
  int length = 0;
  std::string name;
  int number = 0;  // 1-based; 0 after a failed access
  bool operator==(const CurrentField&) const = default;
};

// The states of a table.
enum class TableState { kClosed = 0, kOpen = 1, kChanged = 2 };

// Why a sound table is opened for reading only, whatever its file allows.
enum class WriteRefusal {
  kNone,
  // The header says a structural index (.MDX, .CDX) belongs to the table;
  // it would go stale under writes this program makes, and the program
  // that owns it would then miss records.
  kStructuralIndex,
  kDialect,  // a dialect this program only reads (dBase 7)
};

class TableFile : public RecordFields {
 public:
  // `files`, `clock` and `sink` must outlive the table.
  TableFile(platform::FileSystem& files, platform::Clock& clock, ErrorSink& sink);
  ~TableFile() override;
  TableFile(const TableFile&) = delete;
  TableFile& operator=(const TableFile&) = delete;

  // Finds the table `path` (with or without its extension ".DBF", in any
  // case), takes its shared lock, recovers an interrupted commit, reads its
  // header and field descriptors and leaves it closed. A table that holds
  // more than 2147483647 records is refused (error 100).
  // The memo file is looked for beside it (".DBT", for the FoxPro dialects
  // ".FPT", in the case of the table's extension, else in any case). A
  // table with a WriteRefusal is opened for reading only. A missing file reports its I/O
  // code with the name; an unsound header error 157 "<name> not a dBase III
  // file". Returns usable().
  bool Init(const std::string& path);
  // Opens the table (and memo) file for record access; state kOpen. Does
  // nothing unless the state is kClosed and the table usable. A table that
  // may not be written is opened for reading only.
  void Open();
  // Writes date, record count and the closing 1Ah when the state is
  // kChanged; closes the files, flushes and closes the index files, and
  // releases the lock.
  void Close();

  // Reads record n (1..record count), or moves: kNext, kPrevious, kFirst,
  // kLast, in the order of the master index when one is set. Past the end
  // EOF is set and nothing changes; before the start nothing changes. A
  // number out of range reports error 100 "Record <n> Out of Range for
  // File <name>"; a short or failed read is reported too. After a failure
  // the buffer and the current record are as they were. A record read by
  // number puts the master index on its entry (found by its key); one the
  // index has no entry for is still read by its position.
  void GetRecord(int32_t n);
  // The numbers of up to `count` records after (kNext) or before
  // (kPrevious) the current record in the table's order, nearest first,
  // or the first `count` from the start (kFirst) or from the end backwards
  // (kLast), found without reading the records: the master index's
  // entries, else the physical numbers. Fewer at the end of the order;
  // none for kNext and kPrevious without a current record. The current
  // record and the buffer stay as they are (the next GetRecord move goes on
  // from the current record).
  std::vector<int32_t> ListRecords(int32_t step, int count);
  // Seeks the key text `key` in the master index (TableIndex::Seek) and
  // lists up to `count` records in its order from the entry found, that one
  // first, without reading them, so that the page a seek shows is read in
  // one request with ReadRecords. *exact tells an equal key from the next
  // greater one. Empty without a master index and when every key is less.
  // The current record and the buffer stay as they are (the next move puts
  // the index back on the current record).
  std::vector<int32_t> SeekRecords(std::string_view key, int count, bool* exact);
  // Reads the records numbered `numbers` (each 1..record count) into `out`,
  // one after another, record length bytes each, in one request to the
  // file: records side by side in the file make one piece, and a disk
  // fetches the scattered pieces together (platform::File::ReadPieces).
  // The current record and the buffer stay as they are. A number out of
  // range or a short or failed read is reported as GetRecord reports it;
  // false then, with `out` of no use.
  bool ReadRecords(std::span<const int32_t> numbers, std::string* out);
  // Makes `bytes`, record n as ReadRecords read it just now, the record
  // buffer and record n the current record, as GetRecord(n) would (the
  // next move goes on from it), without reading the file again.
  // REQUIRES: 1 <= n <= record_count(), bytes.size() == record_length().
  void TakeRecord(int32_t n, std::string_view bytes);
  // Writes the record buffer as record n, appending for n outside 1..record
  // count, and keeps every open index in step. An append rewrites the
  // header's record count and the closing 1Ah at once; before it, each
  // Visual FoxPro autoincrement field gets its counter's next value (in the
  // buffer too) and the counter advances by its step in the header.
  void PutRecord(int32_t n);
  void AppendRecord() { PutRecord(0); }
  // Appends whole records (`records` holds a multiple of the record length)
  // as AppendRecord would one by one, under one exclusive lock: with indexes
  // open, one by one; without, all in one write with the closing 1Ah, then
  // the count. The record buffer holds the last one afterwards. Failures
  // are reported as PutRecord's.
  void AppendRecords(std::string_view records);
  // Fills the record buffer with a blank record: blanks, the deletion flag
  // included, and binary zeros in the fields whose blank value they are
  // (Visual FoxPro's binary numbers, date-times, memo references and null
  // flags).
  void BlankRecord();
  // The bytes of such a blank record.
  std::string BlankRecordBytes() const;
  // Mark / unmark the current record deleted, in the buffer and on disk
  // (the buffer unchanged when the write fails).
  void DeleteRecord();
  void UndeleteRecord();
  // Sets the deletion flag in the buffer only (a new record in the form).
  void SetDeletedFlag(bool deleted);

  // Opens the index files named in `names` (separated by blanks or commas,
  // with or without ".NDX", in any case); the first becomes the master
  // index. Closes the indexes open before. A file named more than once is
  // opened once, at its first place. An index whose key expression cannot
  // be evaluated is not attached (error 601 with the expression); names
  // beyond the 15th open index report error 901.
  void SetIndexes(const std::string& names);
  // Builds the index `name` (path with or without extension) from
  // `expression` over all records and makes it the master index; positions
  // on the first record in key order. Reports error 601 for an expression
  // that is not a valid key. True when the new index is in place.
  bool Reindex(const std::string& name, const std::string& expression);
  // Removes the deleted records, compacts the memo file and rebuilds every
  // open index from its key expression (whatever state its pages are in),
  // all put in place by one FileCommit. A memo reference that is blank is
  // kept; one plainly outside the memo file is reported and becomes blank;
  // a memo that cannot be read gives the pack up with nothing replaced.
  // Leaves the rebuilt indexes open (the master first), the state kChanged,
  // current record 0 and a blank buffer. True when the new files are in
  // place; false (reported) when nothing was changed.
  bool Pack();
  // The progress shown during Pack and Reindex; null for none. `progress`
  // must outlive its use here.
  void set_progress(Progress* progress) { progress_ = progress; }
  // The records marked deleted, which Pack would remove, counted in
  // physical order; the record buffer and the current record stay as they
  // are. A failed read is reported and ends the count there.
  int64_t DeletedRecordCount();
  // Holds the exclusive lock across a run of writes (a bulk load), which
  // then need not take it one by one. False (reported) when another
  // program holds the table. Every true BeginWrites needs its EndWrites.
  bool BeginWrites() { return LockForWrite(); }
  void EndWrites() { EndWrite(); }

  // Field values of the record buffer (field numbers are 1-based).
  // FindField: the number of the field named `name` (upper-cased, trailing
  // blanks removed); sets type, decimals and length of the current field.
  // 0 when none (the current field unchanged).
  int FindField(std::string_view name);
  std::string FieldGet(std::string_view name);   // error 602
  std::string FieldGetN(int n);                  // error 603
  void FieldPutN(int n, std::string_view text);  // error 605
  double NumberGetN(int n);                      // error 620
  // NumberPutN: fixed notation with the field's decimals, right-aligned;
  // a text too long is cut to the field length, but a number whose whole
  // part does not fit fills the field with asterisks.
  void NumberPutN(int n, double value);  // error 627
  const CurrentField& current_field() const { return current_field_; }
  // Null bits (Visual FoxPro's _NullFlags) of the record buffer: whether
  // field n is null (false for a field without a null bit), and setting or
  // clearing its bit (nothing for such a field). REQUIRES: 1 <= n <= FieldCount().
  bool FieldIsNull(int n) const;
  void SetFieldNull(int n, bool null);
  // Field n's value bytes: for V and Q the value without the padding its
  // length bit says there is, for every other type RawField(n).
  std::string_view FieldValueBytes(int n) const;

  // Memo texts. ReadMemo loads the memo whose first block number is
  // `block_text` (a memo field's bytes) into memo_lines(), wrapped to the
  // memo width; WriteMemo stores memo_lines() as a text memo and returns the
  // bytes for the memo field (the block number right-aligned in 10
  // characters, or 4 binary bytes where the table keeps it so). WriteMemo
  // relies on the ReadMemo of the same memo; a binary memo read leaves
  // memo_lines() empty and is never overwritten (WriteMemo returns the
  // field's bytes as they were).
  void ReadMemo(std::string_view block_text);
  std::string WriteMemo();
  MemoLines& memo_lines() { return memo_lines_; }
  // The type of the memo the last ReadMemo read (text when there was none).
  MemoType memo_type() const { return memo_type_; }
  // The memo's bytes as stored: for dBase III and IV memo files up to the
  // closing 1Ah (or the end of the file), line ends included and nothing
  // wrapped; "" for no memo. Reports what ReadMemo reports; leaves
  // memo_lines() as it was.
  std::string StoredMemoText(std::string_view block_text);
  // The memo with its type, every byte of a dBase IV or FoxPro memo
  // (a binary one may hold 1Ah); nullopt for no memo or one that could not
  // be read (reported).
  std::optional<StoredMemo> ReadStoredMemo(std::string_view block_text);
  // The first block number a memo field's bytes name: 0 for none (blank),
  // nullopt for bytes that are no number.
  std::optional<int64_t> MemoReference(std::string_view field_bytes) const;
  // The kind of the table's memo file (kNone without one).
  MemoKind memo_kind() const { return memo_kind_; }
  // The block size of the open memo file, its header read (and reported
  // when unsound) first; 0 when none is open.
  uint32_t memo_block_size() { return memo_.LoadHeader() ? memo_.block_size() : 0; }
  // The wrap width of memo texts, limited to 1..252 (the default 50).
  void SetMemoWidth(int width);
  int32_t memo_start() const { return memo_start_; }
  int memo_block_count() const { return memo_block_count_; }

  // What the table is.
  bool usable() const { return usable_; }
  TableState state() const { return state_; }
  const std::string& path() const { return path_; }
  const std::string& memo_path() const { return memo_path_; }
  const TableHeader& header() const { return header_; }
  bool has_memo() const { return header_.has_memo; }
  int32_t record_count() const { return record_count_; }
  int header_length() const { return header_.header_length; }
  int record_length() const { return header_.record_length; }
  const std::vector<FieldInfo>& fields() const { return header_.fields; }
  bool read_only() const { return read_only_; }
  // Whether writes are refused whatever the file allows, and why in words
  // ("" for kNone): known from Init on.
  WriteRefusal write_refusal() const { return write_refusal_; }
  std::string WriteRefusalReason() const;
  // Set before Init: a table with a structural index may be written all the
  // same (its index then needs rebuilding by the program that owns it).
  void set_ignore_structural_index(bool ignore) { ignore_structural_index_ = ignore; }
  bool ignore_structural_index() const { return ignore_structural_index_; }

  // The code page of the table's text (code_page_choice.h): chosen at Init
  // from the code page given, else the .cpg file, else header byte 29.
  const CodePage& code_page() const { return code_page_.page; }
  const CodePageChoice& code_page_choice() const { return code_page_; }
  // The code page every later Init uses (--encoding); nullopt: chosen.
  void set_given_code_page(std::optional<CodePage> page) { given_code_page_ = std::move(page); }
  // Reads the table in `page` from now on (the viewer's switch); no file
  // changes.
  void SwitchCodePage(const CodePage& page);
  // Header byte 29 as read (0 for none).
  uint8_t language_driver() const;
  // Writes header byte 29 and nothing else (no date, no count), under the
  // exclusive lock. REQUIRES: the state is not kClosed. False (reported)
  // when it could not be written.
  bool WriteLanguageDriver(uint8_t code);

  // Where the table stands.
  int32_t current_record() const { return current_record_; }
  // The record form's new record is -1.
  void set_current_record(int32_t n) { current_record_ = n; }
  bool eof() const { return eof_; }
  bool deleted() const { return deleted_; }
  // The record buffer: record length bytes, byte 0 the deletion flag.
  std::string& record() { return record_; }
  const std::string& record() const { return record_; }

  // The open indexes; the master index is the first (none: physical order).
  int index_count() const { return static_cast<int>(indexes_.size()); }
  TableIndex* master_index() { return indexes_.empty() ? nullptr : indexes_.front().get(); }
  // The open index in place i (0 is the master). REQUIRES: 0 <= i < index_count().
  TableIndex& index(int i) { return *indexes_[static_cast<size_t>(i)]; }
  // Takes an already opened index into the list (the master when first).
  // False (and the index closed) when the list is full.
  bool AttachIndex(std::unique_ptr<TableIndex> index);
  // Flushes and closes every open index.
  void CloseIndexes();

  // RecordFields.
  int FieldCount() const override { return static_cast<int>(header_.fields.size()); }
  int FieldIndex(std::string_view name) const override;
  const FieldInfo& Field(int number) const override { return header_.fields[number - 1]; }
  std::string_view RawField(int number) const override {
    const FieldInfo& field = header_.fields[static_cast<size_t>(number - 1)];
    if (static_cast<size_t>(field.offset + field.length) > record_.size()) return {};
    return std::string_view(record_.data() + field.offset, static_cast<size_t>(field.length));
  }
  int32_t RecordCount() const override { return record_count_; }
  int32_t CurrentRecord() const override { return current_record_; }
  bool ReadRecordAt(int32_t n) override;
  ErrorSink& sink() override { return sink_; }

 protected:
  platform::FileSystem& files() { return files_; }

 private:
  bool ReadRecordBytes(int32_t n, std::string* out);
  // PutRecord, and whether it wrote; its work under the exclusive lock.
  bool PutRecordWritten(int32_t n);
  bool WriteRecord(int32_t n);
  void MarkOnDisk(bool deleted);
  // Gives the autoincrement fields of `count` records to be appended
  // (record length bytes each, at `records`) the next numbers of their
  // counters, and writes the advanced counters into the header. False
  // (reported) when the header could not be written: the append is then
  // given up.
  bool NumberAutoincrements(uint8_t* records, int32_t count);
  // WriteMemo's work under the exclusive lock.
  std::string WriteMemoBlocks();
  void DropReadAhead() { read_ahead_count_ = 0; }
  void ClearCurrentField();
  void UpdateIndexes(int32_t m, int32_t n);
  void PositionMaster(int32_t n);
  // Puts the master index on the current record when master_moved_, by the
  // record's key on disk.
  void RestoreMasterPosition();
  // Appends entry `n` of the master index and those after it, `onward`,
  // to *numbers until it holds `count`: stopping at the end of the index
  // (n is 0, or EOF set) or where a step did not move (n is `before`).
  void ListMasterEntries(int32_t n, int32_t onward, int32_t before, int count,
                         std::vector<int32_t>* numbers);
  bool WriteCount();
  std::string ResolveIndexPath(const std::string& name);
  // The path of the file `path` names, symbolic links followed, in its
  // plainest form: equal for two names of one file.
  std::string SameFileKey(const std::string& path);
  void Report(int code, const std::string& detail) { sink_.Report(code, detail); }
  // Reports why a write on the table opened for reading is refused.
  void ReportReadOnly();
  // Memo helpers.
  // The bytes a memo field gets for a memo at block `start` (0: none).
  std::string EncodeMemoReference(int64_t start) const;
  bool IsMemoField(const FieldInfo& field) const;
  // ReadMemo's steps on the last line of memo_lines(): a paragraph added
  // to it, wrapped, and the wrap of a line that no longer fits.
  void AppendWrapped(std::string_view paragraph);
  void WrapLine();
  // Pack's steps: copy the records kept (with their memos, gathering the
  // keys of every index) into the new files of `plan`, then put them in
  // place.
  struct PackPlan;
  bool WritePackedFiles(PackPlan& plan);
  bool CopyKeptRecords(PackPlan& plan, BlockFile& new_table, MemoFile& new_memo);
  bool PackMemos(MemoFile& temp);
  // Locks: the shared lock (taken when missing), exclusive for a write.
  bool AcquireLock();
  bool LockForWrite();
  void EndWrite();
  bool LockAndRecover();
  std::string BusyText(int holder) const;

  platform::FileSystem& files_;
  platform::Clock& clock_;
  ErrorSink& sink_;
  Progress* progress_ = nullptr;
  std::unique_ptr<platform::FileLock> lock_;
  int write_depth_ = 0;  // nested LockForWrite calls holding the exclusive lock

  std::string path_;
  std::string memo_path_;
  BlockFile table_file_;
  MemoFile memo_;
  MemoKind memo_kind_ = MemoKind::kNone;
  std::vector<uint8_t> header_bytes_;  // the header area exactly as read
  TableHeader header_;
  CodePageChoice code_page_;
  std::optional<CodePage> given_code_page_;
  bool usable_ = false;
  bool read_only_ = false;
  WriteRefusal write_refusal_ = WriteRefusal::kNone;
  bool ignore_structural_index_ = false;
  TableState state_ = TableState::kClosed;
  int32_t record_count_ = 0;
  int32_t current_record_ = 0;
  std::string record_;
  // The bytes on disk of record `disk_number_` (the last one read or
  // written), so that a rewrite can find the old index entries by key.
  std::string disk_record_;
  int32_t disk_number_ = 0;
  bool deleted_ = false;
  bool eof_ = false;
  std::vector<std::unique_ptr<TableIndex>> indexes_;
  // The master index may stand off the current record (ListRecords moved
  // it, TakeRecord left it): the next move puts it back first.
  bool master_moved_ = false;

  // Read-ahead for scans in physical order; dropped on every write.
  std::vector<uint8_t> append_buffer_;  // a record and the closing 1Ah
  std::vector<uint8_t> read_ahead_;
  int32_t read_ahead_first_ = 0;
  int32_t read_ahead_count_ = 0;
  int32_t last_read_ = 0;

  CurrentField current_field_;

  MemoLines memo_lines_;
  int32_t memo_start_ = 0;
  int memo_block_count_ = 0;
  MemoType memo_type_ = MemoType::kText;
  std::string memo_text_read_;  // the block text given to the last ReadMemo
};

}  // namespace table

#endif  // TABLE_TABLE_FILE_H_
