// The item list's popup menu from the keyboard in the real window: Shift+F10 (and the Menu key)
// opens it at the current row, with the keyboard menus installed as the program installs them,
// and a command chosen there acts on the selected rows.
#include "tests/ui/main/window_fixture.h"
#include "tests/support/window_system.h"

#include <QClipboard>
#include <QMenu>
#include <QTest>

namespace velmora::ui {
namespace {

class KeyboardMenuTest : public WindowTest {
 protected:
  void SetUp() override {
    WriteSettings(QStringLiteral("[CLOSEINFO]\r\nnoticeagain=0\r\n"));
    ASSERT_TRUE(Start());
    QString error;
    for (const char* name : {"甲", "乙", "丙"})
      ASSERT_GT(AddListRow(*dm_.Adc, QString::fromUtf8(name), QStringLiteral("12.5"),
                           QStringLiteral("http://a/") + QString::fromUtf8(name), window_->SaveFileText(), error),
                0)
          << error.toStdString();
    window_->Items().Requery(0, false);
    QApplication::processEvents();
  }
  ItemListView& List() const { return window_->Items(); }
  QRect RowRect(int row) const {
    const QRect r = List().CellRect(List().IndicatorOffset(), row + List().TitleOffset());
    return QRect(List().viewport()->mapToGlobal(r.topLeft()), r.size());
  }
};

TEST_F(KeyboardMenuTest, ShiftF10AndTheMenuKeyOpenTheListsMenuAtTheCurrentRow) {
  const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_F10, Qt::ShiftModifier},
                                                             {Qt::Key_Menu, Qt::NoModifier}};
  for (const auto& [key, mods] : keys) {
    SCOPED_TRACE(key);
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {},
                      List().CellRect(List().IndicatorOffset() + 1, 1 + List().TitleOffset()).center());
    ASSERT_TRUE(ServeUntil([this] { return QApplication::focusWidget() == &List(); }));
    PressMenuRequestKey(QApplication::focusWidget(), key, mods);
    QMenu* menu = window_->GridPM;
    ASSERT_TRUE(ServeUntil([menu] { return menu->isVisible(); }));
    // Over the current row's cell, not at the window's corner.
    const QRect row = RowRect(1);
    EXPECT_LE(std::abs(menu->geometry().top() - row.center().y()), row.height()) << menu->geometry().top();
    QTest::keyClick(menu, Qt::Key_Escape);
    ASSERT_TRUE(ServeUntil([menu] { return !menu->isVisible(); }));
  }
  // A command from the menu opened so acts on the selection: the selected row's name is copied.
  QApplication::clipboard()->clear();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10, Qt::ShiftModifier);
  QMenu* menu = window_->GridPM;
  ASSERT_TRUE(ServeUntil([menu] { return menu->isVisible(); }));
  int steps = 0;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator() || !a->isVisible() || !a->isEnabled()) continue;
    ++steps;
    if (a->text() == QStringLiteral("复制\"商品名称\"")) break;
  }
  for (int i = 0; i < steps; ++i) QTest::keyClick(menu, Qt::Key_Down);
  QTest::keyClick(menu, Qt::Key_Return);
  ASSERT_TRUE(ServeUntil([] { return !QApplication::clipboard()->text().isEmpty(); }));
  EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("乙")));
}

}  // namespace
}  // namespace velmora::ui
