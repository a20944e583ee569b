// The title filter list opened from the keyboard closes when the focus moves on to another
// control of the window.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/tools/st_grid_filter.h"

#include "grid/base/tools/popup_listbox.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace velmora::grid {
namespace {

TEST(TitleListFocus, ClosesWhenTheFocusGoesToAnotherControl) {
  GridAboveALineEdit bench(4, 300);
  auto& [d, window, grid, other] = bench;
  // The filter must show inside the titles, or Ctrl+T has no title list to open.
  grid->STFilter().SetVisible(true);
  grid->STFilter().SetLocation(stflInTitleFilterX);
  ASSERT_TRUE(ShowActive(&window));
  grid->setFocus();
  // Ctrl+T goes to the focused widget, so the grid must hold the focus before the key is sent.
  EXPECT_TRUE(QTest::qWaitFor([&] { return bool(grid->hasFocus()); })) << "grid->hasFocus()";
  // Ctrl+T opens the list of the selected column, which is data column 1 here.
  grid->SetSelectedIndex(1);
  QTest::keyClick(grid, Qt::Key_T, Qt::ControlModifier);
  ASSERT_TRUE(grid->STFilter().TitleFilterListOpen());
  // The pointer is kept so the popup itself can be checked once the filter reports the list
  // closed.
  TPopupListboxX* list = grid->STFilter().TitleList();
  EXPECT_TRUE(QTest::qWaitFor([&] { return bool(list && list->isVisible()); })) << "list && list->isVisible()";
  other->setFocus(Qt::OtherFocusReason);
  // Delivers the focus-change events before waiting on the list's state.
  QApplication::processEvents();
  EXPECT_TRUE(QTest::qWaitFor([&] { return bool(!grid->STFilter().TitleFilterListOpen()); })) << "!grid->STFilter().TitleFilterListOpen()";
  EXPECT_FALSE(list->isVisible());
}

}  // namespace
}  // namespace velmora::grid
