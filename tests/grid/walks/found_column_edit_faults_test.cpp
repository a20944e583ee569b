// Faults of typed text and the columns under the editor that the grid walks found, each as a
// plain test of the behaviour expected: a real grid over a real SQLite file, worked with real
// keys and mouse.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/walks/fresh_paint_fixture.h"

#include "grid/base/grid/inplace_edit.h"
#include "grid/data/grid/column.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace velmora::grid::found_column_edit_faults {

// items (ID, Name, Price, Qty) over SQLite in an editing grid with a column for each field, its
// window active and the focus in it, on the first record.
class FoundColumnEditFaults : public ItemsGridOfFour {
 protected:
  FoundColumnEditFaults() : ItemsGridOfFour([](RecordingGrid& g) { g.SetOptions(g.Options() | dgEditing); }) {
    grid.activateWindow();
    QApplication::setActiveWindow(&grid);
    grid.setFocus();
    QApplication::processEvents();
  }
  // Types text into the current cell (the first key opens the editor).
  static void Type(const char* text) {
    for (const char* c = text; *c; ++c) {
      QTest::keyClick(QApplication::focusWidget(), *c);
      QApplication::processEvents();
    }
  }
  static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QApplication::processEvents();
  }
};

// Text typed into Price with Name hidden, then other code deletes the Price column, and moving to
// the next record posts. Text still pending in the editor goes with its column: no field takes
// it. Text the editor handed to the record when the focus left it for the grid (a click on the
// record's indicator) is the record's own: posting stores it in Price and nowhere else.
TEST_F(FoundColumnEditFaults, ADeletedColumnsTypedTextStaysWhereTheEditorLeftIt) {
  struct Case {
    const char* what;
    bool leaveEditor;
    const char* price;
  };
  const Case cases[] = {{"text pending in the editor", false, "1.5"}, {"text handed to the record", true, "7.0"}};
  grid.GetColumn(0)->SetVisible(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Key(Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(d.F("ID")->AsInteger(), 1);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, grid.CellRect(grid.IndicatorOffset() + 1, grid.Row()).center());
    QApplication::processEvents();
    ASSERT_EQ(grid.GetSelectedField(), d.F("Price"));
    Type("7");
    ASSERT_TRUE(grid.InplaceEditor() && grid.InplaceEditor()->isVisible());
    ASSERT_EQ(grid.InplaceEditor()->Text().toStdString(), "7");
    if (c.leaveEditor) {
      QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, grid.CellRect(0, grid.Row()).center());
      QApplication::processEvents();
      ASSERT_EQ(d.F("Price")->AsString().toStdString(), "7");
    }
    grid.DBColumns().Delete(1);
    QApplication::processEvents();
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Stored("Price", 1).toStdString(), c.price);
    EXPECT_EQ(Stored("Name", 1).toStdString(), "item 1");
    EXPECT_EQ(Stored("Qty", 1).toStdString(), "1");
    // Price again, for the next case.
    grid.DBColumns().AddColumn()->SetFieldName(QStringLiteral("Price"));
    grid.GetColumn(2)->SetIndex(1);
    QApplication::processEvents();
  }
}

}  // namespace velmora::grid::found_column_edit_faults
