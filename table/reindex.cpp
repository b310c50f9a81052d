#include "table/reindex.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "table/block_file.h"
#include "table/dates.h"
#include "table/file_commit.h"
#include "table/formula.h"
#include "table/index_file.h"
#include "table/key_sort.h"
#include "table/ndx_format.h"

namespace table {

namespace {

// Pages written in one transfer.
constexpr size_t kPagesPerWrite = 64;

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

std::unique_ptr<IndexBuilder> IndexBuilder::Create(ErrorSink& sink, RecordFields& fields,
                                                   std::string_view expression) {
  const KeyShape shape = KeyInfo(fields, expression);
  // The header keeps the expression up to its NUL in 100 bytes; a longer
  // one would come back cut, as another key (or none) for every later write.
  if (shape.length == 0 || (!shape.numeric() && shape.length > ndx::kMaxKeyLength) ||
      expression.size() > ndx::kExpressionSize - 1) {
    sink.Report(kErrorFormula, expression);
    return nullptr;
  }
  return std::make_unique<IndexBuilder>(sink, fields, expression, shape.length, shape.type);
}

IndexBuilder::IndexBuilder(ErrorSink& sink, RecordFields& fields, std::string_view expression,
                           int key_length, char key_type)
    : sink_(sink),
      expression_(expression),
      header_(ndx::NewHeader(expression, key_length, key_type)),
      layout_(ndx::Layout::Of(header_)),
      formula_(fields, expression),
      date_key_(layout_.numeric && formula_.single_field() != 0 &&
                fields.Field(formula_.single_field()).type == 'D') {
  keys_.reserve(size_t(std::max<int32_t>(fields.RecordCount(), 0)) * size_t(layout_.key_length));
}

void IndexBuilder::AddCurrent(RecordFields& fields) {
  const size_t key_length = size_t(layout_.key_length);
  formula_.EvaluateInto(fields, nullptr, &text_);
  keys_.resize(keys_.size() + key_length);
  uint8_t* key = keys_.data() + keys_.size() - key_length;
  if (layout_.numeric) {
    if (date_key_) text_ = std::to_string(TextToDayNumber(text_));
    ndx::KeyReal real = ndx::TextToKeyReal(text_);
    if (real.error_position != 0) sink_.Report(kErrorKeyField, text_);
    std::array<uint8_t, 8> bytes = ndx::KeyBytesOfReal(real.value);
    std::memcpy(key, bytes.data(), bytes.size());
  } else {
    size_t n_text = std::min(text_.size(), key_length);
    // NOLINTNEXTLINE(bugprone-not-null-terminated-result): a key is blank-padded, not a C string
    std::memcpy(key, text_.data(), n_text);
    std::memset(key + n_text, ' ', key_length - n_text);
  }
  ++record_count_;
}

bool IndexBuilder::WriteFile(platform::FileSystem& files, const std::string& path) {
  const size_t key_length = size_t(layout_.key_length);
  // Key order; equal keys in record order. Numeric keys sort by their
  // ordered bytes, character keys by their own bytes.
  std::vector<uint32_t> order;
  if (layout_.numeric) {
    std::vector<uint8_t> ordered(size_t(record_count_) * 8);
    for (size_t i = 0; i < size_t(record_count_); ++i) {
      std::array<uint8_t, 8> bytes = ndx::OrderedBytesOfNumericKey(keys_.data() + i * key_length);
      std::memcpy(ordered.data() + i * 8, bytes.data(), 8);
    }
    order = SortKeysStable(ordered, 8);
  } else {
    order = SortKeysStable(
        std::span<const uint8_t>(keys_.data(), size_t(record_count_) * key_length), key_length);
  }
  const uint8_t* key_bytes = keys_.data();

  // The shape of the tree: leaves, then each branch level up to one root.
  ndx::Header header = header_;
  const size_t capacity = size_t(header.max_entries);
  std::vector<std::vector<PageSpan>> levels;
  levels.push_back(Spread(order.size(), capacity));
  while (levels.back().size() > 1) levels.push_back(Spread(levels.back().size(), capacity));
  uint32_t pages = 1;  // the header
  for (const std::vector<PageSpan>& level : levels) pages += uint32_t(level.size());
  header.root = pages - 1;
  header.next_free = pages;

  BlockFile file(files, sink_);
  file.FileInit(path);
  if (!file.FileRewrite(1)) return false;
  PageWriter writer(file);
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
      ndx::Node node(bytes, ndx::kPageSize, layout_);
      for (size_t e = 0; e < span.count; ++e) {
        if (level == 0) {
          const uint32_t key = order[span.first + e];
          node.SetEntry(int(e + 1), 0, key + 1, key_bytes + size_t(key) * key_length);
        } else {
          size_t child = span.first + e;
          const uint32_t key = order[greatest[child]];
          node.SetEntry(int(e + 1), first_page_below + uint32_t(child), 0,
                        key_bytes + size_t(key) * key_length);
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
  ok = ok && writer.Drain() && file.Sync();
  file.FileClose();
  return ok;
}

bool ReindexFile(platform::FileSystem& files, ErrorSink& sink, RecordFields& fields,
                 const std::string& path_in, std::string_view expression, Progress* progress,
                 const std::string& commit_record) {
  std::unique_ptr<IndexBuilder> builder = IndexBuilder::Create(sink, fields, expression);
  if (!builder) return false;
  const std::string path = IndexPathOf(files, path_in);

  // Every record's key, in record order.
  const int32_t count = std::max<int32_t>(fields.RecordCount(), 0);
  if (progress != nullptr) progress->Start(ProgressKind::kReindex, count);
  bool ok = true;
  for (int32_t n = 1; n <= count && ok; ++n) {
    ok = fields.ReadRecordAt(n);  // a failure is reported by the table
    if (ok) builder->AddCurrent(fields);
    if (ok && progress != nullptr) progress->Step(n);
  }
  if (ok) {
    FileCommit commit(files, commit_record.empty() ? CommitRecordPath(files, path) : commit_record,
                      "reindex");
    const std::string temp = commit.Add(path);
    platform::Status status = commit.Begin();
    if (status.ok()) {
      ok = builder->WriteFile(files, temp);
      if (ok) {
        status = commit.Commit();
      } else {
        commit.Abandon();
      }
    }
    if (!status.ok()) {
      if (commit.rename_failed()) {
        sink.Fatal(status.number(), status.message());
      } else {
        sink.Report(status.number(), status.message());
      }
      ok = false;
    }
  }
  if (progress != nullptr) progress->End();
  return ok;
}

}  // namespace table
