// The navigator strip's actions over a real SQLite query: the insert button inserts or appends
// by the grid's allowed operations, delete asks only with the grid's confirm option, Space on a
// focused disabled button does nothing, and the action events around a closed dataset.
#include "tests/grid/data/tools/navigator_fixture.h"

#include "grid/data/tools/grid_tool_res.h"
#include "grid/data/tools/navigator_panel.h"

#include "grid/data/grid/db_grid_grouping.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/tools/db_grid_scroll_bar.h"
#include "grid/data/tools/scroll_bar_panel.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

namespace velmora::grid {
namespace {

class NavigatorActions : public NavigatorGrid {
 protected:
  NavigatorActions() : NavigatorGrid(6) {}
  void Click(int button) {
    QTest::mouseClick(nav.get(), Qt::LeftButton, {}, nav->ButtonRect(button).center());
    QApplication::processEvents();
  }
};

// With insert allowed the new record takes the current record's row; with append only it comes
// after the last record.
TEST_F(NavigatorActions, InsertButtonInsertsOrAppendsByTheAllowedOperations) {
  const struct {
    const char* what;
    quint8 operations;
    int newRow;  // the new record's data row (six records, the third current)
  } cases[] = {
      {"insert allowed", kAllOperations, 2},
      {"append only", quint8(alopAppendX | alopUpdateX | alopDeleteX), 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    grid.SetAllowedOperations(c.operations);
    d.items.SetRecNo(3);
    QApplication::processEvents();
    ASSERT_TRUE(nav->ButtonEnabled(nbInsertX));
    Click(nbInsertX);
    ASSERT_EQ(d.items.State(), dsInsert);
    EXPECT_EQ(grid.Row() - grid.TitleOffset(), c.newRow);
    d.items.Cancel();
    QApplication::processEvents();
  }
}

// Without dgConfirmDelete nothing is asked; with it the one question, then the record goes.
TEST_F(NavigatorActions, DeleteAsksOnlyWithTheConfirmOption) {
  grid.SetOptions(grid.Options() & ~dgConfirmDelete);
  d.items.SetRecNo(2);
  Click(nbDeleteX);
  EXPECT_TRUE(questions.isEmpty());
  EXPECT_EQ(d.items.RecordCount(), 5);
  grid.SetOptions(grid.Options() | dgConfirmDelete);
  Click(nbDeleteX);
  EXPECT_EQ(questions, QStringList{QStringLiteral("Delete record?")});
  EXPECT_EQ(d.items.RecordCount(), 4);
}

// The focus mark on a button that is disabled: Space leaves the dataset alone.
TEST_F(NavigatorActions, SpaceOnAFocusedDisabledButtonDoesNothing) {
  Click(nbEditX);
  ASSERT_EQ(d.items.State(), dsEdit);
  Click(nbCancelX);
  ASSERT_EQ(d.items.State(), dsBrowse);
  ASSERT_EQ(nav->FocusedButton(), nbCancelX);
  ASSERT_FALSE(nav->ButtonEnabled(nbCancelX));
  nav->setFocus();
  QTest::keyClick(nav.get(), Qt::Key_Left);  // post: disabled while browsing
  ASSERT_EQ(nav->FocusedButton(), nbPostX);
  int clicks = 0;
  nav->OnClick = [&](TDBGridXNavigatorPanel*, int) { ++clicks; };
  QTest::keyClick(nav.get(), Qt::Key_Space);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(d.items.State(), dsBrowse);
  QTest::keyClick(nav.get(), Qt::Key_Left);  // edit: enabled
  QTest::keyClick(nav.get(), Qt::Key_Space);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(d.items.State(), dsEdit);
  d.items.Cancel();
}

// A closed dataset: the action and BeforeAction do not run, OnClick still fires.
TEST_F(NavigatorActions, OnAClosedDatasetOnlyTheClickEventFires) {
  QStringList events;
  nav->BeforeAction = [&](TDBGridXNavigatorPanel*, int b) { events << QStringLiteral("before %1").arg(b); };
  nav->OnClick = [&](TDBGridXNavigatorPanel*, int b) { events << QStringLiteral("click %1").arg(b); };
  nav->BtnClick(nbLastX);
  EXPECT_EQ(Id(), 6);
  EXPECT_EQ(events, (QStringList{QStringLiteral("before 3"), QStringLiteral("click 3")}));
  events.clear();
  d.items.Close();
  QApplication::processEvents();
  for (int b = 0; b < kNavButtonCount; ++b) EXPECT_FALSE(nav->ButtonEnabled(b)) << b;
  EXPECT_NO_THROW(nav->BtnClick(nbFirstX));
  EXPECT_EQ(events, QStringList{QStringLiteral("click 0")});
}

// Each button, clicked or pressed by Space, with nothing freed meanwhile: the before-action
// handler, the button's own action on the data, then the click handler, each once.
TEST_F(NavigatorActions, EachButtonRunsItsActionBetweenItsHandlersOnce) {
  const struct {
    int button;
    const char* event;  // the data event the action raises
    int recNo;  // the record current after it, 0: the one current before, -1: not checked
    DataSetState state;
    int records;  // records added (the new one counts while it is typed)
  } cases[] = {
      {nbFirstX, "after scroll", 1, dsBrowse, 0},   {nbPriorX, "after scroll", 2, dsBrowse, 0},
      {nbNextX, "after scroll", 4, dsBrowse, 0},    {nbLastX, "after scroll", 6, dsBrowse, 0},
      {nbInsertX, "before insert", -1, dsInsert, 1}, {nbDeleteX, "before delete", -1, dsBrowse, -1},
      {nbEditX, "before edit", 0, dsEdit, 0},        {nbPostX, "before post", 0, dsBrowse, 0},
      {nbCancelX, "before cancel", 0, dsBrowse, 0},  {nbRefreshX, "before refresh", -1, dsBrowse, 0},
  };
  for (const auto& c : cases) {
    for (const bool byKey : {false, true}) {
      SCOPED_TRACE(testing::Message() << "button " << c.button << (byKey ? " Space" : " click"));
      if (!d.items.Active()) d.items.Open();
      d.items.SetRecNo(3);
      const QString before = d.F("Name")->AsString();
      const qint64 id = Id();
      const int records = d.items.RecordCount();
      const bool editing = c.button == nbPostX || c.button == nbCancelX;
      if (editing) {
        d.items.Edit();
        d.F("Name")->SetAsString(QStringLiteral("changed"));
      }
      QApplication::processEvents();
      ASSERT_TRUE(nav->ButtonEnabled(c.button));
      QStringList events;
      const auto note = [&events](const char* what) { return [&events, what](DataSet&) { events << QString::fromLatin1(what); }; };
      const Subscription subscriptions[] = {
          d.items.AfterScroll.Subscribe(note("after scroll")),   d.items.BeforeInsert.Subscribe(note("before insert")),
          d.items.BeforeDelete.Subscribe(note("before delete")), d.items.BeforeEdit.Subscribe(note("before edit")),
          d.items.BeforePost.Subscribe(note("before post")),     d.items.BeforeCancel.Subscribe(note("before cancel")),
          d.items.BeforeRefresh.Subscribe(note("before refresh")),
      };
      nav->BeforeAction = [&](TDBGridXNavigatorPanel* sender, int b) {
        EXPECT_EQ(sender, nav.get());
        events << QStringLiteral("before %1").arg(b);
      };
      nav->OnClick = [&](TDBGridXNavigatorPanel* sender, int b) {
        EXPECT_EQ(sender, nav.get());
        events << QStringLiteral("click %1").arg(b);
      };
      if (byKey) {
        nav->setFocus();
        for (int i = 0; i < kNavButtonCount && nav->FocusedButton() != c.button; ++i) QTest::keyClick(nav.get(), Qt::Key_Right);
        for (int i = 0; i < kNavButtonCount && nav->FocusedButton() != c.button; ++i) QTest::keyClick(nav.get(), Qt::Key_Left);
        ASSERT_EQ(nav->FocusedButton(), c.button);
        QTest::keyClick(nav.get(), Qt::Key_Space);
      } else {
        Click(c.button);
      }
      QApplication::processEvents();
      nav->BeforeAction = nullptr;
      nav->OnClick = nullptr;
      // Moves made by the action itself (a post, a refresh) may scroll too; the button's own event
      // comes once, after the before-action handler and before the click handler.
      ASSERT_FALSE(events.isEmpty());
      EXPECT_EQ(events.constFirst(), QStringLiteral("before %1").arg(c.button));
      EXPECT_EQ(events.constLast(), QStringLiteral("click %1").arg(c.button));
      EXPECT_EQ(events.count(QStringLiteral("before %1").arg(c.button)), 1) << events.join(u'|').toStdString();
      EXPECT_EQ(events.count(QStringLiteral("click %1").arg(c.button)), 1) << events.join(u'|').toStdString();
      EXPECT_EQ(events.count(QString::fromLatin1(c.event)), 1) << events.join(u'|').toStdString();
      EXPECT_EQ(d.items.State(), c.state);
      EXPECT_EQ(d.items.RecordCount(), records + c.records);
      if (c.recNo > 0) {
        EXPECT_EQ(d.items.RecNo(), c.button == nbLastX ? records : c.recNo);
      }
      if (c.recNo == 0) {
        EXPECT_EQ(Id(), id);
      }
      if (c.button == nbPostX) {
        EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("changed"));
      }
      if (c.button == nbCancelX) {
        EXPECT_EQ(d.F("Name")->AsString(), before);
      }
      // The record as it was for the next case.
      if (d.items.State() != dsBrowse) d.items.Cancel();
      if (c.button == nbPostX) {
        d.items.Edit();
        d.F("Name")->SetAsString(before);
        d.items.Post();
      }
      QApplication::processEvents();
    }
  }
}

// Expects: on a grouped grid's record row the insert button leaves a new record to type and post.
TEST(NavigatorOnGroupedRows, TheInsertButtonLeavesANewRecordToType) {
  TMemTableDataX data;
  memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Cat", mfcString, ftWideString, 20}});
  for (int i = 1; i <= 4; ++i) memtable_test::AddRow(data, {i, i % 2 ? "a" : "b"});
  MemTableDataSet ds(&data);
  DataSource source(&ds);
  ds.Open();
  RecordingGrid grid;
  ShowGrid(grid, source, 520, 260);
  grid.HorzScrollBar().ExtraPanel().SetVisible(true);
  TDBGridXDataGroupsX& grouping = grid.DataGrouping();
  grouping.SetDefaultStateExpanded(true);
  grouping.AddGroupLevel(grouping.GroupColumnOf(grid.GetFieldColumns(QStringLiteral("Cat"))));
  grouping.SetActive(true);
  grid.SetCurrentNode(grouping.GroupDataTree().GetFlatVisibleItem(1), true);  // record 1
  QApplication::processEvents();
  TDBGridXNavigatorPanel* nav = HorzPanelControl(grid)->Navigator();
  ASSERT_TRUE(nav->ButtonEnabled(nbInsertX));
  QTest::mouseClick(nav, Qt::LeftButton, {}, nav->ButtonRect(nbInsertX).center());
  QApplication::processEvents();
  ASSERT_EQ(ds.State(), dsInsert);
  ds.FieldByName(QStringLiteral("ID"))->SetValue(5);
  ds.FieldByName(QStringLiteral("Cat"))->SetValue(QStringLiteral("a"));
  QTest::mouseClick(nav, Qt::LeftButton, {}, nav->ButtonRect(nbPostX).center());
  EXPECT_EQ(ds.RecordCount(), 5);
}

}  // namespace
}  // namespace velmora::grid
