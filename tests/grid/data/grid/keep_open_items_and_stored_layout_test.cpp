// A column menu with a keep-open item, opened from the keyboard and worked by it; and a column
// layout stored and read back when the field names hold hard text (Chinese whose second byte in
// code page 936 is \ { or }, emoji, a line break, a comma, a quote).
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/support/window_system.h"

#include "grid/base/tools/keyboard_context_menu.h"
#include "grid/base/tools/popup_menu.h"
#include "grid/data/grid/column_interceptors.h"

#include <QMenu>
#include <QPointer>

namespace velmora::grid {
namespace {

QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

// Each key that asks for a menu opens the column's menu; Down and Enter (or Space) on the
// keep-open item run it and the menu stays with the mark changed; Esc closes it and the grid has
// the keys again.
TEST(KeepOpenColumnMenu, OpenedAndWorkedFromTheKeyboard) {
  InstallKeyboardContextMenus(QCoreApplication::instance());
  GridDb d(4);
  RecordingGrid grid;
  d.items.Open();
  ShowGrid(grid, d.source);
  auto* menu = new TPopupMenuX(&grid);
  auto* marks = new TMenuItemX(QStringLiteral("Show marks"), menu);
  marks->setCheckable(true);
  marks->SetCloseMenuOnClick(false);
  menu->addAction(marks);
  menu->addAction(QStringLiteral("Fit widths"));
  int runs = 0;
  QObject::connect(marks, &QAction::triggered, [&] { ++runs; });
  grid.GetColumn(1)->SetPopupMenu(menu);
  grid.SetSelectedIndex(1);

  struct Case {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    Qt::Key choose;
  };
  const Case cases[] = {
      {"Menu key, Enter", Qt::Key_Menu, {}, Qt::Key_Return},
      {"Shift+F10, Enter", Qt::Key_F10, Qt::ShiftModifier, Qt::Key_Return},
      {"Shift+F10, keypad Enter", Qt::Key_F10, Qt::ShiftModifier, Qt::Key_Enter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(ShowActive(&grid));
    runs = 0;
    const bool checked = marks->isChecked();
    PressMenuRequestKey(QApplication::focusWidget(), c.key, c.mods);
    ASSERT_TRUE(QTest::qWaitFor([] { return OpenMenu() != nullptr; }));
    ASSERT_EQ(OpenMenu(), menu);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    if (menu->activeAction() != marks) QTest::keyClick(menu, Qt::Key_Down);
    ASSERT_EQ(menu->activeAction(), marks);
    QTest::keyClick(menu, c.choose);
    EXPECT_EQ(runs, 1);
    EXPECT_NE(marks->isChecked(), checked);
    EXPECT_TRUE(menu->isVisible());
    QTest::keyClick(menu, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([] { return OpenMenu() == nullptr; }));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid.hasFocus(); }));
  }
}

// The stored order of columns whose field names hold hard text comes back as it was, through the
// text the store keeps.
TEST(StoredColumnLayout, HardFieldNamesComeBackInTheirOrder) {
  const QStringList names = {
      QStringLiteral("乗倉亄"),  // second bytes \ } { in code page 936
      QStringLiteral("价格 😀"),
      QStringLiteral("Two\nlines"),
      QStringLiteral("单价,元"),
      QStringLiteral("Path \\ {x}"),
      QStringLiteral("Say \"hi\", twice"),
  };
  GridDb d(3);
  RecordingGrid grid;
  QString sql = QStringLiteral("SELECT ID");
  for (int i = 0; i < names.size(); ++i) {
    QString quoted = names[i];
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    sql += QStringLiteral(", Name AS \"%1\"").arg(quoted);
  }
  d.items.SetSql(sql + QStringLiteral(" FROM items"));
  d.items.Open();
  ShowGrid(grid, d.source);
  for (const QString& name : names) grid.DBColumns().AddColumn()->SetFieldName(name);
  ASSERT_EQ(grid.ColumnNames(), names);

  // The user's order: reversed.
  QStringList reversed(names.crbegin(), names.crend());
  for (int i = 0; i < reversed.size(); ++i) {
    for (int c = 0; c < grid.DBColumns().Count(); ++c) {
      if (grid.GetColumn(c)->FieldName() == reversed[i]) grid.GetColumn(c)->SetIndex(i);
    }
  }
  ASSERT_EQ(grid.ColumnNames(), reversed);
  const auto store = FindPropertyInterceptorClass(&TDBGridColumnsX::StaticClassKey)(&grid);
  FormData saved;
  store->WriteFormData(saved);
  const QByteArray text = saved.ToText();

  // Back to the designed order, then the stored one read from its text.
  for (int i = 0; i < names.size(); ++i) {
    for (int c = 0; c < grid.DBColumns().Count(); ++c) {
      if (grid.GetColumn(c)->FieldName() == names[i]) grid.GetColumn(c)->SetIndex(i);
    }
  }
  ASSERT_EQ(grid.ColumnNames(), names);
  store->ReadFormData(FormData::FromText(text));
  EXPECT_EQ(grid.ColumnNames(), reversed);
}

}  // namespace
}  // namespace velmora::grid
