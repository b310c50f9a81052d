// The memo editor's model on large memos: typing at the start of a long
// paragraph (every wrap re-flows the rest of the paragraph) and paging
// through a long memo. An interactive editor wants well under a
// millisecond a key.
#include <benchmark/benchmark.h>

#include "table/error_sink.h"
#include "table/memo_lines.h"
#include "viewer/memo_editor.h"

namespace {

// One paragraph of `count` full lines, each ending in a blank (soft ends).
table::MemoLines Paragraph(int count) {
  table::MemoLines memo;
  memo.line_width = 72;
  const std::string text = "abcd efgh ijkl mnop qrst uvwx yzab cdef ghij klmn opqr stuv wxyz abc ";
  for (int i = 0; i < count; ++i) memo.lines.push_back({text, table::kSoftLineEnd});
  memo.lines.back().end_mark = table::kHardLineEnd;
  return memo;
}

void BM_TypeAtParagraphStart(benchmark::State& state) {
  table::MemoLines memo = Paragraph(static_cast<int>(state.range(0)));
  table::RecordingSink sink;
  viewer::MemoEditor editor(memo, sink);
  editor.Start();
  for (auto _ : state) {
    editor.TypeChar("x");
    if (editor.cursor_column() > 60) editor.TypeChar(" ");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TypeAtParagraphStart)->Arg(100)->Arg(10000);

void BM_PageDown(benchmark::State& state) {
  table::MemoLines memo = Paragraph(static_cast<int>(state.range(0)));
  table::RecordingSink sink;
  viewer::MemoEditor editor(memo, sink);
  editor.Start();
  for (auto _ : state) {
    if (editor.top_line() >= editor.line_count()) {
      editor.Find_Line(1);
      editor.Show_Lines(1, viewer::kMemoWindowHeight);
    }
    editor.Pressed_PgDn();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PageDown)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
