#include "reader/links.h"

#include <gtest/gtest.h>

#include "pages/page_view.h"
#include "support/reader_run.h"

namespace {

struct HitCase {
  int line, first, last, column, row, top;
  bool hit;
};

TEST(LinkHitTest, ColumnsInclusiveAndLinesThroughTheTopLine) {
  const HitCase cases[] = {
      {3, 5, 12, 5, 4, 1, true},   {3, 5, 12, 12, 4, 1, true},   {3, 5, 12, 4, 4, 1, false},
      {3, 5, 12, 13, 4, 1, false}, {3, 5, 12, 8, 3, 1, false},   {3, 5, 12, 8, 5, 1, false},
      {3, 12, 5, 8, 4, 1, false},  {3, 7, 7, 7, 4, 1, true},     {40, 1, 9, 1, 2, 40, true},
      {40, 1, 9, 1, 25, 17, true}, {40, 1, 9, 1, 25, 16, false}, {0, 1, 9, 1, 2, 1, false},
      {3, 0, 0, 1, 4, 1, false},
  };
  for (const auto& c : cases) {
    PageLink link;
    link.line = int16_t(c.line);
    link.firstColumn = int16_t(c.first);
    link.lastColumn = int16_t(c.last);
    EXPECT_EQ(LinkHit(link, c.column, c.row, c.top), c.hit)
        << "line " << c.line << " " << c.first << "-" << c.last << " at " << c.column << "," << c.row
        << " top " << c.top;
  }
}

class ScanLinksTest : public ReaderRunTest {
 protected:
  void SetUp() override {
    ReaderRunTest::SetUp();
    dir.Write("p1", std::string(38400, '\x11'));
    dir.Write("p2", std::string(38400, '\x22'));
    WritePage("b", {}, {"page b"});
    InitMapTable();
    History.entries[1] = HistoryEntry{"a", 1};
    LoadScreenFont();
    SetCursorShape(kHiddenCursor);
  }
  // Loads page "a" with these links and draws it, then presses at a cell.
  void PressOn(const std::vector<std::string>& links, int column, int row) {
    WritePage("a", links, NumberedLines(40, "a "));
    LoadPage("a");
    DrawPage();
    PointAt(column, row);
    Press();
  }
  // At the waits of a picture: what it shows.
  void SeePicture() {
    Then([this] {
      seen.push_back(PC.video.mode == 0x11 ? PC.Graphics()[0] : -1);
      Release();
    });
    Then([] { Press(); });
    Then([] { Release(); });
  }
  std::vector<int> seen;
};

TEST_F(ScanLinksTest, LinksSharingACellAreAllActivatedInOrder) {
  PressOn({Link(2, 1, 5, "g", "p2"), Link(2, 3, 9, "x", "missing"), Link(2, 5, 5, "g", "p1")}, 5, 3);
  const std::string screen = Screen();
  SeePicture();
  SeePicture();
  ScanLinks();
  EXPECT_EQ(seen, (std::vector<int>{0x22, 0x11}));
  // The reader's screen, font and hidden cursor are back.
  EXPECT_EQ(PC.video.mode, 0x03);
  EXPECT_TRUE(PC.video.fontLoaded);
  EXPECT_EQ(PC.video.blockSpecifier, 0x04);
  EXPECT_EQ(PC.CursorShape(), 6000);
  EXPECT_EQ(Screen(), screen);
  EXPECT_EQ(SavedScreens.NextScreenSlot, 1);
  EXPECT_EQ(PC.mouse.hideCount, 0);
  EXPECT_TRUE(mem.steps.empty());
}

TEST_F(ScanLinksTest, APageLinkEndsTheScan) {
  PressOn({Link(1, 1, 3, "g", "missing"), Link(4, 1, 3, "t", "b"), Link(4, 1, 3, "g", "p1")}, 2, 5);
  Then([] {
    EXPECT_EQ(RowText(2, 1, 7), "page b ");
    Release();
  });
  ScanLinks();
  EXPECT_EQ(History.index, 2);
  EXPECT_EQ(History.entries[2].page, "b");
  EXPECT_EQ(PC.video.mode, 0x03);  // no picture after the page
  EXPECT_TRUE(mem.steps.empty());
}

TEST_F(ScanLinksTest, APageLinkRemembersTheTopLineAndMarksItselfWhileLoading) {
  WritePage("a", {Link(30, 4, 8, "t", "gone")}, NumberedLines(40, "a "));
  LoadPage("a");
  ViewState.topLine = 17;
  DrawPage();
  PointAt(6, 15);  // line 17 + 15 - 2 = 30
  Press();
  // The target is missing, so the load fails and leaves the mark showing.
  EXPECT_THROW(ScanLinks(), RunError);
  EXPECT_EQ(History.entries[1].topLine, 17);
  EXPECT_EQ(History.entries[2].page, "gone");
  EXPECT_EQ(History.entries[2].topLine, 17);
  for (int c = 1; c <= 10; ++c) EXPECT_EQ(GetCell(c, 15).attr, c >= 4 && c <= 8 ? 0x07 : 0x70) << c;
}

TEST_F(ScanLinksTest, OtherKindsDoNothing) {
  // Each names a missing file, which an activation would fail on.
  PressOn({Link(2, 1, 9, "", "x"), Link(2, 1, 9, "T", "x"), Link(2, 1, 9, "G", "x"), Link(2, 1, 9, "z", "x")},
          3, 3);
  const std::string screen = Screen();
  ScanLinks();
  EXPECT_EQ(Screen(), screen);
  EXPECT_EQ(History.index, 1);
}

}  // namespace
