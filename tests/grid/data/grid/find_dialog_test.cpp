// The find dialog worked by keys on a grid over a real SQLite query: typing and Enter, the
// column and matching choices, "All" going on from the last match, Ctrl turning the direction
// over, and the text list keeping earlier texts.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/find_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace velmora::grid {
namespace {

class FindDialogTest : public ::testing::Test {
 protected:
  FindDialogTest() {
    d.items.Open();
    d.F("Price")->SetDisplayFormat(QStringLiteral("0.00"));
    ShowGrid(grid, d.source, 500, 220);
  }
  void Open(const char* text = "") {
    dialog.Execute(&grid, QString::fromUtf8(text));
    QApplication::processEvents();
  }
  void Type(const char* text) {
    QLineEdit* edit = dialog.TextBox()->lineEdit();
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromUtf8(text));
  }
  void Enter(Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(dialog.TextBox()->lineEdit(), Qt::Key_Return, modifiers);
  }
  qint64 Id() { return d.F("ID")->AsLargeInt(); }
  QString CurrentField() { return grid.GetColumn(grid.GetSelectedIndex())->FieldName(); }

  GridDb d{12};
  RecordingGrid grid;
  TDBGridXFindDlg dialog;
};

TEST_F(FindDialogTest, FormAndDefaults) {
  Open("item");
  EXPECT_EQ(dialog.windowTitle(), "Find text");
  EXPECT_EQ(dialog.TextBox()->currentText(), "item");
  EXPECT_TRUE(dialog.TextBox()->lineEdit()->hasFocus());
  QStringList findIn;
  for (int i = 0; i < dialog.FindInBox()->count(); ++i) findIn << dialog.FindInBox()->itemText(i);
  EXPECT_EQ(findIn, (QStringList{"ID", "Name", "Price", "Qty", "<All>"}));
  EXPECT_EQ(dialog.FindInBox()->currentText(), "ID");  // the grid's current column
  EXPECT_EQ(dialog.MatchingBox()->currentText(), "From any part of field");
  EXPECT_EQ(dialog.DirectionBox()->currentText(), "All");
  EXPECT_FALSE(dialog.CharCaseBox()->isChecked());
  EXPECT_TRUE(dialog.UseFormatBox()->isChecked());

  const QByteArray folder = qgetenv("VELMORA_SCREENSHOTS");
  if (!folder.isEmpty()) dialog.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/find_dialog.png"));
}

TEST_F(FindDialogTest, KeysDriveTheSearch) {
  Open();
  dialog.FindInBox()->setCurrentIndex(1);  // Name
  Type("item 1");
  Enter();  // "All" starts at the first record
  EXPECT_EQ(Id(), 1);
  Enter();  // then goes on downwards from the match
  EXPECT_EQ(Id(), 10);
  Enter();
  EXPECT_EQ(Id(), 11);
  Enter(Qt::ControlModifier);  // Ctrl turns it upwards
  EXPECT_EQ(Id(), 10);

  // Whole field with Match Case: "ITEM 3" is not there; without it, it is.
  QTest::keyClick(dialog.MatchingBox(), Qt::Key_Down);
  EXPECT_EQ(dialog.MatchingBox()->currentText(), "Whole field");
  QTest::keyClick(dialog.CharCaseBox(), Qt::Key_Space);
  Type("ITEM 3");
  Enter();
  EXPECT_EQ(Id(), 10);
  QTest::keyClick(dialog.CharCaseBox(), Qt::Key_Space);
  Enter();
  EXPECT_EQ(Id(), 3);

  // Match Format compares the shown text: 1.50, not 1.5.
  dialog.FindInBox()->setCurrentIndex(2);  // Price
  Type("1.5");
  Enter();
  EXPECT_EQ(Id(), 3);
  Type("1.50");
  Enter();
  EXPECT_EQ(Id(), 1);
  EXPECT_EQ(CurrentField(), "Price");

  // "<All>": a match in a later column of the same record before the next record.
  dialog.FindInBox()->setCurrentIndex(dialog.FindInBox()->count() - 1);
  Type("4");
  Enter();
  EXPECT_EQ(Id(), 4);
  EXPECT_EQ(CurrentField(), "ID");
  Enter();
  EXPECT_EQ(Id(), 4);
  EXPECT_EQ(CurrentField(), "Qty");

  // The texts searched are kept in the list, newest first.
  EXPECT_EQ(dialog.TextBox()->itemText(0), "4");
  EXPECT_GE(dialog.TextBox()->findText(QStringLiteral("item 1")), 0);
}

TEST_F(FindDialogTest, NothingFoundKeepsTheRecordAndCloseOrEscapeHides) {
  Open();
  ASSERT_TRUE(d.items.Locate(QStringLiteral("ID"), Variant(5), {}));
  dialog.FindInBox()->setCurrentIndex(1);
  Type("no such item");
  Enter();
  EXPECT_EQ(Id(), 5);
  EXPECT_TRUE(dialog.isVisible());
  QTest::mouseClick(dialog.findChildren<QPushButton*>().at(1), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  // Opened again, Escape closes it as well.
  Open("item");
  ASSERT_TRUE(dialog.isVisible());
  QTest::keyClick(dialog.TextBox()->lineEdit(), Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
}  // namespace velmora::grid
