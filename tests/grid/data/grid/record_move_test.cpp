// The default record move through the centre and the dataset features on a real SQLite
// query: records dragged down land after the target, up before it, selections follow the
// moved records, and a store failure halfway leaves every record where it was.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/db_grid_bookmark_list.h"
#include "grid/data/grid/db_grid_center.h"

namespace velmora::grid {
namespace {

class RecordMoveTest : public ::testing::Test {
 protected:
  RecordMoveTest() {
    d.items.Open();
    ShowGrid(grid, d.source);
  }
  // The records in view, by the number in their name (the copies get new keys).
  std::vector<int> Order() {
    std::vector<int> order;
    for (d.items.First(); !d.items.Eof(); d.items.Next())
      order.push_back(d.F("Name")->AsString().mid(5).toInt());
    return order;
  }
  std::vector<Bookmark> Marks(std::initializer_list<int> ids) {
    std::vector<Bookmark> marks;
    for (int id : ids) {
      d.items.Locate(QStringLiteral("ID"), Variant(id), {});
      marks.push_back(d.items.GetBookmark());
    }
    return marks;
  }
  bool Move(std::initializer_list<int> ids, int toRecNo) {
    return GridCenter(&grid).MoveRecords(&grid, Marks(ids), toRecNo, false);
  }

  GridDb d{5};
  RecordingGrid grid;
};

TEST_F(RecordMoveTest, MovesKeepTheOrderOfTheMovedRecords) {
  struct Case {
    std::initializer_list<int> ids;
    int toRecNo;
    std::vector<int> order;
  } cases[] = {
      {{2}, 4, {1, 3, 4, 2, 5}},      // down: after the target
      {{2, 3}, 4, {1, 4, 2, 3, 5}},
      {{4}, 2, {1, 4, 2, 3, 5}},      // up: before it
      {{1}, 5, {2, 3, 4, 5, 1}},      // onto the last row: the end
      {{5}, 1, {5, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    d.items.Close();
    d.db.Exec(QStringLiteral("DELETE FROM items"));
    d.Fill(5);
    d.items.Open();
    EXPECT_TRUE(Move(c.ids, c.toRecNo));
    EXPECT_EQ(Order(), c.order);
    EXPECT_EQ(SqliteTestDb::Text(d.db.Main(), QStringLiteral("SELECT COUNT(*) FROM items")), "5");
  }
}

TEST_F(RecordMoveTest, SelectedRecordsStaySelected) {
  for (const Bookmark& b : Marks({2, 3})) {
    d.items.GotoBookmark(b);
    grid.SelectedRows().SetCurrentRowSelected(true);
  }
  EXPECT_TRUE(Move({2, 3}, 4));
  ASSERT_EQ(grid.SelectedRows().Count(), 2);
  QStringList names;
  for (int i = 0; i < grid.SelectedRows().Count(); ++i) {
    d.items.GotoBookmark(grid.SelectedRows().Items(i));
    names << d.F("Name")->AsString();
  }
  EXPECT_EQ(names, (QStringList{"item 2", "item 3"}));
}

TEST_F(RecordMoveTest, AStoreFailureHalfwayLosesNothing) {
  d.db.Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON items WHEN NEW.Name = 'item 4' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  EXPECT_THROW(Move({2, 4}, 5), std::exception);
  EXPECT_EQ(d.items.State(), dsBrowse);
  EXPECT_FALSE(d.items.ControlsDisabled());
  EXPECT_EQ(Order(), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(SqliteTestDb::Text(d.db.Main(), QStringLiteral("SELECT group_concat(ID) FROM items")), "1,2,3,4,5");
}

// The originals go before the copies are written, so a column that holds each value once
// takes the move.
TEST_F(RecordMoveTest, AColumnOfUniqueValuesTakesTheMove) {
  d.db.Exec(QStringLiteral("CREATE UNIQUE INDEX items_name ON items (Name)"));
  EXPECT_TRUE(Move({2, 3}, 5));
  EXPECT_EQ(Order(), (std::vector<int>{1, 4, 5, 2, 3}));
  EXPECT_EQ(SqliteTestDb::Text(d.db.Main(), QStringLiteral("SELECT group_concat(Name, '/') FROM (SELECT Name FROM items ORDER BY ID)")),
            "item 1/item 4/item 5/item 2/item 3");
}

TEST_F(RecordMoveTest, CheckOnlyAndDatasetsThatCannotMove) {
  EXPECT_TRUE(GridCenter(&grid).MoveRecords(&grid, Marks({2}), 4, true));
  EXPECT_EQ(Order(), (std::vector<int>{1, 2, 3, 4, 5}));
  // A result without the key column cannot be modified: the move is refused.
  d.items.Close();
  d.items.SetSql(QStringLiteral("SELECT Name, Price FROM items"));
  d.items.Open();
  d.items.First();
  EXPECT_FALSE(GridCenter(&grid).MoveRecords(&grid, {d.items.GetBookmark()}, 4, false));
  EXPECT_EQ(SqliteTestDb::Text(d.db.Main(), QStringLiteral("SELECT COUNT(*) FROM items")), "5");
}

}  // namespace
}  // namespace velmora::grid
