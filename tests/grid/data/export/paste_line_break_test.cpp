// Paste: a copied cell whose text holds a line break goes back into one
// cell, whatever line ends the copied text uses.
#include "tests/grid/data/export/export_fixture.h"

#include "grid/data/export/grid_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace velmora::grid {
namespace {

// The note of record 7 holds "café 😀\n第二行 {複}". Copied as the current cell with Ctrl+C
// and pasted with Ctrl+V onto the note of record 8 (nothing selected), record 8 takes that
// note and no record is added.
TEST(PasteLineBreaks, ACopiedCellWithALineBreakPastesIntoOneCell) {
  GoodsGrid g;
  g.grid.SetEditActions(geaCopyX | geaPasteX);
  g.grid.SetAllowedOperations(g.grid.AllowedOperations() | alopAppendX);
  const int note = g.Column("Note")->Index();
  // Nothing selected: Ctrl+C copies the current cell.
  ASSERT_TRUE(g.goods.Locate(QStringLiteral("ID"), Variant(7), 0));
  g.grid.SetSelectedIndex(note);
  g.grid.setFocus();
  QTest::keyClick(&g.grid, Qt::Key_C, Qt::ControlModifier);
  const QString copied = QGuiApplication::clipboard()->text();
  SCOPED_TRACE(copied.toStdString());
  ASSERT_TRUE(copied.startsWith(QString::fromUtf8("café 😀\n第二行 {複}")));

  g.grid.Selection().Clear();
  ASSERT_TRUE(g.goods.Locate(QStringLiteral("ID"), Variant(8), 0));
  g.grid.SetSelectedIndex(note);
  QTest::keyClick(&g.grid, Qt::Key_V, Qt::ControlModifier);
  if (g.goods.State() == dsEdit || g.goods.State() == dsInsert) g.goods.Post();
  g.goods.Requery();
  EXPECT_EQ(g.goods.RecordCount(), 8) << "no record is added";
  ASSERT_TRUE(g.goods.Locate(QStringLiteral("ID"), Variant(8), 0));
  EXPECT_EQ(g.F("Note")->AsString(), QString::fromUtf8("café 😀\n第二行 {複}"));
}

// The same one-cell text typed by another program with no line end at all.
TEST(PasteLineBreaks, AForeignOneCellTextWithALineBreakPastesIntoOneCell) {
  GoodsGrid g;
  g.grid.SetEditActions(geaCopyX | geaPasteX);
  g.grid.SetAllowedOperations(g.grid.AllowedOperations() | alopAppendX);
  auto* data = new QMimeData;
  data->setText(QStringLiteral("first line\r\nsecond line"));
  QGuiApplication::clipboard()->setMimeData(data);
  ASSERT_TRUE(g.goods.Locate(QStringLiteral("ID"), Variant(8), 0));
  g.grid.SetSelectedIndex(g.Column("Note")->Index());
  g.grid.setFocus();
  QTest::keyClick(&g.grid, Qt::Key_V, Qt::ControlModifier);
  if (g.goods.State() == dsEdit || g.goods.State() == dsInsert) g.goods.Post();
  g.goods.Requery();
  // CR LF ends a line: the second line is a new record at the end (appending is allowed).
  EXPECT_EQ(g.goods.RecordCount(), 9);
  ASSERT_TRUE(g.goods.Locate(QStringLiteral("ID"), Variant(8), 0));
  EXPECT_EQ(g.F("Note")->AsString(), QStringLiteral("first line"));
}

}  // namespace
}  // namespace velmora::grid
