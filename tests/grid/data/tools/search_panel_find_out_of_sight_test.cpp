// The search panel finding as typed into a column scrolled out of sight on the other side: the
// found record and column become current and the cell is brought into view, left to right and
// right to left, by cell and under row select, without any error.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/tools/search_panel.h"

#include "grid/base/tools/error_reporter.h"

namespace velmora::grid {
namespace {

struct KeepErrorReporter {
  ErrorReporter previous;
  ~KeepErrorReporter() { SetErrorReporter(previous); }
};

TEST(SearchPanelFindsIntoAColumnOutOfSight, TheFoundCellIsCurrentAndInView) {
  struct Case {
    bool rtl;
    bool rowSelect;
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(std::string(c.rtl ? "right to left" : "left to right") + (c.rowSelect ? ", row select" : ""));
    GridDb d(20);
    RecordingGrid grid;
    QStringList errors;
    const KeepErrorReporter keep{SetErrorReporter([&](const QString& message) { errors << message; })};
    if (c.rtl) grid.setLayoutDirection(Qt::RightToLeft);
    ShowGrid(grid, d.source, 190, 260);
    d.items.Open();
    grid.GetFieldColumns(QStringLiteral("Name"))->SetWidth(120);
    grid.GetFieldColumns(QStringLiteral("Price"))->SetWidth(120);
    grid.GetFieldColumns(QStringLiteral("Qty"))->SetWidth(120);
    if (c.rowSelect) grid.SetOptions(grid.Options() | dgRowSelect);
    QApplication::setActiveWindow(&grid);
    grid.setFocus();
    d.items.Last();
    QApplication::processEvents();
    // The last column current, the first ones scrolled out of sight.
    if (!c.rowSelect) {
      QTest::keyClick(&grid, Qt::Key_End);
      QApplication::processEvents();
      ASSERT_EQ(grid.GetColumn(grid.GetSelectedIndex())->FieldName(), QStringLiteral("Qty"));
      ASSERT_GT(grid.LeftCol(), grid.IndicatorOffset() + 1);
    } else {
      for (int i = 0; i < 4; ++i) QTest::keyClick(&grid, Qt::Key_Right);
    }
    grid.SearchPanel().SetEnabled(true);
    QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
    QWidget* body = grid.SearchPanel().Control()->FindEdit()->Body();
    QTest::keyClicks(body, QStringLiteral("item 3"));
    QApplication::processEvents();
    EXPECT_EQ(d.F("ID")->AsLargeInt(), 3);
    EXPECT_EQ(grid.Row(), grid.DataLinkX().ActiveRecord() + grid.TitleOffset());
    if (!c.rowSelect) {
      EXPECT_EQ(grid.GetColumn(grid.GetSelectedIndex())->FieldName(), QStringLiteral("Name"));
      const int col = grid.GetFieldColumns(QStringLiteral("Name"))->Index() + grid.IndicatorOffset();
      EXPECT_LE(grid.LeftCol(), col);
      const QRect cell = grid.CellRect(col, grid.Row());
      EXPECT_FALSE(cell.isEmpty());
      EXPECT_TRUE(QRect(QPoint(0, 0), grid.ClientSize()).intersects(cell));
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
    // Down finds the next, Up the previous; the edit keeps the focus.
    QTest::keyClick(body, Qt::Key_Down);
    EXPECT_EQ(d.F("ID")->AsLargeInt(), 3);  // the only record holding the text
    EXPECT_TRUE(body->hasFocus());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
  }
}

}  // namespace
}  // namespace velmora::grid
