// Faults of editing in the grid that the grid walks found, and one of their paint, each as a
// plain test of the behaviour expected: a real grid over a real SQLite file, worked with real
// keys and mouse, pixels judged against a fresh paint.
#include "tests/grid/base/desktop_editing_ways.h"
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/walks/fresh_paint_fixture.h"

#include "grid/base/grid/inplace_edit.h"
#include "grid/data/grid/column.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace velmora::grid::found_edit_faults {

// items (ID, Name, Price, Qty) over SQLite, a shown grid that always shows its editor, a column
// for each field, Price's read-only, the focus in the grid on the first record.
class FoundEditFaults : public ItemsGridOfFour {
 protected:
  FoundEditFaults() : ItemsGridOfFour([](RecordingGrid& g) {
    g.GetColumn(1)->SetReadOnly(true);
    g.SetOptions(g.Options() | dgEditing | dgAlwaysShowEditor);
  }) {}
};

// Other code has the record in edit; the keys that cut, clear or paste the editor's selection
// (and on X11 the desktop's own Ctrl+K, Ctrl+U and middle-button paste) leave a read-only
// column's cell as it was: the editor's text, the record and the stored value.
// A writable cell of the same record still takes them.
TEST_F(FoundEditFaults, AReadOnlyColumnsCellKeepsItsTextUnderCutClearAndPaste) {
  struct Way {
    const char* what;
    std::function<void(TInplaceEdit*)> use;
  };
  const auto key = [](Qt::Key k, Qt::KeyboardModifiers modifiers) {
    return [k, modifiers](TInplaceEdit*) { QTest::keyClick(QApplication::focusWidget(), k, modifiers); };
  };
  std::vector<Way> ways = {{"Ctrl+X", key(Qt::Key_X, Qt::ControlModifier)},    {"Shift+Delete", key(Qt::Key_Delete, Qt::ShiftModifier)},
                           {"Delete", key(Qt::Key_Delete, Qt::NoModifier)},    {"Backspace", key(Qt::Key_Backspace, Qt::NoModifier)},
                           {"Ctrl+V", key(Qt::Key_V, Qt::ControlModifier)},    {"Shift+Insert", key(Qt::Key_Insert, Qt::ShiftModifier)}};
  if (desktop_editing::HasDesktopEditingWays()) {
    for (const auto& way : desktop_editing::DesktopEditingWays())
      ways.push_back({way.what, [use = way.use](TInplaceEdit* editor) { use(editor->LineBody()); }});
  }
  QApplication::clipboard()->setText(QStringLiteral("42"));
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    d.items.First();
    d.items.Edit();
    grid.SetSelectedIndex(1);
    QApplication::processEvents();
    TInplaceEdit* editor = grid.InplaceEditor();
    ASSERT_TRUE(editor && editor->isVisible());
    ASSERT_EQ(editor->Text().toStdString(), "1.5");
    editor->SelectAll();
    if (QApplication::clipboard()->supportsSelection()) QApplication::clipboard()->setText(QStringLiteral("42"), QClipboard::Selection);
    way.use(editor);
    QApplication::processEvents();
    EXPECT_EQ(editor->Text().toStdString(), "1.5");
    EXPECT_EQ(d.F("Price")->AsString().toStdString(), "1.5");
    // Moving to the next record posts.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(Stored("Price", 1).toStdString(), "1.5");
  }
  // The Name cell takes the cut.
  d.items.First();
  grid.SetSelectedIndex(0);
  QApplication::processEvents();
  grid.InplaceEditor()->SelectAll();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::ControlModifier);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_NE(Stored("Name", 1).toStdString(), "item 1");
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "item 1");
}

// Name, ID (hidden), Price and Qty 90 wide with Name again as a contra column and a footer row,
// in a grid where Qty runs under the contra column. After a sideways scroll the footer beside
// the contra column shows what a fresh paint shows (it kept the column line of the columns' old
// end).
TEST(FoundEditFaultsFooter, TheFooterBesideAContraColumnIsShownAsPaintedAfterASidewaysScroll) {
  GridDb d(6);
  RecordingGrid grid;
  for (const char* name : {"Name", "ID", "Price", "Qty", "Name"}) grid.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(name));
  for (int i = 0; i < 5; ++i) grid.GetColumn(i)->SetWidth(90);
  grid.SetFooterRowCount(1);
  grid.SumList().SetActive(true);
  grid.SetContraColCountSetting(1);
  ShowGrid(grid, d.source, 376, 164);
  d.items.Open();
  grid.GetColumn(1)->SetVisible(false);
  grid.setFocus();
  QApplication::processEvents();
  ASSERT_EQ(OffFreshPaint(grid), 0);
  const int qty = grid.IndicatorOffset() + 3;
  const int qtyEnd = RightOf(grid.CellRect(qty, 1));
  // A click on the contra column's cell of the current record makes Qty, which runs under the
  // contra column, current and scrolls it into view: the columns then end short of the contra
  // column.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, grid.CellRect(qty + 1, grid.Row()).center());
  QApplication::processEvents();
  ASSERT_EQ(grid.Row(), grid.TitleOffset());
  ASSERT_LT(RightOf(grid.CellRect(qty, 1)), qtyEnd);
  EXPECT_EQ(OffFreshPaint(grid), 0);
}

}  // namespace velmora::grid::found_edit_faults
