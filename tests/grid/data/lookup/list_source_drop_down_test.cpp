// A cell whose drop-down lists another dataset's values (a list source) with the auto filter:
// typing filters the open list, and closing it, by Esc or by Enter, lifts the filter again.
#include "tests/grid/base/axis/paint_fixture.h"

#include "grid/data/lookup/popup_data_grid.h"

#include "grid/base/axis/axis_inplace_edit.h"
#include "grid/base/axis/grid_line_params.h"

#include "data/field.h"

#include <QApplication>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace velmora::grid {
namespace {

class ListSourceCell : public EditingAxisGrid {
 public:
  ListSourceCell()
      : EditingAxisGrid(QStringLiteral("SELECT ID, Name, Price FROM items ORDER BY ID"), 600, [](AxisDb& d) {
          RegisterLookupGridsX();
          d.cats.Open();
        }) {
    column = Column("Name");
    column->DropDownBox().SetListSource(&d.catSource);
    column->DropDownBox().ListFieldNames = QStringLiteral("Title");
    column->DropDownBox().ListSourceAutoFilter = true;
    column->DropDownBox().ListSourceAutoFilterType = lsftContainsX;
    EXPECT_TRUE(ShowActive(&grid));
  }
  // The editor on the cell, its list opened with Alt+Down.
  TDBAxisGridInplaceEdit* Open() {
    TDBAxisGridInplaceEdit* editor = Edit(column);
    if (!editor) return nullptr;
    Key(Qt::Key_Down, Qt::AltModifier);
    QApplication::processEvents();
    return editor;
  }

  TAxisBarX* column = nullptr;
};

TEST(ListSourceDropDown, TypingFiltersTheOpenListAndClosingLiftsTheFilter) {
  ListSourceCell c;
  TDBAxisGridInplaceEdit* editor = c.Open();
  ASSERT_TRUE(editor);
  ASSERT_EQ(editor->EditStyle(), esListSourceX);
  auto* list = dynamic_cast<TPopupDataGridX*>(editor->ActiveList());
  ASSERT_TRUE(list && editor->ListVisible());
  editor->SelectAll();
  QTest::keyClicks(editor->Body(), QStringLiteral("u"));
  EXPECT_TRUE(c.d.cats.Filtered());
  EXPECT_FALSE(c.d.cats.Filter().isEmpty());
  EXPECT_EQ(c.d.cats.RecordCount(), 1);  // Cups
  c.Key(Qt::Key_Escape);
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_TRUE(c.d.cats.Filter().isEmpty());
  EXPECT_EQ(c.d.cats.RecordCount(), 3);
  // Again, and Enter takes the record typed.
  editor = c.Open();
  ASSERT_TRUE(editor && editor->ListVisible());
  editor->SelectAll();
  QTest::keyClicks(editor->Body(), QStringLiteral("Te"));
  EXPECT_EQ(c.d.cats.RecordCount(), 1);
  c.Key(Qt::Key_Return);
  EXPECT_FALSE(editor->ListVisible());
  EXPECT_TRUE(c.d.cats.Filter().isEmpty());
  EXPECT_EQ(c.d.cats.RecordCount(), 3);
  EXPECT_EQ(c.d.items.FieldByName(QStringLiteral("Name"))->Text(), QStringLiteral("Tea"));
}

// The list is as high as its records when they are fewer than the drop-down rows, and one
// row high when it has none.
TEST(ListSourceDropDown, ShortAndEmptyListsDropDownAsHighAsTheirRecords) {
  ListSourceCell c;
  c.column->DropDownRows = 7;
  const struct {
    const char* where;
    int rows;
  } cases[] = {{"", 3}, {"WHERE ID = 1", 1}, {"WHERE ID < 0", 1}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.where);
    c.d.cats.Close();
    c.d.cats.SetSql(QStringLiteral("SELECT ID, Code, Sub, Title FROM cats %1 ORDER BY ID").arg(QLatin1String(k.where)));
    c.d.cats.Open();
    TDBAxisGridInplaceEdit* editor = c.Open();
    ASSERT_TRUE(editor);
    auto* list = dynamic_cast<TPopupDataGridX*>(editor->ActiveList());
    ASSERT_TRUE(list && editor->ListVisible());
    EXPECT_EQ(list->RowCount(), k.rows);
    c.Key(Qt::Key_Escape);
    EXPECT_FALSE(editor->ListVisible());
  }
}

}  // namespace
}  // namespace velmora::grid
