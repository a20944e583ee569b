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

// The column exit handler of hiding the current column reads the data anew: the columns made
// from the fields may be made anew with it. The item's check mark tells what the grid shows, the
// current column is a shown one, and nothing freed is read (run under AddressSanitizer too).
TEST(VisibleColumnsItem, HidingTheCurrentColumnWhoseExitHandlerReopensTheDataReadsNothingFreed) {
  GridDb d(5);
  QWidget window;
  auto* grid = new RecordingGrid;
  (new QVBoxLayout(&window))->addWidget(grid);
  grid->SetDataSource(&d.source);
  grid->IndicatorTitle().SetTitleButton(true);
  window.resize(520, 240);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  d.items.Open();
  grid->setFocus();
  const int col = grid->GetFieldColumns(QStringLiteral("Name"))->Index() + grid->IndicatorOffset();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(col, grid->TitleOffset()).center());
  bool reopened = false;
  grid->OnColExit = [&](TCustomDBGridX*) {
    if (reopened) return;
    reopened = true;
    d.items.Close();
    d.items.Open();
  };
  QAction* item = nullptr;
  grid->OnPopupMenu = [&item](TPopupMenuX* menu, const QPoint&) {
    item = ItemNamed(ItemNamed(menu, QStringLiteral("Visible columns"))->menu(), QStringLiteral("Name"));
    item->trigger();
  };
  const QPoint corner = grid->CellRect(0, 0).center();
  QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, corner);
  QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, corner);
  ASSERT_TRUE(reopened);
  ASSERT_NE(item, nullptr);
  TColumnX* name = grid->GetFieldColumns(QStringLiteral("Name"));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(item->isChecked(), name->Visible());
  EXPECT_TRUE(grid->GetColumn(grid->GetSelectedIndex())->Visible());
  grid->grab();
}

// The current column hidden in code, alone or inside the columns' update bracket: the exit or
// enter handler its layout runs frees the window, and the change ends there (run under
// AddressSanitizer too).
TEST(ColumnChangesInCode, HidingTheCurrentColumnWhoseHandlerFreesTheWindowEndsTheChange) {
  enum class ChangeX { Hide, HideInBracket };
  enum class HandlerX { ColExit, ColEnter };
  struct Case {
    const char* what;
    ChangeX change;
    HandlerX handler;
  } cases[] = {
      {"hidden, column exit", ChangeX::Hide, HandlerX::ColExit},
      {"hidden, column enter", ChangeX::Hide, HandlerX::ColEnter},
      {"hidden in the columns' bracket, column exit", ChangeX::HideInBracket, HandlerX::ColExit},
      {"hidden in the columns' bracket, column enter", ChangeX::HideInBracket, HandlerX::ColEnter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridDb d(5);
    QPointer<QWidget> window(new QWidget);
    auto* grid = new RecordingGrid;
    (new QVBoxLayout(window))->addWidget(grid);
    grid->SetDataSource(&d.source);
    window->resize(520, 240);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    d.items.Open();
    grid->setFocus();
    TColumnX* name = grid->GetFieldColumns(QStringLiteral("Name"));
    const int col = name->Index() + grid->IndicatorOffset();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(col, grid->TitleOffset()).center());
    ASSERT_EQ(grid->GetSelectedIndex(), name->Index());
    const auto freeWindow = [&window](TCustomDBGridX*) { delete window.data(); };
    switch (c.handler) {
      case HandlerX::ColExit: grid->OnColExit = freeWindow; break;
      case HandlerX::ColEnter: grid->OnColEnter = freeWindow; break;
    }
    switch (c.change) {
      case ChangeX::Hide: name->SetVisible(false); break;
      case ChangeX::HideInBracket:
        grid->DBColumns().BeginUpdate();
        name->SetVisible(false);
        grid->DBColumns().EndUpdate();
        break;
    }
    EXPECT_TRUE(window.isNull());
    delete window.data();
  }
}

// A column's width set in code on a grid scrolled to its last column, whose titles are in bands:
// the grid is laid out at once, the last columns take less room and the view moves back; its
// top-left handler frees the window. The change ends there (run under AddressSanitizer too).
TEST(ColumnChangesInCode, AWidthWhoseLayoutMovesTheViewWhoseHandlerFreesTheWindowEndsTheChange) {
  GridDb d(5);
  QPointer<QWidget> window(new QWidget);
  auto* grid = new RecordingGrid;
  (new QVBoxLayout(window))->addWidget(grid);
  grid->SetDataSource(&d.source);
  window->resize(300, 240);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  d.items.Open();
  grid->TitleParams().SetMultiTitle(true);
  for (int i = 0; i < grid->DBColumns().Count(); ++i) grid->GetColumn(i)->SetWidth(120);
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_End);
  QApplication::processEvents();
  ASSERT_GT(grid->LeftCol(), grid->IndicatorOffset());
  TColumnX* last = grid->GetColumn(grid->DBColumns().Count() - 1);
  int moved = 0;
  grid->OnTopLeftChanged = [&](TCustomDBGridX*) {
    ++moved;
    delete window.data();
  };
  last->SetWidth(10);
  EXPECT_EQ(moved, 1);
  EXPECT_TRUE(window.isNull());
  delete window.data();
}

}  // namespace
}  // namespace velmora::grid
