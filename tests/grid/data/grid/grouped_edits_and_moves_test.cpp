// A grouped grid worked from the keyboard and the mouse while records are edited: a record typed
// into another group, a post the dataset refuses on the way to another row, the Ctrl moves over
// group rows, every group collapsed, the last record of a group deleted and the grid hidden while
// its current record moves.
#include "tests/grid/data/grid/grouped_grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"

#include "grid/base/grid/inplace_edit.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/data/grid/column.h"
#include "grid/data/grouping/group_data_tree.h"
#include "grid/data/memtable/memory_record.h"
#include "grid/data/memtable/records_list.h"
#include "grid/data/panels/row_detail_panel.h"

#include <functional>
#include <utility>

namespace velmora::grid {
namespace {

// Records 1 a/x, 2 a/y, 3 b/x, 4 a/x shown, grouped by Cat (and Sub where asked), expanded and
// focused; the grid's error reports are kept in errors_.
class GroupedEditsAndMoves : public CatSubTableGrid {
 protected:
  GroupedEditsAndMoves() {
    grid_.SetOptions((grid_.Options() | dgEditing) & ~dgConfirmDelete);
    ShowGrid(grid_, source_, 500, 300);
    previous_ = SetErrorReporter([this](const QString& message) { errors_ << message; });
  }
  ~GroupedEditsAndMoves() override { SetErrorReporter(previous_); }
  void GroupShown(int levels = 1, bool footer = false) {
    Group(levels, footer);
    EXPECT_TRUE(ShowActive(&grid_));
  }

  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { KeyToFocus(grid_, key, modifiers); }
  TInplaceEdit* Editor() { return grid_.InplaceEditor(); }
  // Types the text into the Cat cell of the current record row, over what it held.
  void TypeCat(const QString& text) {
    grid_.SetSelectedIndex(1);
    grid_.setFocus();
    Key(Qt::Key_F2);
    ASSERT_TRUE(Editor() && Editor()->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), text);
    QApplication::processEvents();
  }
  QString Cat() { return dataSet_.FieldByName(QStringLiteral("Cat"))->AsString(); }
  // The row the grid shows as current is the cursor's, and the dataset stands on its record.
  void ExpectGridOnCursor() {
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + CurrentFlat());
    // A group row stands on its group's first record, a footer row on its group's last.
    const TGroupDataTreeNodeX* record = Current();
    const bool last = record->NodeType == gntFooter;
    if (last) record = record->GroupParent();
    while (record->NodeType == gntGroup) record = record->GetDataItem(last ? record->DataCount() - 1 : 0);
    EXPECT_EQ(dataSet_.RecNo(), record->RecIndex + 1);
  }
  QString StoredCat(int id) {
    const TRecordsListX& records = data_.RecordsList();
    for (int r = 0; r < records.Count(); ++r)
      if (records.GetRec(r)->GetDataValue(0, dvvCurValueX).TryToInt64() == id)
        return records.GetRec(r)->GetDataValue(1, dvvCurValueX).ToString();
    return {};
  }

  QStringList errors_;
  ErrorReporter previous_;
};

// A record typed into another group is filed there as it posts: a move onwards goes on from the
// row the record left, a post by code keeps the record current in its new group.
TEST_F(GroupedEditsAndMoves, ARecordTypedIntoAnotherGroupIsFiledThereAndTheGridFollows) {
  GroupShown();
  ASSERT_EQ(Rows(), "a #1 #2 #4 b #3");
  GoToFlat(1);  // record 1
  TypeCat(QStringLiteral("b"));
  Key(Qt::Key_Down);
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
  EXPECT_EQ(dataSet_.State(), dsBrowse);
  EXPECT_EQ(StoredCat(1), QStringLiteral("b"));
  EXPECT_EQ(Rows(), "a #2 #4 b #1 #3");
  EXPECT_EQ(CurrentFlat(), 2);
  ExpectGridOnCursor();

  // Posted by code: the record stays current, on its row in the group it went to.
  GoToFlat(2);  // record 4
  TypeCat(QStringLiteral("c"));
  Key(Qt::Key_Return);
  dataSet_.Post();
  QApplication::processEvents();
  EXPECT_EQ(Rows(), "a #2 b #1 #3 c #4");
  EXPECT_EQ(CurrentId(), 4);
  EXPECT_EQ(CurrentFlat(), 6);
  ExpectGridOnCursor();
}

// A post the dataset refuses on the way to another row, by key or by click: the grid stays on the
// typed record, which keeps what was typed, its group stays open and nothing is stored.
TEST_F(GroupedEditsAndMoves, ARefusedPostKeepsTheGridOnTheTypedRecord) {
  GroupShown();
  ASSERT_EQ(Rows(), "a #1 #2 #4 b #3");
  Subscription refusal = dataSet_.BeforePost.Subscribe([](DataSet&) { throw DataSetError(QStringLiteral("not now")); });
  const auto click = [this](QPoint at) {
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
  };
  const auto cellCentre = [this](int flat) {
    return grid_.CellRect(grid_.FixedCols() + 1, grid_.TitleOffset() + flat).center();
  };
  const struct {
    const char* what;
    std::function<void()> move;
  } ways[] = {
      {"Down", [this] { Key(Qt::Key_Down); }},
      {"Up", [this] { Key(Qt::Key_Up); }},
      {"Page Down", [this] { Key(Qt::Key_PageDown); }},
      {"Ctrl+Up", [this] { Key(Qt::Key_Up, Qt::ControlModifier); }},
      {"Ctrl+End", [this] { Key(Qt::Key_End, Qt::ControlModifier); }},
      {"a click on another record", [&] { click(cellCentre(5)); }},
      {"a click on a group row's text", [&] { click(cellCentre(4)); }},
      {"a click on its own group's sign", [&] { click(SignPoint(0)); }},
      {"Ctrl+click on another group's sign",
       [&] {
         QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::ControlModifier, SignPoint(4));
         QApplication::processEvents();
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    errors_.clear();
    GoToFlat(2);  // record 2
    TypeCat(QStringLiteral("b"));
    way.move();
    EXPECT_EQ(errors_.size(), 1) << errors_.join(u'\n').toStdString();
    EXPECT_EQ(dataSet_.State(), dsEdit);
    EXPECT_EQ(CurrentId(), 2);
    EXPECT_EQ(Cat(), QStringLiteral("b"));
    EXPECT_EQ(Rows(), "a #1 #2 #4 b #3");
    EXPECT_EQ(CurrentFlat(), 2);
    EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + 2);
    EXPECT_EQ(StoredCat(2), QStringLiteral("a"));
    grid_.setFocus();
    Key(Qt::Key_Escape);
    Key(Qt::Key_Escape);
    ASSERT_EQ(dataSet_.State(), dsBrowse);
    EXPECT_EQ(Cat(), QStringLiteral("a"));
  }
}

// Ctrl with the arrows and page keys goes to the first or last row in sight, a group row too;
// Ctrl+Home and Ctrl+End to the first or last record row; Home and End stay on the row.
TEST_F(GroupedEditsAndMoves, CtrlMovesOverGroupRows) {
  GroupShown();
  ASSERT_EQ(Rows(), "a #1 #2 #4 b #3");
  const struct {
    const char* what;
    int key;
    Qt::KeyboardModifiers modifiers;
    int flat;
  } cases[] = {
      {"Ctrl+Up", Qt::Key_Up, Qt::ControlModifier, 0},
      {"Ctrl+Down", Qt::Key_Down, Qt::ControlModifier, 5},
      {"Ctrl+Page Up", Qt::Key_PageUp, Qt::ControlModifier, 0},
      {"Ctrl+Page Down", Qt::Key_PageDown, Qt::ControlModifier, 5},
      {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, 1},
      {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, 5},
      {"Home", Qt::Key_Home, Qt::NoModifier, 2},
      {"End", Qt::Key_End, Qt::NoModifier, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GoToFlat(2);
    Key(c.key, c.modifiers);
    EXPECT_EQ(CurrentFlat(), c.flat);
    ExpectGridOnCursor();
    EXPECT_EQ(dataSet_.State(), dsBrowse);
  }
}

// Every group collapsed: the keys move between the group rows, each standing on its group's
// first record; past the last one nothing is added; Insert adds to the group of the row.
TEST_F(GroupedEditsAndMoves, EveryGroupCollapsed) {
  GroupShown();
  GoToFlat(0);
  Key(Qt::Key_Minus, Qt::KeypadModifier | Qt::ControlModifier);
  ASSERT_EQ(Rows(), "a b");
  const struct {
    int key;
    int flat;
  } steps[] = {{Qt::Key_Down, 1}, {Qt::Key_Down, 1}, {Qt::Key_Up, 0}, {Qt::Key_Up, 0},
               {Qt::Key_PageDown, 1}, {Qt::Key_PageUp, 0}, {Qt::Key_Tab, 1}, {Qt::Key_Backtab, 0}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.key);
    Key(step.key);
    EXPECT_EQ(CurrentFlat(), step.flat);
    EXPECT_EQ(Rows(), "a b");
    EXPECT_EQ(dataSet_.State(), dsBrowse);
    ExpectGridOnCursor();
  }
  Key(Qt::Key_Down);
  Key(Qt::Key_Insert);  // on b
  ASSERT_EQ(dataSet_.State(), dsInsert);
  EXPECT_EQ(Cat(), QStringLiteral("b"));
  EXPECT_EQ(Current()->NodeType, gntRecord);
  EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + CurrentFlat());
  Key(Qt::Key_Escape);
  EXPECT_EQ(dataSet_.State(), dsBrowse);
  EXPECT_EQ(dataSet_.RecordCount(), 4);
  EXPECT_EQ(CurrentId(), 3);
  ExpectGridOnCursor();
}

// Ctrl+Delete on the only record of a group takes the group with it; the current row is a live
// row the dataset stands on, and Down from the last record of another group still adds to it.
TEST_F(GroupedEditsAndMoves, DeletingAGroupsOnlyRecordByKey) {
  GroupShown();
  GoToFlat(5);  // record 3, alone in b
  Key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
  EXPECT_EQ(dataSet_.RecordCount(), 3);
  EXPECT_EQ(Rows().substr(0, 1), "a");
  EXPECT_EQ(Tree().FlatVisibleCount(), 4);
  ExpectGridOnCursor();
  GoToFlat(3);
  Key(Qt::Key_Down);
  ASSERT_EQ(dataSet_.State(), dsInsert);
  EXPECT_EQ(Cat(), QStringLiteral("a"));
  Key(Qt::Key_Escape);
  EXPECT_EQ(dataSet_.RecordCount(), 3);
  ExpectGridOnCursor();
}

// Ctrl+Delete while the editor still holds typed text: the grid writes the text back as the record
// leaves the view, before the dataset is back in browse. What it writes goes with the record, into
// no buffer past the fields (the sanitizer build saw the text's storage left behind).
TEST_F(GroupedEditsAndMoves, DeletingARecordWhileItsCellIsTypedIn) {
  GroupShown();
  ASSERT_EQ(Rows(), "a #1 #2 #4 b #3");
  GoToFlat(2);  // record 2
  TypeCat(QStringLiteral("typed"));
  ASSERT_EQ(dataSet_.State(), dsEdit);
  Key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
  EXPECT_EQ(dataSet_.State(), dsBrowse);
  EXPECT_FALSE(Editor() && Editor()->isVisible());
  EXPECT_EQ(dataSet_.RecordCount(), 3);
  EXPECT_EQ(Rows(), "a #1 #3 b #2");
  EXPECT_EQ(StoredCat(2), QString());
  for (const int id : {1, 3, 4}) EXPECT_NE(StoredCat(id), QStringLiteral("typed")) << id;
  ExpectGridOnCursor();
}

// Ctrl+Delete refused while a cell is typed in: the record stays, in the edit, with the typed text
// in its editor, and the next move stores that text.
TEST_F(GroupedEditsAndMoves, ARefusedDeleteKeepsWhatIsTyped) {
  GroupShown();
  GoToFlat(2);  // record 2
  TypeCat(QStringLiteral("typed"));
  {
    Subscription refusal = dataSet_.BeforeDelete.Subscribe([](DataSet&) { throw DataSetError(QStringLiteral("not now")); });
    Key(Qt::Key_Delete, Qt::ControlModifier);
  }
  EXPECT_EQ(errors_.size(), 1) << errors_.join(u'\n').toStdString();
  EXPECT_EQ(dataSet_.RecordCount(), 4);
  EXPECT_EQ(dataSet_.State(), dsEdit);
  EXPECT_EQ(CurrentId(), 2);
  ASSERT_TRUE(Editor() && Editor()->isVisible());
  EXPECT_EQ(Editor()->Text(), QStringLiteral("typed"));
  Key(Qt::Key_Down);
  EXPECT_EQ(dataSet_.State(), dsBrowse);
  EXPECT_EQ(StoredCat(2), QStringLiteral("typed"));
  ExpectGridOnCursor();
}

// Ctrl+Delete on a record being typed into, or on a typed new record (which drops it): the group's
// total is counted again as the record leaves, and the record the dataset then stands on counts
// with its stored value, not with the values of the edit that went.
TEST_F(GroupedEditsAndMoves, AGroupTotalAfterCtrlDeleteCountsTheRecordLeftCurrent) {
  GroupShown();
  TGridDataGroupFooterX* footer = Grouping().AddFooter();
  footer->ColumnItem(0)->SetValueType(gfvSumX);
  footer->SetVisible(true);
  QApplication::processEvents();
  ASSERT_EQ(Rows(), "a #1 #2 #4 f b #3 f");
  // The dropped new record leaves the records as they were for the delete after it.
  const struct {
    const char* how;
    int flat;
    bool insert;
    const char* rows;
    const char* totalOfA;
  } cases[] = {
      {"a new record before record 2, dropped", 2, true, "a #1 #2 #4 f b #3 f", "7"},
      {"record 1 typed into, deleted", 1, false, "a #1 #3 f b #2 f", "6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    GoToFlat(c.flat);
    if (c.insert) {
      Key(Qt::Key_Insert);
      ASSERT_EQ(dataSet_.State(), dsInsert);
      grid_.SetSelectedIndex(0);
      Key(Qt::Key_F2);
      QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("9"));
    } else {
      TypeCat(QStringLiteral("typed"));
      ASSERT_EQ(dataSet_.State(), dsEdit);
    }
    Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    errors_.clear();
    ASSERT_EQ(dataSet_.State(), dsBrowse);
    EXPECT_EQ(Rows(), c.rows);
    EXPECT_EQ(CurrentId(), 2);
    EXPECT_EQ(Flat(0)->GetFooterValues(0)[0].ToString().toStdString(), c.totalOfA);
    ExpectGridOnCursor();
  }
}

// The grid hidden while its current record moves into a collapsed group and back: shown again,
// its current cell stands on the cursor's row.
TEST_F(GroupedEditsAndMoves, HiddenWhileTheCurrentRecordMoves) {
  GroupShown();
  GoToFlat(2);
  grid_.hide();
  QApplication::processEvents();
  Flat(4)->SetExpanded(false);
  dataSet_.SetRecNo(3);
  QApplication::processEvents();
  grid_.show();
  ASSERT_TRUE(ShowActive(&grid_));
  QApplication::processEvents();
  EXPECT_EQ(Rows(), "a #1 #2 #4 b");
  EXPECT_EQ(CurrentFlat(), 4);
  ExpectGridOnCursor();
  grid_.hide();
  QApplication::processEvents();
  Flat(0)->SetExpanded(false);
  dataSet_.SetRecNo(1);
  QApplication::processEvents();
  grid_.show();
  ASSERT_TRUE(ShowActive(&grid_));
  EXPECT_EQ(Rows(), "a b");
  EXPECT_EQ(CurrentFlat(), 0);
  ExpectGridOnCursor();
  Key(Qt::Key_Right);
  EXPECT_EQ(Rows(), "a #1 #2 #4 b");
  EXPECT_EQ(CurrentFlat(), 0);
}

// A record typed into another group takes its part of the group totals along as it posts.
TEST_F(GroupedEditsAndMoves, AGroupTotalFollowsARecordTypedIntoAnotherGroup) {
  GroupShown();
  TGridDataGroupFooterX* footer = Grouping().AddFooter();
  footer->ColumnItem(0)->SetValueType(gfvSumX);
  footer->SetVisible(true);
  QApplication::processEvents();
  ASSERT_EQ(Rows(), "a #1 #2 #4 f b #3 f");
  const auto total = [&](int flat) { return Flat(flat)->GetFooterValues(0)[0].ToString().toStdString(); };
  EXPECT_EQ(total(0), "7");
  EXPECT_EQ(total(5), "3");
  GoToFlat(2);  // record 2
  TypeCat(QStringLiteral("b"));
  Key(Qt::Key_Down);
  ASSERT_EQ(Rows(), "a #1 #4 f b #2 #3 f");
  EXPECT_EQ(total(0), "5");
  EXPECT_EQ(total(4), "5");
  ExpectGridOnCursor();
}

// Down from the last row, a record being typed into: the typed text is stored, and a new
// record is added to its group after it.
TEST_F(GroupedEditsAndMoves, DownFromATypedLastRecordStoresItAndAddsToItsGroup) {
  GroupShown();
  GoToFlat(5);  // record 3, the last row
  grid_.SetSelectedIndex(2);
  Key(Qt::Key_F2);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("kept"));
  Key(Qt::Key_Down);
  ASSERT_EQ(dataSet_.State(), dsInsert);
  EXPECT_EQ(Cat(), QStringLiteral("b"));
  EXPECT_EQ(Current()->GroupParent(), Flat(4));
  EXPECT_EQ(CurrentFlat(), 6);
  EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + 6);
  Key(Qt::Key_Escape);
  ASSERT_EQ(dataSet_.State(), dsBrowse);
  EXPECT_EQ(CurrentId(), 3);
  EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("Sub"))->AsString(), QStringLiteral("kept"));
}

// An insert the dataset refuses, from a group row, a footer row or past the last row: nothing is
// added, the refusal is reported once, and the grid's row and the dataset's record agree.
TEST_F(GroupedEditsAndMoves, ARefusedInsertLeavesTheGridAndTheDatasetTogether) {
  GroupShown(2, true);
  ASSERT_EQ(Rows(), "a x #1 #4 f y #2 f f b x #3 f f");
  Subscription refusal = dataSet_.BeforeInsert.Subscribe([](DataSet&) { throw DataSetError(QStringLiteral("no")); });
  const struct {
    const char* what;
    int flat;
    int key;
    int id;  // the record the grid stays on
  } cases[] = {
      {"Insert on group a/y", 5, Qt::Key_Insert, 2},
      {"Insert on the footer of a/x", 4, Qt::Key_Insert, 4},
      {"Insert on record 4", 3, Qt::Key_Insert, 4},
      {"Insert on group b/x", 10, Qt::Key_Insert, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    errors_.clear();
    GoToFlat(c.flat);
    const std::string rows = Rows();
    Key(c.key);
    EXPECT_EQ(errors_.size(), 1) << errors_.join(u'\n').toStdString();
    EXPECT_EQ(dataSet_.State(), dsBrowse);
    EXPECT_EQ(dataSet_.RecordCount(), 4);
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(CurrentFlat(), c.flat);
    EXPECT_EQ(CurrentId(), c.id);
    EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + CurrentFlat());
  }
  // Without footer rows record 3 ends the list: Down from it would add one before record 4.
  Grouping().Footer(0)->SetVisible(false);
  QApplication::processEvents();
  ASSERT_EQ(Rows(), "a x #1 #4 y #2 b x #3");
  errors_.clear();
  GoToFlat(8);
  Key(Qt::Key_Down);
  EXPECT_EQ(errors_.size(), 1) << errors_.join(u'\n').toStdString();
  EXPECT_EQ(dataSet_.State(), dsBrowse);
  EXPECT_EQ(dataSet_.RecordCount(), 4);
  EXPECT_EQ(CurrentFlat(), 8);
  EXPECT_EQ(CurrentId(), 3);
  EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + 8);
}

// An insert refused by the dataset's own handlers once the new record is made: refused while the
// record is filled in, nothing is added and the grid stays; refused after the record is in insert
// state, the new record stays and is the row the grid shows, and Esc drops it again. Each refusal
// is reported once and the grid's row and the dataset's record agree throughout.
TEST_F(GroupedEditsAndMoves, AnInsertRefusedOnceTheRecordIsMade) {
  GroupShown(2, true);
  // Record 5 in a first group, record 6 alone in the last one, so that Down from it appends.
  for (const auto& [id, cat] : {std::pair{5, "0"}, std::pair{6, "c"}}) {
    dataSet_.Append();
    dataSet_.FieldByName(QStringLiteral("ID"))->SetAsInteger(id);
    dataSet_.FieldByName(QStringLiteral("Cat"))->SetAsString(QString::fromLatin1(cat));
    dataSet_.FieldByName(QStringLiteral("Sub"))->SetAsString(QStringLiteral("x"));
    dataSet_.Post();
  }
  QApplication::processEvents();
  ASSERT_EQ(Rows(), "0 x #5 f f a x #1 #4 f y #2 f f b x #3 f f c x #6 f f");
  bool afterInsert = false;
  Subscription onNew = dataSet_.OnNewRecord.Subscribe([&](DataSet&) {
    if (!afterInsert) throw DataSetError(QStringLiteral("no"));
  });
  Subscription after = dataSet_.AfterInsert.Subscribe([&](DataSet&) {
    if (afterInsert) throw DataSetError(QStringLiteral("no"));
  });
  const struct {
    const char* what;
    int flat;
    int key;
    bool footers;
  } cases[] = {
      {"Insert on group a/y", 10, Qt::Key_Insert, true},
      {"Insert on the footer of a/x", 9, Qt::Key_Insert, true},
      {"Insert on record 4", 8, Qt::Key_Insert, true},
      {"Insert on group 0/x", 1, Qt::Key_Insert, true},
      {"Insert on group c/x", 20, Qt::Key_Insert, true},
      {"Down from record 6", 14, Qt::Key_Down, false},
  };
  for (const bool late : {false, true}) {
    afterInsert = late;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (late ? ", refused after it" : ", refused on the new record"));
      Grouping().Footer(0)->SetVisible(c.footers);
      QApplication::processEvents();
      errors_.clear();
      GoToFlat(c.flat);
      const std::string rows = Rows();
      const qint64 id = CurrentId();
      Key(c.key);
      EXPECT_EQ(errors_.size(), 1) << errors_.join(u'\n').toStdString();
      if (!late) {
        EXPECT_EQ(dataSet_.State(), dsBrowse);
        EXPECT_EQ(dataSet_.RecordCount(), 6);
        EXPECT_EQ(Rows(), rows);
        EXPECT_EQ(CurrentFlat(), c.flat);
        EXPECT_EQ(CurrentId(), id);
        ExpectGridOnCursor();
        continue;
      }
      // The new record is the row shown, and what is typed goes into it.
      ASSERT_EQ(dataSet_.State(), dsInsert);
      ASSERT_NE(Current(), nullptr);
      EXPECT_EQ(Current()->NodeType, gntRecord);
      EXPECT_EQ(Current()->RecIndex, Grouping().MemTable()->CurrentIndex());
      EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + CurrentFlat());
      EXPECT_TRUE(dataSet_.FieldByName(QStringLiteral("ID"))->IsNull());
      errors_.clear();
      Key(Qt::Key_Escape);
      EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
      EXPECT_EQ(dataSet_.State(), dsBrowse);
      EXPECT_EQ(dataSet_.RecordCount(), 6);
      EXPECT_EQ(Rows(), rows);
      ExpectGridOnCursor();
    }
  }
}

// An insert the program (or the navigator's button) asks of the dataset itself on a record row,
// refused once the new record is made: the grid stays on the row it stood on, and the next key
// goes on from there.
TEST_F(GroupedEditsAndMoves, AnInsertByCodeRefusedOnTheNewRecordKeepsTheRow) {
  GroupShown(2, true);
  ASSERT_EQ(Rows(), "a x #1 #4 f y #2 f f b x #3 f f");
  Subscription onNew = dataSet_.OnNewRecord.Subscribe([](DataSet&) { throw DataSetError(QStringLiteral("no")); });
  for (const int flat : {2, 3, 6, 11}) {
    SCOPED_TRACE(flat);
    GoToFlat(flat);
    const std::string rows = Rows();
    const qint64 id = CurrentId();
    EXPECT_THROW(dataSet_.Insert(), DataSetError);
    QApplication::processEvents();
    EXPECT_EQ(dataSet_.State(), dsBrowse);
    EXPECT_EQ(dataSet_.RecordCount(), 4);
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(CurrentFlat(), flat);
    EXPECT_EQ(CurrentId(), id);
    ExpectGridOnCursor();
    Key(Qt::Key_Up);
    EXPECT_EQ(CurrentFlat(), flat - 1);
    ExpectGridOnCursor();
  }
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// An insert refused where the dataset then refuses to go back to the record it stood on: the
// refusal is reported once, and the grid shows the record the dataset was left on.
TEST_F(GroupedEditsAndMoves, AnInsertRefusedWhereTheWayBackIsRefusedToo) {
  GroupShown(2, true);
  bool refuseScroll = false;
  Subscription refusal = dataSet_.BeforeInsert.Subscribe([&](DataSet&) {
    refuseScroll = true;
    throw DataSetError(QStringLiteral("no insert"));
  });
  Subscription stuck = dataSet_.BeforeScroll.Subscribe([&](DataSet&) {
    if (refuseScroll) throw DataSetError(QStringLiteral("no scroll"));
  });
  const struct {
    const char* what;
    int flat;
    int key;
    bool footers;
  } cases[] = {
      {"Insert on group a/y", 5, Qt::Key_Insert, true},
      {"Insert on the footer of a/x", 4, Qt::Key_Insert, true},
      {"Down from record 3", 8, Qt::Key_Down, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    refuseScroll = false;
    Grouping().Footer(0)->SetVisible(c.footers);
    QApplication::processEvents();
    GoToFlat(c.flat);
    errors_.clear();
    Key(c.key);
    refuseScroll = false;
    EXPECT_EQ(errors_, QStringList{QStringLiteral("no insert")});
    EXPECT_EQ(dataSet_.State(), dsBrowse);
    EXPECT_EQ(dataSet_.RecordCount(), 4);
    ExpectGridOnCursor();
  }
}

// Page Up and Page Down move by the rows in sight from a group row as from a record row.
TEST_F(GroupedEditsAndMoves, PageKeysMoveByTheRowsInSight) {
  GroupShown();
  for (int i = 0; i < 30; ++i) {
    dataSet_.Append();
    dataSet_.FieldByName(QStringLiteral("ID"))->SetValue(10 + i);
    dataSet_.FieldByName(QStringLiteral("Cat"))->SetValue(i < 15 ? QStringLiteral("a") : QStringLiteral("c"));
    dataSet_.Post();
  }
  QApplication::processEvents();
  const int page = grid_.GetVisibleRowCount();
  ASSERT_GT(page, 3);
  ASSERT_GT(Tree().FlatVisibleCount(), 2 * page + 2);
  for (const int start : {0, 1}) {  // group a, record 1
    SCOPED_TRACE(start);
    GoToFlat(start);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(CurrentFlat(), start + page);
    ExpectGridOnCursor();
    Key(Qt::Key_PageUp);
    EXPECT_EQ(CurrentFlat(), start);
    ExpectGridOnCursor();
  }
}

// Scrolled down the list, Ctrl with the page keys and the arrows goes to the first or last row
// wholly in sight, counted from the window's top row, not from the list's first row.
TEST_F(GroupedEditsAndMoves, CtrlMovesStayInTheScrolledWindow) {
  GroupShown();
  for (int i = 0; i < 30; ++i) {
    dataSet_.Append();
    dataSet_.FieldByName(QStringLiteral("ID"))->SetValue(10 + i);
    dataSet_.FieldByName(QStringLiteral("Cat"))->SetValue(i < 15 ? QStringLiteral("a") : QStringLiteral("c"));
    dataSet_.Post();
  }
  QApplication::processEvents();
  const int count = Tree().FlatVisibleCount();
  GoToFlat(count - 1);
  const TGridDrawInfoX info = grid_.CalcDrawInfo();
  const int first = info.Vert.FirstShownCell + (info.Vert.FirstCellOffset > 0 ? 1 : 0);
  const int last = info.Vert.LastFullCell;
  ASSERT_GT(first, grid_.TitleOffset() + 2);
  ASSERT_GT(last, first + 3);
  const struct {
    const char* what;
    int key;
    int row;
  } cases[] = {
      {"Ctrl+Page Up", Qt::Key_PageUp, first},
      {"Ctrl+Page Down", Qt::Key_PageDown, last},
      {"Ctrl+Up", Qt::Key_Up, first},
      {"Ctrl+Down", Qt::Key_Down, last},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GoToFlat(count - 1);
    GoToFlat(first + 2 - grid_.TitleOffset());
    ASSERT_EQ(grid_.CalcDrawInfo().Vert.FirstShownCell, info.Vert.FirstShownCell);
    Key(c.key, Qt::ControlModifier);
    EXPECT_EQ(grid_.Row(), c.row);
    ExpectGridOnCursor();
  }
}

// Left and Right on a group row that cannot close or open further scroll the grid sideways.
TEST_F(GroupedEditsAndMoves, LeftAndRightScrollFromAGroupRowThatCannotFoldFurther) {
  GroupShown();
  for (int i = 0; i < 3; ++i) grid_.GetColumn(i)->SetWidth(300);
  QApplication::processEvents();
  GoToFlat(4);  // group b, open
  const auto offset = [&] { return std::pair(grid_.LeftCol(), grid_.GetLeftColOffset()); };
  const auto start = offset();
  Key(Qt::Key_Right);
  EXPECT_NE(offset(), start);
  EXPECT_EQ(Rows(), "a #1 #2 #4 b #3");
  Key(Qt::Key_Left);
  EXPECT_EQ(Rows(), "a #1 #2 #4 b");
  Key(Qt::Key_Left);
  EXPECT_EQ(offset(), start);
  EXPECT_EQ(CurrentFlat(), 4);
}

// On a group footer row Left, Right, Home and End go between columns, Tab and Shift+Tab wrap into
// the next or previous row.
TEST_F(GroupedEditsAndMoves, FooterRowsMoveBetweenColumnsAndTabWraps) {
  GroupShown(1, true);
  ASSERT_EQ(Rows(), "a #1 #2 #4 f b #3 f");
  GoToFlat(4);
  grid_.SetSelectedIndex(1);
  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
    int flat;
    int column;
  } steps[] = {
      {Qt::Key_Left, Qt::NoModifier, 4, 0},  {Qt::Key_Right, Qt::NoModifier, 4, 1},
      {Qt::Key_End, Qt::NoModifier, 4, 2},   {Qt::Key_Home, Qt::NoModifier, 4, 0},
      {Qt::Key_Tab, Qt::NoModifier, 4, 1},   {Qt::Key_Tab, Qt::NoModifier, 4, 2},
      {Qt::Key_Tab, Qt::NoModifier, 5, 0},   {Qt::Key_Up, Qt::NoModifier, 4, 0},
      {Qt::Key_Backtab, Qt::ShiftModifier, 3, 2},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.key);
    Key(step.key, step.modifiers);
    EXPECT_EQ(CurrentFlat(), step.flat);
    EXPECT_EQ(grid_.GetSelectedIndex(), step.column);
    ExpectGridOnCursor();
  }
}

// Esc on a group row clears the records selected and leaves the row current.
TEST_F(GroupedEditsAndMoves, EscOnAGroupRowClearsTheSelection) {
  GroupShown();
  grid_.SetOptions(grid_.Options() | dgMultiSelect);
  GoToFlat(1);
  const auto indicator = [&](int flat) { return grid_.CellRect(0, grid_.TitleOffset() + flat).center(); };
  QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::ControlModifier, indicator(1));
  QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::ControlModifier, indicator(2));
  QApplication::processEvents();
  ASSERT_EQ(grid_.SelectedRows().Count(), 2);
  GoToFlat(4);
  Key(Qt::Key_Escape);
  EXPECT_EQ(grid_.SelectedRows().Count(), 0);
  EXPECT_EQ(CurrentFlat(), 4);
  EXPECT_EQ(Rows(), "a #1 #2 #4 b #3");
}

// An average over Sub while Sub holds numbers as text (texts add as texts: group a sums "124";
// a text field shows the average as the number's plain text): the user types a text that is none and moves on. The failed recalculation is told once, no paint tells it again, no footer shows a
// value of before, and typing a number in its place brings every footer back.
TEST_F(GroupedEditsAndMoves, AFooterValueThatFailsIsToldOnceAndMendedByTheNextEdit) {
  const char* subs[] = {"1", "2", "3", "4"};
  for (int r = 0; r < 4; ++r) {
    dataSet_.SetRecNo(r + 1);
    dataSet_.Edit();
    dataSet_.FieldByName(QStringLiteral("Sub"))->SetValue(QString::fromLatin1(subs[r]));
    dataSet_.Post();
  }
  GroupShown(1, true);
  ASSERT_EQ(Rows(), "a #1 #2 #4 f b #3 f");
  TGridDataGroupFooterX* footer = Grouping().Footer(0);
  footer->ColumnItem(2)->SetValueType(gfvAvgX);
  const auto shown = [&](int flat) {
    QString text;
    const TGroupDataTreeNodeX* node = Flat(flat);
    if (node->NodeType != gntFooter || node->FooterValues.size() < 3) return QStringLiteral("<no footer>");
    footer->ColumnItem(2)->GetDisplayText(node->FooterValues[2], text);
    return text;
  };
  ASSERT_EQ(shown(4), Variant(124.0 / 3).ToString());
  ASSERT_EQ(shown(7), QStringLiteral("3"));
  const auto typeSub = [&](int flat, const QString& text) {
    GoToFlat(flat);
    grid_.SetSelectedIndex(2);
    grid_.setFocus();
    Key(Qt::Key_F2);
    ASSERT_TRUE(Editor() && Editor()->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), text);
    Key(Qt::Key_Down);
  };

  typeSub(1, QStringLiteral("x"));
  EXPECT_EQ(errors_.size(), 1) << errors_.join(u'\n').toStdString();
  for (int i = 0; i < 3; ++i) {
    grid_.viewport()->update();
    QApplication::processEvents();
    (void)grid_.grab();
  }
  EXPECT_EQ(errors_.size(), 1) << errors_.join(u'\n').toStdString();
  EXPECT_EQ(shown(4), QString());
  EXPECT_EQ(shown(7), QString());
  EXPECT_EQ(Tree().GroupRoot()->GetFooterValues(0)[2], Variant());

  errors_.clear();
  if (dataSet_.State() != dsBrowse) Key(Qt::Key_Escape);
  typeSub(1, QStringLiteral("5"));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
  EXPECT_EQ(dataSet_.State(), dsBrowse);
  EXPECT_EQ(shown(4), Variant(524.0 / 3).ToString());
  EXPECT_EQ(shown(7), QStringLiteral("3"));
  EXPECT_EQ(Tree().GroupRoot()->GetFooterValues(0)[2], Variant(1310.75));
}

// A move the dataset refuses to make (its scroll handler raises): the refusal is told once and the
// row shown current stays the one of the record the dataset stands on, by key or by click.
TEST_F(GroupedEditsAndMoves, AMoveTheDataSetRefusesLeavesTheGridOnItsRecord) {
  GroupShown(2);
  const std::string rows = Rows();
  ASSERT_EQ(rows, "a x #1 #4 y #2 b x #3");
  bool refuse = false;
  Subscription stuck = dataSet_.BeforeScroll.Subscribe([&](DataSet&) {
    if (refuse) throw DataSetError(QStringLiteral("stay"));
  });
  const auto click = [this](QPoint at) {
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
  };
  const struct {
    const char* what;
    std::function<void()> move;
  } ways[] = {
      {"Down", [this] { Key(Qt::Key_Down); }},
      {"Up", [this] { Key(Qt::Key_Up); }},
      {"Page Down", [this] { Key(Qt::Key_PageDown); }},
      {"Ctrl+Page Up", [this] { Key(Qt::Key_PageUp, Qt::ControlModifier); }},
      {"Ctrl+Home", [this] { Key(Qt::Key_Home, Qt::ControlModifier); }},
      {"Ctrl+End", [this] { Key(Qt::Key_End, Qt::ControlModifier); }},
      {"a click on another record",
       [&] { click(grid_.CellRect(grid_.FixedCols() + 1, grid_.TitleOffset() + 8).center()); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    refuse = false;
    GoToFlat(3);  // record 4
    ASSERT_EQ(CurrentId(), 4);
    errors_.clear();
    refuse = true;
    way.move();
    refuse = false;
    EXPECT_EQ(errors_, QStringList{QStringLiteral("stay")});
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(CurrentId(), 4);
    EXPECT_EQ(CurrentFlat(), 3);
    ExpectGridOnCursor();
  }
}

// A new record typed into and then refused by its post on the way to the first or last record
// row: the move stops there, the record stays new with what was typed, on its row, in its editor.
TEST_F(GroupedEditsAndMoves, EdgeMovesFromATypedNewRecordStopAtARefusedPost) {
  GroupShown(2);
  ASSERT_EQ(Rows(), "a x #1 #4 y #2 b x #3");
  grid_.SetOptions(grid_.Options() | dgMultiSelect);
  Subscription refusal = dataSet_.BeforePost.Subscribe([](DataSet&) { throw DataSetError(QStringLiteral("not now")); });
  const struct {
    const char* what;
    int key;
    Qt::KeyboardModifiers modifiers;
  } ways[] = {
      {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier},
      {"Ctrl+End", Qt::Key_End, Qt::ControlModifier},
      {"Ctrl+Shift+Home", Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier},
      {"Ctrl+Shift+End", Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier},
      {"Ctrl+Page Up", Qt::Key_PageUp, Qt::ControlModifier},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    GoToFlat(3);  // record 4, the last of a/x
    grid_.setFocus();
    Key(Qt::Key_Insert);
    ASSERT_EQ(dataSet_.State(), dsInsert);
    const int flat = CurrentFlat();
    grid_.SetSelectedIndex(0);
    Key(Qt::Key_F2);
    ASSERT_TRUE(Editor() && Editor()->isVisible());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("77"));
    QApplication::processEvents();
    errors_.clear();
    Key(way.key, way.modifiers);
    EXPECT_EQ(errors_, QStringList{QStringLiteral("not now")});
    EXPECT_EQ(dataSet_.State(), dsInsert);
    EXPECT_EQ(dataSet_.RecordCount(), 5);
    EXPECT_EQ(CurrentId(), 77);
    EXPECT_EQ(CurrentFlat(), flat);
    EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + flat);
    ASSERT_TRUE(Editor() != nullptr);
    EXPECT_TRUE(Editor()->isVisible());
    EXPECT_EQ(Editor()->Text(), QStringLiteral("77"));
    grid_.setFocus();
    Key(Qt::Key_Escape);
    Key(Qt::Key_Escape);
    ASSERT_EQ(dataSet_.State(), dsBrowse);
    ASSERT_EQ(dataSet_.RecordCount(), 4);
    grid_.Selection().Clear();
  }
}

// A move the dataset refuses, made by a click on a group or footer row, a sign click that folds
// the current record away or the Shift+wheel: told once, the grid shown on the dataset's record.
TEST_F(GroupedEditsAndMoves, ARefusedMoveByMouseLeavesTheGridOnTheDataSetsRecord) {
  GroupShown(1, true);
  const std::string rows = Rows();
  ASSERT_EQ(rows, "a #1 #2 #4 f b #3 f");
  bool refuse = false;
  Subscription stuck = dataSet_.BeforeScroll.Subscribe([&](DataSet&) {
    if (refuse) throw DataSetError(QStringLiteral("stay"));
  });
  const auto click = [this](QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, modifiers, at);
    QApplication::processEvents();
  };
  const auto text = [this](int flat) {
    return grid_.CellRect(grid_.FixedCols() + 1, grid_.TitleOffset() + flat).center();
  };
  const struct {
    const char* what;
    std::function<void()> move;
    std::string rows;
    int flat;
  } ways[] = {
      {"a click on its own group row", [&] { click(text(0)); }, rows, 2},
      {"a click on its group's footer row", [&] { click(text(4)); }, rows, 2},
      {"a click on another group row", [&] { click(text(5)); }, rows, 2},
      {"a click on another group's footer row", [&] { click(text(7)); }, rows, 2},
      {"Shift+wheel down",
       [&] {
         QWheelEvent wheel(QPointF(text(2)), grid_.viewport()->mapToGlobal(QPointF(text(2))), QPoint(),
                           QPoint(0, -120), Qt::NoButton, Qt::ShiftModifier, Qt::NoScrollPhase, false);
         QApplication::sendEvent(grid_.viewport(), &wheel);
         QApplication::processEvents();
       },
       rows, 2},
      // Folded away, the record is shown by its group row; the dataset stays on it.
      {"a click on its group's sign", [&] { click(SignPoint(0)); }, "a b #3 f", 0},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    refuse = false;
    if (Rows() != rows) {
      GoToFlat(0);
      Key(Qt::Key_Plus, Qt::KeypadModifier);
    }
    ASSERT_EQ(Rows(), rows);
    GoToFlat(2);  // record 2
    errors_.clear();
    refuse = true;
    way.move();
    refuse = false;
    EXPECT_EQ(errors_, QStringList{QStringLiteral("stay")});
    EXPECT_EQ(Rows(), way.rows);
    EXPECT_EQ(CurrentId(), 2);
    EXPECT_EQ(CurrentFlat(), way.flat);
    EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + way.flat);
    EXPECT_EQ(dataSet_.State(), dsBrowse);
  }
}

// A scroll handler that raises once the dataset stands on the new record: told once, and the grid
// stays on the row it moved to.
TEST_F(GroupedEditsAndMoves, AMoveWhoseArrivalRaisesStaysOnTheNewRow) {
  GroupShown(1, true);
  ASSERT_EQ(Rows(), "a #1 #2 #4 f b #3 f");
  bool raise = false;
  Subscription arrived = dataSet_.AfterScroll.Subscribe([&](DataSet&) {
    if (raise) throw DataSetError(QStringLiteral("arrived"));
  });
  const auto click = [this](int flat) {
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid_.CellRect(grid_.FixedCols() + 1, grid_.TitleOffset() + flat).center());
    QApplication::processEvents();
  };
  const struct {
    const char* what;
    std::function<void()> move;
    int flat;
    qint64 id;
  } ways[] = {
      {"Down", [this] { Key(Qt::Key_Down); }, 3, 4},
      {"Up", [this] { Key(Qt::Key_Up); }, 1, 1},
      {"Ctrl+End", [this] { Key(Qt::Key_End, Qt::ControlModifier); }, 6, 3},
      {"a click on another record", [&] { click(6); }, 6, 3},
      {"a click on another group row", [&] { click(5); }, 5, 3},
      {"a click on its group's footer row", [&] { click(4); }, 4, 4},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    raise = false;
    GoToFlat(2);  // record 2
    errors_.clear();
    raise = true;
    way.move();
    raise = false;
    EXPECT_EQ(errors_, QStringList{QStringLiteral("arrived")});
    EXPECT_EQ(CurrentId(), way.id);
    EXPECT_EQ(CurrentFlat(), way.flat);
    ExpectGridOnCursor();
  }
}

// A refused move away from a record whose typed text was posted on the way: the editor that stays
// or comes back is over the record's own row and shows what is stored.
TEST_F(GroupedEditsAndMoves, ARefusedMoveKeepsTheEditorOverTheRecordsRow) {
  GroupShown(1, true);
  ASSERT_EQ(Rows(), "a #1 #2 #4 f b #3 f");
  bool refuse = false;
  Subscription stuck = dataSet_.BeforeScroll.Subscribe([&](DataSet&) {
    if (refuse) throw DataSetError(QStringLiteral("stay"));
  });
  const struct {
    const char* what;
    bool alwaysShown;
    int key;
  } ways[] = {
      {"Down onto a record", false, Qt::Key_Down},
      {"Down onto a footer row", false, Qt::Key_PageDown},
      {"Down onto a record, always shown", true, Qt::Key_Down},
      {"onto a footer row, always shown", true, Qt::Key_PageDown},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    refuse = false;
    grid_.SetOptions(way.alwaysShown ? grid_.Options() | dgAlwaysShowEditor : grid_.Options() & ~dgAlwaysShowEditor);
    GoToFlat(2);  // record 2
    grid_.SetSelectedIndex(2);
    grid_.setFocus();
    Key(Qt::Key_F2);
    ASSERT_TRUE(Editor() && Editor()->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed"));
    QApplication::processEvents();
    errors_.clear();
    refuse = true;
    Key(way.key);
    refuse = false;
    EXPECT_EQ(errors_, QStringList{QStringLiteral("stay")});
    EXPECT_EQ(CurrentId(), 2);
    EXPECT_EQ(CurrentFlat(), 2);
    EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + 2);
    EXPECT_EQ(dataSet_.FieldByName(QStringLiteral("Sub"))->AsString(), QStringLiteral("typed"));
    if (way.alwaysShown) {
      EXPECT_TRUE(Editor() && Editor()->isVisible());
    }
    if (Editor() && Editor()->isVisible()) {
      const QRect row = grid_.CellRect(grid_.Col(), grid_.TitleOffset() + 2);
      EXPECT_TRUE(row.contains(Editor()->geometry().center())) << Editor()->geometry().top() << " " << row.top();
      EXPECT_EQ(Editor()->Text(), QStringLiteral("typed"));
    }
    if (dataSet_.State() != dsBrowse) dataSet_.Cancel();
    grid_.setFocus();
  }
}

// A refused move made with the row detail panel open: the panel closes as for any move, and the
// grid stays on the record.
TEST_F(GroupedEditsAndMoves, ARefusedMoveWithTheDetailPanelOpenStaysOnTheRecord) {
  GroupShown(1, true);
  grid_.RowDetailPanel().SetActive(true);
  GoToFlat(2);  // record 2
  Subscription stuck =
      dataSet_.BeforeScroll.Subscribe([&](DataSet&) { throw DataSetError(QStringLiteral("stay")); });
  for (const int key : {Qt::Key_Up, Qt::Key_PageDown, Qt::Key_PageUp}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(grid_.RowDetailPanel().SetVisible(true));
    QApplication::processEvents();
    errors_.clear();
    grid_.setFocus();
    QTest::keyClick(&grid_, Qt::Key(key));
    QApplication::processEvents();
    EXPECT_EQ(errors_, QStringList{QStringLiteral("stay")});
    EXPECT_EQ(CurrentId(), 2);
    EXPECT_EQ(CurrentFlat(), 2);
    EXPECT_EQ(grid_.Row(), grid_.TitleOffset() + 2);
  }
}

// Both rows a refused move touched are painted as a fresh paint shows them.
TEST_F(GroupedEditsAndMoves, ARefusedMoveRepaintsBothRows) {
  GroupShown(1, true);
  GoToFlat(2);  // record 2
  Subscription stuck =
      dataSet_.BeforeScroll.Subscribe([&](DataSet&) { throw DataSetError(QStringLiteral("stay")); });
  for (const int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown}) {
    SCOPED_TRACE(key);
    Key(key);
    const QImage screen = OnScreen(&grid_).convertToFormat(QImage::Format_RGB32);
    const QImage fresh = grid_.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(screen.size(), fresh.size());
    EXPECT_TRUE(screen == fresh);
  }
}

// A click on the group row or footer row standing for an untouched new record (the group's first
// or last): the record is dropped and the dataset goes to the group's first or last record left.
TEST_F(GroupedEditsAndMoves, AClickOnTheRowStandingForAnUntouchedNewRecordLeavesIt) {
  GroupShown(1, true);
  ASSERT_EQ(Rows(), "a #1 #2 #4 f b #3 f");
  const struct {
    const char* what;
    int from;  // the row Insert is pressed on
    int clicked;
    qint64 id;
  } cases[] = {
      {"the group row over a new first record", 1, 0, 1},
      {"the footer row under a new last record", 4, 5, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GoToFlat(c.from);
    grid_.setFocus();
    Key(Qt::Key_Insert);
    ASSERT_EQ(dataSet_.State(), dsInsert);
    ASSERT_EQ(Rows(), c.clicked == 0 ? "a #1 #2 #3 #5 f b #4 f" : "a #1 #2 #4 #5 f b #3 f");
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid_.CellRect(grid_.FixedCols() + 1, grid_.TitleOffset() + c.clicked).center());
    QApplication::processEvents();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    EXPECT_EQ(dataSet_.State(), dsBrowse);
    EXPECT_EQ(dataSet_.RecordCount(), 4);
    EXPECT_EQ(Rows(), "a #1 #2 #4 f b #3 f");
    EXPECT_EQ(CurrentFlat(), c.clicked == 0 ? 0 : 4);
    EXPECT_EQ(CurrentId(), c.id);
    ExpectGridOnCursor();
  }
}

// Leaving an untouched new record drops it; a move on from there that the dataset refuses leaves
// the grid on the record the dataset went back to. (Down only drops it.)
TEST_F(GroupedEditsAndMoves, ARefusedMoveFromADroppedNewRecordShowsTheDataSetsRecord) {
  GroupShown(1, true);
  const std::string rows = Rows();
  ASSERT_EQ(rows, "a #1 #2 #4 f b #3 f");
  bool refuse = false;
  Subscription stuck = dataSet_.BeforeScroll.Subscribe([&](DataSet&) {
    // The drop itself goes round the scroll events: only the move after it is refused.
    if (refuse && dataSet_.State() == dsBrowse) throw DataSetError(QStringLiteral("stay"));
  });
  const auto click = [this](int flat) {
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid_.CellRect(grid_.FixedCols() + 1, grid_.TitleOffset() + flat).center());
    QApplication::processEvents();
  };
  const struct {
    const char* what;
    std::function<void()> move;
  } ways[] = {
      {"Up", [this] { Key(Qt::Key_Up); }},
      {"a click on a record of another group", [&] { click(7); }},
      {"a click on another group row", [&] { click(6); }},
      {"a click on its group's footer row", [&] { click(5); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    refuse = false;
    GoToFlat(2);  // record 2
    grid_.setFocus();
    Key(Qt::Key_Insert);
    ASSERT_EQ(dataSet_.State(), dsInsert);
    ASSERT_EQ(Rows(), "a #1 #2 #3 #5 f b #4 f");
    errors_.clear();
    refuse = true;
    way.move();
    refuse = false;
    EXPECT_EQ(errors_, QStringList{QStringLiteral("stay")});
    EXPECT_EQ(dataSet_.State(), dsBrowse);
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(CurrentId(), 2);
    EXPECT_EQ(CurrentFlat(), 2);
    ExpectGridOnCursor();
  }
}

}  // namespace
}  // namespace velmora::grid
