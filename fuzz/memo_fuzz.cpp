// Fuzzes a memo file of each kind on its own: decoding its header, reading
// a memo at every block, rewriting one in place and at the end, and
// building a compacted copy, all on files in memory.
//
// Input: 1 byte naming the kind (its value mod 3: dBase III, dBase IV,
// FoxPro), then the memo file's bytes.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/file.h"
#include "table/error_sink.h"
#include "table/memo_file.h"

namespace {

class NullSink : public table::ErrorSink {
 public:
  void Report(int, std::string_view) override {}
};

constexpr table::MemoKind kKinds[] = {table::MemoKind::kDbase3, table::MemoKind::kDbase4,
                                      table::MemoKind::kFoxPro};
// Blocks read at most, so that a large block count stays quick.
constexpr int64_t kMaxBlocks = 512;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  platform::MemoryFileSystem files;
  files.Bytes("F.MEM").assign(data + 1, data + size);
  NullSink sink;
  table::MemoFile memo(files, sink);
  memo.Init("F.MEM", kKinds[data[0] % 3]);
  if (!memo.Open(false) || !memo.LoadHeader()) return 0;
  table::MemoFile copy(files, sink);
  copy.Init("F.NEW", memo.kind());
  const bool copying = copy.CreateLike(memo);
  const int64_t blocks = std::min(memo.Blocks(), kMaxBlocks);
  bool rewritten = false;
  for (int64_t b = 0; b < blocks; ++b) {
    if (!memo.Holds(b)) continue;
    std::optional<table::StoredMemo> stored = memo.Read(b);
    if (!stored) continue;
    if (copying) (void)copy.Append(stored->data, stored->type);
    if (!rewritten) {
      rewritten = true;
      (void)memo.Write(stored->data.substr(0, stored->data.size() / 2), stored->type, b,
                       stored->blocks);
      (void)memo.Write(stored->data + stored->data, stored->type, b, stored->blocks);
    }
  }
  if (copying) (void)copy.WriteHeader();
  return 0;
}
