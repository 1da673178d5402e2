#include "reader/main_loop.h"

#include <gtest/gtest.h>

#include "pages/page_view.h"
#include "support/reader_run.h"

namespace {

class MainLoopTest : public ReaderRunTest {
 protected:
  void SetUp() override {
    ReaderRunTest::SetUp();
    WritePage("vlmr", {Link(3, 1, 4, "t", "b")}, NumberedLines(100, "vlmr "));
    WritePage("b", {}, NumberedLines(60, "b "));
    PassTitle();
  }
  // After each step: the top line, as the test reads it at the next wait.
  void Record() {
    Then([this] { tops.push_back(ViewState.topLine); });
  }
  std::vector<int> tops;
};

struct DragCase {
  int row, lines, top;
};

TEST_F(MainLoopTest, ThumbRowsToTopLines) {
  const DragCase cases[] = {
      {13, 100, 39}, {24, 100, 77}, {3, 100, 1}, {4, 100, 7}, {12, 100, 35}, {23, 100, 74}, {24, 26, 3},
      {14, 26, 2},   {13, 26, 2},   {12, 26, 1}, {10, 20, 1}, {24, 24, 1},   {24, 25, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(TopLineForThumbRow(c.row, c.lines), c.top) << c.row << " " << c.lines;
}

TEST_F(MainLoopTest, PagesDownAndUpStopAtTheEnds) {
  // Thumb rows on 100 lines: top 24 -> 9, 47 -> 15, 70 -> 22, 77 -> 24,
  // 54 -> 17, 31 -> 11, 8 -> 4.
  for (int row : {20, 20, 20, 23, 10, 10, 10, 3}) {
    Click(80, row);
    Record();
  }
  EXPECT_FALSE(Run());
  EXPECT_EQ(tops, (std::vector<int>{24, 47, 70, 77, 54, 31, 8, 1}));
}

TEST_F(MainLoopTest, ArrowsDoNothingAtTheEndsAndAPressMovesOneLine) {
  Then([] {
    SetCellGlyph(1, 10, '#');  // a redraw would wipe it
    PointAt(80, 2);
    Press();
  });
  Then([] { Release(); });
  Then([this] {
    tops.push_back(ViewState.topLine);
    EXPECT_EQ(GetCell(1, 10).glyph, '#');
    PointAt(80, 25);
    Press();
  });
  // Still held at the next wait: one line, the repeat has not begun
  // (its timing is a scenario of velmora-script, which has a clock).
  Then([this] {
    tops.push_back(ViewState.topLine);
    EXPECT_EQ(RowText(25, 1, 8), "vlmr 25 ");
    EXPECT_EQ(RowText(2, 1, 7), "vlmr 2 ");
    Release();
  });
  // The thumb to the bottom: the last top line, where the down arrow does nothing.
  Then([] {
    PointAt(80, 3);
    Press();
  });
  Then([] { PointAt(80, 24); });
  Then([] { Release(); });
  Then([this] {
    tops.push_back(ViewState.topLine);
    SetCellGlyph(1, 10, '#');
  });
  Click(80, 25);
  Then([this] {
    tops.push_back(ViewState.topLine);
    EXPECT_EQ(GetCell(1, 10).glyph, '#');
    EXPECT_EQ(RowText(25, 1, 9), "vlmr 100 ");
    EXPECT_EQ(GetCell(80, 24).glyph, 0xFE);
    EXPECT_EQ(GetCell(80, 3).glyph, ' ');
  });
  EXPECT_FALSE(Run());
  EXPECT_EQ(tops, (std::vector<int>{1, 2, 77, 77}));
}

TEST_F(MainLoopTest, ThumbDrag) {
  // Pressed on the thumb and let go on its row after moving: nothing redrawn.
  Then([] {
    PointAt(80, 3);
    Press();
  });
  Then([] { PointAt(80, 10); });
  Then([] {
    EXPECT_EQ(GetCell(80, 10).glyph, 0xFE);
    EXPECT_EQ(GetCell(80, 3).glyph, ' ');
    // The pointer is confined to column 80, rows 3-24.
    PointAt(5, 1);
  });
  Then([] {
    EXPECT_EQ(PC.mouse.x / 8 + 1, 80);
    EXPECT_EQ(PC.mouse.y / 8 + 1, 3);
    SetCellGlyph(1, 10, '#');
    Release();
  });
  Then([this] {
    tops.push_back(ViewState.topLine);
    EXPECT_EQ(GetCell(1, 10).glyph, '#');
    PointAt(80, 3);
    Press();
  });
  // Dragged to row 13: (13 - 2) / 22 * 77 = 38.5 rounds to 39.
  Then([] { PointAt(80, 13); });
  Then([] { Release(); });
  Then([this] {
    tops.push_back(ViewState.topLine);
    EXPECT_EQ(RowText(2, 1, 8), "vlmr 39 ");
    EXPECT_EQ(ViewState.thumbRow, 13);
    // Free again.
    PointAt(5, 1);
    EXPECT_EQ(PC.mouse.y / 8 + 1, 1);
  });
  EXPECT_FALSE(Run());
  EXPECT_EQ(tops, (std::vector<int>{1, 39}));
}

TEST_F(MainLoopTest, BackComesFirstWhenBothButtonsAreDown) {
  Click(2, 4);  // the link to "b"
  Then([] {
    EXPECT_EQ(RowText(2, 1, 4), "b 1 ");
    PointAt(80, 25);
    Press(3);
  });
  // The back step waits for the right button; the left one then scrolls
  // the page it went back to by a line.
  Then([] { Release(2); });
  Then([this] {
    tops.push_back(ViewState.topLine);
    EXPECT_EQ(RowText(2, 1, 7), "vlmr 2 ");
    Release(1);
  });
  EXPECT_FALSE(Run());
  EXPECT_EQ(tops, (std::vector<int>{2}));
}

TEST_F(MainLoopTest, ClicksThatHitNothingChangeNothing) {
  std::string screen;
  Then([&] {
    screen = Screen();
    PointAt(20, 1);  // on the menu bar between titles
    Press();
  });
  Then([] { Release(); });
  Then([] {
    PointAt(50, 10);  // page text without a link
    Press();
  });
  Then([] { Release(); });
  Then([&] { EXPECT_EQ(Screen(), screen); });
  EXPECT_FALSE(Run());
}

TEST_F(MainLoopTest, KeysAreReadAtTheEndOfAPassAndEscapeEnds) {
  Then([] { PC.keyBuffer.push_back('a'); });
  Then([] {
    EXPECT_TRUE(PC.keyBuffer.empty());
    EXPECT_EQ(LastKey, 'a');
    PC.keyBuffer.push_back(0x4800);  // an extended key: 0 and then its scan code
  });
  Then([] {
    EXPECT_EQ(LastKey, 0x48);
    PC.keyBuffer.push_back(27);
    PC.keyBuffer.push_back('x');  // read in the same pass: the last key counts
  });
  Then([] {
    EXPECT_EQ(LastKey, 'x');
    PC.keyBuffer.push_back(27);
  });
  EXPECT_TRUE(Run());
  EXPECT_EQ(LastKey, 27);
}

TEST_F(MainLoopTest, RightButtonOnTheFirstEntryReloadsIt) {
  Then([this] {
    dir.Write("vlmr", "+++\r\nchanged\r\n");
    PointAt(40, 10);
    Press(2);
  });
  Then([] {
    EXPECT_EQ(RowText(2, 1, 8), "changed ");
    EXPECT_EQ(History.index, 1);
    Release(2);
  });
  EXPECT_FALSE(Run());
}

}  // namespace
