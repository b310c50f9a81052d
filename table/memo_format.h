// The three memo file layouts, as pure functions over bytes. No I/O here.
//
// A memo file is a run of fixed-size blocks; a memo field holds the number
// of the first block of its memo (0 or blank: no memo). The header fills the
// first 512 bytes, so the first block a memo may use is 512 / block size,
// rounded up (block 1 for 512-byte blocks).
//
// dBase III (.DBT), 512-byte blocks:
//   OFFSET  SIZE  DESCRIPTION
//      0      4   next free block, little-endian
//      4    508   not used (kept as read)
// A memo is its text, ended by 1Ah (written as 1Ah 1Ah), filling
// consecutive blocks from its first one.
//
// dBase IV (.DBT), blocks of the size the header gives:
//   OFFSET  SIZE  DESCRIPTION
//      0      4   next free block, little-endian
//      4     16   not used (the table's name among them; kept as read)
//     20      2   block size in bytes, little-endian
//     22    490   not used (kept as read)
// Each memo starts with an 8-byte leader:
//      0      4   FFh FFh 08h 00h
//      4      4   length, little-endian: the leader's 8 bytes and the text
//
// FoxPro (.FPT), big-endian numbers:
//   OFFSET  SIZE  DESCRIPTION
//      0      4   next free block, big-endian
//      4      2   not used (kept as read)
//      6      2   block size in bytes, big-endian
//      8    504   not used (kept as read)
// Each memo starts with an 8-byte leader:
//      0      4   type, big-endian: 0 picture (binary), 1 text, 2 object
//      4      4   length of the data after the leader, big-endian
//
// Failures are Status::Corruption values whose messages are fixed texts
// (kMemoProblemTexts), so callers and tests match them exactly.
#ifndef TABLE_MEMO_FORMAT_H_
#define TABLE_MEMO_FORMAT_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/status.h"

namespace table {

// The memo file a table comes with: none, or one of the layouts above.
enum class MemoKind {
  kNone,
  kDbase3,  // .DBT, 512-byte blocks, texts ended by 1Ah
  kDbase4,  // .DBT, block size in its header, each memo led by FFh FFh 08h 00h
  kFoxPro,  // .FPT, big-endian header and leaders
};

// What a memo holds. dBase III and IV memos are always text; a FoxPro leader
// says. Types beyond these are kept as read and count as binary.
enum class MemoType : uint32_t { kPicture = 0, kText = 1, kObject = 2 };

// The header area every kind has (a dBase IV header with larger blocks
// fills the rest of block 0 with bytes this program does not read).
constexpr size_t kMemoHeaderSize = 512;
constexpr size_t kMemoNextFreeOffset = 0;
constexpr size_t kDbase4BlockSizeOffset = 4 + 16;
constexpr size_t kFoxProBlockSizeOffset = 4 + 2;
constexpr uint32_t kDbase3BlockSize = 512;
// dBase IV and FoxPro memos start with a leader of this size.
constexpr size_t kMemoLeaderSize = 4 + 4;
constexpr uint8_t kDbase4Signature[4] = {0xFF, 0xFF, 0x08, 0x00};
// A dBase III memo ends at this byte; two are written.
constexpr uint8_t kMemoTextEnd = 0x1A;
constexpr size_t kDbase3EndMarkSize = 2;

// What a memo file header says.
struct MemoFileHeader {
  uint32_t next_free = 0;   // the block a new memo goes to
  uint32_t block_size = 0;  // bytes per block, never 0 once decoded
};

// The leader of a dBase IV or FoxPro memo.
struct MemoLeader {
  MemoType type = MemoType::kText;
  uint32_t data_length = 0;  // bytes of the memo after the leader
};

// Why a memo file or a memo was refused; the index into kMemoProblemTexts.
enum class MemoProblem {
  kShortHeader,    // fewer than kMemoHeaderSize bytes
  kBlockSizeZero,  // the header gives a block size of 0
  kShortLeader,    // fewer than kMemoLeaderSize bytes at the memo's block
  kNoSignature,    // a dBase IV block that does not start with FFh FFh 08h 00h
  kLeaderLength,   // a dBase IV length shorter than its own leader
};

// clang-format off
constexpr std::string_view kMemoProblemTexts[] = {
    "memo file header cut short",
    "memo block size 0",
    "memo leader cut short",
    "not a dBase IV memo block",
    "memo length shorter than its leader",
};
// clang-format on

// The Corruption status of `problem`, with its fixed text.
platform::Status MemoProblemStatus(MemoProblem problem);

// The name the kind is shown by ("dBase III", "dBase IV", "FoxPro", "none").
// The functions below take kNone as kDbase3.
std::string_view MemoKindName(MemoKind kind);

// Whether memos of the kind start with a leader (dBase IV, FoxPro).
bool HasMemoLeader(MemoKind kind);

// Decodes the header. A short area or a block size of 0 is Corruption
// (for dBase III the size is fixed at 512 and never read).
platform::Status DecodeMemoFileHeader(MemoKind kind, std::span<const uint8_t> in,
                                      MemoFileHeader* out);
// Writes a new header for an empty memo file: next free at the first data
// block, the block size where the kind keeps it, zeros elsewhere.
// REQUIRES: out has kMemoHeaderSize bytes; block_size >= 1 (512 for dBase III).
void EncodeNewMemoFileHeader(MemoKind kind, uint32_t block_size, uint8_t* out);
// Sets the next free block in a header read before, every other byte kept.
// REQUIRES: header has at least 4 bytes.
void PutMemoNextFree(MemoKind kind, uint32_t next_free, uint8_t* header);

// Decodes a dBase IV or FoxPro leader. REQUIRES: HasMemoLeader(kind).
platform::Status DecodeMemoLeader(MemoKind kind, std::span<const uint8_t> in, MemoLeader* out);
// Encodes a leader. REQUIRES: HasMemoLeader(kind); out has kMemoLeaderSize
// bytes; for dBase IV, data_length + kMemoLeaderSize fits in 32 bits.
void EncodeMemoLeader(MemoKind kind, const MemoLeader& leader, uint8_t* out);

// The first block a memo may use: the header's 512 bytes rounded up to
// whole blocks. REQUIRES: block_size >= 1.
uint32_t FirstMemoBlock(uint32_t block_size);
// The bytes a memo of `data_length` bytes takes on disk: its text and the
// end mark for dBase III, its leader and data otherwise.
uint64_t StoredMemoSize(MemoKind kind, uint64_t data_length);
// The blocks those bytes fill. REQUIRES: block_size >= 1.
uint64_t MemoBlocksFor(MemoKind kind, uint32_t block_size, uint64_t data_length);

}  // namespace table

#endif  // TABLE_MEMO_FORMAT_H_
