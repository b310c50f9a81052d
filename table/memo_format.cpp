/*
 * Translates memo file headers and memo leaders between bytes and structs, and works out how many
 * blocks a memo takes. The kind passed in picks the offsets and byte order; no state is kept
 * between calls. The two decoders check the input length before they read, fill a local struct and
 * copy it to the caller's only on success, so a refused input leaves the old value in place.
 */
#include "table/memo_format.h"

#include <cassert>
#include <cstring>

#include "table/byte_order.h"

namespace table {

platform::Status MemoProblemStatus(MemoProblem problem) {
  // The enumerator is the index, so MemoProblem and kMemoProblemTexts must keep the same order:
  // kNoSignature is 3 and picks the fourth text.
  return platform::Status::Corruption(kMemoProblemTexts[static_cast<size_t>(problem)]);
}

std::string_view MemoKindName(MemoKind kind) {
  switch (kind) {
    case MemoKind::kDbase3:
      return "dBase III";
    case MemoKind::kDbase4:
      return "dBase IV";
    case MemoKind::kFoxPro:
      return "FoxPro";
    case MemoKind::kNone:
      return "none";
  }
  return "";
}

bool HasMemoLeader(MemoKind kind) { return kind == MemoKind::kDbase4 || kind == MemoKind::kFoxPro; }

platform::Status DecodeMemoFileHeader(MemoKind kind, std::span<const uint8_t> in,
                                      MemoFileHeader* out) {
  if (in.size() < kMemoHeaderSize) return MemoProblemStatus(MemoProblem::kShortHeader);
  MemoFileHeader header;
  switch (kind) {
    case MemoKind::kNone:
    case MemoKind::kDbase3:
      header.next_free = GetLE32(&in[kMemoNextFreeOffset]);
      header.block_size = kDbase3BlockSize;
      break;
    case MemoKind::kDbase4:
      header.next_free = GetLE32(&in[kMemoNextFreeOffset]);
      header.block_size = GetLE16(&in[kDbase4BlockSizeOffset]);
      break;
    case MemoKind::kFoxPro:
      header.next_free = GetBE32(&in[kMemoNextFreeOffset]);
      header.block_size = GetBE16(&in[kFoxProBlockSizeOffset]);
      break;
  }
  // FirstMemoBlock and MemoBlocksFor divide by the block size, so a 0 must stop here; the fixed
  // dBase III size cannot fail this test.
  if (header.block_size == 0) return MemoProblemStatus(MemoProblem::kBlockSizeZero);
  *out = header;
  return platform::Status::Ok();
}

void EncodeNewMemoFileHeader(MemoKind kind, uint32_t block_size, uint8_t* out) {
  // The upper limit is what the 16-bit size fields hold; the casts below would cut a larger value.
  assert(block_size >= 1 && block_size <= 0xFFFF);
  // Clearing comes first, as it would wipe the fields written below.
  std::memset(out, 0, kMemoHeaderSize);
  PutMemoNextFree(kind, FirstMemoBlock(block_size), out);
  if (kind == MemoKind::kDbase4)
    PutLE16(out + kDbase4BlockSizeOffset, static_cast<uint16_t>(block_size));
  if (kind == MemoKind::kFoxPro)
    PutBE16(out + kFoxProBlockSizeOffset, static_cast<uint16_t>(block_size));
}

void PutMemoNextFree(MemoKind kind, uint32_t next_free, uint8_t* header) {
  if (kind == MemoKind::kFoxPro) {
    PutBE32(header + kMemoNextFreeOffset, next_free);
  } else {
    PutLE32(header + kMemoNextFreeOffset, next_free);
  }
}

platform::Status DecodeMemoLeader(MemoKind kind, std::span<const uint8_t> in, MemoLeader* out) {
  assert(HasMemoLeader(kind));
  if (in.size() < kMemoLeaderSize) return MemoProblemStatus(MemoProblem::kShortLeader);
  MemoLeader leader;
  if (kind == MemoKind::kDbase4) {
    if (std::memcmp(in.data(), kDbase4Signature, sizeof kDbase4Signature) != 0)
      return MemoProblemStatus(MemoProblem::kNoSignature);
    uint32_t length = GetLE32(&in[4]);
    // The stored length counts the leader, so without this test a length of 7 would wrap in the
    // subtraction below to 4294967295.
    if (length < kMemoLeaderSize) return MemoProblemStatus(MemoProblem::kLeaderLength);
    leader.type = MemoType::kText;
    leader.data_length = length - static_cast<uint32_t>(kMemoLeaderSize);
  } else {
    leader.type = static_cast<MemoType>(GetBE32(&in[0]));
    leader.data_length = GetBE32(&in[4]);
  }
  *out = leader;
  return platform::Status::Ok();
}

void EncodeMemoLeader(MemoKind kind, const MemoLeader& leader, uint8_t* out) {
  assert(HasMemoLeader(kind));
  if (kind == MemoKind::kDbase4) {
    assert(leader.data_length <= UINT32_MAX - kMemoLeaderSize);
    std::memcpy(out, kDbase4Signature, sizeof kDbase4Signature);
    PutLE32(out + 4, leader.data_length + static_cast<uint32_t>(kMemoLeaderSize));
  } else {
    PutBE32(out, static_cast<uint32_t>(leader.type));
    PutBE32(out + 4, leader.data_length);
  }
}

uint32_t FirstMemoBlock(uint32_t block_size) {
  assert(block_size >= 1);
  // Adding block_size - 1 makes the division round up: for 100-byte blocks 611 / 100 gives block
  // 6.
  return static_cast<uint32_t>((kMemoHeaderSize + block_size - 1) / block_size);
}

uint64_t StoredMemoSize(MemoKind kind, uint64_t data_length) {
  return data_length + (HasMemoLeader(kind) ? kMemoLeaderSize : kDbase3EndMarkSize);
}

uint64_t MemoBlocksFor(MemoKind kind, uint32_t block_size, uint64_t data_length) {
  assert(block_size >= 1);
  // An empty memo still takes a block, as its leader or end mark counts: 0 + 8 bytes in 64-byte
  // blocks is 71 / 64 = 1.
  return (StoredMemoSize(kind, data_length) + block_size - 1) / block_size;
}

}  // namespace table
