// The page layout of a print job: chosen fields as columns, one line per
// record, a heading on every page.
//
// Every column is as wide as the larger of its field's name and its field's
// length, plus one blank. Widths are counted by the job's measure: bytes for
// a single-byte code page, display columns for a multi-byte one, so that a
// UTF-8 text of fewer characters than bytes is padded to line up. A page holds the heading line, an
// empty line and 57 record lines; pages after the first begin with a form feed (12), and no form
// feed follows the last page. Lines end with CR LF. The job owns no device: it hands each piece of
// output to a writer, one call per piece, so that the printer device can send each piece as it
// comes.
#ifndef VIEWER_PRINT_JOB_H_
#define VIEWER_PRINT_JOB_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "table/code_page.h"

namespace viewer {

constexpr int kMaxPrintFields = 128;
constexpr size_t kPrintNameLength = 10;  // names are cut to this many characters
constexpr int kPrintPageLines = 58;      // a new page starts once the count is above this
constexpr std::string_view kPrintLineEnd = "\r\n";
constexpr char kFormFeed = '\f';

struct PrintColumn {
  std::string name;  // at most kPrintNameLength characters
  int width = 0;     // the field's length
};

// How wide a text shows: its display columns.
using TextMeasure = std::function<size_t(std::string_view)>;

// The measure of texts in `page`: none (bytes, as written) for a single-byte
// code page, display columns for UTF-8 and double-byte ones.
TextMeasure PrintMeasure(const table::CodePage& page);

class PrintPager {
 public:
  // `write` receives every piece of output in order; `measure` tells a
  // text's width (none: its bytes).
  PrintPager(std::vector<PrintColumn> columns, std::function<void(std::string_view)> write,
             TextMeasure measure = nullptr);

  // Prints the heading: a form feed when lines are on the page, each name
  // padded to its field's width, a blank after each, two line ends.
  void Heading();
  // Prints one record line from the field texts as read (one per column, in
  // column order, full field length); a text narrower than its column is
  // padded to the column's width. Starts a new page when this one is full.
  void Record(const std::vector<std::string>& texts);

  int page_lines() const { return page_lines_; }

 private:
  std::vector<PrintColumn> columns_;
  std::function<void(std::string_view)> write_;
  TextMeasure measure_;
  std::vector<size_t> record_widths_;  // what each column's record text is padded to
  int page_lines_ = 0;                 // lines on the current page, the heading's two included
};

}  // namespace viewer

#endif  // VIEWER_PRINT_JOB_H_
