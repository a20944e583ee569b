// Cell values of the axis grid's columns over a real SQLite table: writing the edited text
// back per column kind, edit permissions, check-box states, double-click stepping and the
// drop-down list's filter text.
#include "axis_fixture.h"

#include "grid/base/axis/lookup_data.h"

#include "data/field.h"

#include <QFontInfo>
#include <QFontMetrics>

#include <gtest/gtest.h>

namespace velmora::grid {
namespace {

enum Col { cID, cName, cPrice, cQty, cFlag, cNote, cState };

struct ValueBench {
  ValueBench() {
    d.items.SetSql(QStringLiteral("SELECT ID, Name, Price, Qty, Flag, Note, State FROM items ORDER BY ID"));
    grid.SetDataSource(&d.source);
    d.items.Open();
  }
  TAxisBarX& C(Col c) { return *grid.Columns().At(c); }
  Field* F(Col c) { return C(c).GetField(); }
  // Moves to the record with the ID.
  void Go(int id) { ASSERT_TRUE(d.items.Locate(QStringLiteral("ID"), Variant(id), 0)); }
  QString Stored(int id, const char* column) {
    return d.db.Text(QStringLiteral("SELECT %1 FROM items WHERE ID = ?").arg(QLatin1String(column)), {Variant(id)});
  }
  // The editor's text and value for the column's cell, written back and posted.
  void WriteBack(Col c, const QString& text, const Variant& value = Variant::Null()) {
    grid.selected = c;
    grid.SetGridEditText(text);
    grid.SetEditValue(value);
    d.items.Edit();
    grid.UpdateData();
    d.items.Post();
  }
  AxisDb d;
  TestGrid grid;
};

TEST(ColumnValues, UpdateDataWritesPerColumnKind) {
  struct Case {
    const char* name;
    Col col;
    QStringList pick, keys;
    bool notInList;  // a handler that adds the text and asks for a recheck
    QString text;
    QString stored;  // what the table holds afterwards
    int handlerCalls;
  };
  const std::vector<Case> cases = {
      {"text", cName, {}, {}, false, "Mug", "Mug", 0},
      {"pick list", cState, {"Y", "N"}, {}, false, "N", "N", 0},
      {"pick list, not in list", cState, {"Y", "N"}, {}, true, "Maybe", "Maybe", 1},
      {"key pick list", cState, {"Yes", "No"}, {"1", "0"}, false, "no", "0", 0},
      {"key pick list, unknown", cState, {"Yes", "No"}, {"1", "0"}, false, "Maybe", "<null>", 0},
      {"key pick list, added on recheck", cState, {"Yes", "No"}, {"1", "0"}, true, "Maybe", "M", 1},
      {"key pick list, empty", cState, {"Yes", "No"}, {"1", "0"}, true, "", "<null>", 0},
      {"number", cQty, {}, {}, false, "42", "42", 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ValueBench b;
    TAxisBarX& c = b.C(k.col);
    c.PickList() = k.pick;
    c.KeyList() = k.keys;
    int calls = 0;
    if (k.notInList) {
      c.OnNotInList = [&calls](TAxisBarX* column, const QString& text, bool& recheck) {
        ++calls;
        if (column->HasKeyItems()) {
          column->PickList() << text;
          column->KeyList() << text.left(1);
        }
        recheck = true;
      };
    }
    b.Go(2);
    b.WriteBack(k.col, k.text);
    EXPECT_EQ(b.Stored(2, k.col == cQty ? "Qty" : k.col == cName ? "Name" : "State"), k.stored);
    EXPECT_EQ(calls, k.handlerCalls);
  }
}

TEST(ColumnValues, UpdateHookMayTakeOverOrChangeTheValue) {
  ValueBench b;
  TAxisBarX& name = b.C(cName);
  name.OnUpdateData = [](TAxisBarX*, QString& text, Variant&, bool&, bool& handled) {
    handled = text.startsWith(QLatin1Char('#'));
    text = text.toUpper();
  };
  b.Go(1);
  b.WriteBack(cName, QStringLiteral("#skip"));
  EXPECT_EQ(b.Stored(1, "Name"), QStringLiteral("Kettle"));
  b.WriteBack(cName, QStringLiteral("jug"));
  EXPECT_EQ(b.Stored(1, "Name"), QStringLiteral("JUG"));
}

TEST(ColumnValues, LookupUpdateFindsTheTypedTextAndWritesBothKeys) {
  AxisDb d;
  TestGrid grid;
  TAxisBarX* column = OpenWithCategoryLookup(grid, d, QStringLiteral("SELECT ID, Name, CatID, Sub FROM items ORDER BY ID"));
  int notInList = 0;
  column->OnNotInList = [&](TAxisBarX*, const QString&, bool& recheck) {
    ++notInList;
    d.db.Exec(QStringLiteral("INSERT INTO cats VALUES (9, 40, 4, 'Bowls')"));
    d.cats.Requery();
    recheck = true;
  };
  grid.selected = 0;
  grid.SetGridEditText(QStringLiteral("cups"));
  grid.SetEditValue(Variant::Null());
  grid.UpdateData();
  d.items.Post();
  EXPECT_EQ(d.db.Text(QStringLiteral("SELECT CatID || '/' || Sub FROM items WHERE ID = 1")), QStringLiteral("10/2"));
  EXPECT_EQ(notInList, 0);
  // Text the list lacks: the handler adds it, the second search finds it.
  grid.SetGridEditText(QStringLiteral("BOWLS"));
  grid.UpdateData();
  d.items.Post();
  EXPECT_EQ(notInList, 1);
  EXPECT_EQ(d.db.Text(QStringLiteral("SELECT CatID || '/' || Sub FROM items WHERE ID = 1")), QStringLiteral("40/4"));
  EXPECT_EQ(column->GetDisplayText(), QStringLiteral("Bowls"));
}

TEST(ColumnValues, CellEditPermissions) {
  struct Case {
    const char* name;
    bool gridReadOnly, columnReadOnly, fieldReadOnly, linkReadOnly;
    bool canModify;  // CanModifyCellData, which also starts the edit
    bool canEdit;    // CanEditCells
  };
  const std::vector<Case> cases = {
      {"all open", false, false, false, false, true, true},
      {"grid read-only", true, false, false, false, false, false},
      {"column read-only", false, true, false, false, false, false},
      {"field read-only", false, false, true, false, false, false},
      {"link read-only", false, false, false, true, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ValueBench b;
    b.grid.Columns().Add();  // designed columns, so the settings stay on the column
    b.grid.Columns().Clear();
    TAxisBarX* name = b.grid.Columns().Add();
    name->SetFieldName(QStringLiteral("Name"));
    b.grid.selected = 0;
    b.grid.SetReadOnly(k.gridReadOnly);
    // Setting the column's value assigns it, so it is set only where the case asks for it.
    if (k.columnReadOnly) name->SetReadOnly(true);
    b.d.items.FieldByName(QStringLiteral("Name"))->SetReadOnly(k.fieldReadOnly);
    b.grid.DataLinkX().SetReadOnly(k.linkReadOnly);
    EXPECT_EQ(name->CanEditCells(), k.canEdit);
    EXPECT_EQ(b.grid.CanModifyCellData(), k.canModify);
    EXPECT_EQ(b.d.items.State(), k.canModify ? dsEdit : dsBrowse);
    EXPECT_EQ(b.grid.DataLinkX().IsModified(), k.canModify);
  }
  ValueBench b;
  b.C(cName).SetVisible(false);
  EXPECT_FALSE(b.C(cName).CanEditCells());
  b.d.items.Close();
  EXPECT_FALSE(b.grid.IsRecordEditAllowed());
}

TEST(ColumnValues, RecordEditFollowsAllowedOperations) {
  struct Case {
    const char* name;
    quint8 ops;
    int state;  // 0 browse, 1 insert in the middle, 2 append at the end
    bool allowed;
  };
  const std::vector<Case> cases = {
      {"browse, all", kAllOperations, 0, true},
      {"browse, no update", alopInsertX | alopAppendX, 0, false},
      {"insert, no update", alopInsertX, 1, true},
      {"insert, update only", alopUpdateX, 1, true},
      {"append, update and append", alopUpdateX | alopAppendX, 2, true},
      {"append, update only", alopUpdateX, 2, false},
      {"append, update and insert", alopUpdateX | alopInsertX, 2, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ValueBench b;
    b.grid.SetAllowedOperations(k.ops);
    b.Go(2);
    if (k.state == 1) b.d.items.Insert();
    if (k.state == 2) b.d.items.Append();
    EXPECT_EQ(b.grid.IsRecordEditAllowed(), k.allowed);
    b.d.items.Cancel();
  }
}

TEST(ColumnValues, KeyListValuesMatchAnyOfTheirParts) {
  struct Case {
    const char* values;
    const char* text;
    bool match;
  };
  const std::vector<Case> cases = {
      {"1;Y;yes", "y", true}, {"1;Y;yes", "YES", true}, {"1;Y;yes", "", false},  {"1;Y;yes", "n", false},
      {"0;", "", true},       {"0;", "0", true},        {"0;", "1", false},      {"", "", true},
      {"", "x", false},       {"1;;Y", "", true},       {"1;;Y", "y", true},     {";Y", "", true},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(MatchKeyListValueX(QLatin1String(k.values), QLatin1String(k.text)), k.match)
        << k.values << " / " << k.text;
  }
}

TEST(ColumnValues, CheckboxStatesByFieldKind) {
  ValueBench b;
  TAxisBarX& flag = b.C(cFlag);
  TAxisBarX& qty = b.C(cQty);
  TAxisBarX& state = b.C(cState);
  EXPECT_EQ(flag.GetValueDisplayKind(), vkCheckboxX);
  EXPECT_FALSE(flag.TextEditing());
  state.KeyList() = QStringList{"1;Y;yes", "0;"};
  // Kettle: true, 3, "Y"; Teapot: false, Null, "0"; Cup: Null, 12, "yes".
  const int expected[3][3] = {{1, 0, 1}, {0, 2, 0}, {2, 0, 1}};
  for (int id = 1; id <= 3; ++id) {
    b.Go(id);
    EXPECT_EQ(GetColumnCheckboxStateX(&flag), expected[id - 1][0]) << id;
    EXPECT_EQ(GetColumnCheckboxStateX(&qty), expected[id - 1][1]) << id;
    EXPECT_EQ(GetColumnCheckboxStateX(&state), expected[id - 1][2]) << id;
  }
  // Without "yes" in the checked values and no match in the second: grayed.
  state.KeyList() = QStringList{"1;Y", "0"};
  EXPECT_EQ(GetColumnCheckboxStateX(&state), 2);

  // Setting a state writes the first value of the item, through the update hook.
  int hooked = 0;
  state.OnUpdateData = [&hooked](TAxisBarX*, QString&, Variant&, bool&, bool&) { ++hooked; };
  b.d.items.Edit();
  SetColumnCheckboxStateX(&state, 1);
  SetColumnCheckboxStateX(&flag, 0);
  b.d.items.Post();
  EXPECT_EQ(b.Stored(3, "State"), QStringLiteral("1"));
  EXPECT_EQ(b.Stored(3, "Flag"), QStringLiteral("0"));
  EXPECT_EQ(hooked, 1);
}

TEST(ColumnValues, SteppingWrapsAndAddsTheStep) {
  ValueBench b;
  std::vector<QString> hooked;
  for (Col c : {cQty, cState, cFlag}) {
    b.C(c).OnUpdateData = [&hooked](TAxisBarX*, QString& text, Variant&, bool&, bool&) { hooked.push_back(text); };
  }
  const auto step = [&b](Col c, int id, double by) {
    b.Go(id);
    b.C(c).SetNextFieldValue(by);
    b.d.items.Post();
  };
  // A Null integer becomes 0; then the step is added either way.
  step(cQty, 2, 1);
  EXPECT_EQ(b.Stored(2, "Qty"), QStringLiteral("0"));
  step(cQty, 2, 1);
  step(cQty, 1, -1);
  EXPECT_EQ(b.Stored(2, "Qty"), QStringLiteral("1"));
  EXPECT_EQ(b.Stored(1, "Qty"), QStringLiteral("2"));

  // A pick list wraps both ways; a wrap sets the field's text directly, past the update hook,
  // the other steps go through it.
  b.C(cState).PickList() = QStringList{"Y", "0", "yes"};
  hooked.clear();
  step(cState, 3, 1);
  EXPECT_EQ(b.Stored(3, "State"), QStringLiteral("Y"));
  step(cState, 3, -1);
  EXPECT_EQ(b.Stored(3, "State"), QStringLiteral("yes"));
  step(cState, 2, 1);
  EXPECT_EQ(b.Stored(2, "State"), QStringLiteral("yes"));
  EXPECT_EQ(hooked, (std::vector<QString>{"yes"}));

  // Key lists step by the stored value.
  b.C(cState).PickList() = QStringList{"Yes", "No"};
  b.C(cState).KeyList() = QStringList{"Y", "0"};
  step(cState, 1, 1);
  EXPECT_EQ(b.Stored(1, "State"), QStringLiteral("0"));
  step(cState, 1, 1);
  EXPECT_EQ(b.Stored(1, "State"), QStringLiteral("Y"));
  step(cState, 1, -1);
  EXPECT_EQ(b.Stored(1, "State"), QStringLiteral("0"));

  // A check box toggles; anything but checked becomes checked.
  step(cFlag, 1, 1);
  step(cFlag, 3, 1);
  EXPECT_EQ(b.Stored(1, "Flag"), QStringLiteral("0"));
  EXPECT_EQ(b.Stored(3, "Flag"), QStringLiteral("-1"));  // the table's true

  // A database error from the write is swallowed, any other error passes.
  b.C(cQty).OnUpdateData = [](TAxisBarX*, QString&, Variant&, bool&, bool&) { throw DataSetError(QStringLiteral("no")); };
  b.Go(1);
  EXPECT_NO_THROW(b.C(cQty).SetNextFieldValue(1));
  b.d.items.Cancel();
  b.C(cQty).OnUpdateData = [](TAxisBarX*, QString&, Variant&, bool&, bool&) { throw std::logic_error("bug"); };
  EXPECT_THROW(b.C(cQty).SetNextFieldValue(1), std::logic_error);
  b.d.items.Cancel();

  // A read-only column is not stepped.
  b.C(cQty).OnUpdateData = nullptr;
  b.d.items.FieldByName(QStringLiteral("Qty"))->SetReadOnly(true);
  b.Go(1);
  b.C(cQty).SetNextFieldValue(1);
  EXPECT_EQ(b.d.items.State(), dsBrowse);
  EXPECT_EQ(b.Stored(1, "Qty"), QStringLiteral("2"));
}

TEST(ColumnValues, LookupSteppingWalksTheListAndWraps) {
  AxisDb d;
  TestGrid grid;
  TAxisBarX* column = OpenWithCategoryLookup(grid, d, QStringLiteral("SELECT ID, CatID, Sub FROM items ORDER BY ID"));
  const auto step = [&](int id, double by) -> QString {
    EXPECT_TRUE(d.items.Locate(QStringLiteral("ID"), Variant(id), 0));
    column->SetNextFieldValue(by);
    d.items.Post();
    return column->GetDisplayText();
  };
  // Cups is the last category: forward wraps to the first; Kitchen is the first: back wraps.
  EXPECT_EQ(step(3, 1), QStringLiteral("Kitchen"));
  EXPECT_EQ(step(3, -1), QStringLiteral("Cups"));
  EXPECT_EQ(step(1, 1), QStringLiteral("Tea"));
}

TEST(ColumnValues, DropDownFilterTextQuotesTheTypedText) {
  EXPECT_EQ(DropDownListFilterTextX(QStringLiteral("Title"), QStringLiteral("O'Hara"), lsftBeginsWithX),
            QStringLiteral("[Title] like 'O''Hara*'"));
  EXPECT_EQ(DropDownListFilterTextX(QStringLiteral("Title"), QStringLiteral("O'Hara"), lsftContainsX),
            QStringLiteral("[Title] like '*O''Hara*'"));

  // The data layer reads it: only the matching row stays in view.
  AxisDb d;
  d.db.Exec(QStringLiteral("INSERT INTO cats VALUES (5, 50, 1, 'O''Hara''s mugs')"));
  d.cats.Open();
  TestGrid grid;
  TAxisBarX* column = grid.Columns().Add();
  column->ApplyDropDownListFilter(&d.cats, QStringLiteral("Title"), QStringLiteral("O'Hara"), lsftBeginsWithX);
  EXPECT_EQ(d.cats.RecordCount(), 1);
  column->ApplyDropDownListFilter(&d.cats, QStringLiteral("Title"), QStringLiteral("'s m"), lsftContainsX);
  EXPECT_EQ(d.cats.RecordCount(), 1);
  column->ApplyDropDownListFilter(&d.cats, QStringLiteral("Title"), QString(), lsftContainsX);
  EXPECT_EQ(d.cats.Filter(), QString());
}

// A word-wrapping column wraps only in a cell taller than one whole line of its font: the text
// margin, the line with the room between lines and the room above the em box.
TEST(ColumnValues, WordWrapNeedsMoreThanOneWholeLine) {
  TestGrid grid;
  TAxisBarX* column = grid.Columns().Add();
  TFontX font = column->Font();
  font.Font.setPixelSize(20);
  column->SetFont(font);
  const QFontMetrics metrics(font.Font);
  const int internalLeading = std::max(0, metrics.height() - QFontInfo(font.Font).pixelSize());
  ASSERT_GT(internalLeading, 0) << "the test font has no room above its em box";
  const int line = grid.CellTextMargin() + std::max(0, metrics.leading()) + metrics.height() + internalLeading;
  const struct {
    const char* name;
    bool wordWrap;
    int height;
    bool wraps;
  } cases[] = {
      {"one line and a pixel", true, line - internalLeading + 1, false},
      {"exactly one whole line", true, line, false},
      {"a pixel more", true, line + 1, true},
      {"two lines", true, 2 * line, true},
      {"no word wrap", false, 3 * line, false},
  };
  for (const auto& c : cases) {
    column->SetWordWrap(c.wordWrap);
    EXPECT_EQ(column->CanWordWrap(c.height), c.wraps) << c.name;
  }
}

TEST(ColumnValues, DisplayTextsPerKind) {
  ValueBench b;
  b.Go(1);
  TAxisBarX& state = b.C(cState);
  state.PickList() = QStringList{"Yes", "No"};
  state.KeyList() = QStringList{"Y", "0"};
  EXPECT_EQ(state.GetDisplayText(), QStringLiteral("Yes"));
  b.Go(3);
  EXPECT_EQ(state.GetDisplayText(), QString());
  state.SetNotInKeyListIndex(1);
  EXPECT_EQ(state.GetDisplayText(), QStringLiteral("No"));
  b.C(cPrice).SetDisplayFormat(QStringLiteral("0.00"));
  EXPECT_EQ(b.C(cPrice).GetDisplayText(), QStringLiteral("4.00"));
  // Memo text shows as text only when the grid draws memos; the editor gets CR LF breaks.
  b.Go(1);
  b.grid.SetDrawMemoText(true);
  b.grid.selected = cNote;
  EXPECT_EQ(GetColumnEditTextX(&b.C(cNote)), QStringLiteral("line one\r\nline two"));
  EXPECT_EQ(b.grid.EditText(), QStringLiteral("line one\r\nline two"));
}

TEST(ColumnValues, RecordChangedReloadsTheEditorOnlyWhenItsTextDiffers) {
  ValueBench b;
  b.grid.SetDrawMemoText(true);
  b.grid.selected = cNote;
  b.Go(1);
  GetColumnEditTextX(&b.C(cNote));
  const int before = b.grid.editorInvalidations;
  // The same memo text with other line breaks is no change.
  b.grid.RecordChanged(b.F(cNote));
  EXPECT_EQ(b.grid.editorInvalidations, before);
  b.d.items.Edit();
  b.F(cNote)->SetAsString(QStringLiteral("new note"));
  EXPECT_EQ(b.grid.editorInvalidations, before + 1);
  // A change of another field leaves the editor alone.
  b.F(cName)->SetAsString(QStringLiteral("Pot"));
  EXPECT_EQ(b.grid.editorInvalidations, before + 1);
  b.d.items.Cancel();
}

}  // namespace
}  // namespace velmora::grid
