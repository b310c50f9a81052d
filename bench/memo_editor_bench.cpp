// The memo editor's model on large memos: typing at the start of a long
// paragraph (every wrap re-flows the rest of the paragraph) and paging
// through a long memo. An interactive editor wants well under a
// millisecond a key.
#include <benchmark/benchmark.h>

#include "table/error_sink.h"
#include "table/memo_lines.h"
#include "viewer/memo_editor.h"

namespace {

// One paragraph of `count` full lines, each ending in a blank (soft ends);
// `utf8`: every vowel an accented one of two bytes (the same columns).
table::MemoLines Paragraph(int count, bool utf8 = false) {
  table::MemoLines memo;
  memo.line_width = 72;
  std::string text = "abcd efgh ijkl mnop qrst uvwx yzab cdef ghij klmn opqr stuv wxyz abc ";
  if (utf8) {
    std::string accented;
    for (char c : text)
      accented += c == 'a' ? "á" : c == 'e' ? "é" : c == 'o' ? "ö" : std::string(1, c);
    text = accented;
  }
  for (int i = 0; i < count; ++i) memo.lines.push_back({text, table::kSoftLineEnd});
  memo.lines.back().end_mark = table::kHardLineEnd;
  return memo;
}

// Typing at the start of a paragraph of range(0) lines, in code page 437
// (range(1) = 0) or in UTF-8 (1): the ratio of the two is the cost of
// stepping over characters of several bytes.
void BM_TypeAtParagraphStart(benchmark::State& state) {
  const bool utf8 = state.range(1) != 0;
  table::MemoLines memo = Paragraph(static_cast<int>(state.range(0)), utf8);
  table::RecordingSink sink;
  viewer::MemoEditor editor(memo, sink);
  if (utf8) editor.set_code_page(*table::CodePage::Named("utf-8"));
  editor.Start();
  const std::string typed = utf8 ? "é" : "x";
  for (auto _ : state) {
    editor.TypeChar(typed);
    if (editor.cursor_column() > 60) editor.TypeChar(" ");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TypeAtParagraphStart)
    ->Args({100, 0})
    ->Args({10000, 0})
    ->Args({100, 1})
    ->Args({10000, 1});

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
