#include "viewer/screen.h"

#include <gtest/gtest.h>

#include "platform/keys.h"
#include "viewer/error_box_sink.h"
#include "viewer/screen_fixture.h"

namespace viewer {
namespace {

using platform::MakeAttr;

std::string Repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST(ScreenTest, WindowOverAnotherRestoresScreenAndCursor) {
  ScriptedScreen s("");
  Screen& screen = s.screen();
  Window a, b;
  screen.DefineWindow(a, 5, 3, 40, 12, 14, 1, 7, 1, 7, true, "[ A ]", true);
  screen.DefineWindow(b, 20, 8, 60, 20, 1, 7, 14, 7, 0, true, "[ B ]", true);
  screen.GotoXY(10, 2);
  screen.Write("under everything");
  screen.OpenWindow(a);
  screen.Write("inside A");
  screen.GotoXY(7, 4);
  const platform::Grid before_b = s.grid();
  screen.OpenWindow(b);
  screen.Write("inside B over A");
  EXPECT_EQ(&screen.current_window(), &b);
  screen.CloseWindow(b);
  EXPECT_EQ(s.grid(), before_b);  // cells and cursor alike
  EXPECT_EQ(screen.WhereX(), 7);
  EXPECT_EQ(screen.WhereY(), 4);
  EXPECT_EQ(screen.TextAttr(), MakeAttr(14, 1));
  screen.CloseWindow(a);
  EXPECT_EQ(s.Row(2, 10, 25), "under everything");
  EXPECT_EQ(s.Row(3), std::string(80, ' '));
  EXPECT_EQ(&screen.current_window(), &screen.root_window());
  // The root window's cursor is where the text before A left it.
  EXPECT_EQ(s.grid().cursor().x, 25);
  EXPECT_EQ(s.grid().cursor().y, 1);
}

TEST(ScreenTest, FrameAndTitle) {
  ScriptedScreen s("");
  Screen& screen = s.screen();
  Window w;
  screen.DefineWindow(w, 8, 10, 20, 13, 14, 0, 3, 0, 14, true, "[ X ]", false);
  screen.OpenWindow(w);
  // w = 13, title length 5: it starts at character (13 - 5) div 2 + 1 = 5.
  EXPECT_EQ(s.Row(10, 8, 20), "╒═══[ X ]═══╕");
  EXPECT_EQ(s.Row(11, 8, 20), "│           │");
  EXPECT_EQ(s.Row(13, 8, 20), "╘═══════════╛");
  EXPECT_EQ(s.Attr(8, 10), MakeAttr(3, 0));   // frame colour on the background
  EXPECT_EQ(s.Attr(9, 11), MakeAttr(14, 0));  // inside cleared in the text colour
  EXPECT_EQ(s.Attr(7, 10), MakeAttr(7, 0));   // nothing outside
  EXPECT_EQ(screen.WhereX(), 1);
  EXPECT_EQ(s.grid().cursor().x, 8);  // inside's (1,1) is column 9
  EXPECT_EQ(s.grid().cursor().y, 10);
}

TEST(ScreenTest, TitleLongerThanFrameIsCutToWidthMinusTwo) {
  ScriptedScreen s("");
  Screen& screen = s.screen();
  Window w;
  screen.DefineWindow(w, 1, 1, 8, 4, 7, 0, 7, 0, 7, true, "ABCDEFGHIJ", false);
  screen.OpenWindow(w);
  EXPECT_EQ(w.title, "ABCDEF");
  EXPECT_EQ(s.Row(1, 1, 9), "╒ABCDEF╕ ");
  screen.CloseWindow(w);
  // A title longer than 80 characters is kept to 80 when set.
  screen.SetTitle(w, std::string(90, 'T'));
  EXPECT_EQ(w.title.size(), 80u);
}

TEST(ScreenTest, BottomRightCornerDoesNotScroll) {
  ScriptedScreen s("");
  Screen& screen = s.screen();
  screen.PutText(1, 1, "top row marker");
  Window w;
  screen.DefineWindow(w, 70, 20, 80, 25, 7, 1, 14, 0, 7, true, "", true);
  screen.OpenWindow(w);
  EXPECT_EQ(s.Row(1, 1, 14), "top row marker");
  EXPECT_EQ(s.Row(25, 70, 80), "╘═════════╛");
  EXPECT_EQ(s.Attr(80, 25), MakeAttr(14, 1));
  screen.CloseWindow(w);
  EXPECT_EQ(s.Row(25), std::string(80, ' '));
  EXPECT_EQ(s.Row(1, 1, 14), "top row marker");
}

TEST(ScreenTest, RecolourAndPutTextStayInsideTheWindow) {
  ScriptedScreen s("");
  Screen& screen = s.screen();
  Window w;
  screen.DefineWindow(w, 10, 5, 20, 8, 14, 1, 7, 1, 7, true, "", false);
  screen.OpenWindow(w);  // inside: columns 11-19, rows 6-7
  screen.PutText(5, 1, "0123456789");
  EXPECT_EQ(s.Row(6, 10, 20), "│    01234│");
  screen.Recolour(1, 1, 30, 5, 0, 7);
  EXPECT_EQ(s.Attr(11, 6), MakeAttr(0, 7));
  EXPECT_EQ(s.Attr(19, 7), MakeAttr(0, 7));
  EXPECT_EQ(s.Attr(20, 6), MakeAttr(7, 1));  // the frame keeps its colour
  EXPECT_EQ(s.Attr(11, 8), MakeAttr(7, 1));
  // Blinking text colours set bit 7.
  screen.Recolour(1, 1, 1, 1, 20, 2);
  EXPECT_EQ(s.Attr(11, 6), 0x80 | MakeAttr(4, 2));
}

TEST(ScreenTest, PutCharsLaysOutWideCharactersAndClipsThem) {
  ScriptedScreen s("");
  Screen& screen = s.screen();
  Window w;
  screen.DefineWindow(w, 10, 5, 20, 8, 14, 1, 7, 1, 7, true, "", false);
  screen.OpenWindow(w);  // inside: columns 11-19, rows 6-7
  screen.PutChars(3, 1, U"\u00e9\u4e2d\u6587e\u0301\u5b57");
  // The accent is dropped; the last ideograph would be cut: a blank instead.
  EXPECT_EQ(s.Row(6, 10, 20), "\u2502  \u00e9\u4e2d\u6587e \u2502");
  EXPECT_EQ(screen.WhereX(), 9);
  // Over a right half and a left half: the other halves are blanked.
  screen.PutText(5, 1, "ab");
  EXPECT_EQ(s.Row(6, 10, 20), "\u2502  \u00e9 ab e \u2502");
}

TEST(ScreenTest, InsertAndDeleteLineInTheWindow) {
  ScriptedScreen s("");
  Screen& screen = s.screen();
  Window w;
  screen.DefineWindow(w, 1, 1, 10, 3, 7, 0, 7, 0, 7, false, "", false);
  screen.OpenWindow(w);
  screen.PutText(1, 1, "one");
  screen.PutText(1, 2, "two");
  screen.PutText(1, 3, "three");
  screen.GotoXY(1, 2);
  screen.InsertLine();
  EXPECT_EQ(s.Row(1, 1, 5), "one  ");
  EXPECT_EQ(s.Row(2, 1, 5), "     ");
  EXPECT_EQ(s.Row(3, 1, 5), "two  ");
  screen.GotoXY(1, 1);
  screen.DeleteLine();
  EXPECT_EQ(s.Row(1, 1, 5), "     ");
  EXPECT_EQ(s.Row(2, 1, 5), "two  ");
  EXPECT_EQ(s.Row(3, 1, 5), "     ");
}

TEST(ScreenTest, ReadKeySetsLastKey) {
  using platform::Key;
  ScriptedScreen s("a<Up><C-W><Esc>");
  Screen& screen = s.screen();
  EXPECT_EQ(screen.ReadKey(), Key::Char(U'a'));
  EXPECT_EQ(screen.ReadKey(), Key::Extended(platform::scan::kUp));
  EXPECT_EQ(screen.last_key(), Key::Extended(platform::scan::kUp));
  // Ctrl-W stands for Ctrl-End.
  EXPECT_EQ(screen.ReadKey(), Key::Extended(platform::scan::kCtrlEnd));
  screen.WaitKey();
  EXPECT_EQ(screen.last_key(), Key::Char(platform::ch::kEsc));
}

TEST(ScreenTest, CursorShapes) {
  ScriptedScreen s("");
  Screen& screen = s.screen();
  screen.HideCursor();
  EXPECT_FALSE(s.grid().cursor().visible);
  screen.ShowCursor();
  EXPECT_TRUE(s.grid().cursor().visible);
  screen.SetCursorShape(true);
  EXPECT_EQ(s.grid().cursor().shape, platform::CursorShape::kHalfBlock);
  screen.SetCursorShape(false);
  EXPECT_EQ(s.grid().cursor().shape, platform::CursorShape::kUnderline);
}

TEST(ErrorBoxTest, ShowsCodeMessageAndTextThenRestores) {
  ScriptedScreen s("<Up>x");
  Screen& screen = s.screen();
  screen.PutText(1, 12, std::string(80, '#'));
  screen.WaitKey();  // the caller's last key: Up
  const size_t shots = s.terminal().snapshots().size();
  screen.HighlightColours();
  screen.GotoXY(30, 12);
  const platform::Grid before = s.grid();
  screen.ErrorBox(602, "NAME");
  const platform::Grid& shown = s.Shot(shots);
  // Width 66, title length 9: the title starts at character (66 - 9) div 2 + 1 = 29.
  EXPECT_EQ(ScriptedScreen::Row(shown, 10, 8, 73),
            "╒" + Repeat("═", 27) + "[ ERROR ]" + Repeat("═", 28) + "╕");
  EXPECT_EQ(ScriptedScreen::Row(shown, 11, 8, 40), "│Error 602                       ");
  const std::string message = "Error in QZ_dBase FieldGet name assignment";
  EXPECT_EQ(ScriptedScreen::Row(shown, 12, 9, 72), message + std::string(64 - message.size(), ' '));
  EXPECT_EQ(ScriptedScreen::Row(shown, 13, 8, 14), "│NAME  ");
  EXPECT_EQ(ScriptedScreen::Row(shown, 16, 8, 9), "╘═");
  EXPECT_EQ(shown.At(8, 10).attr, MakeAttr(14, 0));
  EXPECT_EQ(shown.At(7, 11).attr, MakeAttr(14, 0));  // frame
  EXPECT_EQ(s.grid(), before);                       // cells and cursor
  EXPECT_EQ(screen.TextAttr(), MakeAttr(0, 7));
  EXPECT_EQ(screen.error_box_key(), platform::Key::Char(U'x'));
  // The caller's key is still the one it had.
  EXPECT_EQ(screen.last_key(), platform::Key::Extended(platform::scan::kUp));
}

// A notice (what was recovered after a crash) is no error: its box has a
// title of its own, and the next error box has its own again.
TEST(ErrorBoxTest, NoticeBoxIsTitledNotice) {
  ScriptedScreen s("xy");
  s.screen().NoticeBox("recovered");
  s.screen().ErrorBox(602, "Клиенты.DBF \xC9");
  EXPECT_EQ(ScriptedScreen::Row(s.Shot(0), 10, 8, 73),
            "╒" + Repeat("═", 27) + "[ NOTICE ]" + Repeat("═", 27) + "╕");
  EXPECT_EQ(ScriptedScreen::Row(s.Shot(0), 11, 9, 18), "recovered ");
  // A detail is UTF-8 (a name of any script), a byte that forms no UTF-8
  // its CP437 glyph.
  EXPECT_EQ(ScriptedScreen::Row(s.Shot(1), 13, 9, 22), "Клиенты.DBF \u2554 ");
  EXPECT_EQ(ScriptedScreen::Row(s.Shot(1), 10, 8, 73),
            "╒" + Repeat("═", 27) + "[ ERROR ]" + Repeat("═", 28) + "╕");
}

TEST(ErrorBoxTest, CodeWithoutMessageShowsCodeAndTextOnly) {
  ScriptedScreen s("<Esc>");
  ErrorBoxSink sink(s.screen());
  table::ErrorSink& as_sink = sink;
  as_sink.Report(162, "\x07Please Check Printer! \r\nUse [ESC] to Exit");
  const platform::Grid& shown = s.Shot(0);
  EXPECT_EQ(ScriptedScreen::Row(shown, 11, 9, 20), "Error 162   ");
  EXPECT_EQ(ScriptedScreen::Row(shown, 12, 9, 32), "Please Check Printer!   ");
  EXPECT_EQ(ScriptedScreen::Row(shown, 13, 9, 27), "Use [ESC] to Exit  ");
  EXPECT_EQ(ScriptedScreen::Row(shown, 14, 9, 12), "    ");
  EXPECT_EQ(s.bells(), 1);
  EXPECT_EQ(s.screen().error_box_key(), platform::Key::Char(platform::ch::kEsc));
}

TEST(ErrorBoxTest, TextTooLongForTheBoxIsCutAndTheCodeStays) {
  struct {
    int code;
    size_t length;
    int text_rows;  // rows of the box that the text fills (64 columns each)
  } const kCases[] = {
      {710, 300, 2},  // a code with a message: rows 3 and 4 for the text
      {13, 300, 3},   // without a message: rows 2 to 4
      {13, 256, 3},   // exactly four rows' worth
      {13, 192, 3},   // exactly three rows: fits
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.length);
    ScriptedScreen s("x");
    std::string text;
    for (size_t i = 0; i < c.length; ++i) text.push_back(static_cast<char>('a' + i % 26));
    s.screen().ErrorBox(c.code, text);
    const platform::Grid& shown = s.Shot(0);
    const std::string label = "Error " + std::to_string(c.code) + " ";
    EXPECT_EQ(ScriptedScreen::Row(shown, 11, 9, 8 + static_cast<int>(label.size())), label);
    const int first_text_row = c.code == 710 ? 13 : 12;
    for (int r = 0; r < c.text_rows; ++r) {
      EXPECT_EQ(ScriptedScreen::Row(shown, first_text_row + r, 9, 72), text.substr(64 * r, 64));
    }
    EXPECT_EQ(ScriptedScreen::Row(shown, 15, 9, 72), std::string(64, ' '));  // last row left blank
    EXPECT_EQ(ScriptedScreen::Row(shown, 16, 8, 9), "╘═");
  }
}

TEST(MonochromeTest, EveryWindowIsGreyOnBlackWithInverseHighlight) {
  ScriptedScreen s("", /*monochrome=*/true);
  Screen& screen = s.screen();
  ASSERT_TRUE(screen.monochrome());
  Window w;
  screen.DefineWindow(w, 1, 1, 80, 24, 14, 1, 7, 1, 7, true, "", true);
  EXPECT_EQ(w.text_colour, 7);
  EXPECT_EQ(w.background, 0);
  EXPECT_EQ(w.frame_colour, 7);
  EXPECT_EQ(w.highlight_text, 0);
  EXPECT_EQ(w.highlight_background, 7);
  screen.OpenWindow(w);
  EXPECT_EQ(s.Attr(1, 1), MakeAttr(7, 0));
  EXPECT_EQ(s.Attr(2, 2), MakeAttr(7, 0));
  screen.HighlightColours();
  EXPECT_EQ(screen.TextAttr(), MakeAttr(0, 7));
  screen.NormalColours();
  EXPECT_EQ(screen.TextAttr(), MakeAttr(7, 0));
}

}  // namespace
TEST(FitColumnsTest, TextIsLaidOutByTheWidthsOfItsCharacters) {
  struct Case {
    std::u32string text;
    int columns;
    std::u32string fitted;
  } const kCases[] = {
      {U"ab", 4, U"ab  "},    {U"abcdef", 3, U"abc"}, {U"東京a", 5, U"東京a"},
      {U"東京a", 4, U"東京"}, {U"東京", 3, U"東 "},   {U"", 2, U"  "},
  };
  for (const Case& c : kCases) EXPECT_EQ(FitColumns(c.text, c.columns), c.fitted) << c.columns;
}

}  // namespace viewer
