// Faults the grid walks found, each as a plain test of the behaviour expected. They are disabled
// until their mends land in the grid (whose folders other lanes hold now); the walks' fixed seeds
// leave out their steps meanwhile (KnownFaultsFilter in walk.cpp). Run them with
// --gtest_also_run_disabled_tests.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/base/edits/db_edit.h"
#include "grid/base/edits/drop_down_form.h"
#include "grid/base/grid/inplace_edit.h"
#include "grid/data/grid/column.h"
#include "grid/data/grid/column_footer.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grouping/group_footers.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/panels/grid_row_panel.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"
#include "tests/grid/walks/walk.h"

#include <QScreen>
#include <QVBoxLayout>

#include <functional>

namespace velmora::grid {
namespace {

// items (ID, Name, Price, Qty) over SQLite, a shown grid with a column for each and the focus
// in it, on the first record.
class FoundFaults : public ::testing::Test {
 protected:
  FoundFaults() {
    d.items.Open();
    for (const char* name : {"Name", "Price", "Qty"}) grid.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(name));
    ShowGrid(grid, d.source, 420, 240);
    grid.activateWindow();
    QApplication::setActiveWindow(&grid);
    grid.setFocus();
    QApplication::processEvents();
  }
  // Types text into the current cell (the first key opens the editor).
  void Type(const QString& text) {
    for (const QChar ch : text) {
      QTest::keyClick(QApplication::focusWidget(), char(ch.unicode()));
      QApplication::processEvents();
    }
  }
  void GoToColumn(int index) {
    grid.SetSelectedIndex(index);
    QApplication::processEvents();
  }
  QString Stored(const char* field, int id) {
    return SqliteTestDb::Text(d.db.Other(), QStringLiteral("SELECT %1 FROM items WHERE ID = %2").arg(QString::fromLatin1(field)).arg(id));
  }

  GridDb d{4};
  RecordingGrid grid;
};

// A look property of an edit bound to a field is look only: the dataset stays in browse and
// the field keeps its value (WordWrap rebuilt the body and wrote its text back as an edit).
TEST_F(FoundFaults, ALookPropertyOfABoundEditLeavesTheDatasetAndFieldAlone) {
  const std::vector<std::pair<const char*, std::function<void(TCustomDBEditX&)>>> looks = {
      {"Flat", [](TCustomDBEditX& e) { e.SetFlat(true); }},
      {"WordWrap", [](TCustomDBEditX& e) { e.SetWordWrap(true); }},
      {"PasswordChar", [](TCustomDBEditX& e) { e.SetPasswordChar(QChar(u'*')); }},
      {"AlwaysShowBorder", [](TCustomDBEditX& e) { e.SetAlwaysShowBorder(true); }}};
  for (const auto& [name, change] : looks) {
    SCOPED_TRACE(name);
    QWidget window;
    auto* edit = new TCustomDBEditX(&window);
    edit->SetDataSource(&d.source);
    edit->SetDataField(QStringLiteral("Name"));
    window.show();
    QApplication::processEvents();
    change(*edit);
    QApplication::processEvents();
    EXPECT_EQ(d.items.State(), dsBrowse);
    EXPECT_FALSE(d.items.Modified());
    d.items.Cancel();
  }
}

// A drop-down form opened again while an opening of it is still going (the edit's button, then
// the axis grid's cell): the first opening ends first, unaccepted, with its own variables, and the
// second one's form reads its own (the first opener's callback freed the second's variables, which
// the form's init then read).
TEST(FoundFaultsForms, AFormOpenedAgainEndsTheFirstOpeningWithItsOwnValues) {
  TCustomDropDownFormX form;
  form.resize(160, 90);
  std::vector<TDynVarsX*> inits;
  form.OnInitForm = [&](TCustomDropDownFormX*, TDynVarsX* vars) {
    inits.push_back(vars);
    vars->DynVar(QStringLiteral("Name"))->SetValue(Variant(QStringLiteral("picked")));
  };
  struct Closed {
    TDynVarsX* vars;
    bool accept;
  };
  std::vector<Closed> closed;
  const auto callback = [&](QWidget*, bool accept, TDynVarsX* vars, TDropDownFormSysParamsX* sys) {
    closed.push_back({vars, accept});
    delete vars;
    delete sys;
  };
  const QRect control(20, 20, 120, 22);
  auto* first = new TDynVarsX;
  auto* second = new TDynVarsX;
  form.RunModeless(control, daLeft, first, new TDropDownFormSysParamsX, callback);
  QApplication::processEvents();
  ASSERT_TRUE(form.isVisible());
  ASSERT_TRUE(closed.empty());
  form.RunModeless(control, daLeft, second, new TDropDownFormSysParamsX, callback);
  QApplication::processEvents();
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].vars, first);
  EXPECT_FALSE(closed[0].accept);
  EXPECT_EQ(inits, (std::vector<TDynVarsX*>{first, second}));
  EXPECT_TRUE(form.isVisible());
  form.SetModalResult(mrOkX);
  QApplication::processEvents();
  ASSERT_EQ(closed.size(), 2u);
  EXPECT_EQ(closed[1].vars, second);
  EXPECT_TRUE(closed[1].accept);
}

// A footer's kind set while a record is edited is layout: the record stays in edit, unposted,
// and a BeforePost that refuses does not end the program (the sums' pass moved the dataset,
// which posted; the refusal then left a destructor, sum_list_producer.cpp, and terminated).
TEST_F(FoundFaults, DISABLED_AFooterKindSetDuringAnEditNeitherPostsNorEndsTheProgram) {
  grid.SetFooterRowCount(1);
  grid.SumList().SetActive(true);
  bool refuse = true;
  Subscription refusal = d.items.BeforePost.Subscribe([&](DataSet&) {
    if (refuse) throw DataSetAbort();
  });
  d.items.Edit();
  d.F("Name")->SetAsString(QStringLiteral("typed"));
  grid.GetColumn(2)->Footer().SetValueType(fvtSum);
  QApplication::processEvents();
  EXPECT_EQ(d.items.State(), dsEdit);
  EXPECT_EQ(Stored("Name", 1), QStringLiteral("item 1"));
  refuse = false;
}

// Grouping switched on or off is layout: a record being inserted stays in insert with its values.
TEST(FoundFaultsInMemory, DISABLED_GroupingSwitchedKeepsARecordBeingInserted) {
  TMemTableDataX data;
  memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Cat", mfcString, ftWideString, 20}});
  for (int i = 1; i <= 3; ++i) memtable_test::AddRow(data, {i, QStringLiteral("c%1").arg(i % 2)});
  MemTableDataSet table(&data);
  DataSource source;
  source.SetDataSet(&table);
  table.Open();
  RecordingGrid grid;
  ShowGrid(grid, source);
  table.Insert();
  table.FieldByName(QStringLiteral("Cat"))->SetAsString(QStringLiteral("new"));
  for (const bool active : {true, false}) {
    grid.DataGrouping().SetActive(active);
    QApplication::processEvents();
    EXPECT_EQ(table.State(), dsInsert) << "grouping " << active;
    EXPECT_EQ(table.FieldByName(QStringLiteral("Cat"))->AsString(), QStringLiteral("new"));
  }
  table.Cancel();
}

// Text typed into a column's editor goes to that column's field or nowhere: neither deleting
// the column nor switching the row panel on (which makes the first column current) writes it
// into the field of the column current afterwards.
TEST_F(FoundFaults, DISABLED_EditorTextNeverLandsInTheFieldOfAnotherColumn) {
  const std::vector<std::pair<const char*, std::function<void(RecordingGrid&)>>> changes = {
      {"the column deleted", [](RecordingGrid& g) { g.DBColumns().Delete(1); }},
      {"the row panel switched on", [](RecordingGrid& g) { g.RowPanel().SetActive(true); }}};
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    while (grid.DBColumns().Count() < 3) grid.DBColumns().AddColumn();
    grid.RowPanel().SetActive(false);
    grid.GetColumn(0)->SetFieldName(QStringLiteral("Name"));
    grid.GetColumn(1)->SetFieldName(QStringLiteral("Price"));
    grid.GetColumn(2)->SetFieldName(QStringLiteral("Qty"));
    GoToColumn(1);
    Type(QStringLiteral("42"));
    ASSERT_TRUE(grid.InplaceEditor() && grid.InplaceEditor()->isVisible());
    change(grid);
    QApplication::processEvents();
    EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("item 1"));
    EXPECT_EQ(d.F("Qty")->AsString(), QStringLiteral("1"));
    d.items.Cancel();
    QApplication::processEvents();
  }
}

// A footer that shows the current record's value of a field is repainted when the editor writes
// the field: the screen shows what a fresh paint shows.
TEST_F(FoundFaults, DISABLED_AFieldValueFooterIsRepaintedWhenTheEditorWritesItsField) {
  grid.SetFooterRowCount(1);
  grid.GetColumn(0)->Footer().SetValueType(fvtFieldValue);
  grid.GetColumn(0)->Footer().SetFieldName(QStringLiteral("Name"));
  grid.SumList().SetActive(true);
  QApplication::processEvents();
  Type(QStringLiteral("x"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QApplication::processEvents();
  ASSERT_EQ(d.F("Name")->AsString(), QStringLiteral("x"));
  QApplication::processEvents();
  const QImage screen =
      grid.screen()->grabWindow(grid.winId(), 0, 0, grid.width(), grid.height()).toImage().convertToFormat(QImage::Format_RGB32);
  const QImage fresh = grid.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(screen == fresh);
  d.items.Cancel();
}

// A group footer that averages a text column refuses it; changing the columns then goes on
// (the refusal left a destructor that closes the columns' update, axis_grid.cpp, and ended the
// program).
TEST(FoundFaultsInMemory, DISABLED_ColumnsChangeUnderAGroupFooterAveragingText) {
  TMemTableDataX data;
  memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Cat", mfcString, ftWideString, 20}});
  for (int i = 1; i <= 3; ++i) memtable_test::AddRow(data, {i, QStringLiteral("c%1").arg(i % 2)});
  MemTableDataSet table(&data);
  DataSource source;
  source.SetDataSet(&table);
  table.Open();
  RecordingGrid grid;
  for (const char* name : {"ID", "Cat"}) grid.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(name));
  ShowGrid(grid, source);
  TDBGridXDataGroupsX& grouping = grid.DataGrouping();
  grouping.AddGroupLevel(grouping.GroupColumnOf(grid.GetColumn(0)));
  TGridDataGroupFooterX* footer = grouping.AddFooter();
  footer->SetVisible(true);
  try {
    footer->ColumnItem(1)->SetValueType(gfvAvgX);
    grouping.SetActive(true);
  } catch (const std::exception&) {
  }
  grid.DBColumns().AddColumn()->SetFieldName(QStringLiteral("Cat"));
  QApplication::processEvents();
  EXPECT_EQ(grid.DBColumns().Count(), 3);
}

// A click after the menu key over a grid with a filter row (grouped in-memory table, frozen
// and contra columns) ends in the filter row's mouse watcher sending the click through itself
// again (st_grid_filter.cpp, ClickFilterEditAt) until the stack runs out. The walk's own steps,
// replayed: a click is a click, and the grid and its data stay sound.
TEST(FoundFaultsReplayed, AClickAfterTheMenuKeyOverAFilterRowEnds) {
  // The configuration and the first steps of the walk that found it (seed 1567 then).
  walks::WalkConfig config;
  config.memTable = config.grouping = config.groupFooter = true;
  config.groupLevels = 2;
  config.footerTypes = {3, 3, 1, 1, 4};
  config.pickList = config.filterRow = config.detailPanel = true;
  config.frozen = config.contra = 1;
  config.multiSelect = config.alwaysShowEditor = config.readOnlyColumn = config.edit = true;
  walks::LeaveOutKnownFaults(config);
  using walks::StepKind;
  // Keys by their place in the walk's list: 29 Backspace, 8 Ctrl+Home, 28 Shift+F10.
  const std::vector<walks::Step> steps = {
      {StepKind::EditLook, 802, 215, 0}, {StepKind::Resize, 441, 774, 892}, {StepKind::Click, 87, 603, 295},
      {StepKind::Key, 29, 52, 232},        {StepKind::Key, 8, 649, 26},       {StepKind::Frozen, 526, 814, 403},
      {StepKind::Locate, 654, 705, 220},   {StepKind::Drag, 448, 417, 348},   {StepKind::Insert, 166, 438, 278},
      {StepKind::Key, 28, 860, 478}};
  const walks::WalkOutcome outcome = walks::RunWalk(config, steps, {});
  EXPECT_FALSE(outcome.failed) << outcome.message.toStdString();
}

}  // namespace
}  // namespace velmora::grid
