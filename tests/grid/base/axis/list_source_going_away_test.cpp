// A data source that a column's drop-down box lists, freed while the grid lives: the box forgets
// it, and the cell's editor still opens, takes keys and closes.
#include "paint_fixture.h"

#include "grid/base/axis/grid_line_params.h"

#include "data/field.h"

#include <QApplication>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace velmora::grid {
namespace {

TEST(ListSourceGoingAway, AFreedListSourceIsForgottenByTheColumnsBox) {
  AxisDb d;
  PaintGrid grid;
  d.items.SetSql(QStringLiteral("SELECT ID, Name, CatID FROM items ORDER BY ID"));
  grid.SetDataSource(&d.source);
  d.items.Open();
  d.cats.Open();
  grid.ShowRecords(1);
  // Editing has to be on, or ShowEditor below opens no editor.
  grid.SetOptions(grid.GridOptions() | goEditing);
  grid.resize(500, 100);
  grid.show();
  grid.activateWindow();
  // The key clicks below only reach the editor once the window is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
  TAxisBarX* cat = grid.GetFieldAxisBars(QStringLiteral("CatID"));
  auto listSource = std::make_unique<DataSource>();
  listSource->SetDataSet(&d.cats);
  cat->DropDownBox().SetListSource(listSource.get());
  cat->DropDownBox().ListSourceAutoFilter = true;
  ASSERT_EQ(cat->DropDownBox().ListSource(), listSource.get());
  // Freeing the source must clear the box's pointer; the editor below would otherwise work with a
  // freed object.
  listSource.reset();
  EXPECT_EQ(cat->DropDownBox().ListSource(), nullptr);
  // Grid columns run one ahead of the bars, so the CatID bar is at its index plus one.
  grid.MoveCurrentCell(cat->Index() + 1, 1, true, true, true);
  grid.ShowEditor();
  TDBAxisGridInplaceEdit* editor = grid.AxisEditor();
  ASSERT_TRUE(editor);
  editor->Body()->setFocus();
  QTest::keyClick(editor->Body(), Qt::Key_Down, Qt::AltModifier);
  QTest::keyClicks(editor->Body(), QStringLiteral("2"));
  // The Escape presses back out of the edit, dropping the typed "2".
  QTest::keyClick(editor->Body(), Qt::Key_Escape);
  QTest::keyClick(editor->Body(), Qt::Key_Escape);
  // Painting the cells also has to run without the freed source.
  grid.viewport()->repaint();
  QApplication::processEvents();
  // 20 is the CatID that the first item already held, so no edit was posted.
  EXPECT_EQ(d.items.FieldByName(QStringLiteral("CatID"))->AsString(), QStringLiteral("20"));
}

}  // namespace
}  // namespace velmora::grid
