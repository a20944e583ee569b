// Keep-open menu items worked as a user works a menu: a click that closed the menu earlier, a
// handler that frees the menu or its owner, the mnemonic letter, a right-to-left menu.
#include "grid/base/tools/popup_menu.h"

#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace velmora::grid;

namespace {

struct KeepOpenMenu {
  explicit KeepOpenMenu(QWidget* parent = nullptr) : menu(new TPopupMenuX(parent)) {
    keepOpen = new TMenuItemX(QStringLiteral("&Marks"), menu);
    keepOpen->setCheckable(true);
    keepOpen->SetCloseMenuOnClick(false);
    closing = new TMenuItemX(QStringLiteral("&Fit widths"), menu);
    menu->addActions({keepOpen, closing});
  }
  QPointer<TPopupMenuX> menu;
  TMenuItemX* keepOpen;
  TMenuItemX* closing;
};

void Show(QMenu* menu, QPoint at = QPoint(40, 40)) {
  menu->popup(at);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
}

// A press outside the menu closes it; its release goes to the window under the pointer, never to
// the menu. The next opening's first release (the end of the click that opened it) then ends no
// click in the menu, as in a menu opened for the first time.
TEST(KeepOpenMenuEdges, APressThatClosedTheMenuStartsNoClickInItsNextOpening) {
  QWidget elsewhere;
  elsewhere.resize(120, 80);
  elsewhere.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&elsewhere));
  KeepOpenMenu m;
  int runs = 0;
  QObject::connect(m.keepOpen, &QAction::triggered, [&] { ++runs; });
  Show(m.menu);
  const QPoint outside = m.menu->rect().bottomRight() + QPoint(30, 30);
  QTest::mousePress(m.menu, Qt::LeftButton, {}, outside);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m.menu->isVisible(); }));
  QTest::mouseRelease(&elsewhere, Qt::LeftButton, {}, QPoint(10, 10));
  Show(m.menu);
  const QPoint at = m.menu->actionGeometry(m.keepOpen).center();
  QTest::mouseMove(m.menu, at);
  QTest::mouseRelease(m.menu, Qt::RightButton, {}, at);
  EXPECT_EQ(runs, 0);
  EXPECT_FALSE(m.keepOpen->isChecked());
  EXPECT_TRUE(m.menu->isVisible());
  m.menu->hide();
  delete m.menu;
}

// The handler may free the menu or the window that owns it; the click ends without touching
// either (the AddressSanitizer build sees a read of either).
TEST(KeepOpenMenuEdges, AHandlerThatFreesTheMenuOrItsOwnerEndsTheClickSafely) {
  struct Case {
    const char* what;
    bool freeOwner;
    bool byKey;
  };
  const Case cases[] = {
      {"menu freed, click", false, false},
      {"menu freed, Enter", false, true},
      {"owner freed, click", true, false},
      {"owner freed, Enter", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* owner = new QWidget;
    QPointer<QWidget> ownerAlive(owner);
    KeepOpenMenu m(owner);
    int runs = 0;
    QObject::connect(m.keepOpen, &QAction::triggered, [&] {
      ++runs;
      if (c.freeOwner) delete owner;
      else delete m.menu;
    });
    Show(m.menu);
    const QPoint at = m.menu->actionGeometry(m.keepOpen).center();
    QTest::mouseMove(m.menu, at);
    if (c.byKey) {
      m.menu->setActiveAction(m.keepOpen);
      QTest::keyClick(m.menu, Qt::Key_Return);
    } else {
      QTest::mouseClick(m.menu, Qt::LeftButton, {}, at);
    }
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(m.menu.isNull());
    delete ownerAlive;
  }
}

// The mnemonic letter chooses the item as a menu's letters do: it runs once.
TEST(KeepOpenMenuEdges, TheMnemonicLetterRunsAKeepOpenItemOnce) {
  KeepOpenMenu m;
  int runs = 0;
  QObject::connect(m.keepOpen, &QAction::triggered, [&] { ++runs; });
  Show(m.menu);
  QTest::keyClick(m.menu, Qt::Key_M);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(m.keepOpen->isChecked());
  m.menu->hide();
  delete m.menu;
}

// Right to left: the item under the pointer runs and the menu stays; Esc then closes it.
TEST(KeepOpenMenuEdges, RightToLeftKeepOpenItemRunsAndEscCloses) {
  KeepOpenMenu m;
  m.menu->setLayoutDirection(Qt::RightToLeft);
  int keepRuns = 0;
  int closeRuns = 0;
  QObject::connect(m.keepOpen, &QAction::triggered, [&] { ++keepRuns; });
  QObject::connect(m.closing, &QAction::triggered, [&] { ++closeRuns; });
  Show(m.menu);
  const QRect r = m.menu->actionGeometry(m.keepOpen);
  // Near the item's right end, where a right-to-left menu draws its text.
  const QPoint at(r.right() - 4, r.center().y());
  QTest::mouseMove(m.menu, at);
  QTest::mouseClick(m.menu, Qt::LeftButton, {}, at);
  EXPECT_EQ(keepRuns, 1);
  EXPECT_TRUE(m.menu->isVisible());
  QTest::keyClick(m.menu, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m.menu->isVisible(); }));
  EXPECT_EQ(keepRuns, 1);
  EXPECT_EQ(closeRuns, 0);
  delete m.menu;
}

// A keep-open item of a submenu, by a click and by Enter: it runs once, and both the submenu and
// the menu that opened it stay shown.
TEST(KeepOpenMenuEdges, AKeepOpenItemOfASubmenuRunsAndBothMenusStay) {
  for (const bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "Enter" : "click");
    KeepOpenMenu m;
    auto* sub = new QMenu(QStringLiteral("&Sort"), m.menu);
    auto* ascending = new TMenuItemX(QStringLiteral("&Ascending"), sub);
    ascending->setCheckable(true);
    ascending->SetCloseMenuOnClick(false);
    sub->addAction(ascending);
    m.menu->insertMenu(m.keepOpen, sub);
    int runs = 0;
    QObject::connect(ascending, &QAction::triggered, [&] { ++runs; });
    Show(m.menu);
    // The submenu is the first item: Down reaches it and Right opens it.
    QTest::keyClick(m.menu, Qt::Key_Down);
    QTest::keyClick(m.menu, Qt::Key_Right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sub->isVisible(); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sub));
    if (byKey) {
      sub->setActiveAction(ascending);
      QTest::keyClick(sub, Qt::Key_Return);
    } else {
      const QPoint at = sub->actionGeometry(ascending).center();
      QTest::mouseMove(sub, at);
      QTest::mouseClick(sub, Qt::LeftButton, {}, at);
    }
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(ascending->isChecked());
    EXPECT_TRUE(sub->isVisible());
    EXPECT_TRUE(m.menu->isVisible());
    sub->hide();
    m.menu->hide();
    delete m.menu;
  }
}

}  // namespace
