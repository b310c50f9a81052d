#include "viewer/memo_editor.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/char_width.h"
#include "platform/cp437.h"
#include "platform/key_script.h"
#include "table/table_text.h"

namespace table {
// Readable failure output: the text and the end mark.
void PrintTo(const MemoLine& line, std::ostream* os) {
  *os << '{' << ::testing::PrintToString(line.text) << ", "
      << (line.end_mark == kHardLineEnd   ? "H"
          : line.end_mark == kSoftLineEnd ? "S"
                                          : "?")
      << '}';
}
}  // namespace table

namespace viewer {
namespace {

using platform::Key;
using table::kHardLineEnd;
using table::kSoftLineEnd;
using table::MemoLine;

constexpr uint8_t kHard = kHardLineEnd;
constexpr uint8_t kSoft = kSoftLineEnd;

// An editor on a list built from the test's lines, with verbs for keys.
class MemoEditorTest : public ::testing::Test {
 protected:
  void Load(std::vector<MemoLine> lines, int width, int height = kMemoWindowHeight,
            const table::CodePage& page = table::CodePage()) {
    memo_.lines = std::move(lines);
    memo_.line_width = width;
    editor_ = std::make_unique<MemoEditor>(
        memo_, sink_, [this] { ++beeps_; }, height);
    editor_->set_code_page(page);
    editor_->Start();
    beeps_ = 0;
  }
  // Presses the keys of a key script (UTF-8 characters and <Name> tokens).
  void Keys(std::string_view script) {
    for (const platform::ScriptEvent& event : platform::ParseKeyScript(script))
      if (event.kind == platform::ScriptEvent::Kind::kKey) Press(event.key);
  }
  void Type(std::string_view text) {
    // The test texts are CP437: a byte above 127 is typed as its character.
    for (char c : text) {
      const auto code = static_cast<uint8_t>(c);
      editor_->HandleKey(Key::Char(code < 128 ? char32_t{code} : platform::Cp437ToUnicode(code)));
    }
  }
  MemoKeyResult Press(Key key) { return editor_->HandleKey(key); }
  void PressN(Key key, int times) {
    for (int i = 0; i < times; ++i) Press(key);
  }
  // Puts the cursor on line n, column c with the editor's own keys.
  void GoTo(int32_t n, int c) {
    Press(Key::Extended(platform::scan::kHome));
    while (editor_->current_line() > n) Press(Key::Extended(platform::scan::kUp));
    while (editor_->current_line() < n) Press(Key::Extended(platform::scan::kDown));
    Press(Key::Extended(platform::scan::kHome));
    for (int i = 1; i < c; ++i) Press(Key::Extended(platform::scan::kRight));
    ASSERT_EQ(editor_->cursor_column(), c);
  }
  void ExpectCursor(int32_t line, int column) {
    EXPECT_EQ(editor_->current_line(), line);
    EXPECT_EQ(editor_->cursor_column(), column);
  }
  // Every line's text concatenated: what the user typed, whatever the wrap.
  std::string AllText() const {
    std::string all;
    for (const MemoLine& line : memo_.lines) all += line.text;
    return all;
  }

  table::MemoLines memo_;
  table::RecordingSink sink_;
  std::unique_ptr<MemoEditor> editor_;
  int beeps_ = 0;
};

const Key kBackspace = Key::Char(platform::ch::kBackspace);
const Key kEnter = Key::Char(platform::ch::kEnter);
const Key kCtrlY = Key::Char(char32_t{25});
const Key kDel = Key::Extended(platform::scan::kDel);
const Key kIns = Key::Extended(platform::scan::kIns);
const Key kEnd = Key::Extended(platform::scan::kEnd);
const Key kUp = Key::Extended(platform::scan::kUp);
const Key kDown = Key::Extended(platform::scan::kDown);
const Key kLeft = Key::Extended(platform::scan::kLeft);
const Key kRight = Key::Extended(platform::scan::kRight);
const Key kPgUp = Key::Extended(platform::scan::kPgUp);
const Key kPgDn = Key::Extended(platform::scan::kPgDn);

TEST_F(MemoEditorTest, StartOnEmptyListMakesOneEmptyLine) {
  Load({}, 72);
  EXPECT_EQ(memo_.lines, (std::vector<MemoLine>{{"", kHard}}));
  ExpectCursor(1, 1);
  EXPECT_EQ(editor_->top_line(), 1);
  EXPECT_TRUE(editor_->insert_mode());
}

// Typing past the width: the cut goes after the last blank or hyphen within
// width + 1, else after width characters; the cursor follows the moved text.
TEST_F(MemoEditorTest, TypingWrapsAtTheWidth) {
  struct Case {
    const char* name;
    int width;
    std::string typed;
    std::vector<MemoLine> want;
    int32_t line;
    int column;
  } const kCases[] = {
      {"last word moves to a new line",
       10,
       "hello world",
       {{"hello ", kSoft}, {"world", kHard}},
       2,
       6},
      {"word longer than the width is cut",
       10,
       std::string(11, 'x'),
       {{std::string(10, 'x'), kSoft}, {"x", kHard}},
       2,
       2},
      {"cut after a hyphen", 8, "well-know", {{"well-", kSoft}, {"know", kHard}}, 2, 5},
      {"blank typed at width + 1 stays on the line",
       10,
       "aaaa bbbb  c",
       {{"aaaa bbbb  ", kSoft}, {"c", kHard}},
       2,
       2},
      {"width 1", 1, "ab c", {{"a", kSoft}, {"b ", kSoft}, {"c", kHard}}, 3, 2},
      {"paragraph of several lines",
       12,
       "the quick brown fox jumps over the lazy dog",
       {{"the quick ", kSoft},
        {"brown fox ", kSoft},
        {"jumps over ", kSoft},
        {"the lazy dog", kHard}},
       4,
       13},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Load({}, c.width);
    Type(c.typed);
    EXPECT_EQ(memo_.lines, c.want);
    ExpectCursor(c.line, c.column);
    EXPECT_TRUE(sink_.entries().empty());
  }
}

TEST_F(MemoEditorTest, TypingAtWidth72MovesTheLastWord) {
  Load({}, 72);
  std::string words;
  for (int i = 0; i < 14; ++i) words += "word ";
  words.pop_back();  // 69 characters
  Type(words + "s abc");
  ASSERT_EQ(memo_.lines.size(), 2u);
  EXPECT_EQ(memo_.lines[0], (MemoLine{words + "s ", kSoft}));
  EXPECT_EQ(memo_.lines[1], (MemoLine{"abc", kHard}));
  ExpectCursor(2, 4);
}

TEST_F(MemoEditorTest, WrapPushesIntoTheNextLineOfAParagraph) {
  Load({{"xaaaa bbbb ", kSoft}, {"cccc dddd", kHard}, {"next", kHard}}, 10);
  // A line of width + 1 ending in a blank is full but not wrapped.
  GoTo(1, 2);
  Type("x");
  EXPECT_EQ(memo_.lines,
            (std::vector<MemoLine>{
                {"xxaaaa ", kSoft}, {"bbbb cccc ", kSoft}, {"dddd", kHard}, {"next", kHard}}));
  ExpectCursor(1, 3);
}

TEST_F(MemoEditorTest, TypingInTheMiddleKeepsTheCursorOnItsCharacter) {
  // The cursor stood on the last character of a full line: the typed
  // character goes with the cut word, and so does the cursor.
  Load({{"aaa bbbbbb", kHard}}, 10);
  GoTo(1, 10);
  Type("x");
  EXPECT_EQ(memo_.lines, (std::vector<MemoLine>{{"aaa ", kSoft}, {"bbbbbxb", kHard}}));
  ExpectCursor(2, 7);
  Type("y");
  EXPECT_EQ(memo_.lines[1].text, "bbbbbxyb");
}

TEST_F(MemoEditorTest, OverwriteReplacesAndAppendsAtTheEnd) {
  Load({{"abc", kHard}}, 72);
  Press(kIns);
  EXPECT_FALSE(editor_->insert_mode());
  GoTo(1, 2);
  Type("XYZW");
  EXPECT_EQ(memo_.lines[0].text, "aXYZW");
  ExpectCursor(1, 6);
}

TEST_F(MemoEditorTest, LongLinesWrapWithoutLosingText) {
  // A 255-character line (read at another width) takes one typed character
  // and is re-flowed over several lines of at most width + 1.
  std::string long_line;
  while (long_line.size() < 255) long_line += "abcd ";
  long_line.resize(255);
  Load({{long_line, kHard}}, 72);
  Press(kEnd);
  Type("!");
  EXPECT_EQ(AllText(), long_line + "!");
  for (const MemoLine& line : memo_.lines) EXPECT_LE(line.text.size(), 73u);
  EXPECT_EQ(memo_.lines.back().end_mark, kHard);
  EXPECT_EQ(editor_->current_line(), static_cast<int32_t>(memo_.lines.size()));
  EXPECT_EQ(editor_->cursor_column(), static_cast<int>(memo_.lines.back().text.size()) + 1);

  // Joining two full lines of width 252 gives more than 255 characters.
  Load({{std::string(252, 'a'), kSoft}, {std::string(200, 'b'), kHard}}, 252);
  GoTo(2, 1);
  Press(kBackspace);
  EXPECT_EQ(AllText(), std::string(252, 'a') + std::string(200, 'b'));
  EXPECT_EQ(memo_.lines.size(), 2u);
  EXPECT_TRUE(sink_.entries().empty());
}

TEST_F(MemoEditorTest, BackspaceAndDelete) {
  Load({{"hello", kHard}, {"world", kSoft}, {"end", kHard}}, 72);
  // Backspace within a line; at column 1 of line 1 nothing.
  GoTo(1, 3);
  Press(kBackspace);
  EXPECT_EQ(memo_.lines[0].text, "hllo");
  ExpectCursor(1, 2);
  Press(kBackspace);
  Press(kBackspace);
  EXPECT_EQ(memo_.lines[0].text, "llo");
  ExpectCursor(1, 1);
  // Backspace at column 1 of line 2 joins it to line 1, which takes its end.
  GoTo(2, 1);
  Press(kBackspace);
  EXPECT_EQ(memo_.lines, (std::vector<MemoLine>{{"lloworld", kSoft}, {"end", kHard}}));
  ExpectCursor(1, 4);
  // Del on a character; after the end it joins the next line on.
  Press(kDel);
  EXPECT_EQ(memo_.lines[0].text, "lloorld");
  Press(kEnd);
  Press(kDel);
  EXPECT_EQ(memo_.lines, (std::vector<MemoLine>{{"lloorldend", kHard}}));
  ExpectCursor(1, 8);
  // Del after the end of the last line: nothing.
  Press(kEnd);
  Press(kDel);
  EXPECT_EQ(memo_.lines, (std::vector<MemoLine>{{"lloorldend", kHard}}));
}

TEST_F(MemoEditorTest, JoinOfTheLastLineAndRewrap) {
  Load({{"aaaa bbbb ", kHard}, {"cc dd", kHard}}, 10);
  GoTo(2, 1);
  Press(kBackspace);
  // The junction stands just after the full first line.
  EXPECT_EQ(memo_.lines, (std::vector<MemoLine>{{"aaaa bbbb ", kSoft}, {"cc dd", kHard}}));
  ExpectCursor(1, 11);

  // The joined paragraph is re-flowed: the next line's word comes up, and
  // the cursor stays in front of the character it stood on.
  Load({{"one two ", kSoft}, {"three ", kSoft}, {"four", kHard}}, 12);
  GoTo(2, 1);
  Press(kBackspace);
  EXPECT_EQ(memo_.lines, (std::vector<MemoLine>{{"one two ", kSoft}, {"three four", kHard}}));
  ExpectCursor(2, 1);
}

TEST_F(MemoEditorTest, EnterSplitsOrMoves) {
  Load({{"hello world", kSoft}, {"next", kHard}}, 72);
  GoTo(1, 7);
  Press(kEnter);
  EXPECT_EQ(memo_.lines,
            (std::vector<MemoLine>{{"hello ", kHard}, {"world", kHard}, {"next", kHard}}));
  ExpectCursor(2, 1);

  // Overwrite: no text moves; on the last line an empty line is appended.
  Press(kIns);
  Press(kEnter);
  ExpectCursor(3, 1);
  Press(kEnd);
  Press(kEnter);
  EXPECT_EQ(memo_.lines, (std::vector<MemoLine>{
                             {"hello ", kHard}, {"world", kHard}, {"next", kHard}, {"", kHard}}));
  ExpectCursor(4, 1);
}

TEST_F(MemoEditorTest, CtrlYDeletesLines) {
  Load({{"one", kHard}, {"two two", kHard}, {"three", kHard}}, 72);
  GoTo(2, 6);
  Press(kCtrlY);
  EXPECT_EQ(memo_.lines, (std::vector<MemoLine>{{"one", kHard}, {"three", kHard}}));
  ExpectCursor(2, 6);
  Press(kCtrlY);  // the last line: the one before becomes current
  EXPECT_EQ(memo_.lines, (std::vector<MemoLine>{{"one", kHard}}));
  ExpectCursor(1, 4);
  Press(kCtrlY);  // the only line is emptied but kept
  EXPECT_EQ(memo_.lines, (std::vector<MemoLine>{{"", kHard}}));
  ExpectCursor(1, 1);
  Type("a");
  EXPECT_EQ(memo_.lines, (std::vector<MemoLine>{{"a", kHard}}));
  EXPECT_TRUE(sink_.entries().empty());
}

TEST_F(MemoEditorTest, HorizontalMovementStaysInTheLine) {
  Load({{"abc", kHard}, {"a", kHard}}, 72);
  Press(kLeft);
  ExpectCursor(1, 1);
  PressN(kRight, 10);
  ExpectCursor(1, 4);
  Press(kDown);  // the column is limited to the shorter line
  ExpectCursor(2, 2);
  Press(kDown);
  ExpectCursor(2, 2);
  Press(kUp);
  Press(kUp);
  ExpectCursor(1, 2);
}

std::vector<MemoLine> NumberedLines(int count) {
  std::vector<MemoLine> lines;
  for (int i = 1; i <= count; ++i) lines.push_back({"line " + std::to_string(i), kHard});
  return lines;
}

TEST_F(MemoEditorTest, ArrowsScrollOneRow) {
  Load(NumberedLines(30), 72);
  PressN(kDown, 21);
  EXPECT_EQ(editor_->current_line(), 22);
  EXPECT_EQ(editor_->top_line(), 1);
  Press(kDown);
  EXPECT_EQ(editor_->top_line(), 2);
  EXPECT_EQ(editor_->cursor_row(), 22);
  PressN(kUp, 21);
  EXPECT_EQ(editor_->current_line(), 2);
  EXPECT_EQ(editor_->top_line(), 2);
  Press(kUp);
  EXPECT_EQ(editor_->top_line(), 1);
  EXPECT_EQ(editor_->cursor_row(), 1);
}

TEST_F(MemoEditorTest, PagingThroughSeveralPages) {
  Load(NumberedLines(50), 72);
  struct Step {
    Key key;
    int32_t top;
  } const kSteps[] = {
      {kPgDn, 22}, {kPgDn, 43}, {kPgDn, 50}, {kPgDn, 50},
      {kPgUp, 29}, {kPgUp, 8},  {kPgUp, 1},  {kPgUp, 1},
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(platform::KeyName(step.key) + " to " + std::to_string(step.top));
    Press(step.key);
    EXPECT_EQ(editor_->top_line(), step.top);
    EXPECT_EQ(editor_->current_line(), step.top);
    EXPECT_EQ(editor_->cursor_row(), 1);
  }
  // PgUp from a lower row of the first page goes to line 1.
  PressN(kDown, 5);
  Press(kPgUp);
  EXPECT_EQ(editor_->current_line(), 1);
}

TEST_F(MemoEditorTest, PgDnOnAShortMemoMakesTheLastLineTheTop) {
  Load(NumberedLines(5), 72);
  Press(kEnd);
  Press(kPgDn);
  EXPECT_EQ(editor_->top_line(), 5);
  ExpectCursor(5, 7);
}

TEST_F(MemoEditorTest, EnterAndWrapScrollTheWindow) {
  Load(NumberedLines(3), 72, 3);
  GoTo(3, 1);
  Press(kEnd);
  Press(kEnter);
  EXPECT_EQ(editor_->top_line(), 2);
  EXPECT_EQ(editor_->cursor_row(), 3);
  memo_.line_width = 5;
  Type("abc defg");
  EXPECT_EQ(memo_.lines.back().text, "defg");
  EXPECT_EQ(editor_->current_line(), 5);
  EXPECT_EQ(editor_->top_line(), 3);
}

TEST_F(MemoEditorTest, KeyTableResults) {
  Load({}, 72);
  struct Case {
    Key key;
    MemoKeyResult result;
  } const kCases[] = {
      {Key::Char(platform::ch::kEsc), MemoKeyResult::kAbort},
      {Key::Extended(platform::scan::kCtrlEnd), MemoKeyResult::kQuit},
      {Key::Char(char32_t{23}), MemoKeyResult::kQuit},  // Ctrl-W
      {Key::Extended(platform::scan::kF1), MemoKeyResult::kHelp},
      {Key::Char(U'u'), MemoKeyResult::kContinue},  // 117 typed is not Ctrl-End
      {Key::Char(platform::ch::kTab), MemoKeyResult::kContinue},
      {Key::Extended(platform::scan::kF1 + 9), MemoKeyResult::kContinue},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(platform::KeyName(c.key));
    EXPECT_EQ(Press(c.key), c.result);
  }
  EXPECT_EQ(memo_.lines, (std::vector<MemoLine>{{"u", kHard}}));
}

TEST_F(MemoEditorTest, CharacterTheMemoFileCannotHoldIsRefused) {
  Load({}, 72);
  Type(
      "a\x8D"
      "b");
  EXPECT_EQ(memo_.lines[0].text, "ab");
  EXPECT_EQ(beeps_, 1);
  Type("\x8C\xE1");  // other CP437 characters are typed
  EXPECT_EQ(memo_.lines[0].text, "ab\x8C\xE1");
  // A character code page 437 lacks, and the glyph of a control code.
  Press(Key::Char(U'\u20ac'));
  Press(Key::Char(U'\u263a'));
  EXPECT_EQ(memo_.lines[0].text, "ab\x8C\xE1");
  EXPECT_EQ(beeps_, 3);
}

// A UTF-8 memo is edited in characters: the cursor, Backspace, Del,
// overwrite and the wrap step over whole characters, the line keeps its
// bytes, and the wrap and the cursor's column go by screen columns (a CJK
// character takes two) and by the 255-byte limit of a line.
TEST_F(MemoEditorTest, Utf8MemosAreEditedInCharacters) {
  std::string euros;
  for (int i = 0; i < 90; ++i) euros += "€";
  struct Case {
    const char* name;
    std::vector<MemoLine> start;
    int width;
    std::string keys;  // a key script
    std::vector<MemoLine> want;
    int32_t line;
    int column;  // on the screen
  } const kCases[] = {
      {"typed characters are stored as UTF-8 (č ends in 8Dh)",
       {},
       72,
       "é ü € 東 č",
       {{"é ü € 東 č", kHard}},
       1,
       11},
      {"Backspace and Del take whole characters",
       {{"a€東b", kHard}},
       72,
       "<Right><Right><BS><Del>",
       {{"ab", kHard}},
       1,
       2},
      {"the arrows step over characters",
       {{"é東x", kHard}},
       72,
       "<End><Left><Left>Z",
       {{"éZ東x", kHard}},
       1,
       3},
      {"overwrite replaces a character by one of another size",
       {{"a東b", kHard}},
       72,
       "<Ins><Right>é€",
       {{"aé€", kHard}},
       1,
       4},
      {"a byte that is no character is kept, and deleted alone",
       {{"a\xE2\x82z", kHard}},
       72,
       "<End>!<Left><Left><BS>",
       {{"a\xE2z!", kHard}},
       1,
       3},
      {"a deletion that makes a character of stray bytes leaves the cursor on its start",
       {{"\xE2x\x82\xAC", kHard}},
       72,
       "<Right><Del>y",
       {{"y€", kHard}},
       1,
       2},
      {"Enter splits between characters, Backspace joins",
       {{"éü東", kHard}},
       72,
       "<Right><Right>\n<BS>",
       {{"éü東", kHard}},
       1,
       3},
      {"CJK wraps by its two columns",
       {},
       10,
       "東京大阪神戸",
       {{"東京大阪神", kSoft}, {"戸", kHard}},
       2,
       3},
      {"a wide character that would pass the width goes on",
       {},
       5,
       "ab東京",
       {{"ab東", kSoft}, {"京", kHard}},
       2,
       3},
      {"words of accented letters wrap at a blank",
       {},
       10,
       "déjà vu über",
       {{"déjà vu ", kSoft}, {"über", kHard}},
       2,
       5},
      {"a line of three-byte characters wraps at 255 bytes",
       {},
       252,
       euros,
       {{euros.substr(0, 255), kSoft}, {euros.substr(255), kHard}},
       2,
       6},
      {"up and down keep the screen column, landing on a wide character",
       {{"東京x", kHard}, {"abcdef", kHard}},
       72,
       "<Down><Right><Right><Right><Up>Z<Down>",
       {{"東Z京x", kHard}, {"abcdef", kHard}},
       2,
       4},
  };
  const table::CodePage utf8 = *table::CodePage::Named("utf-8");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Load(c.start, c.width, kMemoWindowHeight, utf8);
    Keys(c.keys);
    EXPECT_EQ(memo_.lines, c.want);
    ExpectCursor(c.line, c.column);
    EXPECT_EQ(beeps_, 0);
    EXPECT_TRUE(sink_.entries().empty());
  }
}

// Random keys on UTF-8 text of characters of one to four bytes, one and
// two columns wide: after every key each line is whole UTF-8 (no
// character cut), within 255 bytes and width + 1 columns, the cursor
// stands on the start of a character, and nothing is reported.
TEST_F(MemoEditorTest, RandomUtf8EditsNeverCutACharacter) {
  const table::CodePage utf8 = *table::CodePage::Named("utf-8");
  const char* const kTyped[] = {"a", "b", " ", "-", "é", "€", "東", "😀", "e\u0301"};
  const char* const kKeys[] = {"<BS>",   "<Del>", "\n",    "<Left>", "<Right>", "<Up>",  "<Down>",
                               "<Home>", "<End>", "<Ins>", "<C-Y>",  "<PgUp>",  "<PgDn>"};
  std::mt19937 random(11);
  auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  for (int round = 0; round < 200; ++round) {
    const int width = 2 + static_cast<int>(pick(20));
    Load({}, width, 5, utf8);
    std::string script;
    for (int i = 0; i < 120; ++i) {
      const std::string key =
          pick(3) == 0 ? kKeys[pick(std::size(kKeys))] : kTyped[pick(std::size(kTyped))];
      script += key;
      Keys(key);
      SCOPED_TRACE("width " + std::to_string(width) + ", keys " + script);
      for (const MemoLine& line : memo_.lines) {
        for (char32_t ch : table::TableToScreen(utf8, line.text)) ASSERT_NE(ch, U'\uFFFD');
        ASSERT_LE(line.text.size(), 255u);
        ASSERT_LE(table::TextColumns(utf8, line.text), width + 1);
      }
      const std::vector<size_t> starts = table::CharacterStarts(utf8, editor_->CurrentText());
      ASSERT_NE(
          std::find(starts.begin(), starts.end(), static_cast<size_t>(editor_->cursor_byte() - 1)),
          starts.end());
      ASSERT_TRUE(sink_.entries().empty());
    }
  }
}

// The code page decides the bytes a typed character takes, and whether it
// is taken at all; a double-byte memo is shown and walked, never changed.
TEST_F(MemoEditorTest, TheCodePageDecidesWhatIsTyped) {
  Load({}, 72, kMemoWindowHeight, *table::CodePage::Named("cp1252"));
  Keys("é€Жì");
  EXPECT_EQ(memo_.lines, (std::vector<MemoLine>{{"\xE9\x80\xEC", kHard}}));
  EXPECT_EQ(beeps_, 1);  // Ж

  Load({{"\x93\x8C\x8B\x9E", kHard}}, 72, kMemoWindowHeight, *table::CodePage::Named("cp932"));
  EXPECT_FALSE(editor_->editable());
  Keys("x<Right><Del><BS>\n<C-Y>");
  EXPECT_EQ(memo_.lines, (std::vector<MemoLine>{{"\x93\x8C\x8B\x9E", kHard}}));
  EXPECT_EQ(beeps_, 5);
  ExpectCursor(1, 3);  // after 東
}

TEST_F(MemoEditorTest, LineListRoutines) {
  Load({}, 72);
  editor_->ClearLines();
  EXPECT_EQ(editor_->line_count(), 0);
  EXPECT_FALSE(editor_->Find_Line(1));
  editor_->NewLine();
  editor_->NewLine();
  editor_->NewLine();
  EXPECT_EQ(editor_->line_count(), 3);
  EXPECT_EQ(editor_->current_line(), 3);
  EXPECT_EQ(editor_->TextSize(), 3 * 2 + 1);
  ASSERT_TRUE(editor_->Find_Line(1));
  editor_->NewLine();  // after the current line
  EXPECT_EQ(editor_->current_line(), 2);
  EXPECT_FALSE(editor_->Find_Line(5));
  EXPECT_TRUE(sink_.entries().empty());
  EXPECT_FALSE(editor_->Find_Line(0));
  EXPECT_EQ(sink_.entries(),
            (std::vector<table::RecordingSink::Entry>{{table::kErrorEditorLine, "Find_Line"}}));
  sink_.Clear();
  // Releasing every line leaves an empty list without a report.
  for (int i = 0; i < 4; ++i) editor_->Rel_Line_Mem(1);
  EXPECT_EQ(editor_->line_count(), 0);
  EXPECT_EQ(editor_->current_line(), 0);
  editor_->Rel_Line_Mem(1);
  EXPECT_TRUE(sink_.entries().empty());

  // Ctrl-Y on a list that has lost its first line: a beep, code 750, and
  // the editor goes on with one empty line.
  Press(kCtrlY);
  EXPECT_EQ(beeps_, 1);
  EXPECT_EQ(
      sink_.entries(),
      (std::vector<table::RecordingSink::Entry>{{kErrorLostEditLine, "Lost track of edit line"}}));
  EXPECT_EQ(memo_.lines, (std::vector<MemoLine>{{"", kHard}}));
  ExpectCursor(1, 1);
}

}  // namespace
}  // namespace viewer
