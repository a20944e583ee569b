// Picks in a drop-down form that the grid walks found writing where they should not, each as a
// plain test of the behaviour expected: a real edit and axis grid over a real SQLite file, the
// form dropped down from their buttons as a user drops it down.
#include "tests/grid/base/axis/paint_fixture.h"
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/support/active_window.h"

#include "grid/base/edits/db_edit.h"
#include "grid/data/grid/column.h"
#include "grid/data/grid/column_footer.h"
#include "grid/data/grid/grid_sum_list.h"
#include "grid/data/grid/db_grid_inplace_edit.h"
#include "grid/base/edits/drop_down_form.h"
#include "grid/base/tools/dyn_vars.h"
#include "grid/base/tools/edit_button_control.h"
#include "grid/base/tools/edit_buttons.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace velmora::grid {
namespace {

// items (ID, Name, Price, Qty) over SQLite, four records; a window with an edit bound to Name
// and an axis grid showing the current record, one form dropped down from the edit's button and
// from the axis grid's Name cell; the form answers "picked" for the value it is given.
class FoundFormPicks : public ::testing::Test {
 protected:
  FoundFormPicks() {
    d.items.Open();
    auto* layout = new QVBoxLayout(&window);
    edit = new TCustomDBEditX(&window);
    layout->addWidget(edit);
    axis = new PaintGrid;
    axis->setParent(&window);
    axis->setMinimumHeight(56);
    layout->addWidget(axis);
    form = new TCustomDropDownFormX(&window);
    form->resize(160, 90);
    form->OnInitForm = [](TCustomDropDownFormX*, TDynVarsX* vars) {
      for (int i = 0; i < vars->Count(); ++i) vars->GetItem(i)->SetValue(Variant(QStringLiteral("picked 瞺")));
    };
    edit->SetDataSource(&d.source);
    edit->SetDataField(QStringLiteral("Name"));
    TEditButtonX* button = edit->EditButtons().Add();
    button->DropDownFormParams().SetDropDownForm(form);
    button->DropDownFormParams().PassParams = pspFieldValueX;
    axis->SetDataSource(&d.source);
    axis->ShowRecords(1);
    axis->SetOptions(axis->GridOptions() | goEditing);
    for (int i = 1; i < axis->ColCount(); ++i) axis->SetColWidths(i, 90);
    AxisName()->DropDownFormParams().SetDropDownForm(form);
    AxisName()->DropDownFormParams().PassParams = pspFieldValueX;
    window.resize(520, 200);
  }
  ~FoundFormPicks() override {
    if (form->isVisible()) form->SetModalResult(mrCancelX);
    if (d.items.State() != dsBrowse) d.items.Cancel();
  }

  TAxisBarX* AxisName() { return axis->GetFieldAxisBars(QStringLiteral("Name")); }
  // The user drops the form down from the edit's button.
  void OpenFromEdit() {
    QApplication::processEvents();
    ASSERT_GT(edit->ButtonControlCount(), 1);
    TEditButtonControlX* control = edit->ButtonControl(1);
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }));
  }
  // The user clicks the axis grid's Name cell and drops the form down from its button.
  void OpenFromAxis() {
    QApplication::processEvents();
    const QRect cell = axis->CellRect(AxisName()->Index() + 1, 1);
    ASSERT_FALSE(cell.isEmpty());
    QTest::mouseClick(axis->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    if (!axis->AxisEditor() || !axis->AxisEditor()->isVisible()) axis->ShowEditor();
    TDBAxisGridInplaceEdit* editor = axis->AxisEditor();
    ASSERT_TRUE(editor && editor->isVisible() && editor->ButtonControlCount() > 0);
    TEditButtonControlX* control = editor->ButtonControl(0);
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isVisible(); }));
  }
  void Pick() {
    form->SetModalResult(mrOkX);
    QApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
  }
  QString Stored(qint64 id) {
    return SqliteTestDb::Text(d.db.Other(), QStringLiteral("SELECT Name FROM items WHERE ID = %1").arg(id));
  }
  int Rows() { return SqliteTestDb::Text(d.db.Other(), QStringLiteral("SELECT COUNT(*) FROM items")).toInt(); }
  int StoredPicks() {
    return SqliteTestDb::Text(d.db.Other(), QStringLiteral("SELECT COUNT(*) FROM items WHERE Name LIKE 'picked%'")).toInt();
  }

  GridDb d{4};
  QWidget window;
  TCustomDBEditX* edit = nullptr;
  PaintGrid* axis = nullptr;
  QPointer<TCustomDropDownFormX> form;
};

// The form taken over by another opener while it is open (the edit's button, the axis grid's
// cell on a record being appended, the edit's button again once other code stored that record):
// the pick is the last opening's and writes the record that one was dropped down for, never the
// first opener's.
TEST_F(FoundFormPicks, APickAfterTheFormWasTakenOverWritesTheLastOpeningsRecord) {
  ASSERT_TRUE(ShowActive(edit));
  ASSERT_NO_FATAL_FAILURE(OpenFromEdit());
  d.items.Append();
  ASSERT_NO_FATAL_FAILURE(OpenFromAxis());
  d.items.Post();
  const qint64 added = d.F("ID")->AsLargeInt();
  ASSERT_EQ(added, 5);
  ASSERT_NO_FATAL_FAILURE(OpenFromEdit());
  Pick();
  EXPECT_EQ(d.items.State(), dsBrowse);
  EXPECT_EQ(Stored(1), QStringLiteral("item 1"));
  EXPECT_EQ(Stored(added), QStringLiteral("picked 瞺"));
  EXPECT_EQ(StoredPicks(), 1);
}

// The form dropped down for a record being appended, from the edit or from the axis grid's cell;
// meanwhile other code ends that append and begins another (cancelled, or stored first): the
// record being appended now is not the one the form was dropped down for, and the pick writes
// nothing into it (it took the pick, as every appended record looked alike).
TEST_F(FoundFormPicks, APickForAnAppendedRecordWritesNothingIntoTheNextOne) {
  struct Case {
    const char* what;
    bool fromAxis;
    std::function<void(DataSet&)> meanwhile;
  };
  const std::vector<Case> cases = {
      {"cancelled, appended again, from the edit", false, [](DataSet& ds) { ds.Cancel(); ds.Append(); }},
      {"cancelled, appended again, from the cell", true, [](DataSet& ds) { ds.Cancel(); ds.Append(); }},
      {"stored, appended again, from the edit", false, [](DataSet& ds) { ds.Post(); ds.Append(); }},
      {"stored, inserted again, from the cell", true, [](DataSet& ds) { ds.Post(); ds.Insert(); }},
  };
  ASSERT_TRUE(ShowActive(edit));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    d.items.Append();
    d.F("Price")->SetValue(Variant(7.5));
    QApplication::processEvents();
    if (c.fromAxis) ASSERT_NO_FATAL_FAILURE(OpenFromAxis());
    else ASSERT_NO_FATAL_FAILURE(OpenFromEdit());
    c.meanwhile(d.items);
    ASSERT_EQ(d.items.State(), dsInsert);
    Pick();
    EXPECT_TRUE(d.F("Name")->IsNull()) << d.F("Name")->AsString().toStdString();
    d.items.Post();
    EXPECT_EQ(StoredPicks(), 0);
    ASSERT_TRUE(ShowActive(edit));
  }
  // A pick for the record still being appended goes into it.
  d.items.Append();
  QApplication::processEvents();
  ASSERT_NO_FATAL_FAILURE(OpenFromEdit());
  Pick();
  EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("picked 瞺"));
  d.items.Post();
  EXPECT_EQ(StoredPicks(), 1);
}

// The opener shows another field while its form is open (other code binds the edit, or the
// axis grid's column, to Qty): the pick was for Name and writes nothing into Qty (it wrote the
// form's answer there).
TEST_F(FoundFormPicks, APickWritesNothingIntoAnotherFieldTheOpenerWasBoundToMeanwhile) {
  form->OnInitForm = [](TCustomDropDownFormX*, TDynVarsX* vars) {
    for (int i = 0; i < vars->Count(); ++i) vars->GetItem(i)->SetValue(Variant(QStringLiteral("77")));
  };
  struct Case {
    const char* what;
    bool fromAxis;
  };
  for (const Case& c : {Case{"the edit", false}, Case{"the axis grid's column", true}}) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(ShowActive(edit));
    d.items.First();
    QApplication::processEvents();
    TAxisBarX* name = AxisName();
    if (c.fromAxis) ASSERT_NO_FATAL_FAILURE(OpenFromAxis());
    else ASSERT_NO_FATAL_FAILURE(OpenFromEdit());
    if (c.fromAxis) name->SetFieldName(QStringLiteral("Qty"));
    else edit->SetDataField(QStringLiteral("Qty"));
    Pick();
    EXPECT_EQ(d.items.State(), dsBrowse);
    EXPECT_EQ(SqliteTestDb::Text(d.db.Other(), QStringLiteral("SELECT Qty FROM items WHERE ID = 1")), QStringLiteral("1"));
    EXPECT_EQ(Stored(1), QStringLiteral("item 1"));
    if (c.fromAxis) name->SetFieldName(QStringLiteral("Name"));
    else edit->SetDataField(QStringLiteral("Name"));
  }
}

// The form dropped down for a record being appended; other code stores that very record while
// the form is open: the pick goes into the stored record, as it would into a stored record
// being edited (it was dropped as if the record had gone). Once the dataset has moved on to
// another record the pick writes nothing.
TEST_F(FoundFormPicks, APickForAnAppendedRecordStoredMeanwhileGoesIntoThatRecord) {
  struct Case {
    const char* what;
    bool fromAxis;
    bool movedAway;
    bool byFieldNames;
  };
  const std::vector<Case> cases = {
      {"from the edit", false, false, false},
      {"from the cell", true, false, false},
      {"from the edit, given back by field name", false, false, true},
      {"from the edit, then moved to the first record", false, true, false},
      {"from the cell, given back by field name, then moved", true, true, true},
  };
  ASSERT_TRUE(ShowActive(edit));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString assignBack = c.byFieldNames ? QStringLiteral("Name") : QString();
    edit->EditButtons().EditButtons(0)->DropDownFormParams().AssignBackFieldNames = assignBack;
    AxisName()->DropDownFormParams().AssignBackFieldNames = assignBack;
    d.items.Append();
    d.F("Price")->SetValue(Variant(7.5));
    QApplication::processEvents();
    if (c.fromAxis) ASSERT_NO_FATAL_FAILURE(OpenFromAxis());
    else ASSERT_NO_FATAL_FAILURE(OpenFromEdit());
    d.items.Post();
    const qint64 added = d.F("ID")->AsLargeInt();
    if (c.movedAway) d.items.First();
    Pick();
    EXPECT_EQ(d.items.State(), dsBrowse);
    EXPECT_EQ(Stored(added), c.movedAway ? QStringLiteral("<null>") : QStringLiteral("picked 瞺"));
    EXPECT_EQ(Stored(1), QStringLiteral("item 1"));
    EXPECT_EQ(StoredPicks(), c.movedAway ? 0 : 1);
    d.db.Exec(QStringLiteral("UPDATE items SET Name = NULL WHERE Name LIKE 'picked%'"));
    ASSERT_TRUE(ShowActive(edit));
  }
}

// The dataset the form was dropped down for is freed while the form is open, and another one
// (perhaps at the same address) takes its place on the source with a record being appended: the
// pick belongs to the freed dataset's record and goes nowhere, neither into the new record nor
// into the opener with no dataset behind it.
TEST_F(FoundFormPicks, APickForAFreedDataSetsRecordWritesNothing) {
  struct Case {
    const char* what;
    bool fromAxis;
    bool replaced;
  };
  const std::vector<Case> cases = {
      {"from the edit, replaced", false, true},
      {"from the cell, replaced", true, true},
      {"from the edit, none left", false, false},
      {"from the cell, none left", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(ShowActive(edit));
    auto freed = std::make_unique<SqliteQueryDataSet>(d.db.Main());
    freed->SetSql(d.items.Sql());
    d.source.SetDataSet(freed.get());
    freed->Open();
    freed->Append();
    // The axis grid made its bars afresh for the new dataset's fields.
    AxisName()->DropDownFormParams().SetDropDownForm(form);
    AxisName()->DropDownFormParams().PassParams = pspFieldValueX;
    QApplication::processEvents();
    if (c.fromAxis) ASSERT_NO_FATAL_FAILURE(OpenFromAxis());
    else ASSERT_NO_FATAL_FAILURE(OpenFromEdit());
    freed.reset();
    std::unique_ptr<SqliteQueryDataSet> next;
    if (c.replaced) {
      next = std::make_unique<SqliteQueryDataSet>(d.db.Main());
      next->SetSql(d.items.Sql());
      d.source.SetDataSet(next.get());
      next->Open();
      next->Append();
    }
    QApplication::processEvents();
    Pick();
    if (next) {
      EXPECT_EQ(next->State(), dsInsert);
      EXPECT_TRUE(next->FieldByName(QStringLiteral("Name"))->IsNull());
      next->Post();
    }
    EXPECT_NE(edit->Text(), QStringLiteral("picked 瞺"));
    EXPECT_EQ(StoredPicks(), 0);
    d.source.SetDataSet(&d.items);
    AxisName()->DropDownFormParams().SetDropDownForm(form);
    AxisName()->DropDownFormParams().PassParams = pspFieldValueX;
    next.reset();
    d.db.Exec(QStringLiteral("DELETE FROM items WHERE ID > 4"));
  }
}

// Other code tries to store the record being appended while the form is open and is refused:
// the record is still the one being appended, and the pick goes into it.
TEST_F(FoundFormPicks, APickForAnAppendedRecordWhoseStoringWasRefusedGoesIntoIt) {
  for (const bool fromAxis : {false, true}) {
    SCOPED_TRACE(fromAxis ? "from the cell" : "from the edit");
    ASSERT_TRUE(ShowActive(edit));
    d.items.Append();
    QApplication::processEvents();
    if (fromAxis) ASSERT_NO_FATAL_FAILURE(OpenFromAxis());
    else ASSERT_NO_FATAL_FAILURE(OpenFromEdit());
    {
      Subscription refuse = d.items.BeforePost.Subscribe([](DataSet&) { throw DataSetError(QStringLiteral("no")); });
      EXPECT_ANY_THROW(d.items.Post());
    }
    ASSERT_EQ(d.items.State(), dsInsert);
    Pick();
    EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("picked 瞺"));
    d.items.Post();
    EXPECT_EQ(StoredPicks(), 1);
    d.db.Exec(QStringLiteral("UPDATE items SET Name = NULL WHERE Name LIKE 'picked%'"));
  }
}

// The program confirms the form from its own handler of the dataset's events, subscribed before
// the form was dropped down: the pick goes into the appended record once that record is stored
// (it was dropped, the handler running ahead of the form's watch), and into no record once the
// append is cancelled or another one is begun.
TEST_F(FoundFormPicks, APickConfirmedByTheProgramsOwnHandlerOfTheStoringGoesIntoTheStoredRecord) {
  enum class Then { Post, PostInsert };
  struct Case {
    const char* what;
    bool fromAxis;
    Then then;
    int picks;
  };
  const std::vector<Case> cases = {
      {"stored, from the edit", false, Then::Post, 1},
      {"stored, from the cell", true, Then::Post, 1},
      {"stored and another one begun, from the edit", false, Then::PostInsert, 0},
      {"stored and another one begun, from the cell", true, Then::PostInsert, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(ShowActive(edit));
    bool confirmed = false;
    const auto confirm = [&](DataSet&) {
      if (!form || !form->isVisible()) return;
      confirmed = true;
      form->SetModalResult(mrOkX);
    };
    Subscription onPost = c.then == Then::Post ? d.items.AfterPost.Subscribe(confirm) : Subscription();
    Subscription onInsert = c.then == Then::PostInsert ? d.items.AfterInsert.Subscribe(confirm) : Subscription();
    d.items.Append();
    d.F("Price")->SetValue(Variant(7.5));
    QApplication::processEvents();
    if (c.fromAxis) ASSERT_NO_FATAL_FAILURE(OpenFromAxis());
    else ASSERT_NO_FATAL_FAILURE(OpenFromEdit());
    d.items.Post();
    const qint64 added = d.F("ID")->AsLargeInt();
    if (c.then == Then::PostInsert) d.items.Insert();
    QApplication::processEvents();
    EXPECT_TRUE(confirmed);
    EXPECT_FALSE(form->isVisible());
    if (c.then == Then::PostInsert) {
      EXPECT_TRUE(d.F("Name")->IsNull()) << d.F("Name")->AsString().toStdString();
      d.items.Cancel();
    }
    EXPECT_EQ(d.items.State(), dsBrowse);
    EXPECT_EQ(Stored(added), c.picks ? QStringLiteral("picked 瞺") : QStringLiteral("<null>"));
    EXPECT_EQ(StoredPicks(), c.picks);
    d.db.Exec(QStringLiteral("UPDATE items SET Name = NULL WHERE Name LIKE 'picked%'"));
  }
}

// The program confirms the form from its own handler of the cancel or of a move, subscribed
// before the form was dropped down for a record being appended: the append is dropped, or the
// record is stored and left, before the handler runs, so the pick writes no record at all, not
// the one the dataset stands on then.
TEST_F(FoundFormPicks, APickConfirmedByTheProgramsOwnHandlerOfLeavingTheAppendedRecordWritesNothing) {
  enum class On { Cancel, Scroll };
  struct Case {
    const char* what;
    bool fromAxis;
    On on;
    std::function<void(DataSet&)> leave;
    int stored;
  };
  const auto cancel = [](DataSet& ds) { ds.Cancel(); };
  const auto storeAndMove = [](DataSet& ds) {
    ds.Post();
    ds.Prior();
  };
  const std::vector<Case> cases = {
      {"cancel heard on cancelling, from the edit", false, On::Cancel, cancel, 0},
      {"cancel heard on cancelling, from the cell", true, On::Cancel, cancel, 0},
      {"move heard on cancelling, from the edit", false, On::Scroll, cancel, 0},
      {"move heard on cancelling, from the cell", true, On::Scroll, cancel, 0},
      {"move heard once stored and left, from the edit", false, On::Scroll, storeAndMove, 1},
      {"move heard once stored and left, from the cell", true, On::Scroll, storeAndMove, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(ShowActive(edit));
    bool confirmed = false;
    const auto confirm = [&](DataSet&) {
      if (!form || !form->isVisible()) return;
      confirmed = true;
      form->SetModalResult(mrOkX);
    };
    Subscription handler = (c.on == On::Cancel ? d.items.AfterCancel : d.items.AfterScroll).Subscribe(confirm);
    d.items.Append();
    d.F("Price")->SetValue(Variant(7.5));
    QApplication::processEvents();
    if (c.fromAxis) ASSERT_NO_FATAL_FAILURE(OpenFromAxis());
    else ASSERT_NO_FATAL_FAILURE(OpenFromEdit());
    const int before = Rows();
    c.leave(d.items);
    QApplication::processEvents();
    handler.Reset();
    EXPECT_TRUE(confirmed);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(d.items.State(), dsBrowse);
    EXPECT_NE(d.F("Name")->AsString(), QStringLiteral("picked 瞺"));
    EXPECT_EQ(StoredPicks(), 0);
    EXPECT_EQ(Rows(), before + c.stored) << "no record appended by the pick";
  }
}

// The appended record is stored while the form is open and the dataset, sorted so that the
// record goes first, is refreshed: the dataset stands on that record still, and the pick goes
// into it; moved off it, the pick writes nothing.
TEST_F(FoundFormPicks, APickForAnAppendedRecordStoredAndRefreshedInASortedDataSetGoesIntoIt) {
  d.items.SetSort(QStringLiteral("Price DESC"));
  for (const bool movedAway : {false, true}) {
    SCOPED_TRACE(movedAway ? "moved off it after the refresh" : "still on it");
    ASSERT_TRUE(ShowActive(edit));
    d.items.Append();
    d.F("Price")->SetValue(Variant(99.5));
    QApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(OpenFromEdit());
    d.items.Post();
    const qint64 added = d.F("ID")->AsLargeInt();
    d.items.Requery();
    ASSERT_EQ(d.F("ID")->AsLargeInt(), added);
    if (movedAway) d.items.Next();
    Pick();
    EXPECT_EQ(d.items.State(), dsBrowse);
    EXPECT_EQ(Stored(added), movedAway ? QStringLiteral("<null>") : QStringLiteral("picked 瞺"));
    EXPECT_EQ(StoredPicks(), movedAway ? 0 : 1);
    d.db.Exec(QStringLiteral("UPDATE items SET Name = NULL WHERE Name LIKE 'picked%'"));
  }
}

// Other code deletes the record the form was dropped down for and stores a new one, which
// SQLite numbers as the deleted one (the highest row id is given again): the pick belongs to the
// deleted record and writes nothing into the new one (it wrote there, the bookmarks alike). A
// delete of another record leaves the form's record its pick.
TEST_F(FoundFormPicks, APickForADeletedRecordWritesNothingIntoTheRecordStoredUnderItsNumber) {
  struct Case {
    const char* what;
    bool fromAxis;
    bool ownDeleted;
  };
  const std::vector<Case> cases = {
      {"its record deleted, from the edit", false, true},
      {"its record deleted, from the cell", true, true},
      {"another record deleted, from the edit", false, false},
      {"another record deleted, from the cell", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(ShowActive(edit));
    d.items.Last();
    const qint64 opened = d.F("ID")->AsLargeInt();
    QApplication::processEvents();
    if (c.fromAxis) ASSERT_NO_FATAL_FAILURE(OpenFromAxis());
    else ASSERT_NO_FATAL_FAILURE(OpenFromEdit());
    if (c.ownDeleted) {
      d.items.Delete();
      d.items.Append();
      d.F("Price")->SetValue(Variant(7.5));
      d.items.Post();
      ASSERT_EQ(d.F("ID")->AsLargeInt(), opened) << "SQLite gave the deleted row's id again";
    } else {
      d.items.First();
      d.items.Delete();
      d.items.Last();
      ASSERT_EQ(d.F("ID")->AsLargeInt(), opened);
    }
    Pick();
    EXPECT_EQ(d.items.State(), dsBrowse);
    EXPECT_EQ(Stored(opened), c.ownDeleted ? QStringLiteral("<null>") : QStringLiteral("picked 瞺"));
    EXPECT_EQ(StoredPicks(), c.ownDeleted ? 0 : 1);
    d.db.Exec(QStringLiteral("UPDATE items SET Name = NULL WHERE Name LIKE 'picked%'"));
    d.items.Requery();
  }
}

// Other code deletes the record the form was dropped down for, and the delete raises: refused by
// a handler the record stays and takes the pick, also once another record was deleted after;
// when the program's change handler raises with the row already gone, a record stored next under
// its number takes nothing (it took the pick, the delete's end never heard).
TEST_F(FoundFormPicks, APickAfterAFailedDeleteOfItsRecordGoesIntoThatRecordAloneWhileItLasts) {
  struct Case {
    const char* what;
    bool refused;
    bool otherDeletedAfter;
  };
  const std::vector<Case> cases = {
      {"refused", true, false},
      {"refused, another record deleted after", true, true},
      {"the change handler raised once the row was gone", false, false},
  };
  ASSERT_TRUE(ShowActive(edit));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    d.items.Last();
    const qint64 opened = d.F("ID")->AsLargeInt();
    QApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(OpenFromEdit());
    bool raise = true;
    Subscription refusal, changeFails;
    if (c.refused) {
      refusal = d.items.BeforeDelete.Subscribe([&](DataSet&) {
        if (raise) throw std::runtime_error("refused");
      });
    } else {
      changeFails = d.source.OnDataChange.Subscribe([&](DataSource&, Field*) {
        if (raise && d.items.State() == dsBrowse) throw std::runtime_error("change handler failed");
      });
    }
    EXPECT_THROW(d.items.Delete(), std::runtime_error);
    raise = false;
    if (c.otherDeletedAfter) {
      d.items.First();
      d.items.Delete();
      d.items.Last();
    } else if (!c.refused) {
      d.items.Append();
      d.F("Price")->SetValue(Variant(7.5));
      d.items.Post();
    }
    ASSERT_EQ(d.F("ID")->AsLargeInt(), opened);
    Pick();
    EXPECT_EQ(d.items.State(), dsBrowse);
    EXPECT_EQ(Stored(opened), c.refused ? QStringLiteral("picked 瞺") : QStringLiteral("<null>"));
    EXPECT_EQ(StoredPicks(), c.refused ? 1 : 0);
    d.db.Exec(QStringLiteral("UPDATE items SET Name = NULL WHERE Name LIKE 'picked%'"));
    d.items.Requery();
    ASSERT_TRUE(ShowActive(edit));
  }
}

// A grid over the same records counts them in its footer and is told to count again while the
// record the form was dropped down for is being appended: the count waits for the record to
// be stored, and its pass over the records then runs before the form hears of the storing. The
// pick goes into the stored record (it was dropped, the pass's moves taken for the user leaving
// the record), whether the user confirms afterwards or the program's handler of the count does.
TEST_F(FoundFormPicks, APickForAnAppendedRecordCountedInAFooterWhenStoredGoesIntoIt) {
  auto* grid = new RecordingGrid;
  grid->setParent(&window);
  window.layout()->addWidget(grid);
  grid->SetDataSource(&d.source);
  grid->SetFooterRowCount(1);
  grid->GetFieldColumns(QStringLiteral("ID"))->Footer().SetValueType(fvtCount);
  grid->SumList().SetActive(true);
  window.resize(520, 400);
  for (const bool byHandler : {false, true}) {
    SCOPED_TRACE(byHandler ? "confirmed by the program's handler of the count" : "confirmed afterwards");
    ASSERT_TRUE(ShowActive(edit));
    bool confirmed = false;
    grid->OnSumListAfterRecalcAll = [&](TDBGridXSumList*) {
      if (!byHandler || !form || !form->isVisible() || d.items.State() != dsBrowse) return;
      confirmed = true;
      form->SetModalResult(mrOkX);
    };
    d.items.Append();
    d.F("Price")->SetValue(Variant(7.5));
    QApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(OpenFromEdit());
    grid->SumList().RecalcAll();
    d.items.Post();
    const qint64 added = d.F("ID")->AsLargeInt();
    if (byHandler) EXPECT_TRUE(confirmed);
    else Pick();
    QApplication::processEvents();
    grid->OnSumListAfterRecalcAll = nullptr;
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(d.items.State(), dsBrowse);
    EXPECT_EQ(d.F("ID")->AsLargeInt(), added);
    EXPECT_EQ(Stored(added), QStringLiteral("picked 瞺"));
    EXPECT_EQ(StoredPicks(), 1);
    QString count;
    grid->GetFooterValue(0, grid->GetFieldColumns(QStringLiteral("ID")), count);
    EXPECT_EQ(count, QString::number(Rows()));
    d.db.Exec(QStringLiteral("UPDATE items SET Name = NULL WHERE Name LIKE 'picked%'"));
  }
  grid->SetDataSource(nullptr);
}

// The data grid's user appends a row with Down on the last one, types a price or not, and picks
// the Name cell's value in its drop-down form: the pick goes into the row being appended and is
// stored with it when the user leaves the row.
TEST(FoundFormPicksInTheDataGrid, APickForTheRowBeingAppendedIsStoredWithIt) {
  for (const bool typedFirst : {false, true}) {
    SCOPED_TRACE(typedFirst ? "a price typed first" : "nothing typed first");
    GridDb d{4};
    d.items.Open();
    QWidget window;
    auto* grid = new RecordingGrid;
    grid->setParent(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    window.resize(520, 260);
    grid->SetDataSource(&d.source);
    TCustomDropDownFormX form(&window);
    form.resize(160, 90);
    form.OnReturnParams = [](TCustomDropDownFormX*, TDynVarsX* vars) {
      vars->DynVar(QStringLiteral("Name"))->SetValue(Variant(QStringLiteral("picked 瞺")));
    };
    TColumnX* name = grid->GetFieldColumns(QStringLiteral("Name"));
    TColumnX* price = grid->GetFieldColumns(QStringLiteral("Price"));
    ASSERT_TRUE(name && price);
    name->DropDownFormParams().SetDropDownForm(&form);
    name->DropDownFormParams().PassParams = pspFieldValueX;
    grid->SetOptions(grid->Options() | dgEditing | dgAlwaysShowEditor);
    ASSERT_TRUE(ShowActive(&window));
    grid->setFocus();
    const auto key = [](int k) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key(k));
      QApplication::processEvents();
    };
    d.items.Last();
    QApplication::processEvents();
    key(Qt::Key_Down);
    ASSERT_EQ(d.items.State(), dsInsert);
    if (typedFirst) {
      grid->SetSelectedIndex(price->Index());
      QApplication::processEvents();
      if (!grid->InplaceEditor() || !grid->InplaceEditor()->isVisible()) key(Qt::Key_F2);
      for (const char ch : {'3', '5'}) key(ch);
    }
    grid->SetSelectedIndex(name->Index());
    QApplication::processEvents();
    if (!grid->InplaceEditor() || !grid->InplaceEditor()->isVisible()) key(Qt::Key_F2);
    auto* editor = static_cast<TDBGridInplaceEdit*>(grid->InplaceEditor());
    ASSERT_TRUE(editor && editor->isVisible() && editor->ButtonControlCount() > 0);
    QWidget* button = editor->ButtonControl(0);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.isVisible(); }));
    form.SetModalResult(mrOkX);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }));
    QApplication::processEvents();
    EXPECT_EQ(d.items.State(), dsInsert);
    EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("picked 瞺"));
    ASSERT_TRUE(ShowActive(&window));
    grid->setFocus();
    key(Qt::Key_Up);
    if (d.items.State() != dsBrowse) d.items.Post();
    EXPECT_EQ(SqliteTestDb::Text(d.db.Other(), QStringLiteral("SELECT Name FROM items WHERE ID = 5")),
              QStringLiteral("picked 瞺"));
    grid->SetDataSource(nullptr);
  }
}

}  // namespace
}  // namespace velmora::grid
