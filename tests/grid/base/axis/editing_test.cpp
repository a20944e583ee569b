// Editing plumbing of the axis grid: the column's main button style, the data link's Modified
// flag from the start of an edit to its write-back, which keys and how many characters a cell
// takes, and the top-row limit that keeps the last row in view.
#include "axis_fixture.h"

#include "grid/base/tools/drop_down_form_params.h"
#include "grid/base/tools/value_helpers.h"

#include "data/field.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace velmora::grid {
namespace {

TEST(AxisEditing, ColumnEditStyleTable) {
  AxisDb d;
  d.db.Exec(QStringLiteral("ALTER TABLE items ADD COLUMN Made DATETIME"));
  d.items.SetSql(QStringLiteral("SELECT ID, Name, Made FROM items ORDER BY ID"));
  TestGrid grid;
  grid.SetDataSource(&d.source);
  d.items.Open();
  TAxisBarX* unbound = grid.Columns().Add();  // designed: the grid-made ones go
  TAxisBarX* text = grid.Columns().Add();
  text->SetFieldName(QStringLiteral("Name"));
  TAxisBarX* date = grid.Columns().Add();
  date->SetFieldName(QStringLiteral("Made"));
  QWidget form;

  struct Case {
    const char* name;
    TAxisBarX* column;
    TCellButtonStyleX style;
    bool pick, readOnly, form;
    TEditStyleX expected;
  };
  const std::vector<Case> cases = {
      {"auto text", text, cbsAuto, false, false, false, esSimpleX},
      {"auto pick", text, cbsAuto, true, false, false, esPickListX},
      {"auto pick read-only", text, cbsAuto, true, true, false, esSimpleX},
      {"auto date", date, cbsAuto, false, false, false, esDateCalendarX},
      {"auto date read-only", date, cbsAuto, false, true, false, esSimpleX},
      {"auto form", text, cbsAuto, false, false, true, esDropDownX},
      {"ellipsis", text, cbsEllipsis, true, false, false, esEllipsisX},
      {"none", date, cbsNone, false, false, false, esSimpleX},
      {"up-down", text, cbsUpDown, false, false, false, esUpDownX},
      {"drop-down pick", text, cbsDropDown, true, false, false, esPickListX},
      {"drop-down plain", text, cbsDropDown, false, false, false, esDropDownX},
      {"alt up-down", text, cbsAltUpDown, false, false, false, esAltUpDownX},
      {"alt drop-down pick", text, cbsAltDropDown, true, false, false, esAltPickListX},
      {"alt drop-down no field", unbound, cbsAltDropDown, false, false, false, esAltDropDownX},
      {"alt drop-down date read-only", date, cbsAltDropDown, false, true, false, esAltDateCalendarX},
      {"alt drop-down text", text, cbsAltDropDown, false, false, false, esAltDropDownX},
  };
  for (const Case& k : cases) {
    TAxisBarX& c = *k.column;
    c.RestoreDefaults();
    c.SetButtonStyle(k.style);
    if (k.pick) c.PickList() = QStringList{"a", "b"};
    if (k.readOnly) c.SetReadOnly(true);
    c.DropDownFormParams().SetDropDownForm(k.form ? &form : nullptr);
    EXPECT_EQ(int(GetColumnEditStyleX(&c)), int(k.expected)) << k.name;
  }
  // A simple cell has no button; a drop-down one a scroll-bar wide button.
  text->RestoreDefaults();
  text->DropDownFormParams().SetDropDownForm(nullptr);
  EXPECT_EQ(text->GetEditButtonsWidth(), 0);
  text->SetButtonStyle(cbsEllipsis);
  EXPECT_GT(text->GetEditButtonsWidth(), 0);
}

TEST(AxisEditing, ModifiedFlagFromEditStartToWriteBack) {
  AxisDb d;
  TestGrid grid;
  grid.SetDataSource(&d.source);
  d.items.Open();
  grid.selected = 1;  // Name
  TAxisGridDataLinkX& link = grid.DataLinkX();
  ASSERT_TRUE(grid.CanModifyCellData());
  EXPECT_TRUE(link.IsModified());
  // The editor's text goes in when the record is posted.
  grid.SetGridEditText(QStringLiteral("Saucepan"));
  d.items.Post();
  EXPECT_FALSE(link.IsModified());
  EXPECT_EQ(d.db.Text(QStringLiteral("SELECT Name FROM items WHERE ID = 1")), QStringLiteral("Saucepan"));

  // Unmodified, nothing is written; a record change clears the flag.
  d.items.Edit();
  grid.SetGridEditText(QStringLiteral("Lost"));
  d.items.Post();
  EXPECT_EQ(d.db.Text(QStringLiteral("SELECT Name FROM items WHERE ID = 1")), QStringLiteral("Saucepan"));
  ASSERT_TRUE(grid.CanModifyCellData());
  d.items.FieldByName(QStringLiteral("Qty"))->SetAsInteger(9);
  EXPECT_FALSE(link.IsModified());
  d.items.Cancel();

  // Reset: a modified cell reloads the editor, an unmodified one cancels the edit.
  ASSERT_TRUE(grid.CanModifyCellData());
  grid.SetGridEditText(QStringLiteral("typed"));
  const int before = grid.editorInvalidations;
  link.Reset();
  EXPECT_EQ(grid.editorInvalidations, before + 1);
  EXPECT_FALSE(link.IsModified());
  d.items.Cancel();
}

TEST(AxisEditing, KeysAndLengthsTheCellTakes) {
  AxisDb d;
  TestGrid grid;
  grid.SetDataSource(&d.source);
  d.items.Open();
  grid.selected = 1;  // Name, VARCHAR(40)
  EXPECT_EQ(grid.GetEditLimit(), 40);
  EXPECT_TRUE(grid.CanEditAcceptKey(QLatin1Char('x')));
  grid.selected = 3;  // Qty, an integer
  EXPECT_EQ(grid.GetEditLimit(), 0);
  EXPECT_TRUE(grid.CanEditAcceptKey(QLatin1Char('7')));
  EXPECT_FALSE(grid.CanEditAcceptKey(QLatin1Char('x')));
  EXPECT_EQ(grid.Columns().At(3)->RemoveInvalidChars(QStringLiteral("1a2-b3")), QStringLiteral("12-3"));
  grid.Columns().At(3)->KeyList() = QStringList{"1", "2"};
  EXPECT_TRUE(grid.CanEditAcceptKey(QLatin1Char('x')));
  d.items.Close();
  EXPECT_FALSE(grid.CanEditAcceptKey(QLatin1Char('7')));
}

TEST(AxisEditing, TheCellHookDecidesTextEditingAndReadOnly) {
  AxisDb d;
  TestGrid grid;
  grid.SetDataSource(&d.source);
  d.items.Open();
  grid.selected = 1;
  TestColumn& name = grid.Column(1);
  EXPECT_TRUE(name.IsTextEditingAllowed());
  EXPECT_TRUE(name.CanModify(false));
  name.hook = [](bool editMode, TAxisColCellParamsX& params) {
    if (editMode) {
      params.ReadOnly = true;
    } else {
      params.TextEditing = false;
    }
  };
  EXPECT_FALSE(name.IsTextEditingAllowed());
  EXPECT_FALSE(grid.CanEditShow());
  EXPECT_FALSE(name.CanModify(true));
  EXPECT_EQ(d.items.State(), dsBrowse);
  // The hook may also open a cell the column itself would refuse.
  name.hook = [](bool, TAxisColCellParamsX& params) { params.ReadOnly = false; };
  d.items.FieldByName(QStringLiteral("Name"))->SetReadOnly(true);
  EXPECT_TRUE(name.CanModify(true));
  EXPECT_EQ(d.items.State(), dsEdit);
  d.items.Cancel();

  // A column class that shows cells must supply the hook.
  TGridAxisBarsX plain(&grid);
  TAxisBarX* bare = plain.Add();
  TAxisColCellParamsX params;
  try {
    bare->GetColCellParams(true, params);
    FAIL() << "no error";
  } catch (const GridLibraryError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral(" TAxisBarX.GetColCellParams must be realized in the inherited class."));
  }
}

TEST(AxisEditing, TopRowKeepsTheLastRowInView) {
  TestGrid grid;
  grid.SetScrollBars(ssNone);
  grid.SetRowCount(20);
  grid.SetDefaultRowHeight(20);
  grid.resize(200, 20 * 5 + 5);
  // Five rows fit (one fixed): the last top row that still shows row 19 whole is 16.
  EXPECT_EQ(grid.LimitTopRow(0), 1);
  EXPECT_EQ(grid.LimitTopRow(10), 10);
  EXPECT_EQ(grid.LimitTopRow(30), 16);
  const TGridCoord max = CalcMaxTopLeftCellX(TGridCoord{grid.ColCount() - 1, 19}, grid.CalcDrawInfo());
  EXPECT_EQ(max.Y, 16);
}

}  // namespace
}  // namespace velmora::grid
