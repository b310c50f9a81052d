#include "table/reindex.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "table/block_file.h"
#include "table/dates.h"
#include "table/formula.h"
#include "table/index_file.h"
#include "table/ndx_format.h"

namespace table {

namespace {

// Pages written in one transfer.
constexpr size_t kPagesPerWrite = 64;

struct SortItem {
  uint64_t prefix;  // the first 8 key bytes as a big-endian number (numeric keys: ordered bytes)
  uint32_t index;   // record number - 1
};

uint64_t BigEndian64(const uint8_t* bytes, size_t n) {
  uint64_t v = 0;
  for (size_t i = 0; i < 8; ++i) v = v << 8 | (i < n ? bytes[i] : 0);
  return v;
}

// The entries of one page: `count` items or children starting at `first`.
struct PageSpan {
  size_t first;
  size_t count;
};

// `n` things spread evenly over as few pages of at most `capacity` as will
// hold them (at least one page).
std::vector<PageSpan> Spread(size_t n, size_t capacity) {
  size_t pages = std::max<size_t>(1, (n + capacity - 1) / capacity);
  std::vector<PageSpan> spans;
  spans.reserve(pages);
  size_t base = n / pages, extra = n % pages, at = 0;
  for (size_t p = 0; p < pages; ++p) {
    size_t count = base + (p < extra ? 1 : 0);
    spans.push_back({at, count});
    at += count;
  }
  return spans;
}

// Writes pages one after the other from page 0, through a buffer.
class PageWriter {
 public:
  explicit PageWriter(BlockFile& file) : file_(file), buffer_(kPagesPerWrite * ndx::kPageSize) {}
  uint8_t* NextPage() {
    if (used_ == kPagesPerWrite && !Drain()) return nullptr;
    uint8_t* page = buffer_.data() + used_ * ndx::kPageSize;
    std::memset(page, 0, ndx::kPageSize);
    ++used_;
    return page;
  }
  bool Drain() {
    if (used_ == 0) return ok_;
    size_t done = 0;
    ok_ = ok_ && file_.WriteUnits(-1, buffer_.data(), used_ * ndx::kPageSize, &done);
    used_ = 0;
    return ok_;
  }

 private:
  BlockFile& file_;
  std::vector<uint8_t> buffer_;
  size_t used_ = 0;
  bool ok_ = true;
};

}  // namespace

bool ReindexFile(platform::FileSystem& files, ErrorSink& sink, RecordFields& fields,
                 const std::string& path_in, std::string_view expression,
                 void (*progress)(void* context, int32_t record), void* context) {
  const KeyShape shape = KeyInfo(fields, expression);
  // The header keeps the expression up to its NUL in 100 bytes; a longer
  // one would come back cut, as another key (or none) for every later write.
  if (shape.length == 0 || (!shape.numeric() && shape.length > ndx::kMaxKeyLength) ||
      expression.size() > ndx::kExpressionSize - 1) {
    sink.Report(kErrorFormula, expression);
    return false;
  }
  const std::string path = IndexPathOf(files, path_in);
  ndx::Header header = ndx::NewHeader(expression, shape.length, shape.type);
  const ndx::Layout layout = ndx::Layout::Of(header);
  const size_t key_length = size_t(layout.key_length);

  // Every record's key, in record order.
  const int32_t count = std::max<int32_t>(fields.RecordCount(), 0);
  std::vector<uint8_t> keys(size_t(count) * key_length);
  const CompiledFormula formula(fields, expression);
  const bool date_key = layout.numeric && formula.single_field() != 0 &&
                        fields.Field(formula.single_field()).type == 'D';
  std::string text;
  for (int32_t n = 1; n <= count; ++n) {
    if (!fields.ReadRecordAt(n)) return false;  // reported by the table
    formula.EvaluateInto(fields, nullptr, &text);
    uint8_t* key = keys.data() + size_t(n - 1) * key_length;
    if (layout.numeric) {
      if (date_key) text = std::to_string(TextToDayNumber(text));
      ndx::KeyReal real = ndx::TextToKeyReal(text);
      if (real.error_position != 0) sink.Report(kErrorKeyField, text);
      std::array<uint8_t, 8> bytes = ndx::KeyBytesOfReal(real.value);
      std::memcpy(key, bytes.data(), bytes.size());
    } else {
      size_t n_text = std::min(text.size(), key_length);
      // NOLINTNEXTLINE(bugprone-not-null-terminated-result): a key is blank-padded, not a C string
      std::memcpy(key, text.data(), n_text);
      std::memset(key + n_text, ' ', key_length - n_text);
    }
    if (progress != nullptr) progress(context, n);
  }

  // Key order; equal keys in record order.
  std::vector<SortItem> order(static_cast<size_t>(count));
  for (size_t i = 0; i < order.size(); ++i) {
    const uint8_t* key = keys.data() + i * key_length;
    if (layout.numeric) {
      std::array<uint8_t, 8> ordered = ndx::OrderedBytesOfNumericKey(key);
      order[i] = {BigEndian64(ordered.data(), 8), uint32_t(i)};
    } else {
      order[i] = {BigEndian64(key, key_length), uint32_t(i)};
    }
  }
  const size_t rest = layout.numeric || key_length <= 8 ? 0 : key_length - 8;
  const uint8_t* key_bytes = keys.data();
  std::sort(order.begin(), order.end(), [&](const SortItem& a, const SortItem& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    if (rest != 0) {
      int c = std::memcmp(key_bytes + size_t(a.index) * key_length + 8,
                          key_bytes + size_t(b.index) * key_length + 8, rest);
      if (c != 0) return c < 0;
    }
    return a.index < b.index;
  });

  // The shape of the tree: leaves, then each branch level up to one root.
  const size_t capacity = size_t(header.max_entries);
  std::vector<std::vector<PageSpan>> levels;
  levels.push_back(Spread(order.size(), capacity));
  while (levels.back().size() > 1) levels.push_back(Spread(levels.back().size(), capacity));
  uint32_t pages = 1;  // the header
  for (const std::vector<PageSpan>& level : levels) pages += uint32_t(level.size());
  header.root = pages - 1;
  header.next_free = pages;

  // A new file beside the old one (beside the file a symbolic link leads
  // to, which the new one then replaces, the link staying).
  const std::string target = files.FollowLinks(path);
  BlockFile temp(files, sink);
  std::string temp_path;
  bool created = false;
  for (int k = 1; k <= 100 && !created; ++k) {
    temp_path = target + ".$" + std::to_string(k);
    temp.FileInit(temp_path);
    created = temp.FileCreateNew(1, k == 100);
  }
  if (!created) return false;
  PageWriter writer(temp);
  bool ok = true;
  if (uint8_t* page = writer.NextPage()) {
    ndx::EncodeHeader(header, page);
  } else {
    ok = false;
  }
  // Greatest key (as an item of `order`) of each page of the level below.
  std::vector<size_t> greatest;
  uint32_t first_page_below = 0;
  uint32_t next_page = 1;
  for (size_t level = 0; level < levels.size() && ok; ++level) {
    std::vector<size_t> level_greatest;
    level_greatest.reserve(levels[level].size());
    const uint32_t first_page_here = next_page;
    for (const PageSpan& span : levels[level]) {
      uint8_t* bytes = writer.NextPage();
      if (bytes == nullptr) {
        ok = false;
        break;
      }
      ndx::Node node(bytes, ndx::kPageSize, layout);
      for (size_t e = 0; e < span.count; ++e) {
        if (level == 0) {
          const SortItem& item = order[span.first + e];
          node.SetEntry(int(e + 1), 0, item.index + 1, key_bytes + size_t(item.index) * key_length);
        } else {
          size_t child = span.first + e;
          const SortItem& item = order[greatest[child]];
          node.SetEntry(int(e + 1), first_page_below + uint32_t(child), 0,
                        key_bytes + size_t(item.index) * key_length);
        }
      }
      // A branch's last entry is its child-only entry.
      node.SetKeyCount(int(level == 0 ? span.count : span.count - 1));
      if (span.count > 0)
        level_greatest.push_back(level == 0 ? span.first + span.count - 1
                                            : greatest[span.first + span.count - 1]);
      ++next_page;
    }
    greatest = std::move(level_greatest);
    first_page_below = first_page_here;
  }
  ok = ok && writer.Drain() && temp.Sync();
  temp.FileClose();
  if (!ok) {
    temp.FileErase();
    return false;
  }
  // The new index takes the access rights of the one it replaces.
  if (files.Exists(target)) files.CopyPermissions(target, temp_path);
  if (!temp.FileRename(target)) {
    temp.FileErase();
    return false;
  }
  return true;
}

}  // namespace table
