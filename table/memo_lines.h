// The line list of a memo text: what the memo file code fills from the .DBT
// blocks and stores back, and what the viewer's memo editor edits.
//
// Each line holds at most 255 bytes and an end mark: 0Dh for a hard return,
// 8Dh for a line broken by word wrap. The list may be empty (no memo).
// `line_width` is the editor's width in screen columns, 1 to 252, which
// reading a memo wraps to; a line of characters of several bytes reaches
// the byte limit first and wraps before that width.
#ifndef TABLE_MEMO_LINES_H_
#define TABLE_MEMO_LINES_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "table/code_page.h"

namespace table {

constexpr uint8_t kHardLineEnd = 0x0D;
constexpr uint8_t kSoftLineEnd = 0x8D;
constexpr int kMaxMemoLineLength = 255;
constexpr int kMinLineWidth = 1;
constexpr int kMaxLineWidth = 252;

struct MemoLine {
  std::string text;  // bytes in the table's code page, at most kMaxMemoLineLength bytes
  uint8_t end_mark = kHardLineEnd;
  bool operator==(const MemoLine&) const = default;
};

// True when a soft line end after `text` (in `page`) stands for a blank
// when read: after a line that ends in neither a blank, a hyphen nor a wide
// character. Wide (CJK) text is written without blanks between its words,
// so a line of it broken anywhere joins its next line directly.
bool SoftEndStandsForBlank(const CodePage& page, std::string_view text);

// True when `line`, written with a soft line end, needs a blank before it:
// the blank its soft line end stands for (SoftEndStandsForBlank), written
// out to keep the words apart for readers that drop soft line ends ("river
// bank", not "riverbank").
inline bool BlankBeforeSoftEnd(const CodePage& page, const MemoLine& line) {
  return line.end_mark == kSoftLineEnd && SoftEndStandsForBlank(page, line.text);
}

// True when `text` (in `page`) may stand on one line of a memo wrapped at
// `width`: it takes at most `width` screen columns (platform/char_width.h)
// and at most kMaxMemoLineLength bytes, or it is one character, which no
// wrap can split.
bool MemoLineFits(const CodePage& page, std::string_view text, int width);

struct MemoLines {
  std::vector<MemoLine> lines;
  int line_width = 65;

  // The sum over all lines of their length + 2 (+ 1 for a blank before a
  // soft line end, see BlankBeforeSoftEnd), plus 1: at most the bytes the
  // text takes in the memo file with its line ends and the closing 1Ah.
  int64_t TextSize() const {
    int64_t size = 1;
    for (const MemoLine& line : lines)
      size += static_cast<int64_t>(line.text.size()) + 2 + (line.end_mark == kSoftLineEnd ? 1 : 0);
    return size;
  }
};

// Tells what the bytes of a stored memo text stand for, one byte at a time,
// for every reader of memo texts. A hard line end is 0Dh (the 0Ah after it
// says nothing more) or an 0Ah alone, as tools that end lines the Unix way
// write it; a soft line end is the pair 8Dh 0Ah; an 8Dh alone is the letter
// it stands for in the character set (i grave). In UTF-8 text an 8Dh that
// continues a character (the last byte of "č", C4h 8Dh) is part of it,
// whatever follows; so is an 8Dh that is the trail byte of a double-byte
// character (ロ in cp932, 83h 8Dh). The closing 1Ah is the caller's to find.
class MemoByteReader {
 public:
  enum class Meaning { kCharacter, kSoftLineEnd, kHardLineEnd };

  // The text is in the code page `page` (copied).
  explicit MemoByteReader(const CodePage& page = CodePage())
      : page_(page),
        utf8_(page.kind() == CodePageKind::kUtf8),
        double_byte_(page.kind() == CodePageKind::kDoubleByte) {}

  // Calls `take(meaning, character)` for what `b` completes: nothing (the
  // 8Dh of a pair, the 0Ah after a 0Dh), one meaning, or two when `b` shows
  // that an 8Dh held back was a letter.
  template <typename Take>
  void Feed(uint8_t b, Take&& take) {
    if (utf8_) {
      if (continuation_left_ > 0 && (b & 0xC0) == 0x80 && !soft_pending_) {
        --continuation_left_;
        after_hard_end_ = false;
        take(Meaning::kCharacter, b);
        return;
      }
      continuation_left_ = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 ? 1 : 0;
    }
    if (double_byte_) {
      // The byte after one that may lead a pair: the pair, when it is a
      // character, is one whatever its second byte.
      const int before = may_lead_;
      may_lead_ = b;
      if (before >= 0 && !soft_pending_) {
        const char pair[2] = {static_cast<char>(before), static_cast<char>(b)};
        if (page_.CharAt(std::string_view(pair, 2), 0).size == 2) {
          may_lead_ = -1;
          after_hard_end_ = false;
          take(Meaning::kCharacter, b);
          return;
        }
      }
    }
    const bool follows_hard_end = after_hard_end_;
    after_hard_end_ = b == kHardLineEnd;
    if (soft_pending_) {
      soft_pending_ = false;
      if (b == kLineFeed) {
        take(Meaning::kSoftLineEnd, b);
        return;
      }
      take(Meaning::kCharacter, kSoftLineEnd);
    }
    if (b == kSoftLineEnd) {
      soft_pending_ = true;
    } else if (b == kHardLineEnd || (b == kLineFeed && !follows_hard_end)) {
      take(Meaning::kHardLineEnd, b);
    } else if (b != kLineFeed) {
      take(Meaning::kCharacter, b);
    }
  }

  // At the end of the text: an 8Dh held back was a letter.
  template <typename Take>
  void Finish(Take&& take) {
    if (soft_pending_) take(Meaning::kCharacter, kSoftLineEnd);
    soft_pending_ = false;
  }

 private:
  static constexpr uint8_t kLineFeed = 0x0A;
  CodePage page_;
  bool soft_pending_ = false;    // an 8Dh whose next byte tells what it is
  bool after_hard_end_ = false;  // the byte before was 0Dh
  bool utf8_ = false;
  bool double_byte_ = false;
  int continuation_left_ = 0;  // utf-8: bytes still to come of the character begun
  int may_lead_ = -1;          // double-byte: the byte before, unless it ended a pair
};

}  // namespace table

#endif  // TABLE_MEMO_LINES_H_
