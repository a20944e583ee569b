// The column filters' lists and dialog outlive what they were opened for: the title list and the
// custom filter dialog stay open while the grid's columns are made anew, and a column keeps the
// value list it made from a dataset that is gone since. None of them may read or write what
// was freed (under AddressSanitizer such a read fails the program).
#include "tests/grid/data/tools/filter_row_fixture.h"
#include "tests/grid/data/tools/tools_fixture.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include "grid/data/grid/column.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/tools/simple_filter_dialog.h"
#include "grid/data/tools/st_grid_filter.h"

#include "grid/base/edits/combo_box.h"
#include "grid/base/tools/popup_listbox.h"

#include <QComboBox>
#include <QTimer>

#include <memory>

namespace velmora::grid {
namespace {

using memtable_test::AddFields;
using memtable_test::AddRow;

// One string column of the given values, in memory.
struct ValuesTable {
  explicit ValuesTable(const QStringList& values) {
    AddFields(data, {{"Colour", mfcString, ftString, 20}});
    for (const QString& v : values) AddRow(data, {Variant(v)});
    ds.SetData(&data);
    source.SetDataSet(&ds);
    ds.Open();
  }
  TMemTableDataX data;
  MemTableDataSet ds;
  DataSource source;
};

// The title list is open on a grid-made column when the dataset reopens and the columns are
// made anew: the list closes, and keys that reach it change no column.
TEST(FreedFilterSources, TitleListClosesWhenItsColumnGoes) {
  ValuesTable t({"red", "blue"});
  RecordingGrid grid;
  ShowGrid(grid, t.source, 400, 300);
  grid.STFilter().SetVisible(true);
  grid.STFilter().SetLocation(stflInTitleFilterX);
  TColumnX* colour = grid.GetFieldColumns(QStringLiteral("Colour"));
  grid.STFilter().DropDownTitleFilterList(colour);
  TPopupListboxX* list = grid.STFilter().TitleList();
  QApplication::processEvents();
  ASSERT_TRUE(list && list->isVisible());

  t.ds.Close();
  t.ds.Open();
  QApplication::processEvents();
  EXPECT_FALSE(grid.STFilter().TitleFilterListOpen());
  EXPECT_EQ(grid.STFilter().TitleListColumn(), nullptr);
  // Space on a value row chooses it for the list's column: there is none any more.
  list->SetItemIndex(int(grid.STFilter().TitleListItems().size()) - 1);
  QTest::keyClick(list, Qt::Key_Space);
  TColumnX* remade = grid.GetFieldColumns(QStringLiteral("Colour"));
  ASSERT_NE(remade, nullptr);
  EXPECT_EQ(remade->STFilter().ExpressionText(), QString());
}

// A designed column keeps the value list it made from an in-memory table; once the grid shows
// another table and the first one is gone, the list shows the values of the table shown.
TEST(FreedFilterSources, KeptValueListFollowsTheGridsDataset) {
  auto first = std::make_unique<ValuesTable>(QStringList{"red", "blue"});
  ValuesTable second({"green", "white"});
  RecordingGrid grid;
  grid.DBColumns().AddColumn()->SetFieldName(QStringLiteral("Colour"));
  ShowGrid(grid, first->source, 400, 300);
  TColumnX* colour = grid.GetColumn(0);
  EXPECT_EQ(OfferedValues(grid.STFilter().BuildFilterListItems(colour)), (QStringList{"blue", "red"}));

  grid.SetDataSource(&second.source);
  first.reset();
  EXPECT_EQ(OfferedValues(grid.STFilter().BuildFilterListItems(colour)), (QStringList{"green", "white"}));
}

// The custom filter dialog is open when the dataset reopens and its column is made anew: OK
// writes into no column and the dialog ends as cancelled.
TEST(FreedFilterSources, CustomFilterDialogLetsGoOfAColumnThatWent) {
  GridDb d{4};
  d.items.Open();
  RecordingGrid grid;
  ShowGrid(grid, d.source);
  TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
  TDBGridXSimpleFilterDialog& dialog = TDBGridXSimpleFilterDialog::Instance();
  bool stillOpen = false;
  QTimer::singleShot(0, [&] {
    d.items.Close();
    d.items.Open();
    stillOpen = AnswerEqualsItem2(dialog);
  });
  EXPECT_FALSE(ShowSimpleFilterDialog(name));
  EXPECT_FALSE(stillOpen);
  EXPECT_EQ(grid.GetFieldColumns(QStringLiteral("Name"))->STFilter().ExpressionText(), QString());
}

}  // namespace
}  // namespace velmora::grid
