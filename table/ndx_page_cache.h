// The page cache of one open index file: up to 32 pages of 512 bytes,
// ordered from the most recently used (slot 0) to the least (slot 31).
// Behind the slots, a store keeps the branch pages (every node above the
// leaves) that left them, up to kBranchPages (4 MiB): every descent passes
// the same few thousand branches, so a seek into a large index, after the
// first ones, reads little more than its leaf. Once the store is full,
// branches that leave the slots are dropped as leaves are.
//
// A walk in key order reads each page from the disk once; changed pages
// stay in the cache, marked dirty, until they are evicted or Flush runs.
// Failures are reported to the ErrorSink with code 100 and the text of the
// operation ("Ndx_Get", "Ndx_Get/Put", "Ndx_Put", "Ndx_Put/New"); the block
// file reports the I/O result itself before that.
#ifndef TABLE_NDX_PAGE_CACHE_H_
#define TABLE_NDX_PAGE_CACHE_H_

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/status.h"
#include "table/block_file.h"
#include "table/error_sink.h"
#include "table/ndx_format.h"

namespace table {

constexpr int kErrorIndexTransfer = 100;

class NdxPageCache {
 public:
  static constexpr int kSlots = 32;
  static constexpr size_t kBranchPages = 8192;

  // `file` (opened with unit size 1) and `sink` must outlive the cache;
  // `branch_pages` bounds the branch store.
  NdxPageCache(BlockFile& file, ErrorSink& sink, size_t branch_pages = kBranchPages);
  NdxPageCache(const NdxPageCache&) = delete;
  NdxPageCache& operator=(const NdxPageCache&) = delete;

  // Pins page `page` and returns its 512 bytes, reading it on a miss into
  // the least recently used unpinned slot (written out first when dirty:
  // "Ndx_Get/Put" on a short write). A short read reports "Ndx_Get", leaves
  // the slot empty and returns nullptr. The bytes stay valid until Release.
  uint8_t* Fetch(uint32_t page);
  // Unpins a page fetched before. REQUIRES: it is pinned.
  void Release(uint32_t page);
  // Marks a pinned page changed, so that it is written before it leaves.
  void MarkDirty(uint32_t page);
  // Writes every dirty page ("Ndx_Get/Put" on a short write) and marks it
  // clean. Returns false when a write failed.
  bool Flush();

  // Ndx_Get: copies page `page` into `out` (kPageSize bytes). False (and
  // `out` unchanged) after a reported failure.
  bool Get(uint32_t page, uint8_t* out);
  // Ndx_Put: copies kPageSize bytes from `in` into the cache as page `page`,
  // marked dirty. On a miss the evicted slot is written out first ("Ndx_Put"
  // on a short write) and the page itself is written through at once
  // ("Ndx_Put/New"), so a newly allocated page reaches the file at once.
  // False after a reported failure; the cache holds the bytes either way.
  bool Put(uint32_t page, const uint8_t* in);
  // Copies page `page` into `out` without changing the cache's order: from
  // its slot when cached, else straight from the file. For checks only.
  bool Peek(uint32_t page, uint8_t* out);

  // Forgets every page, the stored branches too (dirty ones are not
  // written). For tests and for an index whose file is going away.
  void Clear();

  // The numbered invariants of the .cpp: ok when they hold, else a
  // kCorruption failure naming the first one broken. Debug aid for tests.
  platform::Status CheckInvariants() const;

  // Disk transfers so far, for tests of the eviction order.
  int reads() const { return reads_; }
  int writes() const { return writes_; }
  // Branch pages held behind the slots.
  size_t stored_branches() const { return branches_.size(); }

 private:
  struct Slot {
    int64_t page = -1;  // -1: empty
    bool dirty = false;
    int pins = 0;
    std::unique_ptr<std::array<uint8_t, ndx::kPageSize>> buffer;  // allocated on first use
  };

  int Find(uint32_t page) const;
  // A slot for a page not in the cache: the least recently used unpinned
  // one, written out when dirty (`evict_text` on a short write). -1 when
  // every slot is pinned.
  int Claim(const char* evict_text);
  void MoveToFront(int slot);
  bool WriteSlot(const Slot& slot, const char* text);
  bool ReadPage(uint32_t page, uint8_t* out);
  // Keeps the page of a slot that is given up in the branch store when it
  // is a branch and there is room.
  void StoreBranch(const Slot& slot);

  BlockFile& file_;
  ErrorSink& sink_;
  std::array<Slot, kSlots> slots_;
  using PageBytes = std::array<uint8_t, ndx::kPageSize>;
  std::unordered_map<uint32_t, PageBytes> branches_;  // never a page a slot holds
  size_t branch_pages_;
  int reads_ = 0;
  int writes_ = 0;
};

}  // namespace table

#endif  // TABLE_NDX_PAGE_CACHE_H_
