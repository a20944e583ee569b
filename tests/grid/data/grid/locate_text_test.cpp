// The grid's text search through its centre on a real SQLite query: one wrap and no second
// pass, whole field and case, from the beginning, display text against plain text, all
// columns in order, upwards, and the current record kept when nothing is found.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_center.h"

#include "grid/base/tools/error_reporter.h"

namespace velmora::grid {
namespace {

class LocateTextTest : public ::testing::Test {
 protected:
  LocateTextTest() {
    d.items.Open();
    d.F("Price")->SetDisplayFormat(QStringLiteral("0.00"));
    ShowGrid(grid, d.source, 500, 220);
  }
  bool Find(const char* field, const char* text, unsigned options, TLocateTextDirectionX direction,
            TLocateTextMatchingX matching) {
    return GridCenter(&grid).LocateText(&grid, QString::fromLatin1(field), QString::fromUtf8(text), options,
                                        direction, matching, ltrAllNodes, 0);
  }
  qint64 Id() { return d.F("ID")->AsLargeInt(); }
  QString CurrentField() { return grid.GetColumn(grid.GetSelectedIndex())->FieldName(); }

  GridDb d{12};
  RecordingGrid grid;
};

TEST_F(LocateTextTest, SearchCases) {
  struct Case {
    int startId;
    const char* field;
    const char* text;
    unsigned options;
    TLocateTextDirectionX direction;
    TLocateTextMatchingX matching;
    qint64 foundId;  // 0: not found
    const char* foundField;
  } cases[] = {
      {1, "Name", "item 1", lfIgnoreCase, ldDown, lmAnyPart, 10, "Name"},
      {10, "Name", "item 1", lfIgnoreCase, ldDown, lmAnyPart, 11, "Name"},
      {12, "Name", "item 1", lfIgnoreCase, ldDown, lmAnyPart, 1, "Name"},  // wraps once
      {1, "Name", "ITEM 1", 0, ldAll, lmAnyPart, 0, ""},                   // match case
      {1, "Name", "ITEM 1", lfIgnoreCase, ldAll, lmWholeField, 1, "Name"},
      {2, "Name", "item 1", lfIgnoreCase, ldDown, lmWholeField, 1, "Name"},
      {1, "Name", "tem", lfIgnoreCase, ldDown, lmFromBeginning, 0, ""},
      {5, "Name", "item 1", lfIgnoreCase, ldUp, lmAnyPart, 1, "Name"},
      {1, "Price", "1.50", lfDisplayText, ldAll, lmWholeField, 1, "Price"},  // Match Format on
      {1, "Price", "1.50", 0, ldAll, lmWholeField, 0, ""},                   // plain text is 1.5
      {1, "Price", "1.5", 0, ldAll, lmWholeField, 1, "Price"},
      // <All>: column by column within a record before the next record.
      {1, "", "3", lfAllColumns, ldDown, lmWholeField, 3, "ID"},
      {3, "", "3", lfAllColumns, ldDown, lmWholeField, 3, "Qty"},
      {7, "", "3", lfAllColumns, ldDown, lmAnyPart, 3, "ID"},  // wraps to the first record
      {6, "", "item 7", 0, ldDown, lmAnyPart, 0, ""},  // the current column only (ID)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " from " + std::to_string(c.startId));
    ASSERT_TRUE(d.items.Locate(QStringLiteral("ID"), Variant(c.startId), {}));
    grid.SetSelectedIndex(0);
    const bool found = Find(c.field, c.text, c.options, c.direction, c.matching);
    EXPECT_EQ(found, c.foundId != 0);
    EXPECT_EQ(Id(), c.foundId ? c.foundId : c.startId);
    if (found) {
      EXPECT_EQ(CurrentField(), QString::fromLatin1(c.foundField));
    }
  }
}

TEST_F(LocateTextTest, TheCentresHandlerAndADatasetWithoutRecords) {
  TDBGridXCenter center;
  grid.SetCenter(&center);
  int asked = 0;
  center.OnLocateText = [&](TDBGridXCenter*, TCustomDBGridX*, const QString&, const QString&, unsigned,
                            TLocateTextDirectionX, TLocateTextMatchingX, TLocateTextTreeFindRangeX, int) {
    ++asked;
    return true;
  };
  EXPECT_TRUE(Find("Name", "nothing", 0, ldAll, lmAnyPart));
  EXPECT_EQ(asked, 1);
  center.OnLocateText = nullptr;
  EXPECT_FALSE(Find("Name", "nothing", 0, ldAll, lmAnyPart));
  d.items.SetFilter(QStringLiteral("[ID] > 100"));
  d.items.SetFiltered(true);
  EXPECT_FALSE(Find("Name", "item", 0, ldAll, lmAnyPart));
  grid.SetCenter(TDBGridXCenter::Global());
}

// Found from the last record, above the window, in a column out of sight to the right: the
// grid scrolls up and across to it without any error, however narrow it is.
TEST(LocateTextScrolling, NoErrorFindingAboveTheWindowInAColumnOutOfSight) {
  for (const int width : {160, 200, 260, 420}) {
    SCOPED_TRACE(width);
    GridDb d(20);
    RecordingGrid grid;
    QStringList errors;
    const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
    ShowGrid(grid, d.source, width, 260);
    d.items.Open();
    grid.GetFieldColumns(QStringLiteral("Name"))->SetWidth(120);
    d.items.Last();
    QApplication::processEvents();
    const bool found = GridCenter(&grid).LocateText(&grid, QString(), QStringLiteral("3.5"), lfAllColumns, ldDown,
                                                    lmAnyPart, ltrAllNodes, 0);
    SetErrorReporter(previous);
    EXPECT_TRUE(found);
    EXPECT_EQ(d.F("ID")->AsLargeInt(), 3);
    EXPECT_EQ(grid.GetColumn(grid.GetSelectedIndex())->FieldName(), QStringLiteral("Price"));
    EXPECT_EQ(grid.Row(), grid.DataLinkX().ActiveRecord() + grid.TitleOffset());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
  }
}

}  // namespace
}  // namespace velmora::grid
