// Popup menus worked with the mouse and the keyboard: a keep-open item runs and the menu stays
// shown; every other item closes it.
#include "grid/base/tools/popup_menu.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace velmora::grid;

namespace {

class PopupMenu : public ::testing::Test {
 protected:
  PopupMenu() {
    keepOpen_ = new TMenuItemX(QStringLiteral("Sort marks"), &menu_);
    keepOpen_->setCheckable(true);
    keepOpen_->SetCloseMenuOnClick(false);
    closing_ = new TMenuItemX(QStringLiteral("Fit widths"), &menu_);
    plain_ = new QAction(QStringLiteral("Plain"), &menu_);
    menu_.addActions({keepOpen_, closing_, plain_});
    QObject::connect(keepOpen_, &QAction::triggered, [this] { ++keepOpenRuns_; });
    QObject::connect(closing_, &QAction::triggered, [this] { ++closingRuns_; });
  }
  void Click(QMenu& menu, QAction* action) {
    const QPoint at = menu.actionGeometry(action).center();
    QTest::mouseMove(&menu, at);
    QTest::mouseClick(&menu, Qt::LeftButton, {}, at);
  }

  TPopupMenuX menu_;
  TMenuItemX* keepOpen_;
  TMenuItemX* closing_;
  QAction* plain_;
  int keepOpenRuns_ = 0;
  int closingRuns_ = 0;
};

TEST_F(PopupMenu, KeepOpenItemRunsAndTheMenuStaysShown) {
  menu_.Popup(40, 40);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu_));
  Click(menu_, keepOpen_);
  EXPECT_EQ(keepOpenRuns_, 1);
  EXPECT_TRUE(keepOpen_->isChecked());
  EXPECT_TRUE(menu_.isVisible());
  // Enter on the same item: runs again, the check mark changes in place.
  menu_.setActiveAction(keepOpen_);
  QTest::keyClick(&menu_, Qt::Key_Return);
  EXPECT_EQ(keepOpenRuns_, 2);
  EXPECT_FALSE(keepOpen_->isChecked());
  EXPECT_TRUE(menu_.isVisible());
  // An item with the default closes the menu.
  Click(menu_, closing_);
  EXPECT_EQ(closingRuns_, 1);
  EXPECT_FALSE(menu_.isVisible());
}

// A click is a press and a release inside the menu, with either button; a release alone (the
// end of the click that opened the menu) runs nothing, as for the menu's own items.
TEST_F(PopupMenu, KeepOpenItemRunsOnlyOnAPressAndReleaseInsideTheMenu) {
  struct Case {
    const char* what;
    Qt::MouseButton button;
    bool pressFirst;
    int runs;
  };
  const Case cases[] = {
      {"left click", Qt::LeftButton, true, 1},
      {"right click", Qt::RightButton, true, 1},
      {"left release alone", Qt::LeftButton, false, 0},
      {"right release alone", Qt::RightButton, false, 0},
      {"middle click", Qt::MiddleButton, true, 0},
      {"back click", Qt::BackButton, true, 0},
      {"forward click", Qt::ForwardButton, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    keepOpenRuns_ = 0;
    menu_.Popup(40, 40);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu_));
    const QPoint at = menu_.actionGeometry(keepOpen_).center();
    QTest::mouseMove(&menu_, at);
    if (c.pressFirst) QTest::mousePress(&menu_, c.button, {}, at);
    QTest::mouseRelease(&menu_, c.button, {}, at);
    EXPECT_EQ(keepOpenRuns_, c.runs);
    EXPECT_TRUE(menu_.isVisible());
    menu_.hide();
  }
}

// Only the left and right buttons choose an item: the middle and extra buttons neither run one
// nor close the menu.
TEST_F(PopupMenu, MiddleAndExtraButtonsChooseNoItem) {
  for (Qt::MouseButton button : {Qt::MiddleButton, Qt::BackButton, Qt::ForwardButton}) {
    SCOPED_TRACE(int(button));
    menu_.Popup(40, 40);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu_));
    for (QAction* item : {static_cast<QAction*>(closing_), plain_}) {
      const QPoint at = menu_.actionGeometry(item).center();
      QTest::mouseMove(&menu_, at);
      QTest::mouseClick(&menu_, button, {}, at);
    }
    EXPECT_EQ(closingRuns_, 0);
    EXPECT_TRUE(menu_.isVisible());
    menu_.hide();
  }
}

TEST_F(PopupMenu, PlainActionsAndPlainMenusCloseAsUsual) {
  int plainRuns = 0;
  QObject::connect(plain_, &QAction::triggered, [&] { ++plainRuns; });
  menu_.Popup(40, 40);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu_));
  menu_.setActiveAction(plain_);
  QTest::keyClick(&menu_, Qt::Key_Return);
  EXPECT_EQ(plainRuns, 1);
  EXPECT_FALSE(menu_.isVisible());
  // The keep-open item shown by a plain menu is not tracked.
  QMenu plainMenu;
  plainMenu.addAction(keepOpen_);
  plainMenu.popup(QPoint(40, 40));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&plainMenu));
  Click(plainMenu, keepOpen_);
  EXPECT_EQ(keepOpenRuns_, 1);
  EXPECT_FALSE(plainMenu.isVisible());
}

TEST_F(PopupMenu, KeepOpenItemsOfSubmenusStayOpenToo) {
  QMenu* sub = menu_.addMenu(QStringLiteral("More"));
  auto* inner = new TMenuItemX(QStringLiteral("Inner"), sub);
  inner->SetCloseMenuOnClick(false);
  sub->addAction(inner);
  int innerRuns = 0;
  QObject::connect(inner, &QAction::triggered, [&] { ++innerRuns; });
  menu_.Popup(40, 40);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu_));
  sub->popup(QPoint(200, 40));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(sub));
  Click(*sub, inner);
  EXPECT_EQ(innerRuns, 1);
  EXPECT_TRUE(sub->isVisible());
}

}  // namespace
