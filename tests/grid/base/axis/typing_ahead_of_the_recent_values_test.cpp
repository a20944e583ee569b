// Typing faster than the recent values are filled: a key the user already typed, waiting in the
// window's queue, makes the box close instead of showing the entries of a text about to change.
#include "paint_fixture.h"

#include "tests/grid/base/platform_queued_key.h"

#include "grid/base/tools/mru_list.h"
#include "grid/base/tools/mru_listbox.h"

#include <QApplication>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace velmora::grid {
namespace {

// Expects the box closed while the typed "r" still waits; it opens again once "r" arrives.
TEST(TypingAheadOfTheRecentValues, DISABLED_AKeyWaitingInTheWindowsQueueClosesTheCellsBox) {
  AxisDb d;
  PaintGrid grid;
  d.items.SetSql(QStringLiteral("SELECT ID, Name FROM items ORDER BY ID"));
  grid.SetDataSource(&d.source);
  d.items.Open();
  grid.ShowRecords(1);
  grid.SetOptions(grid.GridOptions() | goEditing);
  grid.SetColWidths(2, 140);
  grid.resize(400, 100);
  grid.show();
  grid.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
  TAxisBarX* name = grid.GetFieldAxisBars(QStringLiteral("Name"));
  name->MRUList().SetItems(QStringList{"Apple", "Apricot", "Banana"});
  name->MRUList().SetActive(true);
  grid.MoveCurrentCell(2, 1, true, true, true);
  grid.ShowEditor();
  TDBAxisGridInplaceEdit* editor = grid.AxisEditor();
  ASSERT_TRUE(editor);
  editor->Body()->setFocus();
  editor->SelectAll();
  QTest::keyClicks(editor->Body(), QStringLiteral("A"));
  TMRUListboxX* box = editor->MRUListBox();
  ASSERT_TRUE(box && box->isVisible());
  QueuePlatformKey(editor->Body(), Qt::Key_R, QStringLiteral("r"));
  QTest::keyClicks(editor->Body(), QStringLiteral("p"));
  EXPECT_FALSE(box->isVisible()) << "the box shows the entries of \"Ap\" while \"r\" waits";
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor->Text() == QStringLiteral("Apr"); }, 2000));
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->Count(), 1);
}

}  // namespace
}  // namespace velmora::grid
