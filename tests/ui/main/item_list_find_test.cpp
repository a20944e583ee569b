// Finding in the item list as a user does: Ctrl+F opens the find form, which searches the text
// each column shows (the price as "0.00"), and "Find next" over every column walks on from
// record to record under the list's row select.
#include "data/dataset.h"
#include "data/field.h"
#include "data/item_grid_query.h"
#include "foundation/store/item_database.h"
#include "foundation/store/item_rows.h"
#include "foundation/store/sql_connection.h"
#include "tests/ui/main/window_fixture.h"
#include "ui/main/item_list.h"

#include "grid/base/axis/column_title.h"
#include "grid/data/grid/find_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace velmora::ui {
namespace {

class ItemListFindTest : public ItemListWindowTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OpenWithRows({{"甲", "0"}, {"乙", "12.5"}, {"丙", "1234.567"}, {"丁", "7"}}));
    ShowList();
  }
  void TearDown() override {
    grid::SharedFindDialogX().hide();
    ItemListWindowTest::TearDown();
  }

  grid::TDBGridXFindDlg& OpenFind() {
    QTest::keyClick(&list_, Qt::Key_F, Qt::ControlModifier);
    grid::TDBGridXFindDlg& dialog = grid::SharedFindDialogX();
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isVisible(); }));
    // The one form of the process keeps its choices from an earlier use: start from its defaults.
    dialog.MatchingBox()->setCurrentIndex(0);
    dialog.DirectionBox()->setCurrentIndex(2);
    dialog.CharCaseBox()->setChecked(false);
    dialog.UseFormatBox()->setChecked(true);
    return dialog;
  }
  static void FindIn(grid::TDBGridXFindDlg& dialog, const QString& caption) {
    const int index = dialog.FindInBox()->findText(caption);
    ASSERT_GE(index, 0) << caption.toStdString();
    dialog.FindInBox()->setCurrentIndex(index);
  }
  static void TypeAndEnter(grid::TDBGridXFindDlg& dialog, const QString& text) {
    QLineEdit* edit = dialog.TextBox()->lineEdit();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  QString CurrentName() {
    return list_.DataLinkX().GetDataSet()->FieldByName(ItemNameColumn())->AsString();
  }
};

TEST_F(ItemListFindTest, FindsThePriceAsTheListShowsIt) {
  ASSERT_EQ(ShownText(list_, 1, 1), QStringLiteral("12.50"));
  grid::TDBGridXFindDlg& dialog = OpenFind();
  FindIn(dialog, list_.PriceColumn()->Title().Caption());
  TypeAndEnter(dialog, QStringLiteral("12.50"));
  EXPECT_EQ(CurrentName(), QStringLiteral("乙"));
  // The whole shown text, not the stored one: "1234.57" is there, "1234.567" is not.
  dialog.MatchingBox()->setCurrentIndex(1);  // whole field
  TypeAndEnter(dialog, QStringLiteral("1234.57"));
  EXPECT_EQ(CurrentName(), QStringLiteral("丙"));
  TypeAndEnter(dialog, QStringLiteral("1234.567"));
  EXPECT_EQ(CurrentName(), QStringLiteral("丙"));
}

TEST_F(ItemListFindTest, FindNextOverAllColumnsGoesOnToTheNextRecord) {
  grid::TDBGridXFindDlg& dialog = OpenFind();
  FindIn(dialog, QStringLiteral("<All>"));
  // Only the link column holds it, in every record.
  TypeAndEnter(dialog, QStringLiteral("http://a/"));
  QStringList visited{CurrentName()};
  for (int i = 0; i < 4; ++i) {
    QTest::keyClick(dialog.TextBox()->lineEdit(), Qt::Key_Return);
    visited << CurrentName();
  }
  EXPECT_EQ(visited, (QStringList{"甲", "乙", "丙", "丁", "甲"}));
  // Ctrl turns it upwards, again a record at a time.
  QTest::keyClick(dialog.TextBox()->lineEdit(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(CurrentName(), QStringLiteral("丁"));
  QTest::keyClick(dialog.TextBox()->lineEdit(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(CurrentName(), QStringLiteral("丙"));
}

}  // namespace
}  // namespace velmora::ui
