// The column filters: the filter row fed by an input method,
// the title list, the filter editor and the custom filter dialog outliving their column, the
// grid or the dataset, and the server filter slot of a statement.
#include "tests/grid/data/tools/filter_row_fixture.h"
#include "tests/grid/data/tools/tools_fixture.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include "grid/data/grid/column.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/tools/simple_filter_dialog.h"
#include "grid/data/tools/st_grid_filter.h"

#include "grid/base/edits/combo_box.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/popup_listbox.h"

#include <QComboBox>
#include <QInputMethodEvent>
#include <QTimer>

#include <memory>

namespace velmora::grid {
namespace {

class FilterRowGuards : public FilterRowGrid {
 protected:
  void ClickFilterCell(const char* name) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, FilterCell(name).center());
  }
};

// Text committed by an input method into the filter editor is taken over and applied as typed
// text is.
TEST_F(FilterRowGuards, CommittedTextFiltersAsTypedTextDoes) {
  ClickFilterCell("Qty");
  ASSERT_TRUE(grid.STFilter().FilterEdit() && grid.STFilter().FilterEdit()->isVisible());
  QInputMethodEvent event;
  event.setCommitString(QStringLiteral(">=10"));
  QApplication::sendEvent(EditBody(), &event);
  EXPECT_EQ(grid.STFilter().FilterEdit()->Text(), QStringLiteral(">=10"));
  QTest::keyClick(EditBody(), Qt::Key_Return);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
  EXPECT_EQ(Col("Qty")->STFilter().ExpressionText(), QStringLiteral(">=10"));
  EXPECT_EQ(d.items.RecordCount(), 8);
}

// The filter editor serves a grid-made column when the dataset reopens and the columns are made
// anew: further typing, Enter and a press elsewhere write into no freed column.
TEST_F(FilterRowGuards, TheFilterEditorLetsGoOfAColumnMadeAnew) {
  ClickFilterCell("Qty");
  QTest::keyClicks(EditBody(), QStringLiteral(">=1"));
  d.items.Close();
  d.items.Open();
  QApplication::processEvents();
  if (grid.STFilter().FilterEdit() && grid.STFilter().FilterEdit()->isVisible()) {
    QTest::keyClicks(EditBody(), QStringLiteral("0"));
    QTest::keyClick(EditBody(), Qt::Key_Return);
  }
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                    grid.CellRect(1 + grid.IndicatorOffset(), grid.TitleOffset() + 1).center());
  QApplication::processEvents();
  (void)grid.grab();
  EXPECT_EQ(d.items.RecordCount(), 20);
}

// The title list is open on a designed column that the program deletes, or on a grid-made
// column when the grid is given another data source (its columns are made anew): the list
// closes and Space on a value row changes no column.
TEST(TitleListGuards, ClosesWhenItsColumnIsDeletedOrTheSourceChanges) {
  for (const bool designed : {true, false}) {
    SCOPED_TRACE(designed ? "designed column deleted" : "grid-made column, another source");
    GridDb d{6}, other{3};
    d.items.Open();
    other.items.Open();
    RecordingGrid grid;
    if (designed)
      for (const char* name : {"ID", "Name", "Price"}) grid.DBColumns().AddColumn()->SetFieldName(name);
    ShowGrid(grid, d.source, 600, 300);
    grid.STFilter().SetVisible(true);
    grid.STFilter().SetLocation(stflInTitleFilterX);
    QApplication::processEvents();
    grid.STFilter().DropDownTitleFilterList(grid.GetColumn(1));
    TPopupListboxX* list = grid.STFilter().TitleList();
    QApplication::processEvents();
    ASSERT_TRUE(list && list->isVisible());
    if (designed) grid.Columns().Delete(1);
    else grid.SetDataSource(&other.source);
    QApplication::processEvents();
    EXPECT_FALSE(grid.STFilter().TitleFilterListOpen());
    EXPECT_EQ(grid.STFilter().TitleListColumn(), nullptr);
    list->SetItemIndex(int(grid.STFilter().TitleListItems().size()) - 1);
    QTest::keyClick(list, Qt::Key_Space);
    QApplication::processEvents();
    for (int i = 0; i < grid.Columns().Count(); ++i)
      EXPECT_EQ(grid.GetColumn(i)->STFilter().ExpressionText(), QString()) << i;
  }
}

// The custom filter dialog is open when the whole grid goes: OK writes into nothing.
TEST(CustomDialogGuards, OutlivesTheGrid) {
  GridDb d{4};
  d.items.Open();
  auto grid = std::make_unique<RecordingGrid>();
  ShowGrid(*grid, d.source);
  TColumnX* name = grid->GetFieldColumns(QStringLiteral("Name"));
  TDBGridXSimpleFilterDialog& dialog = TDBGridXSimpleFilterDialog::Instance();
  bool stillOpen = false;
  QTimer::singleShot(0, [&] {
    grid.reset();
    stillOpen = AnswerEqualsItem2(dialog);
  });
  EXPECT_FALSE(ShowSimpleFilterDialog(name));
  EXPECT_FALSE(stillOpen);
}

// ---- a key-list column's values ------------------------------------------------------------------------

// A column whose keys 1, 2, 3 show as "one", "two", "three": the title list offers the shown
// texts, choosing "two" leaves the records that show "two" (as the key typed as the filter does),
// and the list opened again shows "two" checked.
TEST(KeyListColumnGuards, TheTitleListOffersAndFiltersByTheShownTexts) {
  TMemTableDataX data;
  memtable_test::AddFields(data, {{"Code", mfcNumeric, ftInteger}, {"Name", mfcString, ftString, 20}});
  const int codes[] = {1, 2, 3, 2, 1, 2};
  for (int i = 0; i < 6; ++i) memtable_test::AddRow(data, {Variant(codes[i]), Variant(QStringLiteral("n%1").arg(i))});
  MemTableDataSet ds;
  ds.SetData(&data);
  DataSource source;
  source.SetDataSet(&ds);
  ds.Open();
  RecordingGrid grid;
  ShowGrid(grid, source, 500, 300);
  grid.STFilter().SetLocal(true);
  grid.STFilter().SetVisible(true);
  grid.STFilter().SetLocation(stflInTitleFilterX);
  TColumnX* code = grid.GetFieldColumns(QStringLiteral("Code"));
  code->KeyList() = QStringList{"1", "2", "3"};
  code->PickList() = QStringList{"one", "two", "three"};
  QApplication::processEvents();

  grid.STFilter().DropDownTitleFilterList(code);
  TPopupListboxX* list = grid.STFilter().TitleList();
  QApplication::processEvents();
  ASSERT_TRUE(list && list->isVisible());
  auto row = [&](const QString& text) {
    const TFilterListItemsX& items = grid.STFilter().TitleListItems();
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].kind == fliValueX && items[i].text == text) return int(i);
    return -1;
  };
  QStringList values;
  for (const TFilterListItemX& item : grid.STFilter().TitleListItems())
    if (item.kind == fliValueX) values << item.text;
  EXPECT_EQ(values, (QStringList{"one", "two", "three"}));
  const int two = row(QStringLiteral("two"));
  ASSERT_GE(two, 0);
  list->SetTopIndex(0);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(two, 0)).center());
  QTest::keyClick(list, Qt::Key_Escape);
  QApplication::processEvents();
  // The other column's list offers what the chosen code leaves: the names of the records 2, 4, 6.
  TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
  auto offered = [&](TColumnX* column) {
    QStringList texts;
    for (const TFilterListItemX& item : grid.STFilter().BuildFilterListItems(column))
      if (item.kind == fliValueX) texts << item.text;
    return texts;
  };
  EXPECT_EQ(offered(name), (QStringList{"n1", "n3", "n5"})) << code->STFilter().ExpressionText().toStdString();
  grid.STFilter().DropDownTitleFilterList(code);
  QApplication::processEvents();
  const int again = row(QStringLiteral("two"));
  ASSERT_GE(again, 0);
  EXPECT_TRUE(code->STFilter().Checked[size_t(again)]);
  grid.STFilter().CloseTitleFilterList(false);
  // The key itself, typed as the filter, does leave them.
  code->STFilter().SetExpressionText(QStringLiteral("=2"));
  EXPECT_EQ(offered(name), (QStringList{"n1", "n3", "n5"}));
}

// ---- the server filter slot ----------------------------------------------------------------------------

class ServerFilterSlot : public ::testing::Test {
 protected:
  void SetUp() override { ShowGrid(grid, d.source); }
  TColumnX* Col(const char* name) { return grid.GetFieldColumns(QString::fromLatin1(name)); }
  GridDb d{20};
  RecordingGrid grid;
};

// The marker is found in any case; a "?" inside quoted text or a comment above it is no
// parameter of the statement's, so the filter's values are still bound in their place.
TEST_F(ServerFilterSlot, TheSlotIsFoundInAnyCaseAndQuotedMarksAreNoParameters) {
  struct Case {
    const char* name;
    const char* sql;
    std::vector<Variant> own;
    int before;  // records before the filter
    int after;   // with Qty in (3,4,6,8)
  } cases[] = {
      {"lower-case marker", "SELECT ID, Name, Price, Qty FROM items\nWHERE ID > ? AND\n/*filter*/ (1=1)\nORDER BY ID",
       {Variant(2)}, 18, 4},
      {"quoted ? above", "SELECT ID, Name, Price, Qty FROM items\nWHERE Name <> 'a?b' AND ID > ? AND\n/*FILTER*/ (1=1)\nORDER BY ID",
       {Variant(2)}, 18, 4},
      {"commented ? above",
       "SELECT ID, Name, Price, Qty FROM items -- is it?\nWHERE ID > ? AND\n/*FILTER*/ (1=1)\nAND ID < ?\nORDER BY ID",
       {Variant(2), Variant(7)}, 4, 3},
      {"block comment ? above, over lines",
       "SELECT ID, Name, Price, Qty FROM items /* which?\n are they? */\nWHERE ID > ? AND\n/*FILTER*/ (1=1)\nAND ID < ?\nORDER BY ID",
       {Variant(2), Variant(7)}, 4, 3},
      {"comment marks inside quotes",
       "SELECT ID, Name, Price, Qty FROM items\nWHERE Name <> '--?' AND Name <> '/*' AND ID > ? AND\n/*FILTER*/ (1=1)\nAND ID < ?\nORDER BY ID",
       {Variant(2), Variant(7)}, 4, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid.STFilter().ClearFilter();
    d.items.Close();
    d.items.SetSql(QString::fromLatin1(c.sql));
    *d.items.StatementParameters() = c.own;
    d.items.Open();
    ASSERT_EQ(d.items.RecordCount(), c.before);
    Col("Qty")->STFilter().SetExpressionText(QStringLiteral("In (3,4,6,8)"));
    grid.STFilter().ApplyFilterNow();
    EXPECT_EQ(d.items.RecordCount(), c.after) << d.items.Sql().toStdString();
    EXPECT_TRUE(d.items.Sql().contains(QLatin1String("/*FILTER*/ ("))) << d.items.Sql().toStdString();
  }
}

}  // namespace
}  // namespace velmora::grid
