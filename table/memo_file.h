// MemoFile: one memo file of a known kind (memo_format.h), read and written
// memo by memo through a BlockFile.
//
// It reads a memo from its first block, writes one over its old blocks when
// it fits there or else at the next free block (never inside the file's
// present end, whatever the header says), and builds a compacted copy for a
// pack. Every header byte other than the next free block number is kept as
// read, so the block size and whatever else another program keeps there
// survive our writes.
//
// Failures are reported to the ErrorSink given at construction: I/O codes
// by the BlockFile with the file's name, unsound headers and memos as
// kErrorRange with a fixed text (kMemoProblemTexts, "Memo block N Out of
// Range for File NAME", "No end of memo text in NAME"); the operation then
// returns its neutral value (false, nullopt).
#ifndef TABLE_MEMO_FILE_H_
#define TABLE_MEMO_FILE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"
#include "table/block_file.h"
#include "table/error_sink.h"
#include "table/memo_format.h"

namespace table {

// One memo as read.
struct StoredMemo {
  MemoType type = MemoType::kText;
  // dBase III: the text up to its first 1Ah; the others: every byte the
  // leader's length counts (a dBase IV text may end at a 1Ah inside them).
  std::string data;
  int64_t blocks = 0;      // blocks it fills, from its first
  bool cut_short = false;  // the file ended inside it (reported)
};

class MemoFile {
 public:
  // `files` and `sink` must outlive the MemoFile.
  MemoFile(platform::FileSystem& files, ErrorSink& sink);
  MemoFile(const MemoFile&) = delete;
  MemoFile& operator=(const MemoFile&) = delete;

  // Takes the path and kind; closes a file still open. No I/O.
  void Init(const std::string& path, MemoKind kind);
  // Opens the file (`read_only`: for reading only); false (reported) when
  // it cannot be opened. The header is decoded at the first use: a header
  // not of the kind is reported then and closes the file, one that cannot be
  // read is reported and tried again at the next use.
  bool Open(bool read_only);
  // Reads and decodes the header unless that is done; false (reported, as
  // above) when it cannot be had.
  bool LoadHeader();
  // Creates (or empties) the file as an empty memo file with `like`'s
  // header: its kind, block size and every other header byte, the next free
  // block set to the first one. Reported on failure (also when `like`'s
  // header cannot be read): false.
  bool CreateLike(MemoFile& like);
  void Close();

  // Whether a memo may begin at block `start`: at or after the first data
  // block and before the file's end. No I/O beyond the file's size.
  bool Holds(int64_t start);
  // Reports that `start` is outside the file ("Memo block N Out of Range
  // for File NAME").
  void ReportOutside(int64_t start);
  // Reads the memo at block `start`. A start outside the file, or a dBase IV
  // or FoxPro leader that is not one, is reported and gives nullopt, and so
  // does a failed read; a memo the file ends inside is reported and given
  // as far as it goes (cut_short). REQUIRES: is_open().
  std::optional<StoredMemo> Read(int64_t start);
  // Writes `data` as a memo of `type` (dBase III and IV keep only text) over
  // the `old_blocks` blocks at `old_start` when it fits there, else at the
  // next free block, and moves the header's next free block past it. The
  // first block written, or nullopt (reported) when the write failed.
  std::optional<int64_t> Write(std::string_view data, MemoType type, int64_t old_start,
                               int64_t old_blocks);
  // For building a new file: writes `data` at the next free block without
  // touching the header; WriteHeader afterwards. The first block, or nullopt
  // (reported).
  std::optional<int64_t> Append(std::string_view data, MemoType type);
  // Writes the header with the next free block the appends reached.
  bool WriteHeader();
  // Pushes written data to the disk; reported on failure.
  bool Sync() { return file_.Sync(); }

  bool is_open() const { return file_.is_open(); }
  const std::string& path() const { return file_.name(); }
  MemoKind kind() const { return kind_; }
  // The header's block size and next free block (0 before it is read).
  uint32_t block_size() const { return header_.block_size; }
  uint32_t next_free() const { return header_.next_free; }
  // The file's size in blocks, a part block counting as one; 0 when closed.
  int64_t Blocks();

 private:
  // The bytes of a memo on disk, padded with zeros to whole blocks.
  std::vector<uint8_t> StoredBytes(std::string_view data, MemoType type) const;
  bool ReadHeaderArea(std::vector<uint8_t>* area);
  std::optional<StoredMemo> ReadDbase3(int64_t start);
  std::optional<StoredMemo> ReadWithLeader(int64_t start);
  void ReportProblem(int64_t start, MemoProblem problem);
  void ReportNoEnd();

  BlockFile file_;
  ErrorSink& sink_;
  MemoKind kind_ = MemoKind::kDbase3;
  MemoFileHeader header_;
  std::vector<uint8_t> header_area_;  // the bytes before the first data block, as read
};

}  // namespace table

#endif  // TABLE_MEMO_FILE_H_
