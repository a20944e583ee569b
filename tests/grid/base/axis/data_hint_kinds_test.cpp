// The data hint of a cell under the mouse for the kinds that show no text (check boxes: the pick
// list's words for the box's state), for a text the cell hook changed, and where a right-aligned
// hint stands when the column's buttons narrow its text.
#include "paint_fixture.h"

#include <QHelpEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace velmora::grid {
namespace {

struct HintBench {
  HintBench() {
    d.items.SetSql(QStringLiteral("SELECT ID, Name, Price, Flag FROM items ORDER BY ID"));
    grid.SetDataSource(&d.source);
    d.items.Open();
    grid.ShowRecords(3);
    for (int i = 1; i < grid.ColCount(); ++i) grid.SetColWidths(i, 90);
    grid.resize(500, 120);
    grid.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
  }
  TAxisBarX* Column(const char* field) { return grid.GetFieldAxisBars(QString::fromLatin1(field)); }
  // The hint text shown with the mouse at pos in the viewport, or empty when none shows.
  QString HintAt(const QPoint& pos) {
    QHelpEvent help(QEvent::ToolTip, pos, grid.viewport()->mapToGlobal(pos));
    QCoreApplication::sendEvent(grid.viewport(), &help);
    TGridToolTipsWindowX* window = grid.DataHintWindow();
    return window && window->isVisible() ? window->text() : QString();
  }
  QString HintOf(int col, int row) { return HintAt(grid.CellRect(col, row).center()); }
  AxisDb d;
  PaintGrid grid;
};

// Flag holds true, false and NULL in rows 1 to 3: checked, unchecked and grayed boxes, each
// hinted by its pick-list word however short; without a word for the state no hint shows.
TEST(DataHintKinds, ACheckBoxCellIsHintedByThePickListWordOfItsState) {
  HintBench b;
  TAxisBarX* flag = b.Column("Flag");
  flag->SetCheckboxes(true);
  flag->PickList() = QStringList{QStringLiteral("否"), QStringLiteral("是"), QStringLiteral("未知")};
  const int col = flag->Index() + 1;
  EXPECT_EQ(b.HintOf(col, 1), QStringLiteral("是"));
  EXPECT_EQ(b.HintOf(col, 2), QStringLiteral("否"));
  EXPECT_EQ(b.HintOf(col, 3), QStringLiteral("未知"));
  flag->PickList() = QStringList{QStringLiteral("否")};
  EXPECT_EQ(b.HintOf(col, 1), QString());
  EXPECT_EQ(b.HintOf(col, 2), QStringLiteral("否"));
}

// The cell hook's text is what the hint shows and what is measured: a short name made long by
// the hook gets its hint.
TEST(DataHintKinds, TheHookedTextIsHintedAndMeasured) {
  HintBench b;
  auto& name = static_cast<TestColumn&>(*b.Column("Name"));
  const int col = name.Index() + 1;
  EXPECT_EQ(b.HintOf(col, 3), QString());  // "Cup" fits
  name.hook = [](bool, TAxisColCellParamsX& p) { p.Text = QStringLiteral("商品名称很长很长很长：") + p.Text; };
  EXPECT_EQ(b.HintOf(col, 3), QStringLiteral("商品名称很长很长很长：Cup"));
}

// With always shown buttons a right-aligned text ends at the buttons: its hint stands with its
// right end there, and the mouse over the buttons shows no hint.
TEST(DataHintKinds, ARightAlignedHintEndsWhereTheButtonsBegin) {
  HintBench b;
  TAxisBarX* price = b.Column("Price");
  price->SetAlignment(taRightJustify);
  price->SetButtonStyle(cbsEllipsis);
  price->SetAlwaysShowEditButton(true);
  b.grid.update();
  const int col = price->Index() + 1;
  const QRect cell = b.grid.CellRect(col, 1);
  const int buttons = price->GetEditButtonsWidth();
  ASSERT_GT(buttons, 0);
  const QString text = b.HintAt(QPoint(cell.left() + 5, cell.center().y()));
  ASSERT_FALSE(text.isEmpty());
  const QFontMetrics metrics(b.grid.DataHintWindow()->font());
  const int textRight = cell.right() + 1 - buttons;
  const QPoint expected = b.grid.viewport()->mapToGlobal(
      QPoint(textRight - metrics.horizontalAdvance(text) - 6 + 1, cell.top() - 1));
  EXPECT_EQ(b.grid.DataHintWindow()->geometry().topLeft(), expected);
  EXPECT_EQ(b.HintAt(QPoint(cell.right() - buttons / 2, cell.center().y())), QString());
}

}  // namespace
}  // namespace velmora::grid
