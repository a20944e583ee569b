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

}  // namespace
}  // namespace velmora::grid
