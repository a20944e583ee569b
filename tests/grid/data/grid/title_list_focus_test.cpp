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
  GridDb d{4};
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* grid = new RecordingGrid;
  auto* other = new QLineEdit;
  layout->addWidget(grid);
  layout->addWidget(other);
  window.resize(500, 300);
  grid->SetDataSource(&d.source);
  d.items.Open();
  grid->STFilter().SetVisible(true);
  grid->STFilter().SetLocation(stflInTitleFilterX);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.activateWindow();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  grid->setFocus();
  QTRY_VERIFY(grid->hasFocus());
  grid->SetSelectedIndex(1);
  QTest::keyClick(grid, Qt::Key_T, Qt::ControlModifier);
  ASSERT_TRUE(grid->STFilter().TitleFilterListOpen());
  TPopupListboxX* list = grid->STFilter().TitleList();
  QTRY_VERIFY(list && list->isVisible());
  other->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
  QTRY_VERIFY(!grid->STFilter().TitleFilterListOpen());
  EXPECT_FALSE(list->isVisible());
}

}  // namespace
}  // namespace velmora::grid
