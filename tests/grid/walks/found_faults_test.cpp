// Faults the grid walks found, each as a plain test of the behaviour expected. One whose mend has
// not landed yet is disabled, and the walks leave out its steps meanwhile (KnownFaultsFilter in
// walk.cpp); run such tests with --gtest_also_run_disabled_tests.
#include "tests/support/active_window.h"
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/base/edits/combo_box.h"
#include "grid/base/edits/db_edit.h"
#include "grid/base/edits/drop_down_form.h"
#include "grid/base/grid/inplace_edit.h"
#include "grid/base/tools/dyn_vars.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/edit_buttons.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/data/grid/column.h"
#include "grid/data/grid/column_footer.h"
#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/grouping/group_footers.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/memtable/records_list.h"
#include "grid/data/panels/grid_row_panel.h"
#include "grid/data/panels/row_detail_panel.h"
#include "grid/data/tools/st_grid_filter.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"
#include "tests/grid/walks/walk.h"

#include <QClipboard>
#include <QMimeData>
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

// items (ID, Cat) in the in-memory table, three records in the categories c1, c0, c1, under a
// shown grid with a column for each.
class FoundFaultsInMemory : public ::testing::Test {
 protected:
  FoundFaultsInMemory() {
    memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Cat", mfcString, ftWideString, 20}});
    for (int i = 1; i <= 3; ++i) memtable_test::AddRow(data, {i, QStringLiteral("c%1").arg(i % 2)});
    source.SetDataSet(&table);
    table.Open();
    for (const char* name : {"ID", "Cat"}) grid.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(name));
    ShowGrid(grid, source);
  }
  // A group level by the column's field, every group expanded.
  TDBGridXDataGroupsX& GroupBy(int column) {
    TDBGridXDataGroupsX& grouping = grid.DataGrouping();
    grouping.SetDefaultStateExpanded(true);
    grouping.AddGroupLevel(grouping.GroupColumnOf(grid.GetColumn(column)));
    return grouping;
  }
  // Grouped by ID, with a visible group footer.
  TGridDataGroupFooterX* GroupWithFooter() {
    TDBGridXDataGroupsX& grouping = GroupBy(0);
    TGridDataGroupFooterX* footer = grouping.AddFooter();
    footer->SetVisible(true);
    grouping.SetActive(true);
    return footer;
  }

  TMemTableDataX data;
  MemTableDataSet table{&data};
  DataSource source;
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

// A pick in a drop-down form writes into the record the form was dropped down for: picked after
// other code moved the dataset to another record, it writes nothing (it wrote the other record's
// Name).
TEST_F(FoundFaults, APickWritesOnlyTheRecordItsFormWasDroppedDownFor) {
  QWidget window;
  auto* edit = new TCustomDBEditX(&window);
  edit->SetDataSource(&d.source);
  edit->SetDataField(QStringLiteral("Name"));
  auto* form = new TCustomDropDownFormX(&window);
  form->resize(160, 90);
  form->OnInitForm = [](TCustomDropDownFormX*, TDynVarsX* vars) {
    for (int i = 0; i < vars->Count(); ++i) vars->GetItem(i)->SetValue(Variant(QStringLiteral("picked 瞺™")));
  };
  TEditButtonX* button = edit->EditButtons().Add();
  button->DropDownFormParams().SetDropDownForm(form);
  button->DropDownFormParams().PassParams = pspFieldValueX;
  ASSERT_TRUE(ShowActive(edit));
  const auto pick = [&](const std::function<void()>& meanwhile) {
    ASSERT_GT(edit->ButtonControlCount(), 1);
    TEditButtonControlX* control = edit->ButtonControl(1);
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }));
    meanwhile();
    form->SetModalResult(mrOkX);
    QApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
  };
  pick([&] { d.items.Locate(QStringLiteral("ID"), Variant(3), 0); });
  EXPECT_EQ(Stored("Name", 1), QStringLiteral("item 1"));
  EXPECT_EQ(Stored("Name", 3), QStringLiteral("item 3"));
  EXPECT_EQ(d.items.State(), dsBrowse);
  pick([] {});
  EXPECT_EQ(Stored("Name", 3), QStringLiteral("picked 瞺™"));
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
TEST_F(FoundFaults, AFooterKindSetDuringAnEditNeitherPostsNorEndsTheProgram) {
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

// Grouping switched on or off, or its levels changed, is layout: a record being inserted stays
// in insert with its values, and with grouping on its row is the current one (the rebuilt
// tree made the first record of the new record's group current, which posted it).
TEST_F(FoundFaultsInMemory, GroupingSwitchedKeepsARecordBeingInserted) {
  TDBGridXDataGroupsX& grouping = grid.DataGrouping();
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"grouping on", [&] { grouping.SetActive(true); }},
      {"a level added", [&] { grouping.AddGroupLevel(grouping.GroupColumnOf(grid.GetColumn(1))); }},
      {"a second level", [&] { grouping.AddGroupLevel(grouping.GroupColumnOf(grid.GetColumn(0))); }},
      {"the first level deleted", [&] { grouping.DeleteGroupLevel(0); }},
      {"grouping off", [&] { grouping.SetActive(false); }},
      {"grouping on again", [&] { grouping.SetActive(true); }}};
  table.Last();
  table.Insert();
  table.FieldByName(QStringLiteral("ID"))->SetAsInteger(9);
  table.FieldByName(QStringLiteral("Cat"))->SetAsString(QStringLiteral("c1"));
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    change();
    QApplication::processEvents();
    EXPECT_EQ(table.State(), dsInsert);
    EXPECT_EQ(table.FieldByName(QStringLiteral("Cat"))->AsString(), QStringLiteral("c1"));
    EXPECT_EQ(table.FieldByName(QStringLiteral("ID"))->AsInteger(), 9);
    if (grouping.IsGroupingActive()) {
      const TGroupDataTreeNodeX* node = grid.CurrentDataNode();
      ASSERT_TRUE(node);
      EXPECT_EQ(node->NodeType, gntRecord);
      EXPECT_EQ(node->RecIndex, table.MemTable()->CurrentIndex());
    }
  }
  table.Cancel();
  EXPECT_EQ(data.RecordsList().Count(), 3);
}

// Text typed into a column's editor goes to that column's field or nowhere: neither deleting
// the column or one before it nor switching the row panel on (which makes the first column
// current) writes it into the field of the column current afterwards. A column that stays keeps
// the text typed into it.
TEST_F(FoundFaults, EditorTextNeverLandsInTheFieldOfAnotherColumn) {
  struct Change {
    const char* name;
    std::function<void(RecordingGrid&)> apply;
    bool columnStays;
  };
  const std::vector<Change> changes = {
      {"the column deleted", [](RecordingGrid& g) { g.DBColumns().Delete(1); }, false},
      {"the column before it deleted", [](RecordingGrid& g) { g.DBColumns().Delete(0); }, true},
      {"the row panel switched on", [](RecordingGrid& g) { g.RowPanel().SetActive(true); }, true}};
  for (const auto& [name, change, columnStays] : changes) {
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
    if (columnStays) {
      EXPECT_EQ(d.F("Price")->AsFloat(), 42.0);
    }
    d.items.Cancel();
    QApplication::processEvents();
  }
}

// Other code hides the column whose editor holds a text its field refuses: the current column
// moves on, the text is written first and refused. The refusal reaches that code and the grid's
// layout brackets still close (it left the destructor that closes them, axis_grid.cpp, and ended
// the program).
TEST_F(FoundFaults, AFieldRefusingTheEditorTextWhileItsColumnHidesEndsNothing) {
  GoToColumn(2);
  Type(QStringLiteral("-"));
  ASSERT_TRUE(grid.InplaceEditor() && grid.InplaceEditor()->isVisible());
  EXPECT_THROW(grid.GetColumn(2)->SetVisible(false), DataSetError);
  QApplication::processEvents();
  EXPECT_EQ(grid.UpdateCount(), 0);
  EXPECT_EQ(grid.LayoutCount(), 0);
  EXPECT_FALSE(grid.GetColumn(2)->Visible());
  EXPECT_EQ(Stored("Qty", 1), QStringLiteral("1"));
  d.items.Cancel();
  grid.GetColumn(2)->SetVisible(true);
  EXPECT_TRUE(grid.GetColumn(2)->Visible());
}

// Text typed into a record goes to that record: Backspace typed on a cell empties the editor
// there, the record appended next is written by nobody, also through a change of the columns
// (the character the grid hands its editor went back up to the grid, which handed it over
// again on every turn of the event loop, until the new record was current: its Name became "").
TEST_F(FoundFaults, ARecordAppendedAfterTypingKeepsItsFieldsUnwritten) {
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
  QApplication::processEvents();
  ASSERT_TRUE(grid.InplaceEditor() && grid.InplaceEditor()->isVisible());
  EXPECT_EQ(grid.InplaceEditor()->Text(), QString());
  d.items.Append();
  QApplication::processEvents();
  grid.DBColumns().AddColumn()->SetFieldName(QStringLiteral("Name"));
  QApplication::processEvents();
  ASSERT_EQ(d.items.State(), dsInsert);
  EXPECT_TRUE(d.F("Name")->IsNull()) << d.F("Name")->AsString().toStdString();
  EXPECT_EQ(Stored("Name", 1), QString());
  d.items.Cancel();
}

// The same refusal met again when a column is added next, whose layout bracket is closed by a
// scope's end: it reaches the code that added the column (it left that closing destructor and
// ended the program), the brackets close and the new column stays.
TEST_F(FoundFaults, AFieldRefusingTheEditorTextWhileAColumnIsAddedEndsNothing) {
  GoToColumn(2);
  Type(QStringLiteral("-"));
  ASSERT_TRUE(grid.InplaceEditor() && grid.InplaceEditor()->isVisible());
  EXPECT_THROW(grid.GetColumn(2)->SetVisible(false), DataSetError);
  const int before = grid.Columns().Count();
  EXPECT_THROW(grid.Columns().Add(), DataSetError);
  QApplication::processEvents();
  EXPECT_EQ(grid.UpdateCount(), 0);
  EXPECT_EQ(grid.LayoutCount(), 0);
  EXPECT_EQ(grid.Columns().Count(), before + 1);
  EXPECT_EQ(Stored("Qty", 1), QStringLiteral("1"));
}

// The same refusal met when the edited column takes a hidden column's properties: the columns'
// update closes at the copy's end, lays the grid out and hides the editor; the refusal reaches
// the caller (it left that closing destructor and ended the program) and every bracket closes.
TEST_F(FoundFaults, AFieldRefusingTheEditorTextWhileItsColumnIsCopiedOverEndsNothing) {
  TColumnX* hidden = grid.DBColumns().AddColumn();
  hidden->SetFieldName(QStringLiteral("Price"));
  hidden->SetVisible(false);
  GoToColumn(2);
  Type(QStringLiteral("-"));
  ASSERT_TRUE(grid.InplaceEditor() && grid.InplaceEditor()->isVisible());
  EXPECT_THROW(grid.GetColumn(2)->Assign(*hidden), DataSetError);
  QApplication::processEvents();
  EXPECT_EQ(grid.Columns().UpdateCount(), 0);
  EXPECT_EQ(grid.UpdateCount(), 0);
  EXPECT_EQ(grid.LayoutCount(), 0);
  EXPECT_FALSE(grid.GetColumn(2)->Visible());
  EXPECT_EQ(grid.GetColumn(2)->FieldName(), QStringLiteral("Price"));
  EXPECT_EQ(Stored("Qty", 1), QStringLiteral("1"));
}

// A footer that shows the current record's value of a field is repainted when the editor writes
// the field: the screen shows what a fresh paint shows.
TEST_F(FoundFaults, AFieldValueFooterIsRepaintedWhenTheEditorWritesItsField) {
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

// A group footer that averages a text column refuses it, to the code that asked for the
// values, also when that is a change of the columns: the column is added all the same, and
// the grid and its tree go on sound (the refusal left a destructor that closes the columns'
// update, axis_grid.cpp, and ended the program).
TEST_F(FoundFaultsInMemory, ColumnsChangeUnderAGroupFooterAveragingText) {
  TGridDataGroupFooterX* footer = GroupWithFooter();
  TDBGridXDataGroupsX& grouping = grid.DataGrouping();
  EXPECT_THROW(footer->ColumnItem(1)->SetValueType(gfvAvgX), GridLibraryError);
  EXPECT_THROW(grid.DBColumns().AddColumn(), GridLibraryError);
  QApplication::processEvents();
  ASSERT_EQ(grid.DBColumns().Count(), 3);
  grid.GetColumn(2)->SetFieldName(QStringLiteral("Cat"));
  // Three groups of one record, each with its footer row.
  EXPECT_EQ(grouping.GroupDataTree().FlatVisibleCount(), 9);
  grid.DBColumns().Delete(2);
  QApplication::processEvents();
  EXPECT_EQ(grid.DBColumns().Count(), 2);
  // Once the kind is one texts allow, the footers count again.
  footer->ColumnItem(1)->SetValueType(gfvCountX);
  EXPECT_EQ(grid.DBColumns().AddColumn()->Index(), 2);
  const TGroupDataTreeNodeX* footerRow = grouping.GroupDataTree().GetFlatVisibleItem(2);
  ASSERT_EQ(footerRow->NodeType, gntFooter);
  QString text;
  footer->ColumnItem(1)->GetDisplayText(footerRow->FooterValues.at(1), text);
  EXPECT_EQ(text, QStringLiteral("1"));
}

// A group footer averaging a text column fails its pass on every change of the records. The
// change itself is made all the same and the failure reported: records inserted, written and
// deleted or the table opened again stay whole, the dataset's cursor and the grid's row agree
// and its handlers run (the failure left the table's own insert halfway, its cursor on no
// record, and an open without its AfterOpen).
TEST_F(FoundFaultsInMemory, RecordChangesUnderAGroupFooterAveragingTextAreMadeAndReported) {
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { errors << message; });
  TGridDataGroupFooterX* footer = GroupWithFooter();
  EXPECT_THROW(footer->ColumnItem(1)->SetValueType(gfvAvgX), GridLibraryError);
  const auto gridOnCurrentRecord = [&] {
    const TGroupDataTreeNodeX* node = grid.CurrentDataNode();
    return node && node->NodeType == gntRecord && node->RecIndex == table.MemTable()->CurrentIndex();
  };
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"appended", [&] { table.Append(); }},
      {"posted", [&] {
         table.FieldByName(QStringLiteral("ID"))->SetAsInteger(4);
         table.FieldByName(QStringLiteral("Cat"))->SetAsString(QStringLiteral("癨"));
         table.Post();
       }},
      {"edited", [&] {
         table.Edit();
         table.FieldByName(QStringLiteral("Cat"))->SetAsString(QStringLiteral("瞺™"));
         table.Post();
       }},
      {"inserted and cancelled", [&] {
         table.First();
         table.Insert();
         table.Cancel();
       }},
      {"deleted", [&] { table.Delete(); }},
      {"closed and opened", [&] {
         table.Close();
         table.Open();
         table.Locate(QStringLiteral("ID"), Variant(2), 0);
       }}};
  const std::vector<int> counts = {3, 4, 4, 4, 3, 3};
  int opened = 0;
  const Subscription afterOpen = table.AfterOpen.Subscribe([&](DataSet&) { ++opened; });
  for (size_t i = 0; i < changes.size(); ++i) {
    SCOPED_TRACE(changes[i].first);
    errors.clear();
    EXPECT_NO_THROW(changes[i].second());
    QApplication::processEvents();
    EXPECT_EQ(data.RecordsList().Count(), counts[i]);
    if (table.State() != dsInsert) {
      EXPECT_GE(table.RecNo(), 1);
    }
    EXPECT_TRUE(gridOnCurrentRecord());
    EXPECT_FALSE(errors.isEmpty());
  }
  EXPECT_EQ(table.State(), dsBrowse);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(table.FieldByName(QStringLiteral("ID"))->AsInteger(), 2);
  // A kind texts allow: the footers count again, and nothing more is reported.
  errors.clear();
  footer->ColumnItem(1)->SetValueType(gfvCountX);
  table.Edit();
  table.FieldByName(QStringLiteral("Cat"))->SetAsString(QStringLiteral("鏱"));
  table.Post();
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
  SetErrorReporter(previous);
}

// A column deleted is layout, also under footer sums, then a group level, then a group footer
// too: a record being edited or inserted stays so, with its values, unposted.
TEST_F(FoundFaultsInMemory, AColumnDeletedUnderFootersOrGroupingKeepsTheEditedRecord) {
  const std::vector<std::pair<const char*, std::function<void()>>> setups = {
      {"footer sums", [&] {
         grid.SetFooterRowCount(1);
         grid.GetColumn(0)->Footer().SetValueType(fvtSum);
         grid.GetColumn(1)->Footer().SetValueType(fvtCount);
         grid.SumList().SetActive(true);
       }},
      {"a group level", [&] { GroupBy(1).SetActive(true); }},
      {"a group footer", [&] { GroupWithFooter()->ColumnItem(1)->SetValueType(gfvCountX); }}};
  for (const auto& [name, setup] : setups) {
    for (const bool inserting : {false, true}) {
      SCOPED_TRACE(testing::Message() << name << (inserting ? ", inserting" : ", editing"));
      while (grid.DBColumns().Count() < 3) grid.DBColumns().AddColumn()->SetFieldName(QStringLiteral("Cat"));
      if (!inserting) setup();
      QApplication::processEvents();
      table.Locate(QStringLiteral("ID"), Variant(2), 0);
      if (inserting) {
        table.Insert();
        table.FieldByName(QStringLiteral("ID"))->SetAsInteger(7);
      } else {
        table.Edit();
      }
      table.FieldByName(QStringLiteral("Cat"))->SetAsString(QStringLiteral("鏱™"));
      grid.DBColumns().Delete(2);
      QApplication::processEvents();
      grid.DBColumns().Delete(0);
      QApplication::processEvents();
      EXPECT_EQ(table.State(), inserting ? dsInsert : dsEdit);
      EXPECT_EQ(table.FieldByName(QStringLiteral("Cat"))->AsString(), QStringLiteral("鏱™"));
      EXPECT_EQ(table.FieldByName(QStringLiteral("ID"))->AsInteger(), inserting ? 7 : 2);
      EXPECT_EQ(data.RecordsList().Count(), 3);
      table.Cancel();
      EXPECT_EQ(data.RecordsList().GetRec(1)->Data[1].ToString(), QStringLiteral("c0"));
      grid.DBColumns().AddColumn()->SetFieldName(QStringLiteral("ID"));
    }
  }
}

// A press on the row detail panel where a cell's button would be beside it: the grid opens the
// editor and hands the press to what lies under it, the panel, which does not take it; the press
// ends there (it came back up to the grid, which handed it over again until the stack ran out).
TEST_F(FoundFaultsInMemory, APressThatTheDetailPanelLeavesEnds) {
  QStringList list = {QStringLiteral("c0"), QStringLiteral("c1"), QStringLiteral("癨")};
  grid.GetColumn(1)->SetPickList(&list);
  grid.RowDetailPanel().SetActive(true);
  ASSERT_TRUE(grid.RowDetailPanel().SetVisible(true));
  QApplication::processEvents();
  QWidget* panel = grid.RowDetailPanel().Control();
  ASSERT_TRUE(panel && panel->isVisible());
  const QRect cell = grid.CellRect(grid.IndicatorOffset() + 1, grid.Row());
  const QPoint at(cell.right() - 2, panel->mapTo(grid.viewport(), panel->rect().center()).y());
  ASSERT_TRUE(grid.GetColumn(1)->GetEditButtonsWidth() > 0);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QApplication::processEvents();
  EXPECT_EQ(table.State(), dsBrowse);
  EXPECT_EQ(data.RecordsList().Count(), 3);
}

// A key on a group row whose record is edited: the move posts the record, whose new key files it
// into another group, and its old group, the row the key was pressed on, goes. The key ends
// without reading the group row that went (it read the freed node after the move).
TEST_F(FoundFaultsInMemory, AKeyOnAGroupRowWhoseGroupItsMoveEmptiesEnds) {
  TDBGridXDataGroupsX& grouping = GroupBy(1);
  grouping.SetActive(true);
  grid.setFocus();
  QApplication::processEvents();
  // Record 2 is alone in group c0; Up from its row goes to the group's row.
  ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(2), 0));
  QApplication::processEvents();
  QTest::keyClick(&grid, Qt::Key_Up);
  const TGroupDataTreeNodeX* row = grid.CurrentDataNode();
  ASSERT_TRUE(row && row->NodeType == gntGroup);
  table.Edit();
  table.FieldByName(QStringLiteral("Cat"))->SetAsString(QStringLiteral("c1"));
  QTest::keyClick(&grid, Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_EQ(table.State(), dsBrowse);
  EXPECT_EQ(data.RecordsList().GetRec(1)->Data[1].ToString(), QStringLiteral("c1"));
  // One group of three records is left.
  EXPECT_EQ(grouping.GroupDataTree().FlatVisibleCount(), 4);
}

// A grid hidden while its editor has the focus hands the focus on, also when Tab walks its cells:
// keys typed afterwards write no record (the focus stayed in the hidden editor, whose keys wrote
// the current record, in a grouped grid the record behind a group row, posted by the next Append).
TEST(FoundFaultsFocus, AGridHiddenWithItsEditorFocusedTakesNoKeys) {
  for (const bool tabs : {true, false}) {
    SCOPED_TRACE(tabs ? "Tab walks the cells" : "Tab leaves the grid");
    GridAboveALineEdit g(4, 300);
    g.grid->DBColumns().AddColumn()->SetFieldName(QStringLiteral("Name"));
    const TDBGridOptions options = g.grid->Options() | dgEditing | dgAlwaysShowEditor | dgTabs;
    g.grid->SetOptions(tabs ? options : TDBGridOptions(options & ~dgTabs));
    ASSERT_TRUE(ShowActive(&g.window));
    g.grid->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(g.grid->InplaceEditor() && g.grid->InplaceEditor()->isVisible());
    ASSERT_TRUE(g.grid->isAncestorOf(QApplication::focusWidget()));
    g.grid->hide();
    QApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(!focus || focus->isVisible()) << (focus ? focus->metaObject()->className() : "");
    if (focus) QTest::keyClick(focus, 'b');
    QApplication::processEvents();
    EXPECT_EQ(g.d.items.State(), dsBrowse);
    EXPECT_EQ(g.d.F("Name")->AsString(), QStringLiteral("item 1"));
  }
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

// A masked bound edit holding a text its mask refuses, its tab switched away: the refusal took
// the focus back into the hidden edit, so text typed afterwards went into Cat of the record a
// Locate moved to and was posted with it. The walk's own steps, replayed (seed 235566263).
TEST(FoundFaultsReplayed, TextTypedAfterAMaskedEditsTabIsSwitchedAwayWritesNoRecord) {
  walks::WalkConfig config;
  config.memTable = config.grouping = true;
  config.groupLevels = 1;
  config.pickList = config.enterAsTab = config.edit = true;
  walks::LeaveOutKnownFaults(config);
  using walks::StepKind;
  // "b" into the masked edit on Cat (">LL"), the second tab, "瞺™", record 7, "癨", "x", a post.
  const std::vector<walks::Step> steps = {
      {StepKind::EditType, 8, 3, 0}, {StepKind::TabAway, 764, 727, 256}, {StepKind::Type, 5, 0, 0},
      {StepKind::Locate, 582, 876, 82}, {StepKind::Type, 4, 0, 0},       {StepKind::Type, 0, 0, 0},
      {StepKind::Post, 358, 476, 342}};
  const walks::WalkOutcome outcome = walks::RunWalk(config, steps, {});
  EXPECT_FALSE(outcome.failed) << outcome.message.toStdString();
}

// The filter row hidden, or moved into the titles, while its editor holds a text: one its column
// refuses reaches the caller, and either way the grid is laid out, its current row on the
// dataset's record, and the cell editor the grid always shows is back (a refusal left before the
// layout, which kept counting the filter row: the grid's row stood one record further down; the
// editor was asked back before the layout and stayed away).
TEST_F(FoundFaults, AFilterRowLeftWithATextInItsEditorLaysTheGridOut) {
  grid.SetOptions(grid.Options() | dgEditing | dgAlwaysShowEditor);
  struct Case {
    const char* name;
    std::function<void(TSTDBGridXFilter&)> change;
    QString text;
    bool refused;
  };
  const auto hide = [](TSTDBGridXFilter& f) { f.SetVisible(false); };
  const auto intoTitles = [](TSTDBGridXFilter& f) { f.SetLocation(stflInTitleFilterX); };
  const std::vector<Case> cases = {{"hidden over a refused text", hide, QStringLiteral("鏱😀"), true},
                                   {"moved into the titles over a refused text", intoTitles, QStringLiteral("鏱😀"), true},
                                   {"hidden over a number", hide, QStringLiteral("7"), false},
                                   {"moved into the titles over a number", intoTitles, QStringLiteral("7"), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSTDBGridXFilter& filter = grid.STFilter();
    filter.SetLocation(stflUnderTitleFilterX);
    filter.SetVisible(true);
    ASSERT_TRUE(d.items.Locate(QStringLiteral("ID"), Variant(2), 0));
    QApplication::processEvents();
    const QRect cell = grid.CellRect(grid.IndicatorOffset() + 1, grid.TitleOffset() - 1);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QApplication::processEvents();
    ASSERT_TRUE(filter.FilterEdit() && filter.FilterEdit()->isVisible());
    for (int i = 0; i < c.text.size(); ++i) {
      const QString unit = c.text[i].isHighSurrogate() ? c.text.mid(i++, 2) : c.text.mid(i, 1);
      QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, unit, Qt::NoModifier);
      QApplication::processEvents();
    }
    if (c.refused) {
      EXPECT_THROW(c.change(filter), GridLibraryError);
    } else {
      c.change(filter);
    }
    QApplication::processEvents();
    EXPECT_FALSE(filter.FilterEdit()->isVisible());
    EXPECT_FALSE(grid.IsFilterRowVisible());
    const int dataRow = grid.Row() - grid.TitleOffset();
    ASSERT_GE(dataRow, 0);
    {
      ScopedRowReadX read(grid, dataRow);
      EXPECT_EQ(d.F("ID")->AsInteger(), 2);
    }
    EXPECT_TRUE(grid.InplaceEditor() && grid.InplaceEditor()->isVisible());
    EXPECT_EQ(d.items.State(), dsBrowse);
    grid.GetColumn(1)->STFilter().SetExpressionText(QString());
  }
}

// A paste that the edited record's refused post stops before it begins (the grid keeps its place
// by moving, which posts) gives the dataset's controls back: the grid and a bound edit go on
// following the dataset. Closed and opened again, the grid and the edit show record 1, and a text
// given to the edit lands there (the controls stayed disabled: the grid stood on its old row,
// reading a row there left the fields on that record, and the edit wrote record 1 while it showed
// another).
TEST_F(FoundFaults, APasteStoppedByARefusedPostGivesTheDatasetsControlsBack) {
  QWidget window;
  auto* edit = new TCustomDBEditX(&window);
  edit->SetDataSource(&d.source);
  edit->SetDataField(QStringLiteral("Name"));
  window.show();
  grid.SetEditActions(geaPasteX);
  auto* data = new QMimeData;
  data->setText(QStringLiteral("pasted 瞺™\t7"));
  QGuiApplication::clipboard()->setMimeData(data);
  ASSERT_TRUE(d.items.Locate(QStringLiteral("ID"), Variant(3), 0));
  QApplication::processEvents();
  d.items.Edit();
  d.F("Name")->SetAsString(QStringLiteral("edited 鏱"));
  bool refuse = true;
  const Subscription refusal = d.items.BeforePost.Subscribe([&](DataSet&) {
    if (refuse) throw DataSetAbort();
  });
  grid.setFocus();
  QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(d.items.State(), dsEdit);
  EXPECT_FALSE(d.items.ControlsDisabled());
  refuse = false;
  d.items.Cancel();
  d.items.Close();
  d.items.Open();
  QApplication::processEvents();
  EXPECT_EQ(edit->Text(), QStringLiteral("item 1"));
  {
    ScopedRowReadX read(grid, grid.Row() - grid.TitleOffset());
    EXPECT_EQ(d.F("ID")->AsInteger(), 1);
  }
  EXPECT_EQ(d.F("ID")->AsInteger(), 1);
  edit->SetText(QStringLiteral("given 😀"));
  d.items.Post();
  EXPECT_EQ(Stored("Name", 1), QStringLiteral("given 😀"));
  EXPECT_EQ(Stored("Name", 3), QStringLiteral("item 3"));
}

// Other code writes another field of the record while the grid's editor holds typed text: the
// text stays pending, and Enter writes it (the write cleared the grid's note of typed text while
// the editor kept showing it, so Enter hid it unwritten: the typed text was lost).
TEST_F(FoundFaults, TypedTextOutlivesAWriteToAnotherFieldOfTheRecord) {
  struct Case {
    const char* field;
    const char* written;
  };
  for (const Case& c : {Case{"Qty", "9"}, Case{"Price", "2.5"}}) {
    SCOPED_TRACE(c.field);
    GoToColumn(0);
    Type(QStringLiteral("77"));
    ASSERT_TRUE(grid.InplaceEditor() && grid.InplaceEditor()->isVisible());
    d.F(c.field)->SetAsString(QString::fromLatin1(c.written));
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("77"));
    EXPECT_EQ(d.F(c.field)->AsString(), QString::fromLatin1(c.written));
    d.items.Cancel();
    QApplication::processEvents();
  }
}

// Grouping switched off gives every record its plain row back: the current row shows the
// dataset's record also when it lies below the rows the collapsed groups took (one level changes
// no indent, and the rows kept the grouped count, so the grid fell back to the first record).
TEST_F(FoundFaultsInMemory, GroupingOffShowsTheCurrentRecordBelowTheGroupedRows) {
  for (int i = 4; i <= 10; ++i) memtable_test::AddRow(data, {i, QStringLiteral("c%1").arg(i % 2)});
  table.Close();
  table.Open();
  TDBGridXDataGroupsX& grouping = grid.DataGrouping();
  grouping.AddGroupLevel(grouping.GroupColumnOf(grid.GetColumn(1)));
  grouping.SetActive(true);
  table.Last();
  QApplication::processEvents();
  ASSERT_LT(grid.RowCount(), grid.TitleOffset() + 10);
  grouping.SetActive(false);
  QApplication::processEvents();
  EXPECT_EQ(grid.RowCount(), grid.TitleOffset() + 10);
  EXPECT_EQ(table.FieldByName(QStringLiteral("ID"))->AsInteger(), 10);
  const int dataRow = grid.Row() - grid.TitleOffset();
  ASSERT_GE(dataRow, 0);
  ScopedRowReadX read(grid, dataRow);
  EXPECT_EQ(table.FieldByName(QStringLiteral("ID"))->AsInteger(), 10);
}

// An in-memory table's rows scrolled by the wheel after its row panels went and a column hid:
// a pixel of a column line under the titles moved with the rows' pixels and stayed where a fresh
// paint has none. The walk's own steps, replayed (seed 766371450).
TEST(FoundFaultsReplayed, RowsWheeledAfterTheRowPanelsGoAndAColumnHidesShowAFreshPaint) {
  walks::WalkConfig config;
  config.memTable = config.footer = config.rowPanel = config.multiSelect = true;
  config.footerTypes = {2, 0, 4, 3, 1};
  config.frozen = 1;
  config.cancelOnExit = config.edit = config.axisGrid = true;
  walks::LeaveOutKnownFaults(config);
  using walks::StepKind;
  const std::vector<walks::Step> steps = {
      {StepKind::RowPanel, 149, 278, 673}, {StepKind::HideColumn, 281, 181, 817}, {StepKind::Wheel, 673, 518, 939}};
  walks::WalkOptions options;
  options.paintCheckLast = true;
  const walks::WalkOutcome outcome = walks::RunWalk(config, steps, options);
  EXPECT_FALSE(outcome.failed) << outcome.message.toStdString();
}

}  // namespace
}  // namespace velmora::grid
