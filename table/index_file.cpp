// The B-tree of an index file: descending, walking, inserting with page
// splits and a new root, deleting. Page bytes are read and written through
// ndx::Node (ndx_format.h) and moved through the page cache; this file
// holds only the tree logic.
//
// Invariants of the tree as this code keeps it (CheckInvariants tests them):
//
//  (1) Every page reached from the root lies within the file (1 <= page <
//      next free) and holds no more than the maximum entries, the child-only
//      entry of a branch included (a page over the maximum is split before
//      it is written).
//  (2) Keys do not decrease within a page and from one leaf to the next;
//      equal keys stand in the order they were inserted.
//  (3) The key of a keyed branch entry is the greatest key under its child.
//      The key bytes of a child-only entry are never compared.
//  (4) All leaves lie at one depth, at most kPathLevels - 1 levels down.
//  (5) Only the root may be an empty page, and then it is an empty leaf
//      (key count 0, first entry's child 0).
//  (6) New pages are taken at the end (next free) and the header is written
//      through the cache each time; emptied pages stay unreferenced.
//  (7) No branch is left without keys by a deletion: a root branch with one
//      child hands the root to it, a lower one joins a sibling or borrows a
//      child from it (readers that take a page without keys for an empty
//      one would lose the subtree). A branch without keys that another
//      program wrote is walked through its only child.
//
// The path stack: stack_[1] is the root's level, stack_[depth_] the current
// leaf. A level's position is the 1-based entry the path goes through; its
// count is the page's entries (for a branch the child-only one included).
// After a descent that ran past every key of the leaf, position is count +
// 1.
#include "table/index_file.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace table {

namespace {

constexpr int kErrorNoFile = platform::kIoFileNotFound;
constexpr char kGetText[] = "Ndx_Get";

bool HasNdxExtension(std::string_view name) {
  if (name.size() < 4) return false;
  std::string_view tail = name.substr(name.size() - 4);
  return tail[0] == '.' && (tail[1] == 'N' || tail[1] == 'n') &&
         (tail[2] == 'D' || tail[2] == 'd') && (tail[3] == 'X' || tail[3] == 'x');
}

}  // namespace

std::string IndexPathOf(platform::FileSystem& files, std::string_view name) {
  std::string path(name);
  if (!HasNdxExtension(path)) path += ".NDX";
  if (std::optional<std::string> found = platform::FindNoCase(files, path)) return *found;
  return path;
}

IndexFile::IndexFile(platform::FileSystem& files, std::string path, ErrorSink& sink)
    : sink_(sink), path_(std::move(path)), file_(files, sink), cache_(file_, sink) {}

IndexFile::~IndexFile() { Close(); }

std::unique_ptr<IndexFile> IndexFile::Open(platform::FileSystem& files, std::string_view name,
                                           ErrorSink& sink) {
  std::string path = IndexPathOf(files, name);
  if (!files.Exists(path) || files.IsDirectory(path)) {
    sink.Report(kErrorNoFile, ReportedName(path));
    return nullptr;
  }
  std::unique_ptr<IndexFile> index(new IndexFile(files, path, sink));
  if (!index->OpenExisting()) return nullptr;
  return index;
}

bool IndexFile::OpenExisting() {
  file_.FileInit(path_);
  // An index that may not be written (a read-only file or medium) is still
  // walked; writes to it are refused.
  if (!file_.FileReset(1, false, /*report=*/false)) {
    if (file_.last_result() != platform::kIoAccessDenied || !file_.FileReset(1, true, false)) {
      sink_.Report(file_.last_result(), ReportedName(path_));
      return false;
    }
    read_only_ = true;
  }
  int64_t size = file_.FileUnits();
  if (size < 0) return false;
  size_t done = 0;
  bool read = file_.ReadUnits(0, header_page_.data(), ndx::kPageSize, &done);
  platform::Status decoded = platform::Status::Corruption("header page short");
  if (read && done == ndx::kPageSize)
    decoded = ndx::DecodeHeader(header_page_, uint64_t(size) / ndx::kPageSize, &header_);
  if (!decoded.ok()) {
    sink_.Report(kErrorIndexTransfer, ReportedName(path_));
    file_.FileClose();
    return false;
  }
  layout_ = ndx::Layout::Of(header_);
  open_ = true;
  depth_ = 0;
  eof_ = false;
  return true;
}

std::unique_ptr<IndexFile> IndexFile::Create(platform::FileSystem& files, std::string_view name,
                                             std::string_view expression, int key_length,
                                             char key_type, ErrorSink& sink) {
  std::string path = IndexPathOf(files, name);
  std::unique_ptr<IndexFile> index(new IndexFile(files, path, sink));
  bool numeric = key_type == 'N' || key_type == 'D';
  assert(numeric || (key_length >= 1 && key_length <= ndx::kMaxKeyLength));
  if (!numeric) key_length = std::clamp(key_length, 1, ndx::kMaxKeyLength);
  index->file_.FileInit(path);
  if (!index->file_.FileRewrite(1)) return nullptr;
  index->header_ = ndx::NewHeader(expression, key_length, key_type);
  index->header_page_.fill(0);
  ndx::EncodeHeader(index->header_, index->header_page_.data());
  index->layout_ = ndx::Layout::Of(index->header_);
  index->open_ = true;
  index->work_.fill(0);
  if (!index->cache_.Put(0, index->header_page_.data()) || !index->StorePage(1) || !index->Flush())
    return nullptr;
  return index;
}

bool IndexFile::Flush() { return open_ && cache_.Flush(); }

void IndexFile::Close() {
  if (!open_) return;
  cache_.Flush();
  cache_.Clear();
  file_.FileClose();
  open_ = false;
  depth_ = 0;
  current_record_ = 0;
  eof_ = true;
}

std::string IndexFile::MakeKey(std::string_view key_text) {
  if (!layout_.numeric) return ndx::CharacterKey(key_text, layout_.key_length);
  ndx::KeyReal real = ndx::TextToKeyReal(key_text);
  if (real.error_position != 0) sink_.Report(kErrorKeyField, key_text);
  std::array<uint8_t, 8> bytes = ndx::KeyBytesOfReal(real.value);
  return std::string(bytes.begin(), bytes.end());
}

std::string IndexFile::QuietKey(std::string_view key_text) const {
  if (!layout_.numeric) return ndx::CharacterKey(key_text, layout_.key_length);
  std::array<uint8_t, 8> bytes = ndx::KeyBytesOfReal(ndx::TextToKeyReal(key_text).value);
  return std::string(bytes.begin(), bytes.end());
}

// ---------------------------------------------------------------------------
// Page transfer.

bool IndexFile::LoadPage(uint32_t page) {
  if (!open_) return false;
  if (!cache_.Get(page, work_.data())) {
    work_page_ = -1;
    fault_ = true;
    return false;
  }
  work_page_ = page;
  ndx::Node node = WorkNode();
  int keys = node.KeyCount();
  int entries = node.IsLeaf() ? keys : keys + 1;
  if (keys > header_.max_entries ||
      ndx::kEntriesOffset + size_t(entries) * size_t(layout_.entry_size) > ndx::kPageSize) {
    work_page_ = -1;
    ReportCorrupt();
    return false;
  }
  return true;
}

bool IndexFile::StorePage(uint32_t page) {
  work_page_ = page;
  if (cache_.Put(page, work_.data())) return true;
  fault_ = true;
  return false;
}

bool IndexFile::StoreHeader() {
  ndx::EncodeHeader(header_, header_page_.data());
  if (cache_.Put(0, header_page_.data())) return true;
  fault_ = true;
  return false;
}

void IndexFile::ReportCorrupt() {
  sink_.Report(kErrorIndexTransfer, kGetText);
  fault_ = true;
}

void IndexFile::LosePosition() {
  depth_ = 0;
  eof_ = true;
  current_record_ = 0;
  current_key_.clear();
}

void IndexFile::ClearPosition() {
  depth_ = 0;
  current_record_ = 0;
  current_key_.clear();
}

bool IndexFile::LoadCurrentLeaf() {
  if (depth_ < 1) return false;
  if (work_page_ == int64_t(stack_[size_t(depth_)].page)) return true;
  return LoadPage(stack_[size_t(depth_)].page);
}

int32_t IndexFile::TakeCurrent() {
  Level& leaf = stack_[size_t(depth_)];
  ndx::Node node = WorkNode();
  current_key_ = std::string(node.KeyText(leaf.position));
  current_record_ = int32_t(node.Record(leaf.position));
  return current_record_;
}

// ---------------------------------------------------------------------------
// Descending and walking.

bool IndexFile::Descend(const std::string& key, Bound bound) {
  eof_ = false;
  current_record_ = 0;
  current_key_.clear();
  depth_ = 0;
  const uint8_t* k = reinterpret_cast<const uint8_t*>(key.data());
  uint32_t page = header_.root;
  while (true) {
    if (depth_ + 1 >= kPathLevels) {
      ReportCorrupt();
      LosePosition();
      return false;
    }
    if (!LoadPage(page)) {
      LosePosition();
      return false;
    }
    ndx::Node node = WorkNode();
    int keys = node.KeyCount();
    // The first keyed entry not less (greater) than the key, or keys + 1.
    int lo = 1, hi = keys + 1;
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      int c = ndx::CompareKeys(layout_, node.Key(mid), k);
      if (bound == Bound::kLower ? c < 0 : c <= 0) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    ++depth_;
    if (node.IsLeaf()) {
      stack_[size_t(depth_)] = Level{page, lo, keys, false};
      return true;
    }
    // A branch without keys leads through its only child, entry 1.
    stack_[size_t(depth_)] = Level{page, lo, keys + 1, true};
    uint32_t child = node.Child(lo);
    if (!ChildOk(child)) {
      ReportCorrupt();
      LosePosition();
      return false;
    }
    page = child;
  }
}

bool IndexFile::DescendEdge(uint32_t page, bool toward_first) {
  while (true) {
    if (depth_ + 1 >= kPathLevels) {
      ReportCorrupt();
      return false;
    }
    if (!LoadPage(page)) return false;
    ndx::Node node = WorkNode();
    int keys = node.KeyCount();
    ++depth_;
    if (node.IsLeaf()) {
      stack_[size_t(depth_)] = Level{page, toward_first ? 1 : keys, keys, false};
      return true;
    }
    int position = toward_first ? 1 : keys + 1;
    stack_[size_t(depth_)] = Level{page, position, keys + 1, true};
    uint32_t child = node.Child(position);
    if (!ChildOk(child)) {
      ReportCorrupt();
      return false;
    }
    page = child;
  }
}

bool IndexFile::Step(bool forward, bool* fault) {
  *fault = false;
  // A level is used up when its position stands on its last entry (forward)
  // or its first one (backward).
  auto used_up = [forward](const Level& level) {
    return forward ? level.position >= level.count : level.position <= 1;
  };
  Level& leaf = stack_[size_t(depth_)];
  if (!used_up(leaf)) {
    leaf.position += forward ? 1 : -1;
    if (LoadCurrentLeaf()) return true;
    *fault = true;
    return false;
  }
  const std::array<Level, kPathLevels> saved_path = stack_;
  const int saved_depth = depth_;
  while (true) {
    int d = depth_;
    while (d > 0 && used_up(stack_[size_t(d)])) --d;
    if (d == 0) {
      stack_ = saved_path;
      depth_ = saved_depth;
      return false;
    }
    Level& level = stack_[size_t(d)];
    level.position += forward ? 1 : -1;
    depth_ = d;
    if (!LoadPage(level.page)) break;
    uint32_t child = WorkNode().Child(level.position);
    if (!ChildOk(child)) {
      ReportCorrupt();
      break;
    }
    if (!DescendEdge(child, forward)) break;
    if (!LeafEmpty()) return true;
    // An empty leaf below the root holds nothing: go on past it.
  }
  *fault = true;
  return false;
}

bool IndexFile::StepForward(bool* fault) { return Step(true, fault); }

bool IndexFile::StepBackward(bool* fault) { return Step(false, fault); }

int32_t IndexFile::Skip(int32_t code) {
  fault_ = false;
  if (!open_) {
    eof_ = true;
    return 0;
  }
  if ((code == kSkipNext || code == kSkipPrevious) && depth_ == 0) code = kSkipFirst;
  eof_ = false;
  bool fault = false;
  switch (code) {
    case kSkipFirst:
    case kSkipLast: {
      bool toward_first = code == kSkipFirst;
      depth_ = 0;
      if (!DescendEdge(header_.root, toward_first)) {
        LosePosition();
        return 0;
      }
      if (LeafEmpty()) {
        bool moved = depth_ > 1 && (toward_first ? StepForward(&fault) : StepBackward(&fault));
        if (fault) {
          LosePosition();
          return 0;
        }
        if (!moved) {
          eof_ = true;
          current_record_ = 0;
          current_key_.clear();
          return 0;
        }
      }
      break;
    }
    case kSkipNext:
    case kSkipPrevious: {
      if (!LoadCurrentLeaf()) {
        LosePosition();
        return 0;
      }
      if (LeafEmpty()) {
        eof_ = true;
        current_record_ = 0;
        current_key_.clear();
        return 0;
      }
      bool moved = code == kSkipNext ? StepForward(&fault) : StepBackward(&fault);
      if (fault) {
        LosePosition();
        return 0;
      }
      // Past the last entry: EOF, and the position stays on it. Before the
      // first: nothing moves.
      if (!moved && code == kSkipNext) eof_ = true;
      break;
    }
    default:
      return 0;
  }
  if (!LoadCurrentLeaf()) {
    LosePosition();
    return 0;
  }
  Level& leaf = stack_[size_t(depth_)];
  leaf.position = std::clamp(leaf.position, 1, leaf.count);
  return TakeCurrent();
}

int32_t IndexFile::Find(std::string_view key_text) {
  fault_ = false;
  if (!open_) return 0;
  std::string key = MakeKey(key_text);
  if (!Descend(key, Bound::kLower)) return 0;
  Level& leaf = stack_[size_t(depth_)];
  if (leaf.count == 0 || leaf.position > leaf.count) return 0;
  ndx::Node node = WorkNode();
  current_key_ = std::string(node.KeyText(leaf.position));
  if (current_key_ == key) current_record_ = int32_t(node.Record(leaf.position));
  return current_record_;
}

int32_t IndexFile::Seek(std::string_view key_text, bool* exact) {
  *exact = false;
  fault_ = false;
  if (!open_) return 0;
  std::string key = MakeKey(key_text);
  if (!Descend(key, Bound::kLower)) return 0;
  Level& leaf = stack_[size_t(depth_)];
  if (leaf.count == 0 || leaf.position > leaf.count) {
    // Past the last key: the index keeps no position.
    LosePosition();
    return 0;
  }
  ndx::Node node = WorkNode();
  current_key_ = std::string(node.KeyText(leaf.position));
  current_record_ = int32_t(node.Record(leaf.position));
  *exact = current_key_ == key;
  return current_record_;
}

bool IndexFile::FindRecordByWalk(int32_t record) {
  if (record == current_record_ && record != 0 && depth_ > 0) return true;
  int32_t found = Skip(kSkipFirst);
  while (!eof_ && found != record) found = Skip(kSkipNext);
  return !eof_;
}

namespace {
// Entries with the record's key walked one by one before a long run of equal
// keys is searched by record number instead.
constexpr int kShortRun = 128;
}  // namespace

bool IndexFile::FindRecordByKey(int32_t record, const std::string& key) {
  if (record == current_record_ && record != 0 && depth_ > 0) return true;
  for (bool ordered_tried = false;;) {
    if (!Descend(key, Bound::kLower)) return false;
    Level& leaf = stack_[size_t(depth_)];
    if (leaf.count == 0 || leaf.position > leaf.count) break;
    int steps = 0;
    bool run_ended = false;
    while (!run_ended) {
      TakeCurrent();
      if (current_key_ != key) break;
      if (current_record_ == record) return true;
      if (++steps == kShortRun && !ordered_tried) break;
      bool fault = false;
      if (!StepForward(&fault)) {
        if (fault) {
          LosePosition();
          return false;
        }
        run_ended = true;
      }
    }
    if (steps < kShortRun || ordered_tried || run_ended || current_key_ != key) break;
    // A long run of equal keys: they usually stand in record order (a
    // rebuilt index, appends), so search it by record number; when that
    // misses, walk the whole run after all.
    ordered_tried = true;
    if (FindInOrderedRun(record, key)) return true;
    if (fault_) return false;
  }
  // The entry is not where its key says: the index is out of step with the
  // table. A walk from the first entry still finds it.
  return FindRecordByWalk(record);
}

bool IndexFile::PeekFirst(uint32_t page, std::string* key, uint32_t* record) {
  std::array<uint8_t, ndx::kWorkPageSize> bytes{};
  for (int level = 0; level < kPathLevels; ++level) {
    if (!ChildOk(page) || !cache_.Get(page, bytes.data())) {
      if (!ChildOk(page)) ReportCorrupt();
      fault_ = true;
      return false;
    }
    ndx::Node node(bytes.data(), bytes.size(), layout_);
    if (node.KeyCount() > header_.max_entries) {
      ReportCorrupt();
      return false;
    }
    if (node.IsLeaf()) {
      if (node.KeyCount() == 0) return false;
      *key = std::string(node.KeyText(1));
      *record = node.Record(1);
      return true;
    }
    page = node.Child(1);
  }
  ReportCorrupt();
  return false;
}

bool IndexFile::FindInOrderedRun(int32_t record, const std::string& key) {
  // Descends as Descend does, but among the children that may hold the key
  // takes the last one whose first entry is not after (key, record).
  const uint8_t* k = reinterpret_cast<const uint8_t*>(key.data());
  depth_ = 0;
  uint32_t page = header_.root;
  while (true) {
    if (depth_ + 1 >= kPathLevels) {
      ReportCorrupt();
      break;
    }
    if (!LoadPage(page)) break;
    ndx::Node node = WorkNode();
    const int keys = node.KeyCount();
    int lo = 1, hi = keys + 1;  // the first keyed entry not less than the key
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      if (ndx::CompareKeys(layout_, node.Key(mid), k) < 0) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    const int first = lo;
    if (node.IsLeaf()) {
      ++depth_;
      stack_[size_t(depth_)] = Level{page, first, keys, false};
      for (int i = first; i <= keys && std::string_view(node.KeyText(i)) == key; ++i) {
        if (int32_t(node.Record(i)) == record) {
          stack_[size_t(depth_)].position = i;
          TakeCurrent();
          return true;
        }
      }
      break;
    }
    int last = first;  // the last child that may hold the key: the first keyed entry greater
    while (last <= keys && ndx::CompareKeys(layout_, node.Key(last), k) == 0) ++last;
    // The last child in first..last whose first entry is not after (key, record).
    std::array<uint8_t, ndx::kWorkPageSize> branch = work_;
    ndx::Node held(branch.data(), branch.size(), layout_);
    int best = first;
    int l = first + 1, h = last;
    while (l <= h) {
      int mid = (l + h) / 2;
      std::string first_key;
      uint32_t first_record = 0;
      if (!PeekFirst(held.Child(mid), &first_key, &first_record)) {
        if (fault_) {
          LosePosition();
          return false;
        }
        h = mid - 1;
        continue;
      }
      int c = ndx::CompareKeys(layout_, reinterpret_cast<const uint8_t*>(first_key.data()), k);
      if (c < 0 || (c == 0 && int32_t(first_record) <= record)) {
        best = mid;
        l = mid + 1;
      } else {
        h = mid - 1;
      }
    }
    work_ = branch;
    work_page_ = page;
    ++depth_;
    stack_[size_t(depth_)] = Level{page, best, keys + 1, true};
    uint32_t child = held.Child(best);
    if (!ChildOk(child)) {
      ReportCorrupt();
      break;
    }
    page = child;
  }
  if (fault_) LosePosition();
  return false;
}

bool IndexFile::FindRecord(int32_t record, std::string_view key_text) {
  fault_ = false;
  if (!open_) return false;
  return FindRecordByKey(record, QuietKey(key_text));
}

bool IndexFile::FindRecord(int32_t record) {
  fault_ = false;
  if (!open_) return false;
  return FindRecordByWalk(record);
}

// ---------------------------------------------------------------------------
// Changing the tree.

bool IndexFile::InsertEntry(int level, uint32_t child, uint32_t record, const std::string& key) {
  Level& lv = stack_[size_t(level)];
  if (!LoadPage(lv.page)) return false;
  ndx::Node node = WorkNode();
  int position = std::clamp(lv.position, 1, lv.count + 1);
  node.OpenGap(position, lv.count);
  node.SetEntry(position, child, record, reinterpret_cast<const uint8_t*>(key.data()));
  lv.position = position;
  ++lv.count;
  node.SetKeyCount(node.KeyCount() + 1);
  if (lv.count <= header_.max_entries) return StorePage(lv.page);
  return Split(level);
}

bool IndexFile::Split(int level) {
  // At this point the working page holds the page of `level` with count >
  // maximum entries.
  Level& lv = stack_[size_t(level)];
  const uint32_t lower_page = header_.next_free;
  ++header_.next_free;
  ndx::Node node = WorkNode();
  const int count = lv.count;
  const int half = count / 2;
  const int branch_entry = lv.branch ? 1 : 0;
  const std::string separator(node.KeyText(half));
  // The new page keeps the lower half, entries 1 to half.
  node.SetKeyCount(half - branch_entry);
  if (!StorePage(lower_page)) return false;
  // The old page keeps the upper half.
  node.MoveToFront(half + 1, count);
  lv.count = count - half;
  node.SetKeyCount(lv.count - branch_entry);
  if (!StorePage(lv.page)) return false;
  if (!StoreHeader()) return false;
  int parent = level - 1;
  if (parent == 0 && !NewRoot(lv.page)) return false;
  depth_ = parent;
  // In front of the entry that leads to the old page.
  return InsertEntry(parent, lower_page, 0, separator);
}

bool IndexFile::NewRoot(uint32_t old_root) {
  const uint32_t root = header_.next_free;
  ++header_.next_free;
  header_.root = root;
  if (!StoreHeader()) return false;
  work_.fill(0);
  ndx::Node node = WorkNode();
  PutChildOnly(node, old_root);
  stack_[0] = Level{root, 1, 1, true};
  return StorePage(root);
}

void IndexFile::PutChildOnly(ndx::Node& node, uint32_t child) {
  PutLE32(node.Entry(1) + ndx::kChildOffset, child);
  PutLE32(node.Entry(1) + ndx::kRecordOffset, 0);
  node.SetKeyCount(0);
}

bool IndexFile::Insert(const std::string& key, int32_t record) {
  // After every equal key: the first entry whose key is greater.
  if (!Descend(key, Bound::kUpper)) return false;
  // A tree as deep as the path stack allows may not grow another level: when
  // every page on the path is full, the split would reach a new root.
  if (depth_ >= kPathLevels - 1) {
    bool all_full = true;
    for (int d = 1; d <= depth_ && all_full; ++d)
      all_full = stack_[size_t(d)].count >= header_.max_entries;
    if (all_full) {
      sink_.Report(kErrorIndexTransfer, "Ndx_Put");
      fault_ = true;
      return false;
    }
  }
  inserted_depth_ = depth_;
  return InsertEntry(depth_, 0, uint32_t(record), key);
}

bool IndexFile::DeleteEntry(int level) {
  Level& lv = stack_[size_t(level)];
  if (!LoadPage(lv.page)) return false;
  ndx::Node node = WorkNode();
  const int position = lv.position;
  if (position < 1 || position > lv.count) {
    ReportCorrupt();
    return false;
  }
  node.CloseGap(position, lv.count);
  --lv.count;
  node.SetKeyCount(std::max(node.KeyCount() - 1, 0));
  if (lv.count == 0) {
    if (level == 1) {
      // The root stays, as an empty leaf.
      std::memset(node.Entry(1), 0, size_t(layout_.entry_size));
      node.SetKeyCount(0);
      depth_ = 1;
      return StorePage(lv.page);
    }
    if (!StorePage(lv.page)) return false;
    depth_ = level - 1;
    // The entry that led to the emptied page goes too.
    return DeleteEntry(level - 1);
  }
  if (!StorePage(lv.page)) return false;
  if (position > lv.count) {
    // The last entry went: the entries above that carry this page's
    // greatest key get the new one.
    current_key_ = std::string(node.KeyText(lv.count));
    depth_ = level - 1;
    if (depth_ > 0 && !UpdateParentKey()) return false;
  }
  if (lv.branch && lv.count == 1) return MendKeylessBranch(level);
  return true;
}

bool IndexFile::MendKeylessBranch(int level) {
  // At this point the branch of `level` holds one child and no keys, and
  // the keys above it are exact (UpdateParentKey ran).
  if (level == 1) return CollapseRoot();
  Level& parent = stack_[size_t(level - 1)];
  const Level& lone = stack_[size_t(level)];
  if (parent.count < 2) return true;  // no sibling to join (a page another program left so)
  const bool left = parent.position > 1;
  const int lone_at = parent.position;
  const int sibling_at = left ? lone_at - 1 : lone_at + 1;
  // The parent's entries: the sibling, and the keys that bound both pages.
  if (!LoadPage(parent.page)) return false;
  std::array<uint8_t, ndx::kWorkPageSize> parent_bytes = work_;
  ndx::Node parent_node(parent_bytes.data(), parent_bytes.size(), layout_);
  const uint32_t sibling = parent_node.Child(sibling_at);
  const std::string lone_key(parent_node.KeyText(lone_at));        // greatest under the lone child
  const std::string sibling_key(parent_node.KeyText(sibling_at));  // greatest under the sibling
  if (!ChildOk(sibling)) {
    ReportCorrupt();
    return false;
  }
  if (!LoadPage(lone.page)) return false;
  const uint32_t lone_child = WorkNode().Child(1);
  if (!LoadPage(sibling)) return false;
  ndx::Node sib = WorkNode();
  const int sibling_count = sib.EntryCount();
  if (sib.IsLeaf() || sibling_count < 1) return true;  // not a branch beside it: leave it
  const auto* lone_key_bytes = reinterpret_cast<const uint8_t*>(lone_key.data());
  if (sibling_count < header_.max_entries) {
    // Join: the lone child moves into the sibling, the lone page leaves the tree.
    if (left) {
      sib.SetKey(sibling_count, reinterpret_cast<const uint8_t*>(sibling_key.data()));
      sib.SetEntry(sibling_count + 1, lone_child, 0, lone_key_bytes);
    } else {
      sib.OpenGap(1, sibling_count);
      sib.SetEntry(1, lone_child, 0, lone_key_bytes);
    }
    sib.SetKeyCount(sib.KeyCount() + 1);
    if (!StorePage(sibling)) return false;
    work_ = parent_bytes;
    ndx::Node p = WorkNode();
    if (left) p.SetKey(sibling_at, lone_key_bytes);  // the sibling now ends where the lone page did
    p.CloseGap(lone_at, parent.count);
    --parent.count;
    p.SetKeyCount(std::max(p.KeyCount() - 1, 0));
    if (left) parent.position = sibling_at;
    if (!StorePage(parent.page)) return false;
    if (parent.count == 1) return MendKeylessBranch(level - 1);
    return true;
  }
  // Borrow: the sibling is full, so one of its children moves to the lone page.
  std::array<uint8_t, ndx::kWorkPageSize> sibling_bytes = work_;
  ndx::Node from(sibling_bytes.data(), sibling_bytes.size(), layout_);
  std::array<uint8_t, ndx::kWorkPageSize> lone_bytes{};
  ndx::Node mended(lone_bytes.data(), lone_bytes.size(), layout_);
  std::string new_bound;  // the key the parent then holds for the page that changed its end
  if (left) {
    // The sibling's last child goes in front of the lone child.
    mended.SetEntry(1, from.Child(sibling_count), 0,
                    reinterpret_cast<const uint8_t*>(sibling_key.data()));
    mended.SetEntry(2, lone_child, 0, lone_key_bytes);
    new_bound = std::string(from.KeyText(sibling_count - 1));
    from.SetKeyCount(from.KeyCount() - 1);
  } else {
    // The sibling's first child goes after the lone child.
    mended.SetEntry(1, lone_child, 0, lone_key_bytes);
    mended.SetEntry(2, from.Child(1), 0, from.Key(1));
    new_bound = std::string(from.KeyText(1));
    from.CloseGap(1, sibling_count);
    from.SetKeyCount(from.KeyCount() - 1);
  }
  mended.SetKeyCount(1);
  work_ = sibling_bytes;
  if (!StorePage(sibling)) return false;
  work_ = lone_bytes;
  if (!StorePage(lone.page)) return false;
  work_ = parent_bytes;
  WorkNode().SetKey(left ? sibling_at : lone_at,
                    reinterpret_cast<const uint8_t*>(new_bound.data()));
  return StorePage(parent.page);
}

bool IndexFile::CollapseRoot() {
  // A root branch left with one child and no keys hands the root to that
  // child (and so on down while the new root is such a branch too): the
  // tree loses a level and keeps every rule, and readers that take a page
  // without keys for an empty one still find every entry. The old root page
  // stays in the file, unreferenced.
  uint32_t root = header_.root;
  for (int level = 1; level < kPathLevels; ++level) {
    if (!LoadPage(root)) return false;
    ndx::Node node = WorkNode();
    if (node.IsLeaf() || node.KeyCount() != 0) break;
    uint32_t child = node.Child(1);
    if (!ChildOk(child)) {
      ReportCorrupt();
      return false;
    }
    root = child;
  }
  header_.root = root;
  depth_ = 0;
  return StoreHeader();
}

bool IndexFile::UpdateParentKey() {
  int d = depth_;
  while (d > 0 && stack_[size_t(d)].position >= stack_[size_t(d)].count) --d;
  if (d == 0) return true;  // the rightmost path carries no keys
  Level& lv = stack_[size_t(d)];
  if (!LoadPage(lv.page)) return false;
  ndx::Node node = WorkNode();
  node.SetKey(lv.position, reinterpret_cast<const uint8_t*>(current_key_.data()));
  return StorePage(lv.page);
}

void IndexFile::Update(std::string_view key_text, int32_t record, int32_t caller,
                       std::optional<std::string_view> old_key_text) {
  fault_ = false;
  if (!open_) return;
  if (read_only_) {
    sink_.Report(platform::kIoAccessDenied, ReportedName(path_));
    return;
  }
  const std::string key = MakeKey(key_text);
  if (record == caller) {
    bool found = false;
    if (old_key_text) {
      found = FindRecordByKey(record, QuietKey(*old_key_text));
    } else {
      found = FindRecordByWalk(record);
    }
    if (fault_) {
      LosePosition();
      return;
    }
    if (found) {
      if (current_key_ == key) {
        Flush();
        return;
      }
      if (!DeleteEntry(depth_)) {
        LosePosition();
        Flush();
        return;
      }
    }
  }
  if (!Insert(key, record)) {
    LosePosition();
    Flush();
    return;
  }
  if (caller < 0) {
    ClearPosition();  // an insert of a bulk build keeps no position
    return;
  }
  // Stand on the new entry. When no page split, the path still leads to
  // it; otherwise it is the last of its equal keys, just before the first
  // greater key.
  bool positioned = false;
  if (depth_ == inserted_depth_ && LoadCurrentLeaf()) positioned = TakeCurrent() == record;
  if (!positioned && Descend(key, Bound::kUpper)) {
    bool fault = false;
    if (StepBackward(&fault) && LoadCurrentLeaf()) positioned = TakeCurrent() == record;
  }
  if (!positioned && !fault_) {
    Find(key_text);
    while (!eof_ && current_record_ != record) Skip(kSkipNext);
  }
  Flush();
}

bool IndexFile::Remove(int32_t record, std::string_view key_text) {
  fault_ = false;
  if (!open_) return false;
  if (read_only_) {
    sink_.Report(platform::kIoAccessDenied, ReportedName(path_));
    return false;
  }
  bool removed = FindRecordByKey(record, QuietKey(key_text)) && !fault_ && DeleteEntry(depth_);
  ClearPosition();
  Flush();
  return removed;
}

// ---------------------------------------------------------------------------
// Checks.

std::string IndexFile::CheckSubtree(uint32_t page, int level, int* leaf_level,
                                    const std::string* low, std::string* greatest,
                                    uint64_t* entries) {
  std::string where = "page " + std::to_string(page) + ": ";
  if (level >= kPathLevels) return where + "(4) deeper than the path stack";
  if (!ChildOk(page)) return where + "(1) outside the file";
  std::array<uint8_t, ndx::kWorkPageSize> bytes{};
  if (!cache_.Peek(page, bytes.data())) return where + "unreadable";
  ndx::Node node(bytes.data(), bytes.size(), layout_);
  int keys = node.KeyCount();
  bool leaf = node.IsLeaf();
  int count = leaf ? keys : keys + 1;
  if (count > header_.max_entries) return where + "(1) " + std::to_string(count) + " entries";
  std::string previous = low ? *low : std::string();
  bool have_previous = low != nullptr;
  auto in_order = [&](const std::string& key) {
    return !have_previous ||
           ndx::CompareKeys(layout_, reinterpret_cast<const uint8_t*>(previous.data()),
                            reinterpret_cast<const uint8_t*>(key.data())) <= 0;
  };
  if (leaf) {
    if (*leaf_level == 0) *leaf_level = level;
    if (*leaf_level != level) return where + "(4) leaf at another depth";
    if (keys == 0 && level != 1) return where + "(5) empty leaf below the root";
    for (int i = 1; i <= keys; ++i) {
      std::string key(node.KeyText(i));
      if (!in_order(key)) return where + "(2) key " + std::to_string(i) + " out of order";
      if (node.Record(i) == 0) return where + "record 0 in a leaf";
      previous = key;
      have_previous = true;
    }
    *entries += uint64_t(keys);
    if (keys > 0) *greatest = previous;
    return "";
  }
  for (int i = 1; i <= count; ++i) {
    std::string sub_greatest;
    std::string problem = CheckSubtree(node.Child(i), level + 1, leaf_level,
                                       have_previous ? &previous : nullptr, &sub_greatest, entries);
    if (!problem.empty()) return problem;
    if (i <= keys && std::string(node.KeyText(i)) != sub_greatest)
      return where + "(3) key " + std::to_string(i) + " is not the greatest under its child";
    previous = sub_greatest;
    have_previous = true;
  }
  *greatest = previous;
  return "";
}

platform::Status IndexFile::CheckInvariants() {
  platform::Status cache = cache_.CheckInvariants();
  if (!cache.ok()) return platform::Status::Corruption("cache " + cache.message());
  if (!open_) return platform::Status::Ok();
  int leaf_level = 0;
  std::string greatest;
  uint64_t entries = 0;
  std::string problem = CheckSubtree(header_.root, 1, &leaf_level, nullptr, &greatest, &entries);
  if (!problem.empty()) return platform::Status::Corruption(problem);
  return platform::Status::Ok();
}

}  // namespace table
