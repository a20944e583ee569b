// The field data link against a real SQLite dataset: which field it holds after a failed
// resolution, a closed or re-read dataset and the controls' disabled state, the focus request a
// dataset sends to the control of a field, and the way back to the unbound value.
#include "grid/base/edits/db_edit.h"
#include "grid/base/edits/field_data_link.h"
#include "grid/base/edits/number_edit.h"

#include "data/data_source.h"
#include "data/sqlite_query_dataset.h"
#include "tests/data/sqlite_test_db.h"

#include <QApplication>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace velmora;
using namespace velmora::grid;

namespace {

class LinkOnItems : public ::testing::Test {
 protected:
  LinkOnItems() : ds_(db_.Main()), source_(&ds_) {
    db_.Exec(QStringLiteral("CREATE TABLE items (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name varchar(20), Rank integer, Note varchar(20))"));
    db_.Exec(QStringLiteral("INSERT INTO items (Name, Rank) VALUES ('alpha', 3)"));
    ds_.SetSql(QStringLiteral("SELECT ID, Name, Rank, Note FROM items"));
    ds_.Open();
  }

  TCustomDBEditX* BoundEdit(const QString& field, QWidget* parent) {
    auto* edit = new TCustomDBEditX(parent);
    edit->SetDataSource(&source_);
    edit->SetDataField(field);
    return edit;
  }

  // The ways an edit loses its field: its name cleared, unbound, its column gone in a re-read.
  struct FieldLoss {
    const char* what;
    std::function<void(TCustomDBEditX*)> lose;
  };
  std::vector<FieldLoss> WaysToLoseTheField() {
    return {
        {"field name cleared", [](TCustomDBEditX* e) { e->SetDataField(QString()); }},
        {"unbound", [](TCustomDBEditX* e) {
           e->SetDataSource(nullptr);
           e->SetDataField(QString());
         }},
        {"re-read without the column", [this](TCustomDBEditX*) {
           ds_.SetSqlForRequery(QStringLiteral("SELECT ID, Name FROM items"), {});
           try {
             ds_.Requery();
           } catch (const DataSetError&) {
             // the edit's field is gone
           }
         }},
    };
  }

  SqliteTestDb db_;
  SqliteQueryDataSet ds_;
  DataSource source_;
};

// A name the dataset does not have raises, and the link then holds no field: not the one it held
// before (a control would go on showing and writing it) and not one the dataset has freed.
TEST_F(LinkOnItems, AFailedResolutionLeavesNoFieldBehind) {
  TFieldDataLinkX link;
  link.SetDataSource(&source_);
  link.SetFieldName(QStringLiteral("Name"));
  ASSERT_EQ(link.GetField(), ds_.FindField(QStringLiteral("Name")));
  EXPECT_THROW(link.SetFieldName(QStringLiteral("Missing")), DataSetError);
  EXPECT_EQ(link.GetField(), nullptr);
  EXPECT_EQ(link.FieldsCount(), 0);
  EXPECT_FALSE(link.Active());

  // Re-read with other columns: the old fields are gone and the edit's field with them.
  QWidget window;
  TCustomDBEditX* edit = BoundEdit(QStringLiteral("Name"), &window);
  ASSERT_EQ(edit->Text(), QStringLiteral("alpha"));
  ds_.SetSqlForRequery(QStringLiteral("SELECT ID, Rank FROM items"), {});
  EXPECT_ANY_THROW(ds_.Requery());
  EXPECT_EQ(edit->GetField(), nullptr);
  EXPECT_EQ(edit->DataLink().FieldsCount(), 0);
}

// Re-read with other columns where one edit's field is gone: that edit raises, and the edits on
// the other fields, of the same data source or another, still move to the new fields and show
// their values rather than keep the freed fields.
TEST_F(LinkOnItems, AFieldGoneInAReReadLeavesNoOtherEditOnAFreedField) {
  QWidget window;
  TCustomDBEditX* rank = BoundEdit(QStringLiteral("Rank"), &window);
  TCustomDBEditX* name = BoundEdit(QStringLiteral("Name"), &window);
  TCustomDBEditX* id = BoundEdit(QStringLiteral("ID"), &window);
  DataSource second(&ds_);
  auto* rankOfSecond = new TCustomDBEditX(&window);
  rankOfSecond->SetDataSource(&second);
  rankOfSecond->SetDataField(QStringLiteral("Rank"));
  ASSERT_EQ(rank->Text(), QStringLiteral("3"));
  ASSERT_EQ(rankOfSecond->Text(), QStringLiteral("3"));
  db_.Exec(QStringLiteral("UPDATE items SET Rank = 8"));
  ds_.SetSqlForRequery(QStringLiteral("SELECT ID, Rank, Note FROM items"), {});
  EXPECT_ANY_THROW(ds_.Requery());
  EXPECT_EQ(name->GetField(), nullptr);
  EXPECT_EQ(rank->GetField(), ds_.FindField(QStringLiteral("Rank")));
  EXPECT_EQ(rank->Text(), QStringLiteral("8"));
  EXPECT_EQ(id->Text(), QStringLiteral("1"));
  EXPECT_EQ(rankOfSecond->GetField(), ds_.FindField(QStringLiteral("Rank")));
  EXPECT_EQ(rankOfSecond->Text(), QStringLiteral("8"));
}

// An edit whose field name no longer resolves shows empty, as an edit without a field does, not
// the value of the field it has lost; keys and an input method's commit change nothing.
TEST_F(LinkOnItems, AnEditThatLostItsFieldShowsEmptyAndTakesNoTyping) {
  struct Case {
    const char* what;
    std::function<void(TCustomDBEditX*)> lose;
  } cases[] = {
      {"renamed field", [](TCustomDBEditX* e) { e->SetDataField(QStringLiteral("Missing")); }},
      {"re-read without the column", [this](TCustomDBEditX*) {
         ds_.SetSqlForRequery(QStringLiteral("SELECT ID, Rank FROM items"), {});
         ds_.Requery();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ds_.SetSqlForRequery(QStringLiteral("SELECT ID, Name, Rank, Note FROM items"), {});
    ds_.Requery();
    QDialog dialog;
    TCustomDBEditX* edit = BoundEdit(QStringLiteral("Name"), &dialog);
    edit->setGeometry(10, 10, 160, 24);
    dialog.resize(200, 50);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->Focused(); }));
    ASSERT_EQ(edit->Text(), QStringLiteral("alpha"));

    EXPECT_ANY_THROW(c.lose(edit));
    EXPECT_EQ(edit->GetField(), nullptr);
    EXPECT_EQ(edit->Text(), QString());
    QTest::keyClicks(edit->Body(), QStringLiteral("z"));
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("中"));
    QApplication::sendEvent(edit->Body(), &commit);
    EXPECT_EQ(edit->Text(), QString());
    EXPECT_FALSE(edit->DataLink().IsModified());
    EXPECT_EQ(ds_.State(), dsBrowse);
  }
  EXPECT_EQ(db_.Text(QStringLiteral("SELECT Name FROM items WHERE ID = 1")), QStringLiteral("alpha"));
}

// Closed and opened again while the controls are disabled: no field in between, the new field
// after, and the value shown once the controls are enabled.
TEST_F(LinkOnItems, ReopenedWhileControlsAreDisabledTakesTheNewField) {
  QWidget window;
  TCustomDBEditX* edit = BoundEdit(QStringLiteral("Name"), &window);
  ds_.DisableControls();
  ds_.Close();
  EXPECT_EQ(edit->GetField(), nullptr);
  db_.Exec(QStringLiteral("UPDATE items SET Name = 'beta'"));
  ds_.Open();
  EXPECT_EQ(edit->GetField(), ds_.FindField(QStringLiteral("Name")));
  ds_.EnableControls();
  EXPECT_EQ(edit->Text(), QStringLiteral("beta"));
  EXPECT_TRUE(edit->DataLink().Active());
}

// Re-read with other columns while the controls are disabled: the fields the edits held are freed
// there and then, so the edits let go of them at once rather than when the controls are enabled
// again; a paint in between reads no freed field, and enabling shows the new value.
TEST_F(LinkOnItems, AReReadWithOtherColumnsWhileControlsAreDisabledLeavesNoEditOnAFreedField) {
  QDialog dialog;
  TCustomDBEditX* rank = BoundEdit(QStringLiteral("Rank"), &dialog);
  rank->setGeometry(10, 10, 160, 24);
  TCustomDBEditX* name = BoundEdit(QStringLiteral("Name"), &dialog);
  name->setGeometry(10, 40, 160, 24);
  dialog.resize(200, 80);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  ASSERT_EQ(rank->Text(), QStringLiteral("3"));
  db_.Exec(QStringLiteral("UPDATE items SET Rank = 8"));

  ds_.DisableControls();
  ds_.SetSqlForRequery(QStringLiteral("SELECT Rank, ID FROM items"), {});
  try {
    ds_.Requery();
  } catch (const DataSetError&) {
    // The name edit's field is gone; that edit may say so now or on enabling.
  }
  const Field* newRank = ds_.FindField(QStringLiteral("Rank"));
  for (TCustomDBEditX* edit : {rank, name}) {
    for (int i = 0; i < edit->DataLink().FieldsCount(); ++i)
      EXPECT_EQ(edit->DataLink().GetFieldsField(i), newRank);
  }
  (void)dialog.grab();

  EXPECT_ANY_THROW(ds_.EnableControls());
  EXPECT_EQ(rank->GetField(), newRank);
  EXPECT_EQ(rank->Text(), QStringLiteral("8"));
  EXPECT_EQ(name->GetField(), nullptr);
  EXPECT_EQ(name->Text(), QString());
}

// Right to left, an edit that wraps its text lays it out by its field's alignment: bound to a
// field aligned otherwise, it takes that field's alignment, and back again.
TEST_F(LinkOnItems, ARightToLeftWrappingEditTakesTheAlignmentOfItsNewField) {
  QDialog dialog;
  dialog.setLayoutDirection(Qt::RightToLeft);
  TCustomDBEditX* edit = BoundEdit(QStringLiteral("Name"), &dialog);
  edit->SetWordWrap(true);
  edit->setGeometry(10, 10, 160, 48);
  dialog.resize(200, 80);
  dialog.show();
  ASSERT_TRUE(edit->isRightToLeft());
  auto alignment = [edit] {
    return edit->WrapBody()->document()->defaultTextOption().alignment() & Qt::AlignHorizontal_Mask;
  };
  ASSERT_NE(edit->WrapBody(), nullptr);
  ASSERT_EQ(alignment(), Qt::AlignLeft);
  edit->SetDataField(QStringLiteral("Rank"));
  EXPECT_EQ(edit->Text(), QStringLiteral("3"));
  EXPECT_EQ(alignment(), Qt::AlignRight);
  edit->SetDataField(QStringLiteral("Note"));
  EXPECT_EQ(alignment(), Qt::AlignLeft);
}

// A wrapping edit that loses its field, however it loses it, lays its text out as an edit without
// a field does (to the left), not by the alignment of the field it no longer has.
TEST_F(LinkOnItems, AWrappingEditWithoutItsFieldGoesBackToTheLeft) {
  const std::vector<FieldLoss> cases = WaysToLoseTheField();
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    for (const FieldLoss& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (direction == Qt::RightToLeft ? " right to left" : ""));
      ds_.SetSqlForRequery(QStringLiteral("SELECT ID, Name, Rank, Note FROM items"), {});
      ds_.Requery();
      QDialog dialog;
      dialog.setLayoutDirection(direction);
      TCustomDBEditX* edit = BoundEdit(QStringLiteral("Rank"), &dialog);
      edit->SetWordWrap(true);
      edit->setGeometry(10, 10, 160, 48);
      dialog.resize(200, 80);
      dialog.show();
      ASSERT_NE(edit->WrapBody(), nullptr);
      auto alignment = [edit] {
        return edit->WrapBody()->document()->defaultTextOption().alignment() & Qt::AlignHorizontal_Mask;
      };
      ASSERT_EQ(alignment(), Qt::AlignRight);
      c.lose(edit);
      EXPECT_EQ(edit->GetField(), nullptr);
      EXPECT_EQ(edit->Alignment(), taLeftJustify);
      EXPECT_EQ(alignment(), Qt::AlignLeft);
    }
  }
}

// A control failing on the state notification that enabling the controls sends does not keep the
// others from hearing of what changed meanwhile: a list of records (as a grid holds) is still told
// of the new records or the new columns, and the error comes after.
TEST_F(LinkOnItems, EnablingTellsTheDeferredChangeEvenWhenTheStateNotificationRaises) {
  struct Rows : DataLink {
    int changed = 0;
    int relaid = 0;
    void DataSetChanged() override { ++changed; }
    void LayoutChanged() override { ++relaid; }
  };
  db_.Exec(QStringLiteral("INSERT INTO items (Name, Rank) VALUES ('beta', 4)"));
  const struct {
    const char* what;
    const char* sql;
    bool layout;
  } cases[] = {
      {"same columns", "SELECT ID, Name, Rank, Note FROM items", false},
      {"other columns", "SELECT ID, Rank FROM items", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ds_.SetSqlForRequery(QStringLiteral("SELECT ID, Name, Rank, Note FROM items"), {});
    ds_.Requery();
    ds_.First();
    DataSource rowsSource(&ds_);
    Rows rows;
    rows.SetBufferCount(5);
    rows.SetDataSource(&rowsSource);
    bool refuse = true;
    const Subscription refusing = rowsSource.OnStateChange.Subscribe([&refuse](DataSource& s) {
      if (refuse && s.State() == dsEdit) throw DataSetError(QStringLiteral("refused"));
    });
    QWidget window;
    TCustomDBEditX* rank = BoundEdit(QStringLiteral("Rank"), &window);

    ds_.DisableControls();
    ds_.SetSqlForRequery(QString::fromLatin1(c.sql), {});
    ds_.Requery();
    ds_.Next();
    ds_.Edit();
    rows.changed = rows.relaid = 0;
    EXPECT_THROW(ds_.EnableControls(), DataSetError);
    EXPECT_FALSE(ds_.ControlsDisabled());
    EXPECT_EQ(rows.relaid, c.layout ? 1 : 0);
    EXPECT_EQ(rows.changed, c.layout ? 0 : 1);
    EXPECT_EQ(rank->GetField(), ds_.FindField(QStringLiteral("Rank")));
    EXPECT_EQ(rank->Text(), QStringLiteral("4"));
    refuse = false;
    ds_.Cancel();
  }
}

// A number edit lays its text out by its field, or to the right without one: losing a field that
// was aligned otherwise, however it is lost, brings the text back to the right.
TEST_F(LinkOnItems, ANumberEditWithoutItsFieldGoesBackToTheRight) {
  const std::vector<FieldLoss> cases = WaysToLoseTheField();
  for (const FieldLoss& c : cases) {
    SCOPED_TRACE(c.what);
    ds_.SetSqlForRequery(QStringLiteral("SELECT ID, Name, Rank, Note FROM items"), {});
    ds_.Requery();
    ds_.FindField(QStringLiteral("Rank"))->SetAlignment(taLeftJustify);
    QDialog dialog;
    auto* edit = new TDBNumberEditX(&dialog);
    edit->SetDataSource(&source_);
    edit->SetDataField(QStringLiteral("Rank"));
    dialog.show();
    ASSERT_NE(edit->LineBody(), nullptr);
    ASSERT_EQ(edit->LineBody()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    c.lose(edit);
    EXPECT_EQ(edit->GetField(), nullptr);
    EXPECT_EQ(edit->Alignment(), taRightJustify);
    EXPECT_EQ(edit->LineBody()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  }
}

// A handler of the state that enabling the controls tells may walk the dataset with its controls
// disabled in turn: the change held back before (new columns of a re-read) still reaches the
// lists as what it was, and the count comes back to zero.
TEST_F(LinkOnItems, AWalkOnTheStateNotificationKeepsTheHeldBackChange) {
  struct Rows : DataLink {
    int changed = 0;
    int relaid = 0;
    void DataSetChanged() override { ++changed; }
    void LayoutChanged() override { ++relaid; }
  };
  db_.Exec(QStringLiteral("INSERT INTO items (Name, Rank) VALUES ('beta', 4)"));
  DataSource rowsSource(&ds_);
  Rows rows;
  rows.SetBufferCount(5);
  rows.SetDataSource(&rowsSource);
  int walks = 0;
  const Subscription walking = rowsSource.OnStateChange.Subscribe([&walks](DataSource& s) {
    if (s.State() != dsEdit || !s.GetDataSet()) return;
    ++walks;
    ScopedDisableControls quiet(*s.GetDataSet());
  });
  QWidget window;
  TCustomDBEditX* rank = BoundEdit(QStringLiteral("Rank"), &window);

  ds_.DisableControls();
  ds_.SetSqlForRequery(QStringLiteral("SELECT ID, Rank FROM items"), {});
  ds_.Requery();
  ds_.Next();
  ds_.Edit();
  rows.changed = rows.relaid = 0;
  ds_.EnableControls();
  EXPECT_EQ(walks, 1);
  EXPECT_FALSE(ds_.ControlsDisabled());
  EXPECT_EQ(rows.relaid, 1);
  EXPECT_EQ(rows.changed, 1);  // the walk's own scope
  EXPECT_EQ(rank->GetField(), ds_.FindField(QStringLiteral("Rank")));
  EXPECT_EQ(rank->Text(), QStringLiteral("4"));
  ds_.Cancel();
}

// A raise inside nested disabled scopes, or from the notifications of the outermost enable,
// leaves the controls enabled; the next disabled scope then holds back and tells as usual.
TEST_F(LinkOnItems, ARaiseInsideNestedDisabledScopesLeavesTheCountBalanced) {
  struct Rows : DataLink {
    int changed = 0;
    void DataSetChanged() override { ++changed; }
  };
  db_.Exec(QStringLiteral("INSERT INTO items (Name, Rank) VALUES ('beta', 4)"));
  ds_.Requery();
  DataSource rowsSource(&ds_);
  Rows rows;
  rows.SetBufferCount(5);
  rows.SetDataSource(&rowsSource);
  bool refuse = true;
  const Subscription refusing = rowsSource.OnStateChange.Subscribe([&refuse](DataSource& s) {
    if (refuse && s.State() == dsEdit) throw DataSetError(QStringLiteral("refused"));
  });
  QWidget window;
  TCustomDBEditX* rank = BoundEdit(QStringLiteral("Rank"), &window);

  try {
    ScopedDisableControls outer(ds_);
    ScopedDisableControls inner(ds_);
    ds_.Next();
    throw DataSetError(QStringLiteral("stopped"));
  } catch (const DataSetError&) {
  }
  EXPECT_FALSE(ds_.ControlsDisabled());
  EXPECT_EQ(rank->Text(), QStringLiteral("4"));

  ds_.First();
  rows.changed = 0;
  ds_.DisableControls();
  ds_.DisableControls();
  ds_.Next();
  ds_.Edit();
  ds_.EnableControls();
  EXPECT_TRUE(ds_.ControlsDisabled());
  EXPECT_EQ(rows.changed, 0);
  EXPECT_THROW(ds_.EnableControls(), DataSetError);
  EXPECT_FALSE(ds_.ControlsDisabled());
  EXPECT_EQ(rows.changed, 1);
  EXPECT_EQ(rank->Text(), QStringLiteral("4"));
  EXPECT_NO_THROW(ds_.EnableControls());  // one enable too many is no enable
  EXPECT_FALSE(ds_.ControlsDisabled());

  refuse = false;
  ds_.Cancel();
  ds_.First();
  rows.changed = 0;
  ds_.DisableControls();
  ds_.Next();
  EXPECT_EQ(rows.changed, 0);
  EXPECT_EQ(rank->Text(), QStringLiteral("3"));
  ds_.EnableControls();
  EXPECT_EQ(rows.changed, 1);
  EXPECT_EQ(rank->Text(), QStringLiteral("4"));
}

// The dataset asks for the control of a field: a hidden edit cannot take the request, so the
// next edit of the same field takes it and gets the focus.
TEST_F(LinkOnItems, AFocusRequestGoesToTheFirstEditThatCanTakeIt) {
  QDialog dialog;
  TCustomDBEditX* hidden = BoundEdit(QStringLiteral("Name"), &dialog);
  hidden->setGeometry(10, 10, 120, 24);
  hidden->hide();
  TCustomDBEditX* shown = BoundEdit(QStringLiteral("Name"), &dialog);
  shown->setGeometry(10, 40, 120, 24);
  TCustomDBEditX* rank = BoundEdit(QStringLiteral("Rank"), &dialog);
  rank->setGeometry(10, 70, 120, 24);
  auto* other = new QLineEdit(&dialog);
  other->setGeometry(10, 100, 120, 24);
  dialog.resize(160, 140);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  other->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }));

  ds_.FieldByName(QStringLiteral("Name"))->FocusControl();
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown->hasFocus(); }));
  EXPECT_FALSE(hidden->hasFocus());
  EXPECT_FALSE(rank->hasFocus());
}

// Bound, then neither a source nor a field: the edit shows empty, and typing keeps the text as
// the link's own value on leaving.
TEST_F(LinkOnItems, UnboundAgainShowsEmptyAndKeepsWhatIsTyped) {
  QDialog dialog;
  TCustomDBEditX* edit = BoundEdit(QStringLiteral("Name"), &dialog);
  edit->setGeometry(10, 10, 120, 24);
  auto* other = new QLineEdit(&dialog);
  other->setGeometry(10, 40, 120, 24);
  dialog.resize(160, 80);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  ASSERT_EQ(edit->Text(), QStringLiteral("alpha"));

  edit->SetDataField(QString());
  edit->SetDataSource(nullptr);
  EXPECT_TRUE(edit->DataLink().Unbound());
  EXPECT_TRUE(edit->DataLink().UnboundValue().IsNull());
  EXPECT_EQ(edit->Text(), QString());

  edit->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit->Focused(); }));
  QTest::keyClicks(edit->Body(), QStringLiteral("gamma"));
  other->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->Focused(); }));
  EXPECT_EQ(edit->DataLink().UnboundValue(), Variant(QStringLiteral("gamma")));
  EXPECT_FALSE(edit->DataLink().Editing());
  EXPECT_EQ(db_.Text(QStringLiteral("SELECT Name FROM items WHERE ID = 1")), QStringLiteral("alpha"));
}

// Several fields named with ";": a change of any of them reloads the control, a change of another
// field does not (and leaves the control's changes standing); a value array fills them in order
// and Null clears them all.
TEST_F(LinkOnItems, SeveralFieldsReloadOnTheirOwnChangesAndTakeAValueArray) {
  TFieldDataLinkX link;
  int dataChanges = 0;
  link.OnDataChange = [&](TFieldDataLinkX*) { ++dataChanges; };
  link.SetMultiFields(true);
  link.SetDataSource(&source_);
  link.SetFieldName(QStringLiteral("Name;Rank"));
  ASSERT_EQ(link.FieldsCount(), 2);
  EXPECT_EQ(link.GetField(), ds_.FindField(QStringLiteral("Name")));
  EXPECT_EQ(link.GetFieldsField(1), ds_.FindField(QStringLiteral("Rank")));
  EXPECT_EQ(link.GetFieldsField(2), nullptr);

  ASSERT_TRUE(link.Edit());
  link.Modified();
  dataChanges = 0;
  ds_.FieldByName(QStringLiteral("Note"))->SetValue(Variant(QStringLiteral("n")));
  EXPECT_EQ(dataChanges, 0);
  EXPECT_TRUE(link.IsModified());
  ds_.FieldByName(QStringLiteral("Rank"))->SetValue(Variant(9));
  EXPECT_EQ(dataChanges, 1);
  EXPECT_FALSE(link.IsModified());

  link.SetValue(Variant(std::vector<Variant>{Variant(QStringLiteral("delta")), Variant(4)}));
  EXPECT_EQ(ds_.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("delta"));
  EXPECT_EQ(ds_.FieldByName(QStringLiteral("Rank"))->AsString(), QStringLiteral("4"));
  link.SetValue(Variant::Null());
  EXPECT_TRUE(ds_.FieldByName(QStringLiteral("Name"))->IsNull());
  EXPECT_TRUE(ds_.FieldByName(QStringLiteral("Rank"))->IsNull());
  ds_.Cancel();
  EXPECT_EQ(db_.Text(QStringLiteral("SELECT Name FROM items WHERE ID = 1")), QStringLiteral("alpha"));
}

// Typed into an unbound edit and its window made anew before leaving: the text stays, nothing is
// written in between, and leaving still writes the typed text once.
TEST(UnboundLink, AWindowMadeAnewWhileTypingKeepsTheChangeForLeaving) {
  QDialog dialog;
  auto* edit = new TCustomDBEditX(&dialog);
  edit->setGeometry(10, 10, 160, 24);
  auto* other = new QLineEdit(&dialog);
  other->setGeometry(10, 40, 160, 24);
  dialog.resize(200, 80);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  int writes = 0;
  const TFieldDataLinkX::Notify write = edit->DataLink().OnUpdateData;
  edit->DataLink().OnUpdateData = [&](TFieldDataLinkX* link) {
    ++writes;
    write(link);
  };
  edit->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit->Focused(); }));
  QTest::keyClicks(edit->Body(), QStringLiteral("12"));
  ASSERT_TRUE(edit->DataLink().Editing());
  edit->SetFlat(true);
  edit->SetWordWrap(true);
  EXPECT_EQ(edit->Text(), QStringLiteral("12"));
  EXPECT_EQ(writes, 0);
  EXPECT_TRUE(edit->DataLink().UnboundValue().IsNull());
  EXPECT_TRUE(edit->DataLink().IsModified());
  other->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->Focused(); }));
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(edit->DataLink().UnboundValue(), Variant(QStringLiteral("12")));
  EXPECT_EQ(edit->Text(), QStringLiteral("12"));
  EXPECT_FALSE(edit->DataLink().Editing());
}

// The record is in editing through another control, but this edit's field may not change: the
// link does not count as editing, and neither keys nor an input method's commit change the text.
TEST_F(LinkOnItems, AFieldThatMayNotChangeKeepsTheEditOutOfEditingInAnEditedRecord) {
  QDialog dialog;
  ds_.FieldByName(QStringLiteral("Name"))->SetReadOnly(true);
  TCustomDBEditX* edit = BoundEdit(QStringLiteral("Name"), &dialog);
  edit->setGeometry(10, 10, 160, 24);
  dialog.resize(200, 50);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  edit->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit->Focused(); }));
  ds_.Edit();
  ASSERT_EQ(ds_.State(), dsEdit);
  EXPECT_FALSE(edit->DataLink().Editing());
  EXPECT_FALSE(edit->DataLink().Edit());
  QTest::keyClick(edit->Body(), Qt::Key_End);
  QTest::keyClicks(edit->Body(), QStringLiteral("z"));
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("中"));
  QApplication::sendEvent(edit->Body(), &commit);
  EXPECT_EQ(edit->Text(), QStringLiteral("alpha"));
  EXPECT_FALSE(edit->DataLink().IsModified());
  ds_.Post();
  EXPECT_EQ(db_.Text(QStringLiteral("SELECT Name FROM items WHERE ID = 1")), QStringLiteral("alpha"));
}

namespace rebuilt {

// A bound edit whose window is made anew while the user types keeps the typed text and the field
// its stored value until the edit is left; hiding the edit leaves it, so the text is written then.
// Either way the text comes back on showing and leaving writes it.
TEST_F(LinkOnItems, ABoundEditRebuiltOrHiddenWhileTypingWritesTheTypedTextOnLeaving) {
  struct Case {
    const char* what;
    std::function<void(TCustomDBEditX*)> change;
    bool leaves;
  } cases[] = {
      {"flat", [](TCustomDBEditX* e) { e->SetFlat(true); }, false},
      {"word wrap", [](TCustomDBEditX* e) { e->SetWordWrap(true); }, false},
      {"hidden and shown", [](TCustomDBEditX* e) {
         e->hide();
         e->show();
       }, true},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString typed = QStringLiteral("typed%1").arg(++round);
    QDialog dialog;
    TCustomDBEditX* edit = BoundEdit(QStringLiteral("Name"), &dialog);
    edit->setGeometry(10, 10, 160, 24);
    auto* other = new QLineEdit(&dialog);
    other->setGeometry(10, 40, 160, 24);
    dialog.resize(200, 80);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->Focused(); }));
    QTest::keyClick(edit->Body(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit->Body(), typed);
    ASSERT_EQ(ds_.State(), dsEdit);
    ASSERT_TRUE(edit->DataLink().IsModified());
    const QString stored = ds_.FieldByName(QStringLiteral("Name"))->AsString();

    c.change(edit);
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->Focused(); }));
    EXPECT_EQ(edit->Text(), typed);
    EXPECT_EQ(ds_.FieldByName(QStringLiteral("Name"))->AsString(), c.leaves ? typed : stored);
    other->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->Focused(); }));
    EXPECT_EQ(ds_.FieldByName(QStringLiteral("Name"))->AsString(), typed);
    ds_.Post();
    EXPECT_EQ(db_.Text(QStringLiteral("SELECT Name FROM items WHERE ID = 1")), typed);
  }
}

}  // namespace rebuilt

}  // namespace

// A link whose change frees an edit on the same source (a filter dropping its value list) ends
// that edit's part in the walk: the edit is not told, and the links after it still are.
TEST_F(LinkOnItems, AnEditFreedByAnEarlierLinksChangeIsNotToldOfIt) {
  db_.Exec(QStringLiteral("INSERT INTO items (Name, Rank) VALUES ('beta', 4)"));
  ds_.Close();
  ds_.Open();
  struct Rows : DataLink {
    int changed = 0;
    void DataSetChanged() override { ++changed; }
    void DataSetScrolled(int) override { ++changed; }
  };
  struct Dropper : DataLink {
    QWidget* victim = nullptr;
    void DataSetScrolled(int) override {
      delete victim;
      victim = nullptr;
    }
  };
  {
    Rows rows;
    rows.SetBufferCount(5);
    rows.SetDataSource(&source_);
    auto* window = new QWidget;
    TCustomDBEditX* edit = BoundEdit(QStringLiteral("Name"), window);
    ASSERT_EQ(edit->Text(), QStringLiteral("alpha"));
    Dropper dropper;  // attached last: walked before the edit
    dropper.victim = window;
    dropper.SetDataSource(&source_);
    ds_.First();
    rows.changed = 0;
    ds_.Next();
    EXPECT_EQ(dropper.victim, nullptr);
    EXPECT_EQ(rows.changed, 1);
    EXPECT_EQ(ds_.FindField(QStringLiteral("Name"))->AsString(), QStringLiteral("beta"));
    dropper.SetDataSource(nullptr);
    rows.SetDataSource(nullptr);
  }
}
