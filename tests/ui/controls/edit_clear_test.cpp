// "删除" of the edit menus clears the selection only: with nothing selected the text stays, in a
// line edit, an editable combo box (the address box) and a memo alike.
#include "ui/controls/form_helpers.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace velmora::ui {
namespace {

TEST(EditClearSelection, NothingSelectedDeletesNothing) {
  const QString address = QStringLiteral("http://127.0.0.1/商品");
  QLineEdit line(address);
  line.setCursorPosition(0);
  EditClearSelection(&line);
  EXPECT_EQ(line.text(), address);
  line.setSelection(0, 7);
  EditClearSelection(&line);
  EXPECT_EQ(line.text(), QStringLiteral("127.0.0.1/商品"));

  QComboBox combo;
  combo.setEditable(true);
  combo.setEditText(address);
  combo.lineEdit()->setCursorPosition(0);
  EditClearSelection(&combo);
  EXPECT_EQ(combo.currentText(), address);
  combo.lineEdit()->setSelection(0, 7);
  EditClearSelection(&combo);
  EXPECT_EQ(combo.currentText(), QStringLiteral("127.0.0.1/商品"));

  QPlainTextEdit memo(address);
  memo.moveCursor(QTextCursor::Start);
  EditClearSelection(&memo);
  EXPECT_EQ(memo.toPlainText(), address);
}

}  // namespace
}  // namespace velmora::ui
