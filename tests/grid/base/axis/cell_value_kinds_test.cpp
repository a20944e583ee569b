// What a column's cell shows and takes for every kind of field over a real SQLite table: the
// display format on whole, large, fixed-point and date-time numbers, the image index a value
// picks, the edit mask, writes that a field refuses, and stepping a cell while its editor shows.
#include "axis_fixture.h"
#include "paint_fixture.h"

#include "grid/base/axis/axis_inplace_edit.h"
#include "grid/base/tools/color.h"
#include "grid/base/tools/image_list.h"
#include "grid/base/tools/mru_list.h"
#include "grid/base/tools/extra_row.h"

#include "data/field.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace velmora::grid {
namespace {

// The items with a large-integer, a fixed-point and a date-time column, and a column typed by
// its first value (an expression).
struct KindsBench {
  KindsBench() {
    d.db.Exec(QStringLiteral("ALTER TABLE items ADD COLUMN Big BIGINT"));
    d.db.Exec(QStringLiteral("ALTER TABLE items ADD COLUMN Amount DECIMAL(10,2)"));
    d.db.Exec(QStringLiteral("ALTER TABLE items ADD COLUMN Made DATETIME"));
    d.db.Exec(QStringLiteral("UPDATE items SET Big = 1234567, Amount = 2.5, Made = '2026-03-05 14:30:00' WHERE ID = 1"));
    d.db.Exec(QStringLiteral("UPDATE items SET Big = 2, Amount = 7 WHERE ID = 2"));
    d.items.SetSql(QStringLiteral(
        "SELECT ID, Name, Price, Qty, Big, Amount, Made, Qty * 1000 AS Total, State FROM items ORDER BY ID"));
    grid.SetDataSource(&d.source);
    d.items.Open();
  }
  TAxisBarX& C(const char* field) { return *grid.GetFieldAxisBars(QString::fromLatin1(field)); }
  void Go(int id) { ASSERT_TRUE(d.items.Locate(QStringLiteral("ID"), Variant(id), 0)); }
  AxisDb d;
  TestGrid grid;
  Subscription refusal;
};

TEST(ColumnCellValues, TheColumnsDisplayFormatShowsEveryNumberKind) {
  KindsBench b;
  b.Go(1);
  ASSERT_EQ(b.d.items.FieldByName(QStringLiteral("Big"))->DataType(), ftLargeint);
  const struct {
    const char* field;
    const char* format;
    const char* shown;
  } cases[] = {
      {"Qty", "0.00", "3.00"},
      {"Price", "#,##0.0", "12.5"},
      {"Big", "#,##0", "1,234,567"},
      {"Big", "0.0", "1234567.0"},
      {"Total", "#,##0", "3,000"},
      {"Amount", "0.000", "2.500"},
      {"Made", "dd-mm-yyyy hh\"h\"", "05-03-2026 14h"},
      // A text field has no number or date to format.
      {"Name", "0.00", ""},
  };
  for (const auto& c : cases) {
    TAxisBarX& column = b.C(c.field);
    column.SetDisplayFormat(QString::fromLatin1(c.format));
    EXPECT_EQ(column.GetDisplayText(), QString::fromLatin1(c.shown)) << c.field << " " << c.format;
    column.SetDisplayFormat(QString());
  }
  // A Null value shows nothing in any format; without one the field's own text shows.
  b.Go(3);
  b.C("Made").SetDisplayFormat(QStringLiteral("yyyy"));
  EXPECT_EQ(b.C("Made").GetDisplayText(), QString());
  b.C("Made").SetDisplayFormat(QString());
  b.Go(1);
  EXPECT_EQ(b.C("Big").GetDisplayText(), QStringLiteral("1234567"));
}

// The image a cell shows: its place in KeyList or PickList, else the whole-number value of a
// small, whole, word, float or fixed-point field; anything else stands for NotInKeyListIndex.
TEST(ColumnCellValues, ImageIndexFromListsOrTheWholeNumberValue) {
  KindsBench b;
  const struct {
    const char* name;
    const char* field;
    int id;
    QStringList keys, picks;
    int index;
  } cases[] = {
      {"integer", "Qty", 1, {}, {}, 3},
      {"integer, Null", "Qty", 2, {}, {}, 9},
      {"float", "Price", 3, {}, {}, 4},
      {"fixed point", "Amount", 2, {}, {}, 7},
      {"large integer", "Big", 2, {}, {}, 9},
      {"expression typed as a large integer", "Total", 1, {}, {}, 9},
      {"text", "State", 2, {}, {}, 9},
      {"key list, case kept", "State", 1, {"y", "Y"}, {"a", "b"}, 1},
      {"key list, missing", "State", 3, {"y", "Y"}, {"a", "b"}, 9},
      {"pick list", "State", 1, {}, {"0", "Y"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    b.Go(c.id);
    TAxisBarX& column = b.C(c.field);
    column.KeyList() = c.keys;
    column.PickList() = c.picks;
    column.SetNotInKeyListIndex(9);
    EXPECT_EQ(column.GetImageIndex(), c.index);
    column.KeyList().clear();
    column.PickList().clear();
  }
}

TEST(ColumnCellValues, EditMaskComesFromTheColumnOrAFieldWithoutKeys) {
  KindsBench b;
  TAxisBarX& state = b.C("State");
  b.d.items.FieldByName(QStringLiteral("State"))->SetEditMask(QStringLiteral(">L"));
  EXPECT_EQ(GetColumnEditMaskX(&state), QStringLiteral(">L"));
  state.KeyList() = QStringList{"Y", "0"};
  EXPECT_EQ(GetColumnEditMaskX(&state), QString());
  state.SetEditMask(QStringLiteral("L"));
  EXPECT_EQ(GetColumnEditMaskX(&state), QStringLiteral("L"));
}

// A write the field refuses reaches the caller; the link's guard is off again afterwards, so
// the next change of the record reloads the cell as always.
TEST(ColumnCellValues, ARefusedWriteLeavesTheLinkWritingAgain) {
  KindsBench b;
  b.Go(1);
  TAxisBarX& qty = b.C("Qty");
  TAxisGridDataLinkX& link = b.grid.DataLinkX();
  b.d.items.Edit();
  const struct {
    const char* name;
    std::function<void()> write;
  } cases[] = {
      {"text", [&] { qty.UpdateDataText(QStringLiteral("many")); }},
      {"value", [&] { qty.UpdateDataVariant(Variant(QStringLiteral("many"))); }},
      {"hook",
       [&] {
         qty.OnUpdateData = [](TAxisBarX*, QString&, Variant&, bool&, bool&) { throw DataSetError(QStringLiteral("no")); };
         qty.UpdateDataText(QStringLiteral("4"));
       }},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(c.write(), DataSetError) << c.name;
    EXPECT_FALSE(link.InUpdateData()) << c.name;
    EXPECT_EQ(b.d.items.FieldByName(QStringLiteral("Qty"))->AsInteger(), 3) << c.name;
  }
  qty.OnUpdateData = nullptr;
  qty.UpdateDataText(QStringLiteral("5"));
  b.d.items.Post();
  EXPECT_EQ(b.d.db.Text(QStringLiteral("SELECT Qty FROM items WHERE ID = 1")), QStringLiteral("5"));
}

// A text joins the recent values only when written from the shown editor, and not when the
// update hook took the write over.
TEST(ColumnCellValues, WrittenTextsJoinTheRecentValuesFromTheEditorOnly) {
  EditingAxisGrid g(QStringLiteral("SELECT ID, Name, Price FROM items ORDER BY ID"), 600);
  TAxisBarX* name = g.Column("Name");
  name->MRUList().AutoAdd = true;
  name->MRUList().SetActive(true);
  g.d.items.Edit();
  name->UpdateDataText(QStringLiteral("hidden editor"));
  EXPECT_FALSE(name->MRUList().Items().contains(QStringLiteral("hidden editor")));
  ASSERT_TRUE(g.Edit(name));
  name->UpdateDataText(QStringLiteral("shown editor"));
  EXPECT_TRUE(name->MRUList().Items().contains(QStringLiteral("shown editor")));
  name->OnUpdateData = [](TAxisBarX*, QString&, Variant&, bool&, bool& handled) { handled = true; };
  name->UpdateDataText(QStringLiteral("handled"));
  EXPECT_FALSE(name->MRUList().Items().contains(QStringLiteral("handled")));
  EXPECT_EQ(g.d.items.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("shown editor"));
}

// A double click on the editor of a number cell adds the step to the stored value; what the
// editor then shows is what the row stores.
TEST(ColumnCellValues, SteppingFromTheEditorStoresWhatItShows) {
  EditingAxisGrid g(QStringLiteral("SELECT ID, Name, Qty FROM items ORDER BY ID"), 600);
  TAxisBarX* qty = g.Column("Qty");
  qty->SetDblClickNextVal(true);
  TDBAxisGridInplaceEdit* editor = g.Edit(qty);
  ASSERT_TRUE(editor);
  ASSERT_EQ(editor->Text(), QStringLiteral("3"));
  const QPoint at(10, editor->height() / 2);
  QTest::mouseDClick(editor->Body(), Qt::LeftButton, {}, at);
  EXPECT_EQ(g.d.items.FieldByName(QStringLiteral("Qty"))->AsInteger(), 4);
  ASSERT_TRUE(QTest::qWaitFor([&] { return g.grid.AxisEditor()->Text() == QStringLiteral("4"); }));
  QTest::mouseDClick(g.Body(), Qt::LeftButton, Qt::ShiftModifier, at);
  QTest::mouseDClick(g.Body(), Qt::LeftButton, Qt::ShiftModifier, at);
  ASSERT_TRUE(QTest::qWaitFor([&] { return g.grid.AxisEditor()->Text() == QStringLiteral("2"); }));
  g.Key(Qt::Key_Return);
  if (g.d.items.State() != dsBrowse) g.d.items.Post();
  EXPECT_EQ(g.d.db.Text(QStringLiteral("SELECT Qty FROM items WHERE ID = 1")), QStringLiteral("2"));
}

// Characters an input method commits into a number cell are held to the field's characters,
// as typed ones are; a key-list cell takes any.
TEST(ColumnCellValues, InputMethodCommitsKeepToTheFieldsCharacters) {
  EditingAxisGrid g(QStringLiteral("SELECT ID, Name, Qty, State FROM items ORDER BY ID"), 600);
  const auto commit = [&](const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(g.Body(), &event);
  };
  TDBAxisGridInplaceEdit* editor = g.Edit(g.Column("Qty"));
  ASSERT_TRUE(editor);
  editor->SelectAll();
  commit(QStringLiteral("4五x2"));
  EXPECT_EQ(g.grid.AxisEditor()->Text(), QStringLiteral("42"));
  g.Key(Qt::Key_Escape);
  editor = g.Edit(g.Column("State"));
  ASSERT_TRUE(editor);
  editor->SelectAll();
  commit(QStringLiteral("是"));
  EXPECT_EQ(g.grid.AxisEditor()->Text(), QStringLiteral("是"));
}

// Memo cells are edited as text only while the grid draws memo text; stepping never touches
// them, and a number shown in a check box steps as a box.
TEST(ColumnCellValues, MemoCellsAreEditableOnlyAsDrawnText) {
  AxisDb d;
  TestGrid grid;
  d.items.SetSql(QStringLiteral("SELECT ID, Note, Qty FROM items ORDER BY ID"));
  grid.SetDataSource(&d.source);
  d.items.Open();
  TAxisBarX* note = grid.GetFieldAxisBars(QStringLiteral("Note"));
  ASSERT_TRUE(d.items.FieldByName(QStringLiteral("Note"))->IsBlob());
  EXPECT_FALSE(note->CanModify(false));
  grid.SetDrawMemoText(true);
  EXPECT_TRUE(note->CanModify(false));
  note->SetDblClickNextVal(true);
  note->SetNextFieldValue(1);
  EXPECT_EQ(d.items.State(), dsBrowse);
  EXPECT_TRUE(note->CanModify(true));
  EXPECT_EQ(d.items.State(), dsEdit);
  note->UpdateDataText(QStringLiteral("a\r\nb"));
  EXPECT_EQ(note->GetDataText(), QStringLiteral("a\r\nb"));
  d.items.Cancel();

  TAxisBarX* qty = grid.GetFieldAxisBars(QStringLiteral("Qty"));
  qty->SetCheckboxes(true);
  qty->SetNextFieldValue(1);  // 3 is not checked: the box gets checked
  EXPECT_EQ(d.items.FieldByName(QStringLiteral("Qty"))->AsInteger(), 1);
  EXPECT_EQ(GetColumnCheckboxStateX(qty), 1);
  qty->SetNextFieldValue(-1);
  EXPECT_EQ(d.items.FieldByName(QStringLiteral("Qty"))->AsInteger(), 0);
  d.items.Cancel();
}

// No permission, no step and no edit state, for boxes too: a read-only grid, column, field
// or link, a closed dataset, and the cell hook's read-only answer.
TEST(ColumnCellValues, StepsWithoutPermissionChangeNothing) {
  const struct {
    const char* name;
    std::function<void(KindsBench&, TestColumn&)> deny;
  } cases[] = {
      {"grid", [](KindsBench& b, TestColumn&) { b.grid.SetReadOnly(true); }},
      {"column", [](KindsBench&, TestColumn& c) { c.SetReadOnly(true); }},
      {"field", [](KindsBench& b, TestColumn&) { b.d.items.FieldByName(QStringLiteral("Qty"))->SetReadOnly(true); }},
      {"link", [](KindsBench& b, TestColumn&) { b.grid.DataLinkX().SetReadOnly(true); }},
      {"hook", [](KindsBench&, TestColumn& c) { c.hook = [](bool edit, TAxisColCellParamsX& p) { if (edit) p.ReadOnly = true; }; }},
      {"refused edit",
       [](KindsBench& b, TestColumn&) { b.refusal = b.d.items.BeforeEdit.Subscribe([](DataSet&) { throw DataSetAbort(); }); }},
  };
  for (const auto& c : cases) {
    for (bool box : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (box ? ", box" : ", number"));
      KindsBench b;
      b.Go(1);
      auto& qty = static_cast<TestColumn&>(b.C("Qty"));
      qty.SetCheckboxes(box);
      c.deny(b, qty);
      try {
        qty.SetNextFieldValue(1);
      } catch (const DataSetAbort&) {
        // a silent cancel, as the event boundary takes it
      }
      EXPECT_EQ(b.d.items.State(), dsBrowse);
      EXPECT_EQ(b.d.items.FieldByName(QStringLiteral("Qty"))->AsInteger(), 3);
      EXPECT_FALSE(b.grid.DataLinkX().IsModified());
    }
  }
}

// The editor starts with the PickList text for a KeyList value, the special row's value for a
// key it stands for, and whatever the cell hook makes of the text; a closed dataset gives none.
TEST(ColumnCellValues, EditTextPerKindAfterTheCellHook) {
  AxisDb d;
  TestGrid grid;
  TAxisBarX* cat = OpenWithCategoryLookup(grid, d, QStringLiteral("SELECT ID, CatID, Sub, Name, State FROM items ORDER BY ID"));
  auto* state = static_cast<TestColumn*>(grid.Columns().Add());
  state->SetFieldName(QStringLiteral("State"));
  state->KeyList() = QStringList{"Y", "0"};
  state->PickList() = QStringList{"Yes", "No"};
  EXPECT_EQ(GetColumnEditTextX(state), QStringLiteral("Yes"));
  EXPECT_TRUE(grid.EditValue().IsNull());
  EXPECT_EQ(GetColumnEditTextX(cat), QStringLiteral("Kitchen"));
  EXPECT_TRUE(VarEqualsX(grid.EditValue(), Variant(std::vector<Variant>{Variant(20), Variant(1)})));
  // A key the list lacks: the special row stands for it with its own value.
  TSpecRowX& special = cat->DropDownSpecRow();
  special.SetCellsText(QStringLiteral("(none)"));
  special.SetValue(Variant(std::vector<Variant>{Variant(0), Variant(0)}));
  special.SetShowIfNotInKeyList(true);
  special.SetVisible(true);
  d.db.Exec(QStringLiteral("UPDATE items SET CatID = 77 WHERE ID = 1"));
  d.items.Requery();
  EXPECT_EQ(GetColumnEditTextX(cat), QStringLiteral("(none)"));
  EXPECT_TRUE(VarEqualsX(grid.EditValue(), special.Value()));
  state->hook = [](bool edit, TAxisColCellParamsX& p) { if (edit) p.Text = p.Text + QStringLiteral("!"); };
  EXPECT_EQ(GetColumnEditTextX(state), QStringLiteral("Yes!"));
  EXPECT_EQ(grid.EditText(), QStringLiteral("Yes!"));
  // A value that is no key has no PickList text to start from.
  ASSERT_TRUE(d.items.Locate(QStringLiteral("ID"), Variant(3), 0));
  EXPECT_EQ(GetColumnEditTextX(state), QStringLiteral("!"));
  d.items.Close();
  EXPECT_EQ(GetColumnEditTextX(state), QString());
  EXPECT_EQ(grid.EditText(), QString());
}

// A text key the lookup list holds in other letters is found: the editor starts on the record's
// own key, not on the special row that stands for keys the list lacks; the list stays where it
// was.
TEST(ColumnCellValues, ALookupKeyIsFoundWithoutLetterCase) {
  AxisDb d;
  d.db.Exec(QStringLiteral("CREATE TABLE states (Code VARCHAR(5), Title VARCHAR(20))"));
  d.db.Exec(QStringLiteral("INSERT INTO states VALUES ('0', 'No'), ('y', 'Yes')"));
  SqliteQueryDataSet states{d.db.Main()};
  states.SetSql(QStringLiteral("SELECT Code, Title FROM states"));
  states.Open();
  d.items.SetSql(QStringLiteral("SELECT ID, State FROM items ORDER BY ID"));
  TestGrid grid;
  TAxisBarX* column = grid.Columns().Add();
  column->SetFieldName(QStringLiteral("State"));
  TDBLookupDataX& lookup = column->LookupParams();
  lookup.SetKeyFieldNames(QStringLiteral("State"));
  lookup.SetLookupDataSet(&states);
  lookup.SetLookupKeyFieldNames(QStringLiteral("Code"));
  lookup.SetLookupDisplayFieldName(QStringLiteral("Title"));
  grid.SetDataSource(&d.source);
  d.items.Open();
  ASSERT_TRUE(lookup.GetLookupActive());
  TSpecRowX& special = column->DropDownSpecRow();
  special.SetCellsText(QStringLiteral("(none)"));
  special.SetValue(Variant(QStringLiteral("-")));
  special.SetShowIfNotInKeyList(true);
  special.SetVisible(true);
  // Items: "Y", "0", "yes".
  const struct {
    int id;
    bool found;
    const char* editValue;
  } cases[] = {{1, true, "Y"}, {2, true, "0"}, {3, false, "-"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_TRUE(d.items.Locate(QStringLiteral("ID"), Variant(c.id), 0));
    EXPECT_EQ(LookupKeyFoundX(column), c.found);
    GetColumnEditTextX(column);
    EXPECT_TRUE(VarEqualsX(grid.EditValue(), Variant(QString::fromLatin1(c.editValue))))
        << grid.EditValue().ToString().toStdString();
    EXPECT_EQ(states.FieldByName(QStringLiteral("Code"))->AsString(), QStringLiteral("0"));
  }
}

// Whether a lookup column's key is in its list, by the kind of key: numbers and dates by value,
// text with only the letters A-Z folded (accented, full-width and Chinese letters compare as
// they are), several keys each in turn, a Null key found by no list key; alike for a column with
// a field and one without. The list stays on its record and unfiltered.
TEST(ColumnCellValues, ALookupKeyIsFoundByValueWithOnlyLatinLettersFolded) {
  const struct {
    const char* name;
    const char* keys;
    const char* itemValues;
    const char* listSql;
    const char* listKeys;
    bool found;
  } cases[] = {
      {"other letters", "State", "State = 'y'", "SELECT 'Y' AS Code, 'Yes' AS Title", "Code", true},
      {"mixed letters", "State", "State = 'Ab茶Z'", "SELECT 'aB茶z' AS Code, 'Tea' AS Title", "Code", true},
      {"accented", "State", "State = 'É'", "SELECT 'é' AS Code, 'E' AS Title", "Code", false},
      {"accented alike", "State", "State = 'é'", "SELECT 'é' AS Code, 'E' AS Title", "Code", true},
      {"full width", "State", "State = 'ＡＢ'", "SELECT 'ａｂ' AS Code, 'AB' AS Title", "Code", false},
      {"chinese", "State", "State = '茶'", "SELECT '茶' AS Code, 'Tea' AS Title", "Code", true},
      {"chinese other", "State", "State = '茶'", "SELECT '荼' AS Code, 'Tea' AS Title", "Code", false},
      {"longer", "State", "State = 'ye'", "SELECT 'Y' AS Code, 'Yes' AS Title", "Code", false},
      {"empty", "State", "State = ''", "SELECT '' AS Code, 'Blank' AS Title", "Code", true},
      {"empty missing", "State", "State = ''", "SELECT 'x' AS Code, 'X' AS Title", "Code", false},
      {"null", "State", "State = NULL", "SELECT 'x' AS Code, 'X' AS Title", "Code", false},
      {"number", "CatID", "CatID = 20", "SELECT Code, Title FROM cats ORDER BY ID", "Code", true},
      {"number missing", "CatID", "CatID = 21", "SELECT Code, Title FROM cats ORDER BY ID", "Code", false},
      {"pair", "CatID;Sub", "CatID = 10, Sub = 2", "SELECT Code, Sub, Title FROM cats ORDER BY ID", "Code;Sub", true},
      {"pair crossed", "CatID;Sub", "CatID = 20, Sub = 2", "SELECT Code, Sub, Title FROM cats ORDER BY ID", "Code;Sub",
       false},
      {"text and number", "State;Sub", "State = 'k', Sub = 1", "SELECT 'K' AS Code, 1 AS Sub, 'Kitchen' AS Title",
       "Code;Sub", true},
      {"date", "Made", "Made = '2026-03-05 14:30:00'", "SELECT Made, 'March' AS Title FROM marks", "Made", true},
      {"date missing", "Made", "Made = '2026-03-05 14:31:00'", "SELECT Made, 'March' AS Title FROM marks", "Made",
       false},
  };
  for (const bool withField : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (withField ? " with a field" : " without a field"));
      AxisDb d;
      d.db.Exec(QStringLiteral("ALTER TABLE items ADD COLUMN Made DATETIME"));
      d.db.Exec(QStringLiteral("CREATE TABLE marks (Made DATETIME)"));
      d.db.Exec(QStringLiteral("INSERT INTO marks VALUES ('2026-03-04 00:00:00'), ('2026-03-05 14:30:00')"));
      d.db.Exec(QStringLiteral("UPDATE items SET %1 WHERE ID = 1").arg(QString::fromUtf8(c.itemValues)));
      d.items.SetSql(QStringLiteral("SELECT ID, State, CatID, Sub, Made FROM items ORDER BY ID"));
      SqliteQueryDataSet list{d.db.Main()};
      // The list twice over, parked on its last record: a list moved to a match shows.
      list.SetSql(QStringLiteral("SELECT * FROM (%1) UNION ALL SELECT * FROM (%1)")
                      .arg(QString::fromUtf8(c.listSql)));
      list.Open();
      list.Last();
      const int listRecord = list.RecNo();
      TestGrid grid;
      TAxisBarX* column = grid.Columns().Add();
      column->SetFieldName(withField ? QString::fromLatin1(c.keys).section(QLatin1Char(';'), 0, 0) : QString());
      TDBLookupDataX& lookup = column->LookupParams();
      lookup.SetKeyFieldNames(QString::fromLatin1(c.keys));
      lookup.SetLookupDataSet(&list);
      lookup.SetLookupKeyFieldNames(QString::fromLatin1(c.listKeys));
      lookup.SetLookupDisplayFieldName(QStringLiteral("Title"));
      grid.SetDataSource(&d.source);
      d.items.Open();
      ASSERT_TRUE(lookup.GetLookupActive());
      ASSERT_EQ(column->GetField() != nullptr, withField);
      EXPECT_EQ(LookupKeyFoundX(column), c.found);
      EXPECT_EQ(list.RecNo(), listRecord);
      EXPECT_FALSE(list.Filtered());
      EXPECT_EQ(list.State(), dsBrowse);
    }
  }
}

// A key typed over and taken back in a lookup cell is written as the editor started with it: a
// key the list holds, in other letters or shown by a column without a field of its own, stays;
// it is not replaced by the special row's value, which stands for keys the list lacks.
TEST(ColumnCellValues, ALookupCellTouchedAndLeftKeepsAKeyItsListHolds) {
  const struct {
    const char* name;
    const char* fieldName;
    const char* keys;
    const char* listSql;
    const char* listKeys;
    Variant special;
    const char* storedSql;
    const char* stored;
  } cases[] = {
      {"other letters", "State", "State", "SELECT 'y' AS Code, 'Yes' AS Title UNION ALL SELECT '0', 'No'", "Code",
       Variant(QStringLiteral("-")), "SELECT State FROM items WHERE ID = 1", "Y"},
      {"no field", "", "CatID;Sub", "SELECT Code, Sub, Title FROM cats ORDER BY ID", "Code;Sub",
       Variant(std::vector<Variant>{Variant(0), Variant(0)}), "SELECT CatID || ',' || Sub FROM items WHERE ID = 1",
       "20,1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditingAxisGrid g(QStringLiteral("SELECT ID, State, CatID, Sub, Name FROM items ORDER BY ID"), 600);
    g.d.cats.SetSql(QString::fromLatin1(c.listSql));
    g.d.cats.Open();
    TAxisBarX* column = g.grid.Columns().Add();
    column->SetFieldName(QString::fromLatin1(c.fieldName));
    for (int i = 1; i < g.grid.ColCount(); ++i) g.grid.SetColWidths(i, 110);
    TDBLookupDataX& lookup = column->LookupParams();
    lookup.SetKeyFieldNames(QString::fromLatin1(c.keys));
    lookup.SetLookupDataSet(&g.d.cats);
    lookup.SetLookupKeyFieldNames(QString::fromLatin1(c.listKeys));
    lookup.SetLookupDisplayFieldName(QStringLiteral("Title"));
    ASSERT_TRUE(lookup.GetLookupActive());
    TSpecRowX& special = column->DropDownSpecRow();
    special.SetCellsText(QStringLiteral("(none)"));
    special.SetValue(c.special);
    special.SetShowIfNotInKeyList(true);
    special.SetVisible(true);
    ASSERT_TRUE(g.Edit(column));
    g.Key(Qt::Key_End);
    g.Keys(QStringLiteral("x"));
    g.Key(Qt::Key_Backspace);
    g.Key(Qt::Key_Return);
    if (g.d.items.State() != dsBrowse) g.d.items.Post();
    EXPECT_EQ(g.d.db.Text(QString::fromLatin1(c.storedSql)), QString::fromLatin1(c.stored));
  }
}

// A lookup cell without a field of its own, typed over and taken back, then left every way a
// user leaves it: a key its list holds is written back as it was; a key the list lacks becomes
// the special row's value. A refused post keeps the record's keys as the editor left them.
TEST(ColumnCellValues, AFieldlessLookupCellLeftEveryWay) {
  enum Way { kEnter, kClickElsewhere, kSaveMnemonic, kOtherMnemonic, kRefusedPost };
  const struct {
    Way way;
    const char* name;
    int catId;
    const char* stored;
  } cases[] = {
      {kEnter, "Enter", 20, "20,1"},
      {kClickElsewhere, "click elsewhere", 20, "20,1"},
      {kSaveMnemonic, "Alt+S", 20, "20,1"},
      {kOtherMnemonic, "Alt+O", 20, "20,1"},
      {kRefusedPost, "refused post", 20, "20,1"},
      {kEnter, "Enter, key not listed", 77, "0,0"},
      {kClickElsewhere, "click elsewhere, key not listed", 77, "0,0"},
      {kSaveMnemonic, "Alt+S, key not listed", 77, "0,0"},
      {kRefusedPost, "refused post, key not listed", 77, "0,0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditingAxisGrid g(QStringLiteral("SELECT ID, Name, CatID, Sub FROM items ORDER BY ID"), 460,
                      [&c](AxisDb& d) {
                        d.db.Exec(QStringLiteral("UPDATE items SET CatID = ? WHERE ID = 1"), {Variant(c.catId)});
                      });
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(&g.grid);
    auto* label = new QLabel(QStringLiteral("&Other"));
    auto* other = new QLineEdit;
    label->setBuddy(other);
    layout->addWidget(label);
    layout->addWidget(other);
    auto* save = new QPushButton(QStringLiteral("&Save"));
    QObject::connect(save, &QPushButton::clicked, [&g] {
      if (g.d.items.State() != dsBrowse) g.d.items.Post();
    });
    layout->addWidget(save);
    window.resize(500, 300);
    const auto unparent = qScopeGuard([&] {
      window.hide();
      g.grid.setParent(nullptr);
    });
    g.d.cats.Open();
    TAxisBarX* column = g.grid.Columns().Add();
    g.grid.ShowRecords(1);
    for (int i = 1; i < g.grid.ColCount(); ++i) g.grid.SetColWidths(i, 100);
    TDBLookupDataX& lookup = column->LookupParams();
    lookup.SetKeyFieldNames(QStringLiteral("CatID;Sub"));
    lookup.SetLookupDataSet(&g.d.cats);
    lookup.SetLookupKeyFieldNames(QStringLiteral("Code;Sub"));
    lookup.SetLookupDisplayFieldName(QStringLiteral("Title"));
    ASSERT_TRUE(lookup.GetLookupActive());
    ASSERT_EQ(column->GetField(), nullptr);
    TSpecRowX& special = column->DropDownSpecRow();
    special.SetCellsText(QStringLiteral("(none)"));
    special.SetValue(Variant(std::vector<Variant>{Variant(0), Variant(0)}));
    special.SetShowIfNotInKeyList(true);
    special.SetVisible(true);
    ASSERT_TRUE(ShowActive(&window));
    ASSERT_TRUE(g.Edit(column));
    ASSERT_TRUE(QTest::qWaitFor([&] { return g.Body()->hasFocus(); }));
    g.Key(Qt::Key_End);
    g.Keys(QStringLiteral("x"));
    g.Key(Qt::Key_Backspace);
    const auto windowKey = [&](Qt::Key key, Qt::KeyboardModifiers mods) {
      QTest::keyClick(window.windowHandle(), key, mods);
      QApplication::processEvents();
    };
    Subscription refusal;
    switch (c.way) {
      case kEnter: g.Key(Qt::Key_Return); break;
      case kClickElsewhere: {
        const QPoint at = g.grid.CellRect(1, 1).center();
        QTest::mouseClick(g.grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        break;
      }
      case kSaveMnemonic: windowKey(Qt::Key_S, Qt::AltModifier); break;
      case kOtherMnemonic:
        windowKey(Qt::Key_O, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }));
        break;
      case kRefusedPost: {
        refusal = g.d.items.BeforePost.Subscribe([](DataSet&) { throw DataSetError(QStringLiteral("Not now")); });
        g.Key(Qt::Key_Return);
        EXPECT_THROW(g.d.items.Post(), DataSetError);
        ASSERT_NE(g.d.items.State(), dsBrowse);
        EXPECT_EQ(QStringLiteral("%1,%2").arg(g.d.items.FieldByName(QStringLiteral("CatID"))->AsString(),
                                              g.d.items.FieldByName(QStringLiteral("Sub"))->AsString()),
                  QString::fromLatin1(c.stored));
        refusal = Subscription();
        break;
      }
    }
    if (g.d.items.State() != dsBrowse) g.d.items.Post();
    EXPECT_EQ(g.d.db.Text(QStringLiteral("SELECT CatID || ',' || Sub FROM items WHERE ID = 1")),
              QString::fromLatin1(c.stored));
  }
}

TEST(ColumnCellValues, PickListSearchCaseFirstThenWithout) {
  TestGrid grid;
  TAxisBarX* column = grid.Columns().Add();
  column->PickList() = QStringList{"apple", "Apple pie", "APPLE", "ap"};
  const struct {
    const char* text;
    bool partial, caseInsensitive;
    int index;
  } cases[] = {
      {"APPLE", false, true, 2},  {"Apple", false, true, 0},     {"Apple", false, false, -1},
      {"Apple", true, true, 1},   {"apple p", true, true, 1},    {"apple p", true, false, -1},
      {"apple pie!", true, true, -1}, {"", true, true, 0},       {"ap", false, true, 3},
  };
  for (const auto& c : cases) {
    column->CaseInsensitiveTextSearch = c.caseInsensitive;
    EXPECT_EQ(column->FindPickListItem(QString::fromLatin1(c.text), c.partial), c.index)
        << c.text << " partial " << c.partial << " ci " << c.caseInsensitive;
  }
}

// A cell hook that changes the font of one cell changes that cell's font only: the column's own
// font, which every other cell starts from, stays as it was.
TEST(ColumnCellValues, ACellHooksFontChangeStaysInItsCell) {
  KindsBench b;
  auto& name = static_cast<TestColumn&>(b.C("Name"));
  TFontX own = name.Font();
  own.Font.setItalic(true);
  own.Color = TColor::Rgb(0, 0, 200);
  name.SetFont(own);
  name.hook = [](bool, TAxisColCellParamsX& p) {
    p.Font->Font.setBold(true);
    p.Font->Color = clRed;
  };
  const struct {
    const char* name;
    std::function<void()> ask;
  } cases[] = {
      {"edit permission", [&] { name.CanModify(false); }},
      {"text editing", [&] { name.IsTextEditingAllowed(); }},
      {"step", [&] { name.SetNextFieldValue(1); }},
  };
  for (const auto& c : cases) {
    b.Go(1);
    c.ask();
    EXPECT_FALSE(name.Font().Font.bold()) << c.name;
    EXPECT_TRUE(name.Font().Font.italic()) << c.name;
    EXPECT_EQ(name.Font().Color, TColor::Rgb(0, 0, 200)) << c.name;
  }
  // The hook still sees the column's font to start from.
  bool italicSeen = false;
  name.hook = [&](bool, TAxisColCellParamsX& p) { italicSeen = p.Font && p.Font->Font.italic(); };
  name.CanModify(false);
  EXPECT_TRUE(italicSeen);
}

// What searching reads of a cell: the shown text for key and lookup cells, memo text while
// memos are drawn, nothing for images, else the field's edit text or value.
TEST(ColumnCellValues, SearchedTextAndValuePerKind) {
  AxisDb d;
  TestGrid grid;
  TAxisBarX* cat = OpenWithCategoryLookup(grid, d, QStringLiteral("SELECT ID, CatID, Sub, Price, Note, State FROM items ORDER BY ID"));
  TAxisBarX* price = grid.Columns().Add();
  price->SetFieldName(QStringLiteral("Price"));
  price->SetDisplayFormat(QStringLiteral("0.00"));
  TAxisBarX* note = grid.Columns().Add();
  note->SetFieldName(QStringLiteral("Note"));
  TAxisBarX* state = grid.Columns().Add();
  state->SetFieldName(QStringLiteral("State"));
  EXPECT_EQ(cat->GetDataText(), QStringLiteral("Kitchen"));
  EXPECT_EQ(cat->GetDataValue().ToString(), QStringLiteral("Kitchen"));
  EXPECT_EQ(price->GetDataText(), QStringLiteral("12.5"));
  EXPECT_EQ(price->GetDataValue().TryToDouble().value_or(0), 12.5);
  grid.SetDrawMemoText(true);
  EXPECT_EQ(note->GetDataText(), QStringLiteral("line one\nline two"));
  state->KeyList() = QStringList{"Y", "0"};
  state->PickList() = QStringList{"Yes", "No"};
  EXPECT_EQ(state->GetDataText(), QStringLiteral("Yes"));
  TImageListX images(8, 8);
  state->SetImageList(&images);
  ASSERT_EQ(state->GetValueDisplayKind(), vkImageX);
  EXPECT_EQ(state->GetDataText(), QString());
  EXPECT_TRUE(state->GetDataValue().IsNull());
  state->SetImageList(nullptr);
  // The list's shown field: a lookup's display field, a list source's first list field, else
  // the column's own field when the list has it, else the list's first field.
  EXPECT_EQ(cat->GetDropDownListFieldName(), QStringLiteral("Title"));
  state->DropDownBox().SetListSource(&d.catSource);
  EXPECT_EQ(state->GetDropDownListFieldName(), QStringLiteral("ID"));
  state->DropDownBox().ListFieldNames = QStringLiteral("Title;Code");
  EXPECT_EQ(state->GetDropDownListFieldName(), QStringLiteral("Title"));
  state->DropDownBox().ListFieldNames.clear();
  state->SetFieldName(QStringLiteral("Sub"));
  EXPECT_EQ(state->GetDropDownListFieldName(), QStringLiteral("Sub"));
}

// A lookup cell without a key steps from the list's first record; both keys are written.
TEST(ColumnCellValues, ALookupCellWithoutAKeyStepsFromTheFirstEntry) {
  AxisDb d;
  TestGrid grid;
  d.db.Exec(QStringLiteral("UPDATE items SET CatID = NULL WHERE ID = 2"));
  TAxisBarX* column = OpenWithCategoryLookup(grid, d, QStringLiteral("SELECT ID, CatID, Sub FROM items ORDER BY ID"));
  const struct {
    double step;
    const char* shown;
  } cases[] = {{1, "Tea"}, {-1, "Cups"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(d.items.Locate(QStringLiteral("ID"), Variant(2), 0));
    ASSERT_TRUE(d.items.FieldByName(QStringLiteral("CatID"))->IsNull());
    column->SetNextFieldValue(c.step);
    EXPECT_EQ(column->GetDisplayText(), QString::fromLatin1(c.shown)) << c.step;
    d.items.Cancel();
  }
}

// A lookup column that shows a title without a field of its own: a value goes into the key
// fields, a text (which names no key) has nowhere to go and changes nothing.
TEST(ColumnCellValues, ALookupColumnWithoutAFieldTakesValuesOnly) {
  AxisDb d;
  TestGrid grid;
  TAxisBarX* column = OpenWithCategoryLookup(grid, d, QStringLiteral("SELECT ID, CatID, Sub FROM items ORDER BY ID"));
  column->SetFieldName(QString());
  ASSERT_TRUE(column->LookupParams().GetLookupActive());
  ASSERT_EQ(column->GetField(), nullptr);
  d.items.Edit();
  column->UpdateDataText(QStringLiteral("Tea"));
  EXPECT_EQ(column->GetDisplayText(), QStringLiteral("Kitchen"));
  column->UpdateDataVariant(Variant(std::vector<Variant>{Variant(10), Variant(2)}));
  EXPECT_EQ(column->GetDisplayText(), QStringLiteral("Cups"));
  d.items.Cancel();
}

// The column's format on a fixed-point and a large-integer column, signed and zero sections
// included; the cell's editor and the searched text keep the field's own text.
TEST(ColumnCellValues, DisplayFormatSectionsAndTheEditorsOwnText) {
  AxisDb d;
  d.db.Exec(QStringLiteral("ALTER TABLE items ADD COLUMN Amount DECIMAL(10,3)"));
  d.db.Exec(QStringLiteral("ALTER TABLE items ADD COLUMN Big BIGINT"));
  d.db.Exec(QStringLiteral("UPDATE items SET Amount = 2.675, Big = -1234567 WHERE ID = 1"));
  d.db.Exec(QStringLiteral("UPDATE items SET Amount = 0, Big = 0 WHERE ID = 2"));
  d.db.Exec(QStringLiteral("UPDATE items SET Amount = -1234.5 WHERE ID = 3"));
  d.items.SetSql(QStringLiteral("SELECT ID, Amount, Big FROM items ORDER BY ID"));
  TestGrid grid;
  grid.SetDataSource(&d.source);
  d.items.Open();
  const struct {
    int id;
    const char* field;
    const char* format;
    const char* shown;
  } cases[] = {
      // The amount rounds as the user reads it, half away from zero.
      {1, "Amount", "0.00", "2.68"},
      {3, "Amount", "#,##0.00;(#,##0.00)", "(1,234.50)"},
      {3, "Amount", "#,##0.0", "-1,234.5"},
      {2, "Amount", "0.00;-0.00;nil", "nil"},
      {1, "Big", "#,##0", "-1,234,567"},
      {1, "Big", "#,##0;[#,##0]", "[1,234,567]"},
      {2, "Big", "#,##0;(#,##0);zero", "zero"},
      {3, "Big", "0", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.format);
    ASSERT_TRUE(d.items.Locate(QStringLiteral("ID"), Variant(c.id), 0));
    TAxisBarX& column = *grid.GetFieldAxisBars(QString::fromLatin1(c.field));
    column.SetDisplayFormat(QString::fromLatin1(c.format));
    EXPECT_EQ(column.GetDisplayText(), QString::fromLatin1(c.shown));
    const QString own = d.items.FieldByName(QString::fromLatin1(c.field))->Text();
    EXPECT_EQ(GetColumnEditTextX(&column), own);
    EXPECT_EQ(column.GetDataText(), own);
    column.SetDisplayFormat(QString());
  }
}

// Every cell's hook starts from the column's font as it is now: not from what the hook made of
// the cell before, and from the grid's new font once it changes.
TEST(ColumnCellValues, EveryCellsHookStartsFromTheColumnsFontAsItIsNow) {
  KindsBench b;
  auto& name = static_cast<TestColumn&>(b.C("Name"));
  QList<QFont> seen;
  name.hook = [&](bool, TAxisColCellParamsX& p) {
    ASSERT_TRUE(p.Font);
    seen << p.Font->Font;
    p.Font->Font.setBold(true);
    p.Font->Font.setPointSize(p.Font->Font.pointSize() + 7);
  };
  const auto askAll = [&] {
    seen.clear();
    for (int id : {1, 2, 3}) {
      b.Go(id);
      name.CanModify(false);
      name.IsTextEditingAllowed();
      GetColumnEditTextX(&name);
      name.SetNextFieldValue(1);
      b.d.items.Cancel();
    }
  };
  askAll();
  ASSERT_FALSE(seen.isEmpty());
  for (const QFont& f : seen) {
    EXPECT_FALSE(f.bold());
    EXPECT_EQ(f.pointSize(), b.grid.font().pointSize());
  }
  QFont bigger = b.grid.font();
  bigger.setPointSize(bigger.pointSize() + 3);
  b.grid.setFont(bigger);
  askAll();
  ASSERT_FALSE(seen.isEmpty());
  for (const QFont& f : seen) {
    EXPECT_FALSE(f.bold());
    EXPECT_EQ(f.pointSize(), bigger.pointSize());
  }
  EXPECT_EQ(name.Font().Font.pointSize(), bigger.pointSize());
  EXPECT_FALSE(name.Font().Font.bold());
}

// The editor takes what the hook makes of its own cell's font; the next record's editor starts
// from the column's font again.
TEST(ColumnCellValues, TheEditorsHookFontStaysWithItsRecord) {
  EditingAxisGrid g(QStringLiteral("SELECT ID, Name FROM items ORDER BY ID"), 600);
  auto* name = static_cast<TestColumn*>(g.Column("Name"));
  name->hook = [&](bool editMode, TAxisColCellParamsX& p) {
    if (editMode && p.Font && g.d.items.FieldByName(QStringLiteral("ID"))->AsInteger() == 1) p.Font->Font.setBold(true);
  };
  TDBAxisGridInplaceEdit* editor = g.Edit(name);
  ASSERT_TRUE(editor);
  EXPECT_TRUE(editor->font().bold());
  g.Key(Qt::Key_Escape);
  g.grid.HideEditor();
  ASSERT_TRUE(g.d.items.Locate(QStringLiteral("ID"), Variant(2), 0));
  editor = g.Edit(name);
  ASSERT_TRUE(editor);
  EXPECT_FALSE(editor->font().bold());
  EXPECT_FALSE(name->Font().Font.bold());
}

// Keys written through a field-less lookup column: a handler may turn the text into the keys;
// a key field that refuses the value passes the error on and leaves the row and the link as
// they were.
TEST(ColumnCellValues, KeysWrittenThroughAFieldlessLookupColumn) {
  AxisDb d;
  TestGrid grid;
  TAxisBarX* column = OpenWithCategoryLookup(grid, d, QStringLiteral("SELECT ID, CatID, Sub FROM items ORDER BY ID"));
  column->SetFieldName(QString());
  ASSERT_EQ(column->GetField(), nullptr);
  d.items.Edit();
  column->OnUpdateData = [&](TAxisBarX*, QString& text, Variant& value, bool& useText, bool&) {
    if (d.cats.Locate(QStringLiteral("Title"), Variant(text), loCaseInsensitive)) {
      value = d.cats.FieldValues(QStringLiteral("Code;Sub"));
      useText = false;
    }
  };
  column->UpdateDataText(QStringLiteral("cups"));
  EXPECT_EQ(column->GetDisplayText(), QStringLiteral("Cups"));
  EXPECT_FALSE(grid.DataLinkX().InUpdateData());
  d.items.FieldByName(QStringLiteral("Sub"))->SetReadOnly(true);
  EXPECT_THROW(column->UpdateDataText(QStringLiteral("Kitchen")), DataSetError);
  EXPECT_FALSE(grid.DataLinkX().InUpdateData());
  EXPECT_EQ(d.items.FieldByName(QStringLiteral("Sub"))->AsInteger(), 2);
  d.items.FieldByName(QStringLiteral("Sub"))->SetReadOnly(false);
  d.items.Cancel();
}

// Fixed-point and float cells as check boxes and stepped by double clicks: exactly 1 checks,
// any other number clears, Null grays; a step adds to the stored amount, fractions kept, while
// a large integer is no steppable number.
TEST(ColumnCellValues, FixedPointAndFloatCellsCheckAndStep) {
  KindsBench b;
  b.d.db.Exec(QStringLiteral("UPDATE items SET Amount = 1, Price = 1 WHERE ID = 3"));
  b.d.items.Close();
  b.d.items.Open();
  TAxisBarX& amount = b.C("Amount");
  TAxisBarX& price = b.C("Price");
  // Amount 2.5, 7, 1; Price 12.5, 30, 1; Amount Null on no row, so one is written below.
  const struct {
    int id;
    int amountState, priceState;
  } states[] = {{1, 0, 0}, {2, 0, 0}, {3, 1, 1}};
  for (const auto& c : states) {
    b.Go(c.id);
    EXPECT_EQ(GetColumnCheckboxStateX(&amount), c.amountState) << c.id;
    EXPECT_EQ(GetColumnCheckboxStateX(&price), c.priceState) << c.id;
  }
  b.Go(2);
  b.d.items.Edit();
  SetColumnCheckboxStateX(&amount, 2);
  EXPECT_EQ(GetColumnCheckboxStateX(&amount), 2);
  SetColumnCheckboxStateX(&amount, 1);
  SetColumnCheckboxStateX(&price, 0);
  b.d.items.Post();
  EXPECT_EQ(b.d.db.Text(QStringLiteral("SELECT Amount FROM items WHERE ID = 2")).toDouble(), 1.0);
  EXPECT_EQ(b.d.db.Text(QStringLiteral("SELECT Price FROM items WHERE ID = 2")).toDouble(), 0.0);

  const auto step = [&](const char* field, int id, double by) {
    b.Go(id);
    // Steps come from the current cell.
    b.grid.selected = b.C(field).Index();
    b.C(field).SetNextFieldValue(by);
    if (b.d.items.State() != dsBrowse) b.d.items.Post();
    return b.d.db.Text(QStringLiteral("SELECT %1 FROM items WHERE ID = %2").arg(QLatin1String(field)).arg(id));
  };
  EXPECT_EQ(step("Amount", 1, 1).toDouble(), 3.5);
  EXPECT_EQ(step("Amount", 1, -1).toDouble(), 2.5);
  EXPECT_EQ(step("Price", 1, -1).toDouble(), 11.5);
  EXPECT_EQ(step("Big", 1, 1), QStringLiteral("1234567"));
}

// A double click on the editor of a cell with nothing to step leaves what the user typed to
// be written, and writes nothing when nothing was typed.
TEST(ColumnCellValues, ADoubleClickWithNothingToStepKeepsTheTypedText) {
  const struct {
    const char* name;
    const char* typed;
    const char* stored;
  } cases[] = {{"typed", "Kettle two", "Kettle two"}, {"untouched", nullptr, "Kettle"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditingAxisGrid g(QStringLiteral("SELECT ID, Name FROM items ORDER BY ID"), 600);
    TAxisBarX* name = g.Column("Name");
    name->SetDblClickNextVal(true);
    TDBAxisGridInplaceEdit* editor = g.Edit(name);
    ASSERT_TRUE(editor);
    if (c.typed) {
      editor->SelectAll();
      g.Keys(QString::fromLatin1(c.typed));
    }
    QTest::mouseDClick(editor->Body(), Qt::LeftButton, {}, QPoint(10, editor->height() / 2));
    g.Key(Qt::Key_Return);
    if (g.d.items.State() != dsBrowse) g.d.items.Post();
    EXPECT_EQ(g.d.db.Text(QStringLiteral("SELECT Name FROM items WHERE ID = 1")), QString::fromLatin1(c.stored));
  }
}

}  // namespace
}  // namespace velmora::grid
