// The items of one line of a game file (the save file and its .LOG side
// file): comma-separated numbers in plain decimal and strings in double
// quotes, read by the rules of the configuration reader.
//
// Pure functions over text; a failure is a Corruption status with a
// one-line reason.
#ifndef CONTEST_FILES_ITEM_LINE_H_
#define CONTEST_FILES_ITEM_LINE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace bravik {

// One item of a line: its text and whether it was written in quotes.
struct LineItem {
  std::string text;
  bool quoted = false;
};

// Splits `line` into items: blanks before an item are skipped; a quoted item
// runs to its closing quote (blanks after it are skipped, then a comma or
// the end must follow); an unquoted item runs to the next comma, trailing
// blanks dropped. An empty line is one empty item.
platform::Status splitLineItems(std::string_view line, std::vector<LineItem>* items);

// An unquoted whole number in plain decimal ("-" allowed) of at most nine
// digits; nullopt for anything else.
std::optional<int32_t> parseWholeNumber(const LineItem& item);

// Splits a file into lines ended by CR LF or LF; a final end-of-file byte
// 1Ah and a missing line end after the last line are accepted.
std::vector<std::string_view> splitFileLines(std::string_view file);

// True when every byte of `text` is printable CP437 text: no control code,
// no 127 and no double quote (which a quoted item cannot hold).
bool isPrintableItemText(std::string_view text);

// Appends `text` in double quotes. REQUIRES: no double quote in `text`.
void appendQuoted(std::string* out, std::string_view text);

}  // namespace bravik

#endif  // CONTEST_FILES_ITEM_LINE_H_
