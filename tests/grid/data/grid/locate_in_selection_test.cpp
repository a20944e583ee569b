// The grid's text search kept inside the selection on a real SQLite query: selected records in
// their order with one wrap, the rows and columns of a rectangle, and selected columns. A
// match outside the selection is never found.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/db_grid_bookmark_list.h"
#include "grid/data/grid/db_grid_center.h"
#include "grid/data/grid/db_grid_selection.h"

namespace velmora::grid {
namespace {

class LocateInSelectionTest : public ::testing::Test {
 protected:
  LocateInSelectionTest() {
    d.items.Open();
    ShowGrid(grid, d.source, 600, 240);
    grid.SetOptions(grid.Options() | dgMultiSelect);
  }
  void Go(qint64 id) { ASSERT_TRUE(d.items.Locate(QStringLiteral("ID"), Variant(id), {})); }
  void SelectRecords(std::initializer_list<qint64> ids) {
    for (qint64 id : ids) {
      Go(id);
      grid.SelectedRows().SetCurrentRowSelected(true);
    }
  }
  bool Find(const char* field, const char* text, unsigned options, TLocateTextDirectionX direction,
            TLocateTextMatchingX matching) {
    return GridCenter(&grid).LocateText(&grid, QString::fromLatin1(field), QString::fromLatin1(text),
                                        options | lfInSelection, direction, matching, ltrAllNodes, 0);
  }
  qint64 Id() { return d.F("ID")->AsLargeInt(); }
  QString CurrentField() { return grid.GetColumn(grid.GetSelectedIndex())->FieldName(); }

  GridDb d{12};
  RecordingGrid grid;
};

TEST_F(LocateInSelectionTest, SelectedRecordsAreWalkedInTheirOrderWithOneWrap) {
  SelectRecords({3, 7, 9});
  struct Case {
    qint64 startId;
    const char* text;
    TLocateTextDirectionX direction;
    qint64 foundId;  // 0: not found, the current record stays
  } cases[] = {
      {1, "item", ldDown, 3},  // from an unselected record: the first selected one
      {3, "item", ldDown, 7},
      {9, "item", ldDown, 3},  // wraps to the first selected record
      {7, "item", ldUp, 3},
      {3, "item", ldUp, 9},    // wraps to the last
      {5, "item", ldAll, 3},
      {2, "item 1", ldAll, 0},  // items 1, 10, 11 and 12 are not selected
      {2, "item 9", ldDown, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " from " + std::to_string(c.startId));
    Go(c.startId);
    grid.SetSelectedIndex(1);
    EXPECT_EQ(Find("Name", c.text, lfIgnoreCase, c.direction, lmAnyPart), c.foundId != 0);
    EXPECT_EQ(Id(), c.foundId ? c.foundId : c.startId);
  }
}

// Without lfAllColumns only the record moves: the column searched is the current one's place
// among the rectangle's columns (the first one when the current column lies outside).
TEST_F(LocateInSelectionTest, ARectangleKeepsToItsRowsAndTheCurrentColumn) {
  // Name and Price of records 4 to 6: "item 4" "4.5", "item 5" "5.5", "item 6" "6.5".
  Go(4);
  grid.Selection().Rect().Select(1, Bookmark(4), false);
  grid.Selection().Rect().Select(2, Bookmark(6), true);
  ASSERT_EQ(grid.Selection().SelectionType(), gstRectangle);
  struct Case {
    qint64 startId;
    int startCol;
    const char* text;
    TLocateTextDirectionX direction;
    TLocateTextMatchingX matching;
    qint64 foundId;
    const char* foundField;
  } cases[] = {
      {4, 1, "6", ldDown, lmAnyPart, 6, "Name"},
      {4, 1, "5", ldAll, lmAnyPart, 5, "Name"},      // the Price 4.5 beside it is not searched
      {4, 2, "5", ldDown, lmAnyPart, 5, "Price"},
      {4, 1, "4.5", ldDown, lmWholeField, 0, ""},    // a Price, searched from Name
      {6, 1, "item 4", ldDown, lmWholeField, 4, "Name"},  // wraps to the rectangle's top
      {1, 0, "5", ldDown, lmAnyPart, 5, "Name"},     // from above: enters at the top
      {4, 1, "4", ldAll, lmWholeField, 0, ""},       // ID and Qty hold 4 but lie outside
      {4, 1, "item 1", ldAll, lmAnyPart, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " from " + std::to_string(c.startId));
    Go(c.startId);
    grid.SetSelectedIndex(c.startCol);
    ASSERT_EQ(grid.Selection().SelectionType(), gstRectangle);
    EXPECT_EQ(Find("", c.text, 0, c.direction, c.matching), c.foundId != 0);
    EXPECT_EQ(Id(), c.foundId ? c.foundId : c.startId);
    if (c.foundId) {
      EXPECT_EQ(CurrentField(), QString::fromLatin1(c.foundField));
    }
  }
  // With lfAllColumns the rectangle is searched cell by cell: 4.5 comes before item 5.
  Go(4);
  grid.SetSelectedIndex(1);
  ASSERT_TRUE(Find("", "5", lfAllColumns, ldAll, lmAnyPart));
  EXPECT_EQ(Id(), 4);
  EXPECT_EQ(CurrentField(), QStringLiteral("Price"));
}

TEST_F(LocateInSelectionTest, SelectedColumnsAreSearchedOverEveryRecord) {
  Go(1);
  grid.SetSelectedIndex(0);
  grid.Selection().Columns().Select(grid.GetColumn(3), false);
  ASSERT_EQ(grid.Selection().SelectionType(), gstColumns);
  // ID 3 would match first without the selection; the search finds Qty 3 and makes it current.
  ASSERT_TRUE(Find("", "3", 0, ldDown, lmWholeField));
  EXPECT_EQ(Id(), 3);
  EXPECT_EQ(CurrentField(), QStringLiteral("Qty"));
  EXPECT_FALSE(Find("", "item 3", 0, ldAll, lmWholeField));
  EXPECT_EQ(Id(), 3);
}

}  // namespace
}  // namespace velmora::grid
