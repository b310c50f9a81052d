/*
 * Stores and fetches memos as runs of whole blocks in a file addressed by byte. Reading and
 * writing memos starts with LoadHeader, which decodes the header once and keeps its raw bytes in
 * header_area_; a non-empty header_area_ is the mark that the header is loaded. Write overwrites a
 * memo in place or refreshes the header from disk, appends and writes the header back. A new file
 * is built by CreateLike, then Append for each memo, then one WriteHeader, because Append moves
 * the next free block only in memory.
 */
#include "table/memo_file.h"

#include <algorithm>
#include <cstring>

namespace table {
namespace {

// A next free block further than this beyond the end of the file is not
// believed (it would make a huge sparse file).
constexpr int64_t kMaxMemoGap = 64;

}  // namespace

MemoFile::MemoFile(platform::FileSystem& files, ErrorSink& sink)
    : file_(files, sink), sink_(sink) {}

void MemoFile::Init(const std::string& path, MemoKind kind) {
  file_.FileInit(path);
  // Later code branches on a real memo kind, so kNone is turned into dBase III here.
  kind_ = kind == MemoKind::kNone ? MemoKind::kDbase3 : kind;
  header_ = MemoFileHeader{};
  header_area_.clear();
}

bool MemoFile::ReadHeaderArea(std::vector<uint8_t>* area) {
  area->assign(kMemoHeaderSize, 0);
  size_t done = 0;
  if (!file_.ReadUnits(0, area->data(), area->size(), &done)) return false;
  // A dBase III file shorter than its header (an empty one, say) reads as
  // zeros there; the other kinds need the block size it holds.
  if (HasMemoLeader(kind_)) area->resize(done);
  return true;
}

bool MemoFile::Open(bool read_only) {
  // Dropping the old header makes the next use read it afresh, since the file may have changed or
  // be another one.
  header_area_.clear();
  header_ = MemoFileHeader{};
  // The header is read at the first use, and again after a failed read.
  return file_.FileReset(1, read_only);
}

// The members are set only after both reads succeed, so a failed read leaves header_area_ empty
// and the next call tries again. A header that does not decode closes the file instead, and later
// calls stop at the is_open test.
bool MemoFile::LoadHeader() {
  if (!header_area_.empty()) return true;
  if (!file_.is_open()) return false;
  std::vector<uint8_t> area;
  MemoFileHeader header;
  if (!ReadHeaderArea(&area)) return false;
  if (platform::Status status = DecodeMemoFileHeader(kind_, area, &header); !status.ok()) {
    sink_.Report(kErrorRange, CutReport(ReportedName(path()) + ": " + status.message()));
    file_.FileClose();
    return false;
  }
  // Everything before the first data block belongs to the header.
  area.resize(size_t{FirstMemoBlock(header.block_size)} * header.block_size, 0);
  size_t done = 0;
  if (area.size() > kMemoHeaderSize &&
      !file_.ReadUnits(kMemoHeaderSize, area.data() + kMemoHeaderSize,
                       area.size() - kMemoHeaderSize, &done))
    return false;
  header_ = header;
  header_area_ = std::move(area);
  return true;
}

bool MemoFile::CreateLike(MemoFile& like) {
  // `like` is loaded before FileRewrite, so an unreadable source leaves this file's contents
  // alone.
  if (!like.LoadHeader()) return false;
  kind_ = like.kind_;
  header_ = like.header_;
  header_.next_free = FirstMemoBlock(header_.block_size);
  // With the copied bytes in place, WriteHeader keeps them and the LoadHeader call in Append does
  // not go to the disk.
  header_area_ = like.header_area_;
  if (!file_.FileRewrite(1)) return false;
  return WriteHeader();
}

void MemoFile::Close() { file_.FileClose(); }

int64_t MemoFile::Blocks() {
  if (!LoadHeader()) return 0;
  int64_t bytes = file_.FileUnits();
  if (bytes <= 0) return 0;
  // Rounds up: 100 bytes in 64-byte blocks give (100 + 63) / 64 = 2.
  return (bytes + header_.block_size - 1) / header_.block_size;
}

bool MemoFile::Holds(int64_t start) {
  if (!LoadHeader()) return false;
  return start >= FirstMemoBlock(header_.block_size) && start < Blocks();
}

void MemoFile::ReportOutside(int64_t start) {
  sink_.Report(kErrorRange, CutReport("Memo block " + std::to_string(start) +
                                      " Out of Range for File " + ReportedName(path())));
}

void MemoFile::ReportProblem(int64_t start, MemoProblem problem) {
  // The enum value is the index into kMemoProblemTexts, so the two must keep the same order.
  sink_.Report(kErrorRange,
               CutReport("Memo block " + std::to_string(start) + " of " + ReportedName(path()) +
                         ": " + std::string(kMemoProblemTexts[static_cast<size_t>(problem)])));
}

void MemoFile::ReportNoEnd() {
  sink_.Report(kErrorRange, CutReport("No end of memo text in " + ReportedName(path())));
}

std::optional<StoredMemo> MemoFile::Read(int64_t start) {
  if (!LoadHeader()) return std::nullopt;
  if (!Holds(start)) {
    ReportOutside(start);
    return std::nullopt;
  }
  return HasMemoLeader(kind_) ? ReadWithLeader(start) : ReadDbase3(start);
}

// There is no stored length, so blocks are read until one holds the end mark or the file ends. A
// 512-byte text in 512-byte blocks has its mark at the start of the second block: that block adds
// no text but counts in `blocks`.
std::optional<StoredMemo> MemoFile::ReadDbase3(int64_t start) {
  StoredMemo memo;
  std::vector<uint8_t> block(header_.block_size);
  const size_t size = block.size();
  for (int64_t at = start;; ++at) {
    // Without this a part block would keep the tail of the block before it, and old text or an old
    // mark would be taken as part of this memo.
    std::fill(block.begin(), block.end(), 0);
    size_t done = 0;
    if (!file_.ReadUnits(at * int64_t{header_.block_size}, block.data(), size, &done))
      return std::nullopt;
    if (done == 0) {
      // The end of the file ends the text.
      ReportNoEnd();
      memo.cut_short = true;
      return memo;
    }
    ++memo.blocks;
    // A part block at the end of the file reads as zeros after its end.
    const uint8_t* end = static_cast<const uint8_t*>(std::memchr(block.data(), kMemoTextEnd, size));
    const size_t taken = end != nullptr ? size_t(end - block.data()) : size;
    memo.data.append(reinterpret_cast<const char*>(block.data()), taken);
    if (end != nullptr) return memo;
  }
}

std::optional<StoredMemo> MemoFile::ReadWithLeader(int64_t start) {
  const int64_t at = start * int64_t{header_.block_size};
  uint8_t bytes[kMemoLeaderSize] = {};
  size_t done = 0;
  if (!file_.ReadUnits(at, bytes, sizeof bytes, &done)) return std::nullopt;
  MemoLeader leader;
  if (done < sizeof bytes) {
    ReportProblem(start, MemoProblem::kShortLeader);
    return std::nullopt;
  }
  if (platform::Status status = DecodeMemoLeader(kind_, bytes, &leader); !status.ok()) {
    // Only a dBase IV leader can lack the signature; other decoding failures are reported as a bad
    // length.
    ReportProblem(start, kind_ == MemoKind::kDbase4 && std::memcmp(bytes, kDbase4Signature, 4) != 0
                             ? MemoProblem::kNoSignature
                             : MemoProblem::kLeaderLength);
    return std::nullopt;
  }
  StoredMemo memo;
  memo.type = leader.type;
  // Never more than the file holds, whatever the length says.
  const int64_t file_bytes = file_.FileUnits();
  const int64_t data_at = at + int64_t{kMemoLeaderSize};
  // Held in 64 bits so that adding a length near 2^32 cannot wrap round. For a memo at block 8 of
  // a 576-byte file with 64-byte blocks, data_at is 520, so an oversized length is cut to 56.
  int64_t length = leader.data_length;
  if (data_at + length > file_bytes) {
    ReportNoEnd();
    memo.cut_short = true;
    length = std::max<int64_t>(file_bytes - data_at, 0);
  }
  memo.data.resize(static_cast<size_t>(length));
  done = 0;
  if (length > 0 && !file_.ReadUnits(data_at, memo.data.data(), memo.data.size(), &done))
    return std::nullopt;
  memo.data.resize(done);
  // Counted from the bytes actually read, not from the leader's length, so a cut memo does not
  // claim blocks past the file's end.
  memo.blocks = static_cast<int64_t>(MemoBlocksFor(kind_, header_.block_size, memo.data.size()));
  return memo;
}

std::vector<uint8_t> MemoFile::StoredBytes(std::string_view data, MemoType type) const {
  std::vector<uint8_t> bytes;
  const uint64_t stored = StoredMemoSize(kind_, data.size());
  const uint64_t block = header_.block_size;
  bytes.reserve((stored + block - 1) / block * block);
  if (!HasMemoLeader(kind_)) {
    bytes.assign(data.begin(), data.end());
    bytes.insert(bytes.end(), kDbase3EndMarkSize, kMemoTextEnd);
  } else {
    bytes.resize(kMemoLeaderSize);
    EncodeMemoLeader(kind_, MemoLeader{type, static_cast<uint32_t>(data.size())}, bytes.data());
    bytes.insert(bytes.end(), data.begin(), data.end());
  }
  // StoredMemoSize has to count the leader or end marks too, or this resize would cut off data. A
  // 5-byte FoxPro memo is 13 bytes with its leader and is padded to 64 in 64-byte blocks.
  bytes.resize((stored + block - 1) / block * block, 0);
  return bytes;
}

std::optional<int64_t> MemoFile::Write(std::string_view data, MemoType type, int64_t old_start,
                                       int64_t old_blocks) {
  if (!LoadHeader()) return std::nullopt;
  const int64_t needed =
      static_cast<int64_t>(MemoBlocksFor(kind_, header_.block_size, data.size()));
  std::vector<uint8_t> bytes = StoredBytes(data, type);
  size_t done = 0;
  // An old_start of 0 lies in the header, so callers with no old memo pass 0 and get an append.
  if (old_start >= FirstMemoBlock(header_.block_size) && needed <= old_blocks) {
    // It fits where it was: the header stays as it is.
    if (!file_.WriteUnits(old_start * int64_t{header_.block_size}, bytes.data(), bytes.size(),
                          &done))
      return std::nullopt;
    return old_start;
  }
  // Another program may have added memos since the header was read.
  std::vector<uint8_t> area;
  if (!ReadHeaderArea(&area)) return std::nullopt;
  MemoFileHeader on_disk;
  // The fresh number is taken only from a header that still decodes with the same block size;
  // otherwise the one already held is used.
  if (DecodeMemoFileHeader(kind_, area, &on_disk).ok() &&
      on_disk.block_size == header_.block_size && header_area_.size() >= kMemoHeaderSize) {
    header_.next_free = on_disk.next_free;
    std::copy(area.begin(), area.begin() + kMemoHeaderSize, header_area_.begin());
  }
  // The memo is written before the header that counts it. If the header write fails, a later
  // append still starts no earlier than the file's end.
  std::optional<int64_t> start = Append(data, type);
  if (!start) return std::nullopt;
  if (!WriteHeader()) return std::nullopt;
  return start;
}

std::optional<int64_t> MemoFile::Append(std::string_view data, MemoType type) {
  if (!LoadHeader()) return std::nullopt;
  const int64_t blocks = Blocks();
  int64_t next_free = header_.next_free;
  // With 11 blocks in the file, a next free number of 5000 exceeds 11 + 64 and is replaced by 11,
  // and a 2 is raised to 11 by the max below. A number of 4 in a 2-block file is kept and leaves a
  // gap.
  if (next_free > blocks + kMaxMemoGap) next_free = blocks;
  const int64_t start =
      std::max<int64_t>({next_free, blocks, int64_t{FirstMemoBlock(header_.block_size)}});
  std::vector<uint8_t> bytes = StoredBytes(data, type);
  size_t done = 0;
  if (!file_.WriteUnits(start * int64_t{header_.block_size}, bytes.data(), bytes.size(), &done))
    return std::nullopt;
  // StoredBytes returns whole blocks, so the division is exact.
  header_.next_free = static_cast<uint32_t>(start + int64_t(bytes.size() / header_.block_size));
  return start;
}

bool MemoFile::WriteHeader() {
  // Works on a copy, so header_area_ keeps its former bytes when the write fails.
  std::vector<uint8_t> area = header_area_;
  if (area.size() < kMemoHeaderSize) {
    area.assign(kMemoHeaderSize, 0);
    EncodeNewMemoFileHeader(kind_, header_.block_size, area.data());
  }
  PutMemoNextFree(kind_, header_.next_free, area.data());
  size_t done = 0;
  if (!file_.WriteUnits(0, area.data(), area.size(), &done)) return false;
  header_area_ = std::move(area);
  return true;
}

}  // namespace table
