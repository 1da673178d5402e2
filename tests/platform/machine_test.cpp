#include <gtest/gtest.h>

#include "display/screen.h"
#include "mouse/mouse.h"
#include "support/machine_fixture.h"

namespace {

class PacingTest : public MachineTest {};

// Records the idle waits the machine asks for.
struct RecordingHandler : IdleHandler {
  std::vector<uint64_t> wakes;
  void Yield(bool idle, uint64_t wakeUs) override {
    if (!idle) return;
    wakes.push_back(wakeUs);
    if (wakes.size() >= 3) throw MachineStalled{};
  }
};

TEST_F(PacingTest, OnePresentPerDrawingPassAtFrameBoundaries) {
  for (int pass = 0; pass < 5; ++pass) {
    SetCell(1, 1, uint8_t('a' + pass), 0x07);
    LeftButtonDown();  // the loop's poll
  }
  EXPECT_EQ(mem.presents, 5u);
  // Each present waited for its own frame boundary.
  EXPECT_EQ(mem.nowUs, 5 * (1000000 / 60) + 0u);
  uint64_t before = mem.presents;
  LeftButtonDown();
  LeftButtonDown();
  EXPECT_EQ(mem.presents, before);  // nothing changed: nothing presented
}

TEST_F(PacingTest, IdlePollsBlockForInput) {
  int stepsRun = 0;
  Then([&] {
    ++stepsRun;
    Press();
  });
  LeftButtonDown();  // presents the first frame
  int polls = 0;
  while (!LeftButtonDown()) ++polls;
  EXPECT_EQ(stepsRun, 1);
  EXPECT_LE(polls, Machine::kIdlePolls + 1);  // it blocked after a bounded number of empty polls
  EXPECT_THROW(
      {
        for (;;) LeftButtonDown();
      },
      MachineStalled);
}

TEST_F(PacingTest, BlinkingScreenWakesAtBlinkPhases) {
  RecordingHandler h;
  mem.handler = &h;
  LeftButtonDown();
  EXPECT_THROW(
      {
        for (;;) LeftButtonDown();
      },
      MachineStalled);
  EXPECT_EQ(h.wakes[0], kNoDeadline);  // nothing blinks: wait for input only
  h.wakes.clear();
  SetCell(3, 3, 'b', 0x8F);
  EXPECT_THROW(
      {
        for (;;) {
          LeftButtonDown();
          if (!h.wakes.empty() && mem.nowUs < h.wakes.back()) mem.nowUs = h.wakes.back();
        }
      },
      MachineStalled);
  // A blink phase is 16 frames of the 70 Hz display: 228571 us.
  EXPECT_EQ(h.wakes[0], 228571u);
  EXPECT_EQ(h.wakes[1], 2 * 228571u);
  mem.handler = nullptr;
}

TEST_F(PacingTest, EveryButtonStateIsSeen) {
  // A press and a release that arrive together, as from a fast click.
  PC.PostInput({InputEvent::Motion, 80, 40});
  PC.PostInput({InputEvent::Buttons, 0, 0, 1});
  PC.PostInput({InputEvent::Buttons, 0, 0, 0});
  EXPECT_TRUE(LeftButtonDown());
  EXPECT_EQ(MouseColumn(), 11);
  EXPECT_EQ(MouseRow(), 6);
  EXPECT_TRUE(LeftButtonDown());  // still within the hold time
  mem.nowUs += 30000;  // every button state lasts 30 ms
  EXPECT_FALSE(LeftButtonDown());
}

TEST_F(PacingTest, CloseEndsThroughAnEndRequest) {
  PC.PostInput({InputEvent::Close});
  EXPECT_THROW(LeftButtonDown(), EndRequest);
}

class MouseTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(MouseReset());
  }
};

TEST_F(MouseTest, CellConversions) {
  struct Case {
    int x, y, column, row;
  } cases[] = {{0, 0, 1, 1}, {639, 199, 80, 25}, {8, 8, 2, 2}, {7, 15, 1, 2}, {320, 96, 41, 13}};
  for (auto& c : cases) {
    PC.MoveFromUser(c.x, c.y);
    EXPECT_EQ(MouseColumn(), c.column) << c.x;
    EXPECT_EQ(MouseRow(), c.row) << c.y;
  }
  MouseMoveTo(40, 12);
  EXPECT_EQ(PC.mouse.x, 312);
  EXPECT_EQ(PC.mouse.y, 88);
  PC.mouse.buttons = 3;
  EXPECT_TRUE(LeftButtonDown());
  EXPECT_TRUE(RightButtonDown());
}

TEST_F(MouseTest, HideCountNests) {
  EXPECT_FALSE(PC.PointerVisible());  // hidden after a reset
  MousePointer(0);
  MousePointer(3);
  EXPECT_FALSE(PC.PointerVisible());
  MousePointer(1);
  EXPECT_TRUE(PC.PointerVisible());
  PointAt(10, 5);
  HideMouse();
  PointAt(20, 7);
  HideMouse();
  PointAt(30, 9);  // the user moves the hidden pointer
  ShowMouse();
  EXPECT_FALSE(PC.PointerVisible());
  ShowMouse();
  EXPECT_TRUE(PC.PointerVisible());
  EXPECT_EQ(MouseColumn(), 20);  // the cell the second hide remembered
  EXPECT_EQ(MouseRow(), 7);
  MousePointer(1);
  MousePointer(1);
  MousePointer(2);
  EXPECT_FALSE(PC.PointerVisible());  // shows never count above visible
}

TEST_F(MouseTest, LimitAreaConfinesThePointer) {
  MouseLimitArea(80, 3, 80, 24);
  EXPECT_EQ(PC.mouse.minX, 632);
  EXPECT_EQ(PC.mouse.maxX, 632);
  EXPECT_EQ(PC.mouse.minY, 16);
  EXPECT_EQ(PC.mouse.maxY, 184);
  PC.MoveFromUser(10, 199);
  EXPECT_EQ(MouseColumn(), 80);
  EXPECT_EQ(MouseRow(), 24);
  MouseLimitArea(1, 1, 80, 25);
  PC.MoveFromUser(0, 0);
  EXPECT_EQ(MouseColumn(), 1);
  EXPECT_EQ(MouseRow(), 1);
}

}  // namespace

// The memory machine with no refresh of its own, as a terminal is.
struct NoScanOutBackend : MemoryBackend {
  bool ScansOut() override { return false; }
};

// A wait for the vertical retrace ends inside the 70 Hz refresh's retrace (the
// last tenth of a frame) at most a frame later; without a refresh it ends at
// once, and so does a wait for the retrace to end.
TEST(RetraceTest, WaitsEndInTheRetraceOrAtOnceWithoutARefresh) {
  const uint64_t frame = 1000000 / 70;
  for (bool scansOut : {true, false})
    for (uint64_t start : {uint64_t{0}, uint64_t{5000}, frame - 100, 3 * frame + 7000}) {
      NoScanOutBackend plain;
      MemoryBackend scanning;
      MemoryBackend& mem = scansOut ? scanning : plain;
      ResetMemoryMachine(mem);
      mem.nowUs = start;
      int reads = 0;
      while (!(PC.InputStatus1() & 0x08)) ASSERT_LT(++reads, 100);
      std::string what = (scansOut ? "refresh, start " : "no refresh, start ") + std::to_string(start);
      if (scansOut) {
        EXPECT_GE(mem.nowUs % frame, frame - frame / 10 - 1) << what;
        EXPECT_LE(mem.nowUs - start, frame) << what;
      } else {
        EXPECT_EQ(mem.nowUs, start) << what;
        EXPECT_LE(reads, 1) << what;
        reads = 0;
        while (PC.InputStatus1() & 0x08) ASSERT_LT(++reads, 2) << what;
        EXPECT_EQ(mem.nowUs, start) << what;
      }
      PC.backend = nullptr;
    }
}
