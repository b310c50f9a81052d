#include "viewer/print_job.h"

#include <algorithm>
#include <utility>

#include "table/table_text.h"

namespace viewer {

namespace {

// Pads `text` with blanks to `width` as `measure` counts it.
void PadTo(std::string& text, size_t width, const TextMeasure& measure) {
  size_t shown = measure ? measure(text) : text.size();
  if (width > shown) text.append(width - shown, ' ');
}

}  // namespace

TextMeasure PrintMeasure(const table::CodePage& page) {
  if (page.kind() == table::CodePageKind::kSingleByte) return nullptr;
  return
      [page](std::string_view text) { return static_cast<size_t>(table::TextColumns(page, text)); };
}

PrintPager::PrintPager(std::vector<PrintColumn> columns,
                       std::function<void(std::string_view)> write, TextMeasure measure)
    : columns_(std::move(columns)), write_(std::move(write)), measure_(std::move(measure)) {
  // A record's text is as long as its field already; a shorter name
  // leaves it as it is, a longer one widens it. Measured, a text of fewer
  // columns than its field is padded to the field's width too.
  for (const PrintColumn& column : columns_) {
    const size_t name_width = measure_ ? measure_(column.name) : column.name.size();
    record_widths_.push_back(measure_ ? std::max(name_width, static_cast<size_t>(column.width))
                                      : name_width);
  }
}

void PrintPager::Heading() {
  if (page_lines_ > 0) write_(std::string_view(&kFormFeed, 1));
  for (const PrintColumn& column : columns_) {
    std::string text = column.name;
    PadTo(text, static_cast<size_t>(column.width), measure_);
    text += ' ';
    write_(text);
  }
  write_(kPrintLineEnd);
  write_(kPrintLineEnd);
  page_lines_ = 2;
}

void PrintPager::Record(const std::vector<std::string>& texts) {
  for (size_t i = 0; i < columns_.size(); ++i) {
    std::string text = i < texts.size() ? texts[i] : std::string();
    PadTo(text, record_widths_[i], measure_);
    text += ' ';
    write_(text);
  }
  write_(kPrintLineEnd);
  ++page_lines_;
  if (page_lines_ > kPrintPageLines) Heading();
}

}  // namespace viewer
