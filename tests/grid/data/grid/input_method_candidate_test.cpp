// Where an input method's candidate window goes while the grid keeps a composition for its
// search: beside the cell that shows the typed prefix, wherever that cell stands.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/base/grid/inplace_edit.h"
#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/panels/grid_row_panel.h"

#include <QInputMethod>
#include <QInputMethodEvent>

#include <functional>

namespace velmora::grid {
namespace {

void SendToTheFocus(QInputMethodEvent& event) {
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  QApplication::sendEvent(focus, &event);
  QApplication::processEvents();
}

// The cursor rectangle as the platform asks for it, in the grid's viewport.
QRect CandidateAnchor(RecordingGrid& grid) {
  QInputMethod* method = QGuiApplication::inputMethod();
  method->update(Qt::ImCursorRectangle);
  const QRect r = method->cursorRectangle().toRect();
  return QRect(grid.viewport()->mapFrom(grid.window(), r.topLeft()), r.size());
}

// A record found by a commit and more being composed: the searched cell is the current column's, or the first
// visible column's under row selection, as the prefix is painted.
TEST(InputMethodCandidate, TheCandidateWindowSitsAtTheCellShowingThePrefix) {
  struct Case {
    const char* what;
    Qt::LayoutDirection direction;
    std::function<void(RecordingGrid&)> setUp;
    bool rowSelect;
    const char* searched = "Name";
    const char* typed = "item 15";
  };
  const Case cases[] = {
      {"scrolled to the found record", Qt::LeftToRight, [](RecordingGrid&) {}, false},
      {"right to left", Qt::RightToLeft, [](RecordingGrid&) {}, false},
      {"row selection, searched in the first column", Qt::LeftToRight,
       [](RecordingGrid& g) { g.SetOptions(g.Options() | dgRowSelect); }, true},
      {"row selection, right to left", Qt::RightToLeft,
       [](RecordingGrid& g) { g.SetOptions(g.Options() | dgRowSelect); }, true},
      {"a fixed column", Qt::LeftToRight, [](RecordingGrid& g) { g.SetFrozenCols(1); }, false},
      {"group rows", Qt::LeftToRight,
       [](RecordingGrid& g) {
         g.DataGrouping().SetDefaultStateExpanded(true);
         g.DataGrouping().AddGroupLevel(g.DataGrouping().GroupColumnOf(g.GetFieldColumns(QStringLiteral("Qty"))));
         g.DataGrouping().SetActive(true);
       },
       false},
      {"group rows, the first column past the group indent", Qt::LeftToRight,
       [](RecordingGrid& g) {
         g.DataGrouping().SetDefaultStateExpanded(true);
         g.DataGrouping().AddGroupLevel(g.DataGrouping().GroupColumnOf(g.GetFieldColumns(QStringLiteral("Qty"))));
         g.DataGrouping().SetActive(true);
       },
       false, "ID", "15"},
      {"row panels", Qt::LeftToRight, [](RecordingGrid& g) { g.RowPanel().SetActive(true); }, false},
      {"row panels, right to left", Qt::RightToLeft, [](RecordingGrid& g) { g.RowPanel().SetActive(true); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridDb d(60);
    d.items.Open();
    RecordingGrid grid;
    grid.setLayoutDirection(c.direction);
    grid.SetOptions(grid.Options() & ~dgEditing);
    grid.SetOptionsX(grid.OptionsX() | dghIncSearch);
    ShowGrid(grid, d.source, 420, 260);
    c.setUp(grid);
    grid.SetSelectedIndex(grid.GetFieldColumns(QString::fromLatin1(c.searched))->Index());
    grid.setFocus();
    QApplication::processEvents();
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromLatin1(c.typed));
    SendToTheFocus(commit);
    ASSERT_EQ(d.F("ID")->AsInteger(), 15);
    QInputMethodEvent compose(QStringLiteral("x"), {});
    SendToTheFocus(compose);
    const int col = c.rowSelect ? grid.IndicatorOffset() + grid.VisibleColumnsList().GetColumn(0)->Index() : grid.Col();
    const QRect cell = grid.CalcCellDrawRect(col, grid.Row());
    ASSERT_FALSE(cell.isEmpty());
    const QRect anchor = CandidateAnchor(grid);
    EXPECT_TRUE(cell.adjusted(-1, -1, 1, 1).contains(anchor))
        << "anchor " << anchor.x() << ',' << anchor.y() << ' ' << anchor.width() << 'x' << anchor.height() << " cell "
        << cell.x() << ',' << cell.y() << ' ' << cell.width() << 'x' << cell.height();
    // At the leading edge, where the text starts.
    const int lead = c.direction == Qt::RightToLeft ? cell.right() : cell.left();
    EXPECT_LE(std::abs(anchor.center().x() - lead), 2);
    QInputMethodEvent clear;
    SendToTheFocus(clear);
  }
}

// An open editor composes in itself: the candidate window goes to its text, inside the cell. A
// current cell scrolled out of sight leaves the window over the grid, not somewhere past it.
TEST(InputMethodCandidate, AnOpenEditorOrACellOutOfSightKeepsTheWindowOverTheGrid) {
  for (const bool editor : {true, false}) {
    SCOPED_TRACE(editor ? "editor open" : "current cell out of sight");
    GridDb d(60);
    d.items.Open();
    RecordingGrid grid;
    grid.SetOptions(grid.Options() | dgEditing);
    grid.SetOptionsX(grid.OptionsX() | dghIncSearch);
    ShowGrid(grid, d.source, 220, 200);
    grid.SetSelectedIndex(grid.GetFieldColumns(QStringLiteral("Name"))->Index());
    grid.setFocus();
    QApplication::processEvents();
    if (editor) {
      QTest::keyClick(&grid, Qt::Key_F2);
      ASSERT_TRUE(grid.InplaceEditor() && grid.InplaceEditor()->isVisible());
    } else {
      // The columns scrolled on past the current one.
      grid.SetLeftCol(grid.IndicatorOffset() + grid.GetFieldColumns(QStringLiteral("Qty"))->Index());
      QApplication::processEvents();
      ASSERT_TRUE(grid.CellRect(grid.Col(), grid.Row()).isEmpty());
    }
    QInputMethodEvent compose(QStringLiteral("zhong"), {});
    SendToTheFocus(compose);
    const QRect anchor = CandidateAnchor(grid);
    if (editor) {
      const QRect cell = grid.CalcCellDrawRect(grid.Col(), grid.Row());
      EXPECT_TRUE(cell.adjusted(-1, -1, 1, 1).contains(anchor.center()))
          << "anchor " << anchor.x() << ',' << anchor.y() << " cell " << cell.x() << ',' << cell.y();
    } else {
      EXPECT_TRUE(QRect(QPoint(), grid.viewport()->size()).adjusted(-1, -1, 1, 1).contains(anchor.center()))
          << "anchor " << anchor.x() << ',' << anchor.y();
    }
    QInputMethodEvent clear;
    SendToTheFocus(clear);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  }
}

}  // namespace
}  // namespace velmora::grid
