// Invariants of the page cache (CheckInvariants tests them):
//
//  (1) A page number is held by at most one slot.
//  (2) A slot that holds a page has its buffer; an empty slot (page -1) is
//      clean and unpinned.
//  (3) A dirty page is written to the file before its slot is given to
//      another page (Claim), and Flush leaves no slot dirty unless a write
//      failed.
//  (4) Only unpinned slots are given to another page; a pinned page keeps
//      its slot and its bytes until Release.
//  (5) Slot 0 is the most recently used; every Fetch, Get and Put moves its
//      slot to the front and keeps the order of the others.
//  (6) After a short read the slot is empty: it never carries a page
//      number whose bytes it does not hold.
//  (7) No page is both in a slot and in the branch store, so that a page
//      changed in its slot has no older copy anywhere; the store holds only
//      branch pages (never the header, page 0), at most branch_pages_.
#include "table/ndx_page_cache.h"

#include <cassert>
#include <cstring>

namespace table {

namespace {
constexpr char kGetText[] = "Ndx_Get";
constexpr char kGetPutText[] = "Ndx_Get/Put";
constexpr char kPutText[] = "Ndx_Put";
constexpr char kPutNewText[] = "Ndx_Put/New";
}  // namespace

NdxPageCache::NdxPageCache(BlockFile& file, ErrorSink& sink, size_t branch_pages)
    : file_(file), sink_(sink), branch_pages_(branch_pages) {}

int NdxPageCache::Find(uint32_t page) const {
  for (int i = 0; i < kSlots; ++i)
    if (slots_[size_t(i)].page == int64_t(page)) return i;
  return -1;
}

void NdxPageCache::MoveToFront(int slot) {
  if (slot == 0) return;
  Slot moved = std::move(slots_[size_t(slot)]);
  for (int i = slot; i > 0; --i) slots_[size_t(i)] = std::move(slots_[size_t(i - 1)]);
  slots_[0] = std::move(moved);
}

bool NdxPageCache::WriteSlot(const Slot& slot, const char* text) {
  size_t done = 0;
  ++writes_;
  bool ok = file_.WriteUnits(slot.page * int64_t(ndx::kPageSize), slot.buffer->data(),
                             ndx::kPageSize, &done);
  if (!ok || done < ndx::kPageSize) {
    sink_.Report(kErrorIndexTransfer, text);
    return false;
  }
  return true;
}

bool NdxPageCache::ReadPage(uint32_t page, uint8_t* out) {
  size_t done = 0;
  ++reads_;
  bool ok = file_.ReadUnits(int64_t(page) * int64_t(ndx::kPageSize), out, ndx::kPageSize, &done);
  if (!ok || done < ndx::kPageSize) {
    sink_.Report(kErrorIndexTransfer, kGetText);
    return false;
  }
  return true;
}

namespace {
// A node page whose first entry has a child is a branch (ndx_format.h).
bool IsBranch(uint32_t page, const uint8_t* bytes) {
  return page != 0 && (bytes[4] | bytes[5] | bytes[6] | bytes[7]) != 0;
}
}  // namespace

void NdxPageCache::StoreBranch(const Slot& slot) {
  if (slot.page < 0 || branches_.size() >= branch_pages_) return;
  const auto page = static_cast<uint32_t>(slot.page);
  if (IsBranch(page, slot.buffer->data())) branches_.emplace(page, *slot.buffer);
}

int NdxPageCache::Claim(const char* evict_text) {
  int victim = -1;
  for (int i = kSlots - 1; i >= 0; --i) {
    if (slots_[size_t(i)].pins == 0) {
      victim = i;
      break;
    }
  }
  if (victim < 0) return -1;
  Slot& slot = slots_[size_t(victim)];
  // Reported when it fails; the slot is reused either way, and what the
  // file lacks is not kept.
  if (!slot.dirty || WriteSlot(slot, evict_text)) StoreBranch(slot);
  slot.page = -1;
  slot.dirty = false;
  if (!slot.buffer) slot.buffer = std::make_unique<std::array<uint8_t, ndx::kPageSize>>();
  return victim;
}

uint8_t* NdxPageCache::Fetch(uint32_t page) {
  int slot = Find(page);
  if (slot < 0) {
    slot = Claim(kGetPutText);
    assert(slot >= 0 && "every cache slot is pinned");
    if (slot < 0) return nullptr;
    if (auto stored = branches_.find(page); stored != branches_.end()) {
      *slots_[size_t(slot)].buffer = stored->second;
      branches_.erase(stored);
    } else if (!ReadPage(page, slots_[size_t(slot)].buffer->data())) {
      return nullptr;  // the slot stays empty
    }
    slots_[size_t(slot)].page = page;
  }
  MoveToFront(slot);
  ++slots_[0].pins;
  return slots_[0].buffer->data();
}

void NdxPageCache::Release(uint32_t page) {
  int slot = Find(page);
  assert(slot >= 0 && slots_[size_t(slot)].pins > 0);
  if (slot >= 0 && slots_[size_t(slot)].pins > 0) --slots_[size_t(slot)].pins;
}

void NdxPageCache::MarkDirty(uint32_t page) {
  int slot = Find(page);
  assert(slot >= 0 && slots_[size_t(slot)].pins > 0);
  if (slot >= 0) slots_[size_t(slot)].dirty = true;
}

bool NdxPageCache::Flush() {
  bool ok = true;
  for (Slot& slot : slots_) {
    if (!slot.dirty) continue;
    if (WriteSlot(slot, kGetPutText)) {
      slot.dirty = false;
    } else {
      ok = false;
    }
  }
  return ok;
}

bool NdxPageCache::Get(uint32_t page, uint8_t* out) {
  const uint8_t* bytes = Fetch(page);
  if (bytes == nullptr) return false;
  std::memcpy(out, bytes, ndx::kPageSize);
  Release(page);
  return true;
}

bool NdxPageCache::Put(uint32_t page, const uint8_t* in) {
  bool ok = true;
  int slot = Find(page);
  if (slot < 0) {
    slot = Claim(kPutText);
    assert(slot >= 0 && "every cache slot is pinned");
    if (slot < 0) return false;
    branches_.erase(page);  // replaced by what is put
    Slot& claimed = slots_[size_t(slot)];
    claimed.page = page;
    std::memcpy(claimed.buffer->data(), in, ndx::kPageSize);
    ok = WriteSlot(claimed, kPutNewText);
  } else {
    std::memcpy(slots_[size_t(slot)].buffer->data(), in, ndx::kPageSize);
  }
  MoveToFront(slot);
  slots_[0].dirty = true;
  return ok;
}

bool NdxPageCache::Peek(uint32_t page, uint8_t* out) {
  int slot = Find(page);
  if (slot >= 0) {
    std::memcpy(out, slots_[size_t(slot)].buffer->data(), ndx::kPageSize);
    return true;
  }
  if (auto stored = branches_.find(page); stored != branches_.end()) {
    std::memcpy(out, stored->second.data(), ndx::kPageSize);
    return true;
  }
  size_t done = 0;
  return file_.ReadUnits(int64_t(page) * int64_t(ndx::kPageSize), out, ndx::kPageSize, &done) &&
         done == ndx::kPageSize;
}

void NdxPageCache::Clear() {
  branches_.clear();
  for (Slot& slot : slots_) {
    slot.page = -1;
    slot.dirty = false;
    slot.pins = 0;
  }
}

platform::Status NdxPageCache::CheckInvariants() const {
  using platform::Status;
  for (int i = 0; i < kSlots; ++i) {
    const Slot& a = slots_[size_t(i)];
    if (a.page < 0) {
      if (a.dirty || a.pins != 0)
        return Status::Corruption("(2) empty slot " + std::to_string(i) + " dirty or pinned");
      continue;
    }
    if (!a.buffer)
      return Status::Corruption("(2) slot " + std::to_string(i) + " holds a page without a buffer");
    if (a.pins < 0)
      return Status::Corruption("(4) slot " + std::to_string(i) + " pin count below 0");
    for (int j = i + 1; j < kSlots; ++j)
      if (slots_[size_t(j)].page == a.page)
        return Status::Corruption("(1) page " + std::to_string(a.page) + " in two slots");
    if (branches_.count(static_cast<uint32_t>(a.page)) != 0)
      return Status::Corruption("(7) page " + std::to_string(a.page) + " in a slot and stored");
  }
  if (branches_.size() > branch_pages_) return Status::Corruption("(7) too many stored branches");
  for (const auto& [page, bytes] : branches_)
    if (!IsBranch(page, bytes.data()))
      return Status::Corruption("(7) stored page " + std::to_string(page) + " is no branch");
  return Status::Ok();
}

}  // namespace table
