// The line list of a memo text: what the memo file code fills from the .DBT
// blocks and stores back, and what the viewer's memo editor edits.
//
// Each line holds at most 255 characters and an end mark: 0Dh for a hard
// return, 8Dh for a line broken by word wrap. The list may be empty (no
// memo). `line_width` is the editor's width, 1 to 252, which reading a memo
// wraps to.
#ifndef TABLE_MEMO_LINES_H_
#define TABLE_MEMO_LINES_H_

#include <cstdint>
#include <string>
#include <vector>

namespace table {

constexpr uint8_t kHardLineEnd = 0x0D;
constexpr uint8_t kSoftLineEnd = 0x8D;
constexpr int kMaxMemoLineLength = 255;
constexpr int kMinLineWidth = 1;
constexpr int kMaxLineWidth = 252;

struct MemoLine {
  std::string text;  // CP437 bytes, at most kMaxMemoLineLength
  uint8_t end_mark = kHardLineEnd;
  bool operator==(const MemoLine&) const = default;
};

struct MemoLines {
  std::vector<MemoLine> lines;
  int line_width = 65;

  // The sum over all lines of their length + 2, plus 1: the bytes the text
  // takes in the memo file with its line ends and the closing 1Ah.
  int64_t TextSize() const {
    int64_t size = 1;
    for (const MemoLine& line : lines) size += static_cast<int64_t>(line.text.size()) + 2;
    return size;
  }
};

}  // namespace table

#endif  // TABLE_MEMO_LINES_H_
