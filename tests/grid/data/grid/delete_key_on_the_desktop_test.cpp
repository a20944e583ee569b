// The Delete key as the desktop's window system delivers it, with the DEL character as its text:
// in the data grid it neither opens the editor nor starts a search.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/base/grid/inplace_edit.h"
#include "grid/data/grid/grid_startup.h"

#include <QKeyEvent>

namespace velmora::grid {
namespace {

TEST(GridDeleteKey, TheDesktopsDeleteCharacterNeitherEditsNorSearches) {
  struct Case {
    const char* what;
    bool editing;
    unsigned optionsX;
  };
  const Case cases[] = {
      {"editing", true, 0},
      {"searching a read-only grid", false, dghIncSearch},
      {"editing, search preferred", true, dghIncSearch | dghPreferIncSearch},
  };
  for (const Case& c : cases) {
    GridDb d(3);
    d.items.Open();
    RecordingGrid grid;
    grid.SetOptions(c.editing ? grid.Options() | dgEditing : grid.Options() & ~dgEditing);
    grid.SetOptionsX((grid.OptionsX() & ~(dghIncSearch | dghPreferIncSearch)) | c.optionsX);
    ShowGrid(grid, d.source, 500, 260);
    grid.SetSelectedIndex(grid.GetFieldColumns(QStringLiteral("Name"))->Index());
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_Delete, QStringLiteral("\x7f"),
                        Qt::NoModifier);
    QApplication::processEvents();
    EXPECT_FALSE(grid.InplaceEditor() && grid.InplaceEditor()->isVisible()) << c.what;
    EXPECT_FALSE(grid.EditorMode()) << c.what;
    EXPECT_FALSE(grid.IncrementalSearchActive()) << c.what;
    EXPECT_EQ(d.items.State(), dsBrowse) << c.what;
    EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("item 1")) << c.what;
    // A letter still goes where the options send it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_I);
    ASSERT_TRUE(QTest::qWaitFor([&] {
      return c.optionsX ? grid.IncrementalSearchActive() : grid.InplaceEditor() && grid.InplaceEditor()->isVisible();
    })) << c.what;
  }
}

// In the open editor of a number column the desktop's Delete deletes, and Shift+Delete cuts: the
// DEL character they carry is no character the column refuses.
TEST(GridDeleteKey, TheDesktopsDeleteDeletesInTheEditorOfANumberColumn) {
  struct Case {
    const char* what;
    Qt::KeyboardModifiers modifiers;
    bool selectOne;
    const char* left;
  };
  const Case cases[] = {
      {"Delete", Qt::NoModifier, false, "1.5"},
      {"Shift+Delete cutting the selected 2", Qt::ShiftModifier, true, "1.5"},
  };
  for (const Case& c : cases) {
    GridDb d(3);
    d.db.Exec(QStringLiteral("UPDATE items SET Price = 12.5 WHERE ID = 1"));
    d.items.Open();
    RecordingGrid grid;
    ShowGrid(grid, d.source, 500, 260);
    grid.SetSelectedIndex(grid.GetFieldColumns(QStringLiteral("Price"))->Index());
    QTest::keyClick(&grid, Qt::Key_F2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.InplaceEditor() && grid.InplaceEditor()->isVisible(); })) << c.what;
    ASSERT_EQ(grid.InplaceEditor()->EditText(), QStringLiteral("12.5")) << c.what;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    if (c.selectOne) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_Delete, QStringLiteral("\x7f"), c.modifiers);
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.InplaceEditor()->EditText() == QString::fromLatin1(c.left); }))
        << c.what << ": " << grid.InplaceEditor()->EditText().toStdString();
    EXPECT_EQ(d.items.State(), dsEdit) << c.what;
  }
}

// Ctrl+Delete deletes the record with the desktop's DEL character too, and neither it nor
// Shift+Delete opens the editor or starts a search.
TEST(GridDeleteKey, TheDesktopsCtrlAndShiftDeleteStayKeys) {
  GridDb d(3);
  d.items.Open();
  RecordingGrid grid;
  grid.SetOptions((grid.Options() | dgEditing) & ~dgConfirmDelete);
  grid.SetOptionsX(grid.OptionsX() | dghIncSearch | dghPreferIncSearch);
  ShowGrid(grid, d.source, 500, 260);
  grid.SetSelectedIndex(grid.GetFieldColumns(QStringLiteral("Name"))->Index());
  for (const Qt::KeyboardModifiers m : {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_Delete, QStringLiteral("\x7f"), m);
    QApplication::processEvents();
    EXPECT_FALSE(grid.InplaceEditor() && grid.InplaceEditor()->isVisible()) << int(m);
    EXPECT_FALSE(grid.IncrementalSearchActive()) << int(m);
    EXPECT_EQ(d.items.State(), dsBrowse) << int(m);
  }
  EXPECT_EQ(d.items.RecordCount(), 2);
  EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("item 2"));
}

}  // namespace
}  // namespace velmora::grid
