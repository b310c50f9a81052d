// One open dBase III index (.NDX): a B-tree of 512-byte pages whose entries
// pair a key with a record number of the table (format: ndx_format.h).
//
// An IndexFile owns its file, a cache of 32 pages with a store of branch
// pages behind it (ndx_page_cache.h), a working page and the path from the
// root to the current entry, so that a step to the next or previous entry
// touches only the pages on the path.
// The table walks its master index with Skip (first, last, next, previous),
// positions it on a record with FindRecord, and keeps every open index in
// step after a record write with Update.
//
// Failures are reported to the ErrorSink, never raised: error 2 with the
// path when the file is missing; error 100 with the path when its header is
// not a sound index header (Open then returns nullptr); error 100 with
// "Ndx_Get", "Ndx_Get/Put", "Ndx_Put" or "Ndx_Put/New" for page transfers
// and for pages that contradict the format (a child page outside the file,
// a key count above the maximum, a tree deeper than the path stack); error
// 501 with the key text for a numeric key text that is not a number. After
// a page fault the operation stops without writing anything and the index
// has no current position (EOF set); the file is never changed by reading.
#ifndef TABLE_INDEX_FILE_H_
#define TABLE_INDEX_FILE_H_

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file.h"
#include "platform/status.h"
#include "table/block_file.h"
#include "table/error_sink.h"
#include "table/ndx_format.h"
#include "table/ndx_page_cache.h"

namespace table {

// The movement codes of Skip (and of TableFile::GetRecord).
constexpr int32_t kSkipNext = -1;
constexpr int32_t kSkipPrevious = -2;
constexpr int32_t kSkipFirst = -3;
constexpr int32_t kSkipLast = -4;

// The levels of the path stack: level 1 is the root, level 0 is used only
// while a new root is made, so a tree may be 25 levels deep.
constexpr int kPathLevels = 26;

// The path of an index file: `name` when it ends in ".NDX" (any case), else
// `name` + ".NDX"; an existing file whose name differs only in case is
// found (platform::FindNoCase). Never shortened.
std::string IndexPathOf(platform::FileSystem& files, std::string_view name);

class IndexFile {
 public:
  // Opens the existing index `name` (with or without ".NDX", any case) for
  // reading and writing, or for reading only when writing is refused
  // (read_only()). Returns nullptr after reporting error 2 (no such
  // file, text: the path) or error 100 (a header that is not a sound index
  // header, text: the path). `files` and `sink` must outlive the object.
  static std::unique_ptr<IndexFile> Open(platform::FileSystem& files, std::string_view name,
                                         ErrorSink& sink);

  // Creates the index `name` (".NDX" added when missing) empty: the header
  // and the empty root leaf page 1, written at once, and opens it.
  // `key_type` is the field type character of the key: 'N' and 'D' make a
  // numeric key of length 8, anything else a character key of
  // `key_length`. REQUIRES: 1 <= key_length <= ndx::kMaxKeyLength for a
  // character key. nullptr after a reported failure to create the file.
  static std::unique_ptr<IndexFile> Create(platform::FileSystem& files, std::string_view name,
                                           std::string_view expression, int key_length,
                                           char key_type, ErrorSink& sink);

  // Flushes and closes.
  ~IndexFile();
  IndexFile(const IndexFile&) = delete;
  IndexFile& operator=(const IndexFile&) = delete;

  // Writes every dirty cached page. False when a write failed (reported).
  bool Flush();
  // Flushes and closes the file; later operations find nothing.
  void Close();

  // Moves by a code: kSkipNext, kSkipPrevious, kSkipFirst, kSkipLast; next
  // and previous before any position act as first. Returns the record
  // number of the entry reached, 0 when the index is empty. Next on the
  // last entry sets EOF and stays there (returning its record number);
  // previous on the first entry moves nothing and leaves EOF clear. Any
  // other code returns 0.
  int32_t Skip(int32_t code);
  int32_t First() { return Skip(kSkipFirst); }
  int32_t Last() { return Skip(kSkipLast); }
  int32_t Next() { return Skip(kSkipNext); }
  int32_t Previous() { return Skip(kSkipPrevious); }

  // Positions on the first entry whose key is not less than the key of
  // `key_text`; returns its record number when its key is equal, else 0.
  int32_t Find(std::string_view key_text);
  // Positions on the first entry whose key is not less than the key of
  // `key_text`, as Find does, and returns its record number whether its
  // key is equal (*exact true) or greater; 0 when every key is less. One
  // descent: at most one page read per level.
  int32_t Seek(std::string_view key_text, bool* exact);

  // Positions on the entry of record `record` by descending with its key
  // text (the key the record has now) and stepping over equal keys (a long
  // run of equal keys in record order is searched by record number); when
  // that finds no entry for it (an index out of step with its table),
  // walks from the first entry. The position is the one a walk from the
  // first entry would reach. True when positioned on it; already being on
  // it answers true at once. Reports nothing for a bad numeric text.
  bool FindRecord(int32_t record, std::string_view key_text);
  // The same by a walk from the first entry only.
  bool FindRecord(int32_t record);

  // Keeps the index in step after a record write. `record` is the record
  // number written, `caller` the number the caller of PutRecord passed:
  // record == caller is a rewrite, anything else an append; a negative
  // caller (Reindex) is an insert without repositioning. For a rewrite,
  // `old_key_text` is the key text of the record as it was before the
  // write (nullopt: found by a walk from the first entry); when the record's
  // entry still has the new key nothing changes, otherwise the old entry is
  // deleted. The new entry goes after every entry with an equal key. With
  // caller >= 0 the index then stands on the written record's entry and is
  // flushed.
  void Update(std::string_view key_text, int32_t record, int32_t caller,
              std::optional<std::string_view> old_key_text = std::nullopt);

  // Removes the entry of record `record`, found as FindRecord(record,
  // key_text) finds it, and flushes. False when there is none. The index has
  // no position afterwards. (Record writes never remove entries; this is for
  // tools and tests that shrink an index.)
  bool Remove(int32_t record, std::string_view key_text);

  // The stored form of a key text: character keys blank-padded or cut to
  // the key length, numeric keys the 8 bytes of the number (error 501 with
  // the text when it is not a number; the key is made anyway).
  std::string MakeKey(std::string_view key_text);

  bool eof() const { return eof_; }
  // The record of the current entry; 0 = none.
  int32_t current_record() const { return current_record_; }
  // The stored key of the current entry.
  const std::string& current_key() const { return current_key_; }

  const std::string& path() const { return path_; }
  // The key expression of the header, blanks removed at both ends.
  const std::string& expression() const { return header_.expression; }
  int key_length() const { return header_.key_length; }
  // A numeric key (numbers and dates) rather than a character key.
  bool numeric() const { return header_.numeric(); }
  const ndx::Header& header() const { return header_; }
  // Opened for reading only (the file may not be written); Update and
  // Remove then report error 5 with the path and change nothing.
  bool read_only() const { return read_only_; }

  // Checks the cache's invariants and the whole tree: every page within
  // the file, key counts within the maximum, keys in order within and
  // across pages, every keyed branch entry holding the greatest key under
  // its child, all leaves at one depth. Ok when everything holds, else a
  // kCorruption failure naming the first fault found. Debug aid for tests;
  // reads without moving the cache.
  platform::Status CheckInvariants();

 private:
  struct Level {
    uint32_t page = 0;
    int32_t position = 0;  // 1-based entry the path goes through
    int32_t count = 0;     // entries on the page, a branch's child-only entry included
    bool branch = false;
  };
  enum class Bound { kLower, kUpper };

  IndexFile(platform::FileSystem& files, std::string path, ErrorSink& sink);
  bool OpenExisting();

  ndx::Node WorkNode() { return ndx::Node(work_.data(), work_.size(), layout_); }
  // Ndx_Get into the working page, checking the key count. False after a
  // reported fault.
  bool LoadPage(uint32_t page);
  bool StorePage(uint32_t page);  // Ndx_Put of the working page
  bool StoreHeader();
  bool ChildOk(uint32_t child) const { return child >= 1 && child < header_.next_free; }
  void ReportCorrupt();
  void LosePosition();

  // Descends from the root to the leaf where `key` belongs: at each page the
  // first keyed entry whose key is not less (kLower) or greater (kUpper)
  // than `key`, or the entry after the keys. Sets the path; false after a
  // reported fault.
  bool Descend(const std::string& key, Bound bound);
  // Descends from `page` below the current depth toward the first or last
  // entry. False after a reported fault.
  bool DescendEdge(uint32_t page, bool toward_first);
  // One entry on within the leaves; false at the end (path unchanged) or
  // after a fault (*fault set).
  bool Step(bool forward, bool* fault);
  bool StepForward(bool* fault);
  bool StepBackward(bool* fault);
  // Loads the leaf of the current depth when the working page holds another.
  bool LoadCurrentLeaf();
  // Sets current key and record from the entry at the current path.
  int32_t TakeCurrent();
  bool LeafEmpty() const { return stack_[depth_].count == 0; }

  bool Insert(const std::string& key, int32_t record);
  bool InsertEntry(int level, uint32_t child, uint32_t record, const std::string& key);
  bool Split(int level);
  bool NewRoot(uint32_t old_root);
  static void PutChildOnly(ndx::Node& node, uint32_t child);
  bool DeleteEntry(int level);
  bool UpdateParentKey();
  bool CollapseRoot();
  // Joins a branch left with one child and no keys to a sibling, or lends
  // it a sibling's child, so that no branch stays without keys.
  bool MendKeylessBranch(int level);
  bool FindRecordByKey(int32_t record, const std::string& key);
  bool FindRecordByWalk(int32_t record);
  // In a long run of equal keys that stand in record order: the entry of
  // `record`, found by descending. False when it is not where that order
  // puts it.
  bool FindInOrderedRun(int32_t record, const std::string& key);
  // The first entry under `page` (down its first children).
  bool PeekFirst(uint32_t page, std::string* key, uint32_t* record);
  std::string QuietKey(std::string_view key_text) const;
  void ClearPosition();

  std::string CheckSubtree(uint32_t page, int level, int* leaf_level, const std::string* low,
                           std::string* greatest, uint64_t* entries);

  ErrorSink& sink_;
  std::string path_;
  BlockFile file_;
  NdxPageCache cache_;
  std::array<uint8_t, ndx::kPageSize> header_page_{};  // page 0 as read, fields patched in
  ndx::Header header_;
  ndx::Layout layout_;
  std::array<Level, kPathLevels> stack_{};  // the path stack
  int depth_ = 0;                           // level of the current page; 0 = no position
  std::array<uint8_t, ndx::kWorkPageSize> work_{};
  int64_t work_page_ = -1;  // the page the working page holds, -1 when unknown
  std::string current_key_;
  int32_t current_record_ = 0;
  bool eof_ = false;
  bool open_ = false;
  bool read_only_ = false;   // the file may not be written: Update and Remove refuse
  int inserted_depth_ = -1;  // the leaf level of the last insert (a split leaves depth_ above it)
  bool fault_ = false;       // a page fault was reported during the current operation
};

}  // namespace table

#endif  // TABLE_INDEX_FILE_H_
