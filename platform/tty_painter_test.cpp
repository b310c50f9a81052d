/*
 * Checks the bytes a painter would send to a terminal, without opening one. The first tests call
 * plain functions that turn PC attributes, colour counts and padded strings into terminal terms.
 * The others build a painter on fake capabilities that spell themselves out as tags, call Start,
 * paint a grid, change some cells and compare the next paint as text. The painter remembers the
 * screen, the pen and the cursor between calls, so an expected string holds only after exactly the
 * calls before it. Tests that build their own painter empty the output string before the paint
 * they check.
 */
#include "platform/tty_painter.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// The two numberings swap bit 0 and bit 2: PC blue is 1 and terminal blue is 4, while 2, 5 and 7
// stay put. The mapping is its own inverse, so one function serves both directions.
TEST(TtyStyle, PcColoursAreNotTheTerminals) {
  const int kExpected[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int pc = 0; pc < 8; ++pc) {
    SCOPED_TRACE(pc);
    EXPECT_EQ(TerminalColour(pc), kExpected[pc]);
    EXPECT_EQ(TerminalColour(TerminalColour(pc)), pc);
  }
}

// The low four bits are the foreground, bits 4 to 6 the background and bit 7 blink. With sixteen
// colours 0x8E gives blink, background 0 and foreground 8 + TerminalColour(6) = 11. With eight the
// brightness bit turns into bold, so 0x0E is bold 3. In monochrome both colours are -1, and the
// rows with a background other than black come out reversed.
TEST(TtyStyle, AttributeToTerminalStyle) {
  using D = ColourDepth;
  struct Case {
    uint8_t attr;
    ColourDepth depth;
    TermStyle style;  // foreground, background, bold, blink, reverse
  } const kCases[] = {
      {0x07, D::kSixteen, {7, 0, false, false, false}},
      {0x1F, D::kSixteen, {15, 4, false, false, false}},  // white on blue
      {0x14, D::kSixteen, {1, 4, false, false, false}},   // PC red on PC blue
      {0x0C, D::kSixteen, {9, 0, false, false, false}},   // light red
      {0x0E, D::kSixteen, {11, 0, false, false, false}},  // yellow
      {0x63, D::kSixteen, {6, 3, false, false, false}},   // cyan on brown
      {0x8E, D::kSixteen, {11, 0, false, true, false}},   // blinking yellow
      {0x0E, D::kEight, {3, 0, true, false, false}},
      {0x17, D::kEight, {7, 4, false, false, false}},
      {0xCF, D::kEight, {7, 1, true, true, false}},
      {0x07, D::kMonochrome, {-1, -1, false, false, false}},
      {0x00, D::kMonochrome, {-1, -1, false, false, false}},
      {0x70, D::kMonochrome, {-1, -1, false, false, true}},
      {0x0F, D::kMonochrome, {-1, -1, true, false, false}},
      {0x1F, D::kMonochrome, {-1, -1, true, false, true}},
      {0x87, D::kMonochrome, {-1, -1, false, true, false}},
  };
  for (const Case& c : kCases) {
    // The cast to int matters: a uint8_t would be streamed as a character, not as a hex number.
    SCOPED_TRACE(testing::Message() << std::hex << int(c.attr) << " depth " << int(c.depth));
    EXPECT_EQ(StyleForAttr(c.attr, c.depth), c.style);
  }
}

// The limits are inclusive: 16 colours are enough for kSixteen and 8 for kEight. terminfo reports
// a missing number as -1, which lands in monochrome with the small counts. NO_COLOR set to 1 wins
// even over 256 colours.
TEST(TtyStyle, ColourDepth) {
  struct Case {
    int colours;
    const char* no_color;
    ColourDepth depth;
  } const kCases[] = {
      {256, nullptr, ColourDepth::kSixteen},  {16, nullptr, ColourDepth::kSixteen},
      {15, nullptr, ColourDepth::kEight},     {8, nullptr, ColourDepth::kEight},
      {7, nullptr, ColourDepth::kMonochrome}, {-1, nullptr, ColourDepth::kMonochrome},
      {256, "1", ColourDepth::kMonochrome},   {256, "", ColourDepth::kSixteen},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << c.colours << " NO_COLOR=" << (c.no_color ? c.no_color : "unset"));
    EXPECT_EQ(ChooseColourDepth(c.colours, c.no_color), c.depth);
  }
}

TermCaps FakeCaps(ColourDepth depth = ColourDepth::kSixteen) {
  TermCaps caps;
  caps.clear = "<clear>";
  // The row is the first parameter, as in terminfo, while Grid::Set takes the column first: a cell
  // set at (10, 5) is reached by <cup 5,10>.
  caps.cup = "<cup %p1%d,%p2%d>";
  caps.sgr0 = "<sgr0>";
  caps.bold = "<bold>";
  caps.blink = "<blink>";
  caps.rev = "<rev>";
  caps.setaf = "<fg %p1%d>";
  caps.setab = "<bg %p1%d>";
  caps.civis = "<civis>";
  caps.cnorm = "<cnorm>";
  caps.rmam = "<rmam>";
  caps.smam = "<smam>";
  caps.cursor_underline = "<under>";
  caps.cursor_insert = "<block>";
  caps.cursor_reset = "<shape0>";
  caps.smacs = "<smacs>";
  caps.rmacs = "<rmacs>";
  // Pairs as in terminfo: the VT100 name of a symbol, then the byte to send for it between smacs
  // and rmacs.
  caps.acsc = "lLkKmMjJqQxXtTuUaA00";  // upper case: the terminal's own for each
  caps.wraps_at_margin = true;
  // The cursor waits at the margin after the last column is written and wraps only with the next
  // character, so even the bottom right cell can be drawn without scrolling.
  caps.deferred_wrap = true;
  caps.depth = depth;
  return caps;
}

// The bytes of the first paint of a blank grid after Start.
std::string BlankScreen() {
  // Both colours are sent once, since the pen is unknown after Start, and then hold for the whole
  // screen.
  std::string out = "<fg 7><bg 0>";
  for (int y = 0; y < kRows; ++y) {
    // Row 0 needs no move because the clear leaves the cursor at the top left. Later rows do not
    // count on where it stands after a full line.
    if (y > 0) out += "<cup " + std::to_string(y) + ",0>";
    out += std::string(kColumns, ' ');
  }
  return out + "<cup 0,0><cnorm><under>";
}

// A painter that has started and shown a blank grid.
class TtyPainterTest : public testing::Test {
 protected:
  // The output of Start and of the first paint is dropped, so a test sees only what its own
  // changes cause.
  explicit TtyPainterTest(TermCaps caps = FakeCaps(), int columns = 80, int rows = 25)
      : painter_(std::move(caps), columns, rows) {
    std::string out;
    painter_.Start(&out);
    painter_.Paint(grid_, &out);
  }
  std::string Paint() {
    std::string out;
    painter_.Paint(grid_, &out);
    return out;
  }
  // Gives the bytes of the resize alone; the grid is not painted until the next Paint.
  std::string Resize(int columns, int rows) {
    std::string out;
    painter_.Resize(columns, rows, &out);
    return out;
  }

  // Keeps its cells from one Paint to the next, so a test sets only what should differ from the
  // screen.
  Grid grid_;
  TtyPainter painter_;
};

// terminfo writes delays into its strings as $<ms>, with an optional fraction, * and /. Sent as
// they are, they would appear as text on the screen.
TEST(TtyStyle, PaddingIsStripped) {
  EXPECT_EQ(StripPadding("\x1b[m\x0f$<2>"), "\x1b[m\x0f");
  EXPECT_EQ(StripPadding("\x1b[H\x1b[J$<50>x$<2.5*/>"), "\x1b[H\x1b[Jx");
  EXPECT_EQ(StripPadding("$5 $<a> $<"), "$5 $<a> $<");  // not padding
}

TEST(TtyStyle, TooSmallTexts) {
  EXPECT_EQ(TooSmallMessage(70, 20),
            "this program needs a terminal of at least 80 x 25; this one is 70 x 20");
  EXPECT_EQ(TooSmallNotice(79, 25), "Enlarge the terminal to at least 80 x 25 (now 79 x 25)");
}

// The attributes are reset before the clear, because many terminals erase with the current
// background colour.
TEST(TtyPainter, StartClearsAndTheFirstPaintDrawsEverything) {
  TtyPainter painter(FakeCaps(), 80, 25);
  std::string out;
  painter.Start(&out);
  EXPECT_EQ(out, "<rmam><sgr0><clear>");
  out.clear();
  painter.Paint(Grid(), &out);
  EXPECT_EQ(out, BlankScreen());
}

TEST_F(TtyPainterTest, SendsOnlyWhatChanged) {
  EXPECT_EQ(Paint(), "");
  grid_.Set(10, 5, Cell{U'A', 0x1F});
  // After the changed cell the cursor returns to the grid's own position, here 0,0.
  EXPECT_EQ(Paint(), "<cup 5,10><fg 15><bg 4>A<cup 0,0>");
  EXPECT_EQ(Paint(), "");
  grid_.Set(10, 5, Cell{U'A', 0x07});  // the attribute alone
  EXPECT_EQ(Paint(), "<cup 5,10><fg 7><bg 0>A<cup 0,0>");
}

TEST_F(TtyPainterTest, CharactersAreSentAsUtf8AndControlsNever) {
  grid_.Set(0, 1, Cell{U'\u2554', 0x07});
  grid_.Set(1, 1, Cell{U'\u00e9', 0x07});
  grid_.Set(2, 1, Cell{U'\u20ac', 0x07});
  grid_.Set(3, 1, Cell{U'\U0001D11E', 0x07});  // past the first plane: four bytes
  // A control character in a cell would act on the terminal: it shows as
  // the neutral dot, as do C1 controls and values that are no character.
  grid_.Set(4, 1, Cell{U'\x1b', 0x07});
  grid_.Set(5, 1, Cell{U'\x85', 0x07});
  // A surrogate, and below it a number past 0x10FFFF: neither has a valid UTF-8 form, so both must
  // be replaced before encoding.
  grid_.Set(6, 1, Cell{char32_t{0xD800}, 0x07});
  grid_.Set(7, 1, Cell{char32_t{0x110001}, 0x07});
  EXPECT_EQ(Paint(), "<cup 1,0>\u2554\u00e9\u20ac\U0001D11E\u00b7\u00b7\u00b7\u00b7<cup 0,0>");
}

TEST_F(TtyPainterTest, AWideCharacterIsSentOnceAndTakesTwoColumns) {
  grid_.Set(0, 2, Cell{U'\u4e2d', 0x07});
  // The right half holds a marker, not a character. It sends nothing, but the painter's column
  // still advances by two.
  grid_.Set(1, 2, Cell{kWideContinuation, 0x07});
  grid_.Set(2, 2, Cell{U'a', 0x07});
  EXPECT_EQ(Paint(), "<cup 2,0>\u4e2da<cup 0,0>");  // no move for the a
  // Changes on both sides of it jump over it: it is never rewritten.
  grid_.Set(2, 2, Cell{U'b', 0x07});
  grid_.Set(4, 2, Cell{U'c', 0x07});
  EXPECT_EQ(Paint(), "<cup 2,2>b c<cup 0,0>");
  grid_.Set(5, 2, Cell{U'\u6587', 0x07});
  grid_.Set(6, 2, Cell{kWideContinuation, 0x07});
  grid_.Set(0, 3, Cell{U'z', 0x07});
  EXPECT_EQ(Paint(), "<cup 2,5>\u6587<cup 3,0>z<cup 0,0>");
  // Its right half overwritten: the blank left of it is sent too.
  grid_.Set(1, 2, Cell{U'y', 0x07});
  // Column 0 still holds the wide character in the grid, but without its marker it cannot fit in
  // one column, so it is drawn as a blank.
  EXPECT_EQ(Paint(), "<cup 2,0> y<cup 0,0>");
}

TEST_F(TtyPainterTest, ShortGapsAreRewrittenLongOnesJumped) {
  grid_.Set(10, 5, Cell{U'A', 0x07});
  grid_.Set(11, 5, Cell{U'B', 0x07});
  grid_.Set(13, 5, Cell{U'C', 0x07});  // one blank between: cheaper than a move
  grid_.Set(40, 5, Cell{U'D', 0x07});  // far: a move
  // The gap at column 12 costs one byte to rewrite. The 26 blanks from 14 to 39 would cost more
  // than a move.
  EXPECT_EQ(Paint(), "<cup 5,10>AB C<cup 5,40>D<cup 0,0>");
}

TEST_F(TtyPainterTest, GapInAnotherColourIsJumped) {
  grid_.Set(11, 5, Cell{U'x', 0x1F});
  // Puts the x on the screen first, so that it is an unchanged cell between A and B below and
  // leaves the pen at 15 on 4.
  Paint();
  grid_.Set(10, 5, Cell{U'A', 0x07});
  grid_.Set(12, 5, Cell{U'B', 0x07});
  // Rewriting the x would take a colour change before it and another after it. After the jump B
  // needs no colours, as the pen is still 7 on 0.
  EXPECT_EQ(Paint(), "<cup 5,10><fg 7><bg 0>A<cup 5,12>B<cup 0,0>");
}

TEST_F(TtyPainterTest, AttributeChangesAreMinimal) {
  grid_.Set(0, 0, Cell{U'a', 0x87});  // blink on
  grid_.Set(1, 0, Cell{U'b', 0x87});  // unchanged pen
  grid_.Set(2, 0, Cell{U'c', 0x07});  // blink off: only by a reset
  grid_.Set(3, 0, Cell{U'd', 0x01});  // foreground only
  grid_.Set(4, 0, Cell{U'e', 0x71});  // background only
  // The reset that ends the blink also drops the colours, so c needs both again although 7 on 0
  // was the pen before. After that d and e send just the half that differs.
  EXPECT_EQ(Paint(), "<blink>ab<sgr0><fg 7><bg 0>c<fg 4>d<bg 7>e<cup 0,0>");
}

TEST(TtyPainter, EightColoursMakeBrightBold) {
  TtyPainter painter(FakeCaps(ColourDepth::kEight), 80, 25);
  std::string out;
  painter.Start(&out);
  Grid grid;
  painter.Paint(grid, &out);
  grid.Set(0, 0, Cell{U'a', 0x0E});
  grid.Set(1, 0, Cell{U'b', 0x06});
  out.clear();
  painter.Paint(grid, &out);
  // Bold has no switch of its own to end it here: b takes a full reset, and so the background is
  // sent again too.
  EXPECT_EQ(out, "<bold><fg 3>a<sgr0><fg 3><bg 0>b<cup 0,0>");
}

TEST(TtyPainter, MonochromeSendsNoColours) {
  TtyPainter painter(FakeCaps(ColourDepth::kMonochrome), 80, 25);
  std::string out;
  painter.Start(&out);
  Grid grid;
  painter.Paint(grid, &out);
  EXPECT_EQ(out.find("<fg"), std::string::npos);
  EXPECT_EQ(out.find("<bg"), std::string::npos);
  grid.Set(0, 0, Cell{U'a', 0x70});
  grid.Set(1, 0, Cell{U'b', 0x0F});
  grid.Set(2, 0, Cell{U'c', 0x8F});
  out.clear();
  painter.Paint(grid, &out);
  // Leaving reverse needs a reset, but c only adds blink to b's bold, so nothing is reset between
  // them.
  EXPECT_EQ(out, "<rev>a<sgr0><bold>b<blink>c<cup 0,0>");
}

TEST(TtyPainter, DirectColourGetsTheLightColoursAsRgb) {
  TermCaps caps = FakeCaps();
  // Such a terminal reads numbers from 8 up as RGB values: light blue sent as 9 would be 0x000009,
  // almost black.
  caps.direct_colour = true;
  TtyPainter painter(std::move(caps), 80, 25);
  std::string out;
  painter.Start(&out);
  Grid grid;
  painter.Paint(grid, &out);
  // Dark grey, light blue, yellow, white on blue, then PC red (not light).
  const uint8_t kAttrs[] = {0x08, 0x09, 0x0E, 0x1F, 0x04};
  for (int x = 0; x < 5; ++x) grid.Set(x, 0, Cell{static_cast<char32_t>('a' + x), kAttrs[x]});
  out.clear();
  painter.Paint(grid, &out);
  EXPECT_EQ(out,
            "<fg 5592405>a"             // 0x555555
            "<fg 5592575>b"             // 0x5555FF
            "<fg 16777045>c"            // 0xFFFF55
            "<fg 16777215><bg 4>d"      // 0xFFFFFF on the palette's blue
            "<fg 1><bg 0>e<cup 0,0>");  // the first 8 stay palette numbers
  for (int c = 8; c < 16; ++c) EXPECT_GE(BrightRgb(c), 256) << c;  // never a palette number
}

// setf and setb count blue as 1 and red as 4, like the PC, so the 4 and 1 of attribute 0x14 pass
// through unswapped. setaf and setab would get 1 and 4.
TEST(TtyPainter, OlderColourCapabilitiesCountInPcOrder) {
  TermCaps caps = FakeCaps();
  caps.setaf = caps.setab = "";
  caps.setf = "<f %p1%d>";
  caps.setb = "<b %p1%d>";
  TtyPainter painter(std::move(caps), 80, 25);
  std::string out;
  painter.Start(&out);
  Grid grid;
  grid.Fill(Rect{}, Cell{U' ', 0x14});  // PC red on PC blue
  painter.Paint(grid, &out);
  // 30 characters reach just past the first blank cell: 19 for the start, 10 for the two colours
  // and 1 for the blank.
  EXPECT_EQ(out.substr(0, 30), "<rmam><sgr0><clear><f 4><b 1> ");
}

TEST_F(TtyPainterTest, CursorVisibilityShapeAndPosition) {
  grid_.cursor().x = 4;
  grid_.cursor().y = 3;
  EXPECT_EQ(Paint(), "<cup 3,4>");
  grid_.cursor().shape = CursorShape::kHalfBlock;
  // Position, shape and visibility are tracked apart: a new shape alone sends no move.
  EXPECT_EQ(Paint(), "<block>");
  grid_.cursor().visible = false;
  EXPECT_EQ(Paint(), "<civis>");
  EXPECT_EQ(Paint(), "");
  grid_.cursor().visible = true;
  EXPECT_EQ(Paint(), "<cnorm><block>");  // cnorm may have reset the shape
}

TEST_F(TtyPainterTest, ShrinkShowsANoticeAndGrowthRedraws) {
  grid_.Set(0, 0, Cell{U'A', 0x07});
  EXPECT_EQ(Resize(70, 20), "<sgr0><clear>Enlarge the terminal to at least 80 x 25 (now 70 x 20)");
  // The notice is cut to 39 characters on a terminal of 40 columns, which leaves the last column
  // free.
  EXPECT_EQ(Resize(40, 20), "<sgr0><clear>Enlarge the terminal to at least 80 x 2");
  EXPECT_TRUE(painter_.TooSmall());
  // While the terminal is too small, Paint sends nothing, even though the A has never been shown.
  EXPECT_EQ(Paint(), "");
  EXPECT_EQ(Resize(100, 30), "<sgr0><clear>");
  EXPECT_FALSE(painter_.TooSmall());
  std::string expected = BlankScreen();
  // Puts the A in place of the first blank, which follows the 6 characters of <bg 0>. The rest is
  // a full first paint, cursor shape included.
  expected.replace(expected.find("<bg 0>") + 6, 1, "A");
  EXPECT_EQ(Paint(), expected);
}

TEST_F(TtyPainterTest, FinishResetsEverythingButTheCells) {
  grid_.cursor().shape = CursorShape::kHalfBlock;
  Paint();
  std::string out;
  Cursor at_end;
  at_end.y = 23;
  painter_.Finish(at_end, &out);
  EXPECT_EQ(out, "<sgr0><cnorm><shape0><cup 23,0><smam>");
  // This string is made ahead of time and knows no final cursor, so it goes to the last row and
  // starts a new line there.
  EXPECT_EQ(painter_.EmergencyRestore(), "<sgr0><cnorm><shape0><smam><cup 24,0>\r\n");
}

TEST(TtyPainter, NoShapeResetWhenNoShapeWasSent) {
  TermCaps caps = FakeCaps();
  caps.cursor_underline = caps.cursor_insert = caps.cursor_reset = "";
  TtyPainter painter(std::move(caps), 80, 25);
  std::string out;
  painter.Start(&out);
  painter.Paint(Grid(), &out);
  out.clear();
  painter.Finish(Cursor{}, &out);
  EXPECT_EQ(out, "<sgr0><cnorm><cup 0,0><smam>");
}

// On a terminal that wraps at once, a character in the bottom right corner would scroll the whole
// screen up by a row.
TEST(TtyPainter, BottomRightCellIsSkippedWhereItWouldScroll) {
  struct Case {
    const char* name;
    bool xenl;
    std::string rmam;
    int columns;
  } const kCases[] = {
      {"wraps at once", false, "", 80},
      {"deferred wrap", true, "", 80},
      {"margins off", false, "<rmam>", 80},
      {"wider terminal", false, "", 81},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TermCaps caps = FakeCaps();
    caps.deferred_wrap = c.xenl;
    caps.rmam = c.rmam;
    TtyPainter painter(std::move(caps), c.columns, 25);
    std::string out;
    painter.Start(&out);
    Grid grid;
    painter.Paint(grid, &out);
    // Z is set before Y, yet the paint goes from left to right, so the order of the calls does not
    // show in the output.
    grid.Set(79, 24, Cell{U'Z', 0x07});
    grid.Set(78, 24, Cell{U'Y', 0x07});
    out.clear();
    painter.Paint(grid, &out);
    // All three must hold for the skip. At 81 columns, for one, column 79 is not at the margin and
    // can be written freely. Y is drawn in every case.
    const bool skip = !c.xenl && c.rmam.empty() && c.columns == 80;
    EXPECT_EQ(out, skip ? "<cup 24,78>Y<cup 0,0>" : "<cup 24,78>YZ<cup 0,0>");
  }
}

// Row 1 of a grid holding `text`, painted in `charset` after a start.
std::string PaintInCharset(std::u32string_view text, std::string_view charset,
                           TermCaps caps = FakeCaps()) {
  caps.charset = TerminalCharset::Named(charset);
  TtyPainter painter(std::move(caps), 80, 25);
  std::string out;
  painter.Start(&out);
  Grid grid;
  painter.Paint(grid, &out);
  // One char32_t fills one cell, so a wide character in the text must be followed by
  // kWideContinuation.
  for (size_t i = 0; i < text.size(); ++i) grid.Set(static_cast<int>(i), 1, Cell{text[i], 0x07});
  out.clear();
  painter.Paint(grid, &out);
  // The finish is part of the result, so that a return from the line-drawing set at the end is
  // checked too.
  painter.Finish(grid.cursor(), &out);
  return out;
}

// In the frames case the unchanged blank at column 3 is jumped, though a gap of one is otherwise
// rewritten: it would have to leave the line-drawing set first. The rmacs that closes the expected
// strings comes from Finish and is absent with UTF-8.
TEST(TtyPainter, CharactersFollowTheTerminalsCharacterSet) {
  struct Case {
    const char* name;
    std::u32string text;
    const char* charset;
    const char* sent;  // row 1 as painted, the finish after it
  } const kCases[] = {
      {"UTF-8 as it is", U"\u2554\u2550\u00e9", "UTF-8", "<cup 1,0>\u2554\u2550\u00e9<cup 0,0>"},
      {"frames through the line-drawing set, other characters as ?", U"\u2554\u2550\u2557 \u00e9a",
       "ANSI_X3.4-1968", "<cup 1,0><smacs>LQK<cup 1,4><rmacs>?a<cup 0,0><rmacs>"},
      {"Latin-1 has its own letters, not the frames", U"\u00e9\u2502\u00b0\u20ac", "ISO-8859-1",
       "<cup 1,0>\xE9<smacs>X<rmacs>\xB0?<cup 0,0><rmacs>"},
      {"a wide character lost takes its two columns",
       std::u32string{U'\u4e2d', kWideContinuation, U'x'}, "ISO-8859-1",
       "<cup 1,0>? x<cup 0,0><rmacs>"},
      {"a symbol the line-drawing set has and the terminal lacks", U"\u2192", "ANSI_X3.4-1968",
       "<cup 1,0>><cup 0,0><rmacs>"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string out = PaintInCharset(c.text, c.charset);
    const std::string finish = "<sgr0><cnorm><shape0><cup 0,0><smam>";
    // Stops here if the output is too short, since the unsigned subtraction below would wrap
    // around.
    ASSERT_GE(out.size(), finish.size());
    EXPECT_EQ(out.substr(0, out.size() - finish.size()), c.sent);
  }
  // A terminal without a line-drawing set gets ASCII lines.
  TermCaps plain = FakeCaps();
  plain.smacs = plain.rmacs = plain.acsc = "";
  // Double lines and corners become -, | and +, and the shade becomes #. No switch of character
  // set is sent, not even by Finish.
  EXPECT_EQ(PaintInCharset(U"\u2554\u2550\u2557\u2551\u2593", "ANSI_X3.4-1968", plain),
            "<cup 1,0>+-+|#<cup 0,0><sgr0><cnorm><shape0><cup 0,0><smam>");
}

}  // namespace
}  // namespace platform
