/*
 * Checks the table of map nodes and how marking a page by name moves the selection. The fixture
 * rebuilds the global MapTable before each test, so tests may overwrite nodes and selections
 * freely. Groups and nodes both count from 1, and each group keeps its own selection beside the
 * one current group.
 */
#include "pages/map_table.h"

#include <gtest/gtest.h>

namespace {

class MapTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMapTable();
    InitMapTable();
  }
};

TEST_F(MapTableTest, NodesAsTabled) {
  EXPECT_EQ(MapTable.count[1], 1);
  EXPECT_EQ(MapTable.count[2], 4);
  EXPECT_EQ(MapTable.count[3], 4);
  EXPECT_EQ(MapTable.count[4], 10);
  for (int g = 1; g <= 4; ++g) EXPECT_EQ(MapTable.selected[g], 1);
  EXPECT_EQ(MapTable.currentGroup, 1);
  EXPECT_EQ(MapTable.nodes[1][1].page, "vlmr");
  EXPECT_EQ(MapTable.nodes[3][3].page, "2el\x84m\x84");
  EXPECT_EQ(MapTable.nodes[4][5].page, "2lvalint");
  // No two nodes overlap.
  int owners[81][26] = {};
  for (int g = 1; g <= 4; ++g)
    for (int k = 1; k <= MapTable.count[g]; ++k) {
      const MapNode& n = MapTable.nodes[g][k];
      ASSERT_LE(n.x1, n.x2);
      ASSERT_LE(n.y1, n.y2);
      // Cells count from 1, so 81 by 26 entries reach column 80 and row 25. One array serves all
      // four groups, so nodes of different groups may not share a cell either.
      for (int c = n.x1; c <= n.x2; ++c)
        for (int r = n.y1; r <= n.y2; ++r) EXPECT_EQ(owners[c][r]++, 0) << "cell " << c << "," << r;
    }
}

struct MarkCase {
  const char* page;
  int group, node;  // the selection expected to change, 0 for none
};

TEST_F(MapTableTest, MarkingSelectsTheNodeOfThePage) {
  const MarkCase cases[] = {
      {"2evo", 3, 1}, {"2lvalint", 4, 5}, {"2laji", 4, 10}, {"4", 2, 4},         {"2el\x84m\x84", 3, 3},
      {"vlmr", 1, 1}, {"2EVO", 0, 0},     {"darwin", 0, 0}, {"2lvalinta", 0, 0}, {"", 0, 0},
  };
  for (const auto& c : cases) {
    ResetMapTable();
    InitMapTable();
    // Init leaves each selection at 1, so "2evo", which is node 1 of group 3, would pass without
    // any marking unless the group first stood at 2. For unknown names group 2 gets the odd value,
    // which must survive.
    MapTable.selected[c.group ? c.group : 2] = 2;  // a selection to move away from
    MapTable.currentGroup = 2;
    const MapTableState before = MapTable;
    MarkPageOnMap(c.page);
    for (int g = 1; g <= 4; ++g) {
      const int expected = g == c.group ? c.node : before.selected[g];
      EXPECT_EQ(MapTable.selected[g], expected) << c.page << " group " << g;
    }
    EXPECT_EQ(MapTable.currentGroup, c.group ? c.group : 2) << c.page;
  }
}

TEST_F(MapTableTest, EveryGroupWithTheNameGetsItAndTheLastBecomesCurrent) {
  MapTable.nodes[1][1].page = "2laji";  // the same page in groups 1 and 4
  MarkPageOnMap("2laji");
  EXPECT_EQ(MapTable.selected[1], 1);
  EXPECT_EQ(MapTable.selected[4], 10);
  EXPECT_EQ(MapTable.currentGroup, 4);
}

}  // namespace
