#include "viewer/print_job.h"

#include <utility>

namespace viewer {

PrintPager::PrintPager(std::vector<PrintColumn> columns,
                       std::function<void(std::string_view)> write)
    : columns_(std::move(columns)), write_(std::move(write)) {}

void PrintPager::Heading() {
  if (page_lines_ > 0) write_(std::string_view(&kFormFeed, 1));
  for (const PrintColumn& column : columns_) {
    std::string text = column.name;
    if (column.width > static_cast<int>(text.size())) text.resize(column.width, ' ');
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
    if (columns_[i].name.size() > text.size()) text.resize(columns_[i].name.size(), ' ');
    text += ' ';
    write_(text);
  }
  write_(kPrintLineEnd);
  ++page_lines_;
  if (page_lines_ > kPrintPageLines) Heading();
}

}  // namespace viewer
