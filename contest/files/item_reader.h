// Items of "DADU.SS", the station list: items are separated by commas or
// line ends (LF, CR LF or CR); leading blanks are skipped; a string may be
// enclosed in double quotes, which keeps its blanks and commas; an unquoted
// item ends at the next comma or line end, its trailing blanks dropped.
// Blank lines are skipped. A 1Ah byte (an end-of-file mark) ends the file.
#ifndef CONTEST_FILES_ITEM_READER_H_
#define CONTEST_FILES_ITEM_READER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bravik {

// The longest item accepted.
constexpr size_t kMaxItemLength = 255;

struct Item {
  std::string text;
  bool quoted = false;
};

class ItemReader {
 public:
  // `bytes` must outlive the reader.
  explicit ItemReader(std::string_view bytes);

  // The next item; nothing at the end of the file, for an unclosed quote or
  // an item longer than kMaxItemLength.
  std::optional<Item> next();

  // True when only blanks and line ends are left: the file has no more
  // items (as against an item that is there but bad).
  bool atEnd();

  // The next item as a string (quoted or not).
  std::optional<std::string> nextString();

  // The next item as a whole number between `min` and `max`: an optional
  // sign and digits, unquoted. Nothing otherwise (fractions, words, range).
  std::optional<long> nextWholeNumber(long min, long max);

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
};

}  // namespace bravik

#endif  // CONTEST_FILES_ITEM_READER_H_
