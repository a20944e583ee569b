// The indicator title menu's "Visible columns" item hides the current column, whose exit or
// enter handler, or the view's top-left handler, frees the window holding the grid (run under
// AddressSanitizer too): nothing of the grid or its columns is touched afterwards. A handler that
// keeps the grid sees the column hidden and an open editor back on the new current column.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/panels/indicator_title.h"

#include "grid/base/tools/popup_menu.h"

#include <QPointer>
#include <QVBoxLayout>

namespace velmora::grid {
namespace {

QAction* ItemNamed(const QMenu* menu, const QString& caption) {
  for (QAction* action : menu->actions())
    if (action->text() == caption) return action;
  return nullptr;
}

TEST(VisibleColumnsItem, HidingTheCurrentColumnWhoseHandlerFreesTheWindowTouchesNothingAfter) {
  enum class HandlerX { ColExit, ColEnter, TopLeft, KeepsTheGrid };
  struct Case {
    const char* what;
    HandlerX handler;
    bool editing;
  } cases[] = {
      {"column exit", HandlerX::ColExit, false},          {"column enter", HandlerX::ColEnter, false},
      {"top-left", HandlerX::TopLeft, false},             {"column exit, editing", HandlerX::ColExit, true},
      {"column enter, editing", HandlerX::ColEnter, true}, {"top-left, editing", HandlerX::TopLeft, true},
      {"kept, editing", HandlerX::KeepsTheGrid, true},
  };
  QWidget elsewhere;
  elsewhere.resize(100, 60);
  elsewhere.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&elsewhere));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridDb d(5);
    QPointer<QWidget> window(new QWidget);
    auto* grid = new RecordingGrid;
    (new QVBoxLayout(window))->addWidget(grid);
    grid->SetDataSource(&d.source);
    grid->IndicatorTitle().SetTitleButton(true);
    window->resize(520, 240);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    d.items.Open();
    grid->setFocus();
    // The current cell: Name of the first record.
    TColumnX* name = grid->GetFieldColumns(QStringLiteral("Name"));
    const int col = name->Index() + grid->IndicatorOffset();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(col, grid->TitleOffset()).center());
    if (c.editing) QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_EQ(grid->EditorMode(), c.editing);
    const auto freeWindow = [&window](TCustomDBGridX*) { delete window.data(); };
    switch (c.handler) {
      case HandlerX::ColExit: grid->OnColExit = freeWindow; break;
      case HandlerX::ColEnter: grid->OnColEnter = freeWindow; break;
      case HandlerX::TopLeft: grid->OnTopLeftChanged = freeWindow; break;
      case HandlerX::KeepsTheGrid: break;
    }
    // The press on the indicator title pops the shared menu; the user picks the column there.
    grid->OnPopupMenu = [](TPopupMenuX* menu, const QPoint&) {
      ItemNamed(ItemNamed(menu, QStringLiteral("Visible columns"))->menu(), QStringLiteral("Name"))->trigger();
    };
    const QPoint corner = grid->CellRect(0, 0).center();
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, corner);
    if (c.handler != HandlerX::KeepsTheGrid) {
      EXPECT_TRUE(window.isNull());
      // The button is let go over what stays.
      QTest::mouseRelease(&elsewhere, Qt::LeftButton, {}, elsewhere.rect().center());
      continue;
    }
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, corner);
    ASSERT_FALSE(window.isNull());
    EXPECT_FALSE(name->Visible());
    EXPECT_NE(grid->GetSelectedIndex(), name->Index());
    EXPECT_TRUE(grid->EditorMode());
    EXPECT_TRUE(grid->IsEditorVisible());
    delete window.data();
  }
}

}  // namespace
}  // namespace velmora::grid
