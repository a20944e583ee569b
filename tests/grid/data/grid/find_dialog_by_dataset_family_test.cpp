// The find key hands the dialog to the features of the grid's dataset family: those of the query
// open it for a data grid only, so a lookup list over a query keeps Ctrl+F to itself; a dataset
// without features gets the shared dialog whatever the grid.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/dataset_features.h"
#include "grid/data/grid/db_grid_center.h"
#include "grid/data/grid/find_dialog.h"
#include "grid/data/lookup/db_lookup_grid.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

namespace velmora::grid {
namespace {

// The dialog is shared: every case starts and ends with it hidden.
struct HiddenFindDialog {
  HiddenFindDialog() { SharedFindDialogX().hide(); }
  ~HiddenFindDialog() { SharedFindDialogX().hide(); }
};

TEST(FindDialogByDatasetFamily, TheQueryFeaturesOpenItForADataGridOnly) {
  HiddenFindDialog hidden;
  GridDb d(8);
  d.items.Open();
  {
    TDBLookupGridX list;
    list.SetOptionsX(list.OptionsX() | dghDialogFind);
    list.SetKeyFieldNames(QStringLiteral("ID"));
    list.SetListFieldNames(QStringLiteral("Name"));
    list.SetListSource(&d.source);
    list.resize(300, 200);
    ASSERT_TRUE(ShowActive(&list));
    QTest::keyClick(&list, Qt::Key_F, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_FALSE(SharedFindDialogX().isVisible());
  }
  RecordingGrid grid;
  grid.SetOptionsX(grid.OptionsX() | dghDialogFind);
  ShowGrid(grid, d.source);
  QTest::keyClick(&grid, Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([] { return SharedFindDialogX().isVisible(); }));
}

TEST(FindDialogByDatasetFamily, WithoutFeaturesEveryGridGetsTheSharedDialog) {
  HiddenFindDialog hidden;
  TMemTableDataX data;
  memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Name", mfcString, ftString, 20}});
  for (int i = 1; i <= 3; ++i) memtable_test::AddRow(data, {Variant(i), Variant(QStringLiteral("row %1").arg(i))});
  MemTableDataSet table(&data);
  table.Open();
  ASSERT_EQ(FindDatasetFeaturesClass(&table), nullptr);
  DataSource source;
  source.SetDataSet(&table);
  TDBLookupGridX list;
  list.SetOptionsX(list.OptionsX() | dghDialogFind);
  list.SetKeyFieldNames(QStringLiteral("ID"));
  list.SetListFieldNames(QStringLiteral("Name"));
  list.SetListSource(&source);
  list.resize(300, 200);
  ASSERT_TRUE(ShowActive(&list));
  QTest::keyClick(&list, Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([] { return SharedFindDialogX().isVisible(); }));
}

}  // namespace
}  // namespace velmora::grid
