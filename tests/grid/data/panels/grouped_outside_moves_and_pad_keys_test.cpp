// A grouped grid over an in-memory table while other code moves the dataset and fixed rows come
// and go, and the numeric pad's keys on record and group rows with the row detail panel active.
#include "tests/grid/data/grid/grouped_grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/panels/grid_row_panel.h"
#include "grid/data/panels/row_detail_panel.h"
#include "grid/data/tools/st_grid_filter.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include <functional>

namespace velmora::grid {
namespace {

// The grouped grid of four records, rows "a #1 #2 #4 b #3".
class GroupedOutsideMoves : public GroupedByCatGrid {
 protected:
  // Filter row on, titles off, filter row off, titles on: each a layout pass over an unmoved dataset.
  std::vector<std::function<void()>> FixedRowChanges() {
    return {[this] { grid_.STFilter().SetVisible(true); },
            [this] { grid_.SetOptions(grid_.Options() & ~TDBGridOptions(dgTitles)); },
            [this] { grid_.STFilter().SetVisible(false); },
            [this] { grid_.SetOptions(grid_.Options() | dgTitles); }};
  }
};

// Other code moves the dataset to a record inside a collapsed group: the group row stands for it,
// and the layout passes of fixed rows coming and going leave the dataset on that record (not the
// group's first).
TEST_F(GroupedOutsideMoves, ARecordInACollapsedGroupKeepsTheDatasetThroughLayoutPasses) {
  GoToFlat(0);
  Key(Qt::Key_Left);
  ASSERT_EQ(Rows(), "a b #3");
  dataSet_.SetRecNo(4);  // record 4, inside the collapsed group a
  QApplication::processEvents();
  EXPECT_EQ(CurrentFlat(), 0);
  EXPECT_EQ(CurrentId(), 4);
  for (const auto& change : FixedRowChanges()) {
    change();
    QApplication::processEvents();
    EXPECT_EQ(CurrentFlat(), 0) << "offset " << grid_.TitleOffset();
    EXPECT_EQ(grid_.Row(), grid_.TitleOffset()) << "offset " << grid_.TitleOffset();
    EXPECT_EQ(CurrentId(), 4) << "offset " << grid_.TitleOffset();
  }
}

// A group footer row stands for its group's last record: it stays current through the layout
// passes, and the dataset stays on that record.
TEST_F(GroupedOutsideMoves, AFooterRowStaysCurrentWhenFixedRowsComeOrGo) {
  Grouping().AddFooter()->SetVisible(true);
  QApplication::processEvents();
  ASSERT_EQ(Rows(), "a #1 #2 #4 f b #3 f");
  GoToFlat(4);
  ASSERT_EQ(CurrentId(), 4);
  for (const auto& change : FixedRowChanges()) {
    change();
    QApplication::processEvents();
    EXPECT_EQ(CurrentFlat(), 4) << "offset " << grid_.TitleOffset();
    EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + 4) << "offset " << grid_.TitleOffset();
    EXPECT_EQ(CurrentId(), 4);
  }
}

// A record appended by other code stays in insert state while fixed rows come and go, and is
// saved with its values when posted.
TEST_F(GroupedOutsideMoves, AnOutsideAppendSurvivesLayoutPasses) {
  GoToFlat(2);
  dataSet_.Append();
  dataSet_.FieldByName(QStringLiteral("ID"))->SetAsInteger(5);
  dataSet_.FieldByName(QStringLiteral("Cat"))->SetAsString(QStringLiteral("b"));
  QApplication::processEvents();
  ASSERT_EQ(dataSet_.State(), dsInsert);
  for (const auto& change : FixedRowChanges()) {
    change();
    QApplication::processEvents();
    EXPECT_EQ(dataSet_.State(), dsInsert) << "offset " << grid_.TitleOffset();
  }
  dataSet_.Post();
  QApplication::processEvents();
  EXPECT_EQ(dataSet_.RecordCount(), 5);
  EXPECT_EQ(CurrentId(), 5);
  EXPECT_EQ(Flat(CurrentFlat())->RecIndex + 1, dataSet_.RecNo());
}

// The pad's + opens the detail panel of a record row (again: stays open), * toggles it and -
// closes it.
TEST_F(GroupedOutsideMoves, PadKeysOpenToggleAndCloseTheDetailPanelOnARecordRow) {
  TRowDetailPanelX& panel = grid_.RowDetailPanel();
  panel.SetActive(true);
  GoToFlat(2);
  struct Step {
    int key;
    bool open;
  };
  const Step steps[] = {{Qt::Key_Plus, true},      {Qt::Key_Plus, true},  {Qt::Key_Asterisk, false},
                        {Qt::Key_Asterisk, true}, {Qt::Key_Minus, false}, {Qt::Key_Minus, false}};
  for (const Step& step : steps) {
    Key(step.key, Qt::KeypadModifier);
    EXPECT_EQ(panel.Visible(), step.open) << step.key;
    EXPECT_EQ(panel.Control()->isVisible(), step.open) << step.key;
    EXPECT_EQ(CurrentFlat(), 2);
    EXPECT_EQ(dataSet_.State(), dsBrowse);
  }
}

// On a group row the pad's - and + close and open the group; no panel opens there.
TEST_F(GroupedOutsideMoves, PadKeysOnAGroupRowWorkTheGroupNotThePanel) {
  TRowDetailPanelX& panel = grid_.RowDetailPanel();
  panel.SetActive(true);
  GoToFlat(4);
  Key(Qt::Key_Minus, Qt::KeypadModifier);
  EXPECT_EQ(Rows(), "a #1 #2 #4 b");
  EXPECT_FALSE(panel.Visible());
  Key(Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(Rows(), "a #1 #2 #4 b #3");
  EXPECT_FALSE(panel.Visible());
  EXPECT_EQ(CurrentFlat(), 4);
}

// A record appended by other code is no current record yet: neither the pad's + nor the
// grid's own opening shows the panel on it.
TEST_F(GroupedOutsideMoves, ThePanelDoesNotOpenOnAnAppendedRecord) {
  TRowDetailPanelX& panel = grid_.RowDetailPanel();
  panel.SetActive(true);
  GoToFlat(2);
  dataSet_.Append();
  QApplication::processEvents();
  ASSERT_EQ(dataSet_.State(), dsInsert);
  Key(Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_FALSE(panel.Visible());
  EXPECT_FALSE(panel.SetVisible(true));
  EXPECT_FALSE(panel.Control()->isVisible());
}

// A new record the grid makes at the end of a group (Down from the last row, Insert on a group
// row) stays inserting while fixed rows come and go; Esc then returns to the group's last record.
TEST_F(GroupedOutsideMoves, EscOnANewRecordAtAGroupsEndReturnsToItsLastRecordAfterLayoutPasses) {
  grid_.SetOptions(grid_.Options() | dgEditing);
  struct Case {
    const char* what;
    int from;
    int key;
    int backFlat;
    qint64 backId;
  };
  const Case cases[] = {{"Down from the last row", 5, Qt::Key_Down, 5, 3},
                        {"Insert on group a, whose last record ends the view", 0, Qt::Key_Insert, 3, 4},
                        {"Insert on group b", 4, Qt::Key_Insert, 5, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GoToFlat(c.from);
    Key(c.key);
    ASSERT_EQ(dataSet_.State(), dsInsert);
    ASSERT_NE(grid_.CurrentDataNode(), nullptr);
    EXPECT_EQ(grid_.CurrentDataNode()->NodeType, gntRecord);
    for (const auto& change : FixedRowChanges()) {
      change();
      QApplication::processEvents();
      EXPECT_EQ(dataSet_.State(), dsInsert) << "offset " << grid_.TitleOffset();
      EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + CurrentFlat());
    }
    Key(Qt::Key_Escape);
    EXPECT_EQ(dataSet_.State(), dsBrowse);
    EXPECT_EQ(dataSet_.RecordCount(), 4);
    EXPECT_EQ(Rows(), "a #1 #2 #4 b #3");
    EXPECT_EQ(CurrentFlat(), c.backFlat);
    EXPECT_EQ(CurrentId(), c.backId);
    EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + c.backFlat);
  }
}

// Other code moving the dataset to another record closes the open detail panel; the panel opens
// again on the new row.
TEST_F(GroupedOutsideMoves, AnOutsideMoveClosesTheDetailPanel) {
  TRowDetailPanelX& panel = grid_.RowDetailPanel();
  panel.SetActive(true);
  GoToFlat(2);
  ASSERT_TRUE(panel.SetVisible(true));
  QApplication::processEvents();
  dataSet_.SetRecNo(1);
  QApplication::processEvents();
  EXPECT_EQ(CurrentFlat(), 1);
  EXPECT_FALSE(panel.Visible());
  EXPECT_FALSE(panel.Control()->isVisible());
  EXPECT_EQ(grid_.GetRowHeights(grid_.TitleOffset() + 2), grid_.DefaultRowHeight());
  Key(Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_TRUE(panel.Visible());
  EXPECT_EQ(panel.Control()->y(), grid_.CellRect(grid_.FixedCols(), grid_.TitleOffset() + 1).top() + grid_.DefaultRowHeight());
}

// The open panel of a grouped record row, turned right to left, stands mirrored at once: after
// the group indent and the sign counted from the right, as wide as before (automatic or fixed).
TEST_F(GroupedOutsideMoves, ADirectionChangeMirrorsTheOpenPanelAfterTheGroupIndent) {
  TRowDetailPanelX& panel = grid_.RowDetailPanel();
  panel.SetActive(true);
  for (const int width : {0, 150}) {
    SCOPED_TRACE(width);
    grid_.setLayoutDirection(Qt::LeftToRight);
    panel.SetWidth(width);
    GoToFlat(2);
    ASSERT_TRUE(panel.SetVisible(true));
    QApplication::processEvents();
    const QRect ltr = panel.Control()->geometry();
    const int client = grid_.ClientSize().width();
    grid_.setLayoutDirection(Qt::RightToLeft);
    QApplication::processEvents();
    ASSERT_TRUE(panel.Visible());
    const QRect rtl = panel.Control()->geometry();
    EXPECT_EQ(rtl.width(), ltr.width());
    EXPECT_EQ(rtl.y(), ltr.y());
    EXPECT_EQ(rtl.x() + rtl.width(), client - ltr.x());
    // The row still holds the panel right to left.
    EXPECT_EQ(grid_.GetRowHeights(grid_.Row()), grid_.DefaultRowHeight() + rtl.height());
    panel.SetVisible(false);
  }
  grid_.setLayoutDirection(Qt::LeftToRight);
}

// In a grid just tall enough for its rows, the last row current: a filter row or title row coming
// in pushes the rows down and the grid scrolls so that the current row stays in view, grouped.
TEST_F(GroupedOutsideMoves, TheCurrentRowStaysInViewWhenAFixedRowComesIn) {
  const TGridDrawInfoX info = grid_.CalcDrawInfo();
  // Client height for exactly the title and the six rows.
  const int rowsEnd = int(info.Vert.Span(0, grid_.RowCount()));
  grid_.resize(grid_.width(), grid_.height() - (grid_.ClientSize().height() - rowsEnd));
  QApplication::processEvents();
  GoToFlat(5);
  ASSERT_GE(grid_.CalcDrawInfo().Vert.LastFullCell, grid_.Row());
  const std::function<void()> comings[] = {[this] { grid_.STFilter().SetVisible(true); }};
  for (const auto& change : comings) {
    change();
    QApplication::processEvents();
    EXPECT_EQ(CurrentFlat(), 5);
    EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + 5);
    EXPECT_GE(grid_.CalcDrawInfo().Vert.LastFullCell, grid_.Row());
    EXPECT_GT(grid_.TopRow(), grid_.TitleOffset());  // the rows no longer all fit: scrolled
    EXPECT_EQ(CurrentId(), 3);
  }
}

// A click on another group's sign with the detail panel open: the group closes and the panel
// opens again on the unchanged current row; a click on its own group's sign leaves the group row
// current and the panel closed.
TEST_F(GroupedOutsideMoves, AGroupSignClickReopensThePanelOnlyWhenTheRowStays) {
  TRowDetailPanelX& panel = grid_.RowDetailPanel();
  panel.SetActive(true);
  GoToFlat(2);
  ASSERT_TRUE(panel.SetVisible(true));
  QApplication::processEvents();
  const auto sign = [this](int flat) {
    const QRect first = grid_.CellRect(grid_.FixedCols(), grid_.TitleOffset() + flat);
    return QPoint(first.left() + (Flat(flat)->Level() - 1) * 18 + 9, first.top() + grid_.DefaultRowHeight() / 2);
  };
  QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, sign(4));
  QApplication::processEvents();
  EXPECT_EQ(Rows(), "a #1 #2 #4 b");
  EXPECT_EQ(CurrentFlat(), 2);
  EXPECT_TRUE(panel.Visible());
  EXPECT_TRUE(panel.Control()->isVisible());
  EXPECT_EQ(grid_.GetRowHeights(grid_.TitleOffset() + 2), grid_.DefaultRowHeight() + panel.Control()->height());
  QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, sign(0));
  QApplication::processEvents();
  EXPECT_EQ(Rows(), "a b");
  EXPECT_EQ(CurrentFlat(), 0);
  EXPECT_FALSE(panel.Visible());
  EXPECT_FALSE(panel.Control()->isVisible());
  EXPECT_EQ(CurrentId(), 1);  // a group row puts the dataset on its first record
}

// In row panel mode a record row, a group row and a footer row each stay current, on their
// record, while fixed rows come and go.
TEST_F(GroupedOutsideMoves, InRowPanelModeTheCurrentRowStaysThroughFixedRowChanges) {
  Grouping().AddFooter()->SetVisible(true);
  grid_.RowPanel().SetActive(true);
  QApplication::processEvents();
  ASSERT_EQ(Rows(), "a #1 #2 #4 f b #3 f");
  struct Case {
    int flat;
    qint64 id;
  };
  for (const Case c : {Case{2, 2}, Case{5, 3}, Case{4, 4}}) {
    SCOPED_TRACE(c.flat);
    GoToFlat(c.flat);
    for (const auto& change : FixedRowChanges()) {
      change();
      QApplication::processEvents();
      EXPECT_EQ(CurrentFlat(), c.flat) << "offset " << grid_.TitleOffset();
      EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + c.flat) << "offset " << grid_.TitleOffset();
      EXPECT_EQ(CurrentId(), c.id);
    }
  }
}

}  // namespace
}  // namespace velmora::grid
