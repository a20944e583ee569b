// Column filters on a real SQLite query: parsing kept to what the cell shows, applying through
// the dataset's own filter text and through the statement's filter line, and the checks of a
// value list turned into expressions and back.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/grid/pixel_probes.h"
#include "tests/grid/data/tools/filter_row_fixture.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_center.h"
#include "grid/data/grid/db_grid_selection.h"
#include "grid/data/panels/grid_row_panel.h"
#include "grid/data/panels/row_detail_panel.h"
#include "grid/data/tools/simple_filter_dialog.h"
#include "grid/data/tools/st_grid_filter.h"

#include "grid/base/edits/combo_box.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/popup_listbox.h"
#include "grid/base/tools/value_helpers.h"
#include "tests/support/active_window.h"
#include "tests/support/pointer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QStyle>
#include <QTimer>

#include <functional>
#include <memory>

namespace velmora::grid {
namespace {

class ColumnFilterTest : public ::testing::Test {
 protected:
  void SetUp() override { ShowGrid(grid, d.source); }
  TColumnX* Col(const char* name) { return grid.GetFieldColumns(QString::fromLatin1(name)); }
  QString Error(TColumnX* column, const QString& text) {
    try {
      column->STFilter().SetExpressionText(text);
    } catch (const GridLibraryError& e) {
      return e.Message();
    }
    return QStringLiteral("<no error>");
  }

  GridDb d{20};
  RecordingGrid grid;
};

// A field's type decides the kind its column filter writes; a type the filter language cannot
// write gives none.
TEST(FilterDataKind, FollowsTheFieldTypeAndTheGridsNumericTypes) {
  struct Case {
    FieldType type;
    TSTFilterDataKindX kind;
  } cases[] = {
      {ftInteger, fdkNumberX},   {ftLargeint, fdkNumberX}, {ftAutoInc, fdkNumberX},  {ftByte, fdkNumberX},
      {ftExtended, fdkNumberX},  {ftFMTBcd, fdkNumberX},   {ftSingle, fdkNoneX},     {ftBlob, fdkNoneX},
      {ftBytes, fdkNoneX},       {ftUnknown, fdkNoneX},    {ftString, fdkStringX},   {ftWideMemo, fdkStringX},
      {ftGraphic, fdkStringX},   {ftTimeStamp, fdkDateTimeX}, {ftBoolean, fdkBooleanX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    FieldDef def;
    def.name = QStringLiteral("F");
    def.dataType = c.type;
    const Field field(nullptr, def, 0);
    EXPECT_EQ(FilterDataKindOfField(&field), c.kind);
  }
}

TEST_F(ColumnFilterTest, InstantApplyFollowsLocalUntilSet) {
  TSTDBGridXFilter& f = grid.STFilter();
  EXPECT_FALSE(f.InstantApply());
  f.SetLocal(true);
  EXPECT_TRUE(f.InstantApply());
  EXPECT_FALSE(f.IsInstantApplyStored());
  f.SetInstantApply(false);
  f.SetLocal(true);
  EXPECT_FALSE(f.InstantApply());
  f.SetLocal(false);
  f.SetInstantApply(true);
  EXPECT_TRUE(f.InstantApply());
  EXPECT_TRUE(f.IsInstantApplyStored());
}

TEST_F(ColumnFilterTest, AnInvalidTextRaisesAndTheAppliedFilterStaysTheOneShown) {
  d.items.Open();
  grid.STFilter().SetLocal(true);
  TColumnX* qty = Col("Qty");
  qty->STFilter().SetExpressionText(QStringLiteral(">=10"));
  grid.STFilter().ApplyFilterNow();
  const QString applied = d.items.Filter();
  const int records = d.items.RecordCount();
  // The parser reads ">=5" before it fails on the conjunction: nothing of it may stick.
  EXPECT_EQ(Error(qty, QStringLiteral(">=5 AND")), QStringLiteral("Error in expression: >=5 AND"));
  EXPECT_EQ(qty->STFilter().ExpressionText(), QStringLiteral(">=10"));
  EXPECT_EQ(qty->STFilter().Expression().FirstOperator, fopGreaterOrEqualX);
  EXPECT_EQ(qty->STFilter().Expression().FirstOperand, Variant(10.0));
  EXPECT_EQ(qty->STFilter().Expression().Conjunction, fopNoneX);
  grid.STFilter().ApplyFilterNow();
  EXPECT_EQ(d.items.Filter(), applied);
  EXPECT_EQ(d.items.RecordCount(), records);
  EXPECT_EQ(Error(qty, QStringLiteral("In 1,2")), QStringLiteral("'(' expected: In 1,2"));
  EXPECT_EQ(qty->STFilter().ExpressionText(), QStringLiteral(">=10"));
}

TEST_F(ColumnFilterTest, LocalFiltersBecomeTheDatasetFilterText) {
  d.items.Open();
  grid.STFilter().SetLocal(true);
  struct Case {
    const char* column;
    const char* text;
    int records;
  };
  // 20 records; Qty is Null for every fifth (5, 10, 15, 20).
  const Case cases[] = {
      {"Qty", ">=10", 8},        {"Qty", "=Null", 4},   {"Qty", "<>Null", 16},
      {"Name", "item 1%", 11},    {"Name", "in ('item 2','item 3')", 2},
      {"Qty", "<3 OR >17", 4},   {"Price", "", 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " " + c.text);
    grid.STFilter().ClearFilter();
    Col(c.column)->STFilter().SetExpressionText(QString::fromLatin1(c.text));
    grid.STFilter().ApplyFilterNow();
    EXPECT_TRUE(d.items.Filtered());
    EXPECT_EQ(d.items.RecordCount(), c.records) << d.items.Filter().toStdString();
  }
  // Two columns join by AND.
  grid.STFilter().ClearFilter();
  Col("Qty")->STFilter().SetExpressionText(QStringLiteral(">=10"));
  Col("Name")->STFilter().SetExpressionText(QStringLiteral("~'%1%'"));
  grid.STFilter().ApplyFilterNow();
  EXPECT_EQ(d.items.RecordCount(), 8);  // 11..19 less 15
}

// A blob's values cannot be written in the filter language: text typed into its filter adds
// nothing to the dataset's filter, and no record is hidden.
TEST_F(ColumnFilterTest, AColumnOfABlobAddsNothingToTheFilter) {
  d.db.Exec(QStringLiteral("ALTER TABLE items ADD COLUMN Pic BLOB"));
  d.items.SetSql(QStringLiteral("SELECT ID, Name, Price, Qty, Pic FROM items"));
  d.items.Open();
  ASSERT_EQ(d.F("Pic")->DataType(), ftBlob);
  grid.STFilter().SetLocal(true);
  Col("Pic")->STFilter().SetExpressionText(QStringLiteral("abc"));
  grid.STFilter().ApplyFilterNow();
  EXPECT_EQ(d.items.RecordCount(), 20) << d.items.Filter().toStdString();
  Col("Qty")->STFilter().SetExpressionText(QStringLiteral(">=10"));
  grid.STFilter().ApplyFilterNow();
  EXPECT_EQ(d.items.RecordCount(), 8) << d.items.Filter().toStdString();
}

TEST_F(ColumnFilterTest, ABareValueTakesTheCentresOperatorForItsDataKind) {
  d.items.Open();
  grid.STFilter().SetLocal(true);
  TDBGridXCenter center;
  grid.SetCenter(&center);
  center.STFilterDefaultOperators.String = fdoContainsX;
  center.STFilterDefaultOperators.Number = fopGreaterThanX;
  struct Case {
    const char* column;
    const char* text;
    TSTFilterOperatorX op;
    const char* operand;
    int records;
  };
  // 20 records; Qty is Null for every fifth.
  const Case cases[] = {
      {"Name", "tem 1", fopLikeX, "%tem 1%", 11},   // contains
      {"Name", "%1", fopLikeX, "%1", 2},             // a pattern of its own stays
      {"Qty", "15", fopGreaterThanX, "15", 4},       // 16..19
      {"Qty", "<3", fopLessThanX, "3", 2},           // an operator typed wins
      {"Price", "3.5", fopEqualX, "3.5", 1},         // the Number default is for every number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " " + c.text);
    if (std::string(c.column) == "Price") center.STFilterDefaultOperators.Number = 0;
    grid.STFilter().ClearFilter();
    TSTColumnFilterX& f = Col(c.column)->STFilter();
    f.SetExpressionText(QString::fromLatin1(c.text));
    EXPECT_EQ(f.Expression().FirstOperator, c.op);
    EXPECT_EQ(f.Expression().FirstOperand.ToString(), QString::fromLatin1(c.operand));
    grid.STFilter().ApplyFilterNow();
    EXPECT_EQ(d.items.RecordCount(), c.records) << d.items.Filter().toStdString();
  }
  // A filter with a key field matches keys exactly, whatever the kind's default.
  grid.STFilter().ClearFilter();
  Col("Name")->STFilter().KeyField = QStringLiteral("Name");
  Col("Name")->STFilter().SetExpressionText(QStringLiteral("item 2"));
  EXPECT_EQ(Col("Name")->STFilter().Expression().FirstOperator, fopEqualX);
  // Without a centre the parser chooses: LIKE for text.
  grid.SetCenter(nullptr);
  Col("Name")->STFilter().KeyField.clear();
  Col("Name")->STFilter().SetExpressionText(QStringLiteral("tem 1"));
  EXPECT_EQ(Col("Name")->STFilter().Expression().FirstOperator, fopLikeX);
  EXPECT_EQ(Col("Name")->STFilter().Expression().FirstOperand.ToString(), QStringLiteral("tem 1"));
}

TEST_F(ColumnFilterTest, ServerFiltersRewriteTheStatementWithBoundValues) {
  d.items.SetSql(QStringLiteral("SELECT ID, Name, Price, Qty FROM items\nWHERE ID > 0 AND\n/*FILTER*/ (1=1)\nORDER BY ID"));
  d.items.Open();
  Col("Name")->STFilter().SetExpressionText(QStringLiteral("=it's"));
  grid.STFilter().ApplyFilterNow();
  EXPECT_TRUE(d.items.Sql().contains(QLatin1String("/*FILTER*/ ( items.Name = ?1 )"))) << d.items.Sql().toStdString();
  EXPECT_EQ(d.items.RecordCount(), 0);
  EXPECT_FALSE(d.items.Filtered());
  grid.STFilter().ClearFilter();
  Col("Qty")->STFilter().SetExpressionText(QStringLiteral("In (2,4,6)"));
  grid.STFilter().ApplyFilterNow();
  EXPECT_EQ(d.items.RecordCount(), 3);
  EXPECT_TRUE(d.items.Active());
  grid.STFilter().ClearFilter();
  grid.STFilter().ApplyFilterNow();
  EXPECT_TRUE(d.items.Sql().contains(QLatin1String("/*FILTER*/ (1=1)")));
  EXPECT_EQ(d.items.RecordCount(), 20);
}

// The statement's own unnumbered parameters before and after the marker line keep their values:
// the filter's values are bound between them, where the marker line stands.
TEST_F(ColumnFilterTest, ServerFiltersLeaveTheStatementsOwnParametersInPlace) {
  d.items.SetSql(QStringLiteral("SELECT ID, Name, Price, Qty FROM items\nWHERE ID > ? AND\n/*FILTER*/ (1=1)\n"
                                "AND ID < ?\nORDER BY ID"));
  *d.items.StatementParameters() = {Variant(2), Variant(7)};
  d.items.Open();
  ASSERT_EQ(d.items.RecordCount(), 4);
  Col("Qty")->STFilter().SetExpressionText(QStringLiteral("In (3,4,6,8)"));
  for (int pass = 0; pass < 2; ++pass) {  // a second rewrite replaces the first one's values
    grid.STFilter().ApplyFilterNow();
    EXPECT_EQ(d.items.RecordCount(), 3) << d.items.Sql().toStdString();
  }
  Col("Name")->STFilter().SetExpressionText(QStringLiteral("=item 4"));
  grid.STFilter().ApplyFilterNow();
  EXPECT_EQ(d.items.RecordCount(), 1);
  grid.STFilter().ClearFilter();
  grid.STFilter().ApplyFilterNow();
  EXPECT_EQ(d.items.RecordCount(), 4);
  EXPECT_EQ(*d.items.StatementParameters(), (std::vector<Variant>{Variant(2), Variant(7)}));
}

TEST_F(ColumnFilterTest, ApplyingKeepsTheFirstScrollableColumnAndRecalculatesSums) {
  grid.resize(120, 220);
  d.items.Open();
  QApplication::processEvents();
  grid.SetLeftCol(3);
  ASSERT_EQ(grid.LeftCol(), 3);
  grid.STFilter().SetLocal(true);
  Col("Qty")->STFilter().SetExpressionText(QStringLiteral(">15"));
  grid.STFilter().ApplyFilterNow();
  EXPECT_EQ(grid.LeftCol(), 3);
  EXPECT_EQ(d.items.RecordCount(), 4);

  // A failing apply still restores the column before the error passes on.
  grid.STFilter().OnApplyFilter = [](TCustomDBGridX* g) {
    g->SetLeftCol(1);
    throw GridLibraryError(QStringLiteral("refused"));
  };
  EXPECT_THROW(grid.STFilter().ApplyFilterNow(), GridLibraryError);
  EXPECT_EQ(grid.LeftCol(), 3);
}

TEST_F(ColumnFilterTest, ClearFilterAlwaysAppliesFromTheList) {
  d.items.Open();
  grid.STFilter().SetLocal(true);
  grid.STFilter().SetInstantApply(false);
  Col("Qty")->STFilter().SetExpressionText(QStringLiteral(">15"));
  Col("Name")->STFilter().SetExpressionText(QStringLiteral("item%"));
  grid.STFilter().ApplyFilterNow();
  ASSERT_EQ(d.items.RecordCount(), 4);
  TFilterListItemsX items = grid.STFilter().BuildFilterListItems(Col("Qty"));
  // Without InstantApply "(Apply filter)" is offered; "(All)" changes the text only.
  const auto row = [&](TFilterListItemKindX kind) {
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].kind == kind) return int(i);
    return -1;
  };
  ASSERT_GE(row(fliApplyX), 0);
  grid.STFilter().ChooseListItem(Col("Qty"), items, row(fliAllX));
  EXPECT_EQ(Col("Qty")->STFilter().ExpressionText(), QString());
  EXPECT_EQ(d.items.RecordCount(), 4);
  grid.STFilter().ChooseListItem(Col("Qty"), items, row(fliClearX));
  EXPECT_EQ(Col("Name")->STFilter().ExpressionText(), QString());
  EXPECT_EQ(d.items.RecordCount(), 20);
  // With InstantApply the apply row is gone and "(Empty)" applies at once.
  grid.STFilter().SetInstantApply(true);
  items = grid.STFilter().BuildFilterListItems(Col("Qty"));
  EXPECT_EQ(row(fliApplyX), -1);
  grid.STFilter().ChooseListItem(Col("Qty"), items, row(fliEmptyX));
  EXPECT_EQ(d.items.RecordCount(), 4);
}

TEST_F(ColumnFilterTest, ChecksAndExpressionsFollowEachOther) {
  d.items.Open();
  const TFilterListItemsX items = {{"(Clear filter)", fliClearX}, {"", fliValueX},
                                   {"a", fliValueX},               {"b", fliValueX},
                                   {"it's", fliValueX},            {"7", fliValueX}};
  struct Case {
    const char* column;
    std::vector<int> checked;
    const char* expression;
  };
  const Case cases[] = {
      {"Name", {2}, "='a'"},
      {"Name", {2, 3}, "in ('a','b')"},
      {"Name", {4}, "='it''s'"},
      {"Name", {1}, "=''"},
      {"Qty", {5}, "='7'"},
      {"Qty", {1, 5}, "='7' OR =Null "},
      {"Qty", {1}, "=Null"},
      {"Qty", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " " + c.expression);
    TSTColumnFilterX& f = Col(c.column)->STFilter();
    f.Checked.assign(items.size(), false);
    for (int i : c.checked) f.Checked[size_t(i)] = true;
    const QString text = f.ExpressionFromCheckedItems(items);
    EXPECT_EQ(text, QString::fromLatin1(c.expression));
    // Read back: the same rows are checked (the blank of a number column through =Null only
    // when it stands alone, as the list shows it).
    f.SetExpressionText(text);
    f.CheckItemsFromExpression(items);
    std::vector<int> back;
    for (size_t i = 0; i < items.size(); ++i)
      if (f.Checked[i]) back.push_back(int(i));
    std::vector<int> expected = c.checked;
    if (std::string(c.column) == "Qty") std::erase(expected, 1);
    EXPECT_EQ(back, expected);
  }
}

TEST_F(ColumnFilterTest, ChoosingValueRowsReplacesOrAddsAndRangesSetTheAnchorsOpposite) {
  d.items.Open();
  TFilterListItemsX items = {{"(All)", fliAllX}};
  for (int i = 1; i <= 6; ++i) items.push_back({QStringLiteral("v%1").arg(i), fliValueX});
  TSTColumnFilterX& f = Col("Name")->STFilter();
  f.Checked.assign(items.size(), false);
  EXPECT_EQ(f.ChooseValueRow(items, 1), QStringLiteral("='v1'"));
  EXPECT_EQ(f.ChooseValueRow(items, 2), QStringLiteral("='v2'"));  // replaces
  f.KeepOtherChecks = true;
  EXPECT_EQ(f.ChooseValueRow(items, 3), QStringLiteral("in ('v2','v3')"));
  EXPECT_EQ(f.ChooseValueRow(items, 0), QStringLiteral("in ('v2','v3')"));  // not a value row
  // A drag from an unchecked row over five rows checks all five, whatever they were.
  f.RangeAnchor = 6;
  EXPECT_EQ(f.ApplyRange(items, 2), QStringLiteral("in ('v2','v3','v4','v5','v6')"));
  EXPECT_EQ(f.RangeAnchor, -1);
  // From a checked row the range is cleared, the special row untouched.
  f.RangeAnchor = 3;
  EXPECT_EQ(f.ApplyRange(items, 0), QStringLiteral("in ('v4','v5','v6')"));
}


// The filter row under the titles, worked with the mouse and keys.
class FilterRowTest : public FilterRowGrid {
 protected:
  // Grid columns follow the collection; a hidden column keeps its own at zero width.
  QRect TitleCell(const char* name) { return grid.CellRect(Col(name)->Index() + grid.IndicatorOffset(), 0); }
  // A press in the filter cell of a column.
  void ClickFilterCell(const char* name) { QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, FilterCell(name).center()); }
  QString EditColumn() { return grid.GetColumn(grid.STFilter().FilterEditColumn())->FieldName(); }
  // The editor's list, opened from the keyboard.
  TPopupListboxX* List() { return grid.STFilter().FilterEdit()->PopupListbox(); }
  void DropDown() {
    QTest::keyClick(EditBody(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(grid.STFilter().FilterEdit()->ListDropped());
  }
  int Row(const QString& text) {
    const TFilterListItemsX& items = grid.STFilter().EditItems();
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].text == text) return int(i);
    return -1;
  }
  // Arrows up to the row, then Enter.
  void PickByKeys(int row) {
    for (int guard = 0; List()->ItemIndex() != row && guard < 40; ++guard)
      QTest::keyClick(EditBody(), List()->ItemIndex() > row ? Qt::Key_Up : Qt::Key_Down);
    ASSERT_EQ(List()->ItemIndex(), row);
    QTest::keyClick(EditBody(), Qt::Key_Return);
  }
  // Row panel mode: ID and Name on line 0, Price on line 1, Qty over both lines after them.
  void ArrangeRowPanel() {
    const std::vector<std::tuple<const char*, int, int, int>> layout = {
        {"ID", 100, 0, 1}, {"Name", 90, 0, 1}, {"Price", 120, 1, 1}, {"Qty", 80, 0, 2}};
    for (const auto& [field, width, line, lines] : layout) {
      Col(field)->SetWidth(width);
      Col(field)->SetInRowLinePos(line);
      Col(field)->SetInRowLineHeight(lines);
    }
    grid.RowPanel().SetActive(true);
    QApplication::processEvents();
  }
  void PickByClick(int row) {
    List()->scrollTo(List()->model()->index(row, 0));
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, List()->visualRect(List()->model()->index(row, 0)).center());
  }
};

TEST_F(FilterRowTest, TypingAndEnterApplyTheFilter) {
  EXPECT_EQ(grid.TitleOffset(), 2);
  EXPECT_TRUE(grid.IsFilterRowVisible());
  ClickFilterCell("Qty");
  ASSERT_NE(grid.STFilter().FilterEdit(), nullptr);
  EXPECT_TRUE(grid.STFilter().FilterEdit()->isVisible());
  EXPECT_EQ(EditColumn(), QStringLiteral("Qty"));
  QTest::keyClicks(EditBody(), QStringLiteral(">=10"));
  QTest::keyClick(EditBody(), Qt::Key_Return);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
  EXPECT_EQ(Col("Qty")->STFilter().ExpressionText(), QStringLiteral(">=10"));
  EXPECT_EQ(d.items.RecordCount(), 8);
  // The applied text stays in the editor, all of it selected, so the next typing replaces it.
  auto* line = qobject_cast<QLineEdit*>(EditBody());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(QApplication::focusWidget(), line);
  EXPECT_EQ(line->selectedText(), QStringLiteral(">=10"));
  // The data rows start under the filter row.
  EXPECT_EQ(grid.GetCellType(1, 1).RowArea, 1);
  EXPECT_EQ(grid.GetCellType(1, 2).RowArea, 2);
}

// The editor's list opens as each column's list was last left, and a resized list is kept for
// its column.
TEST_F(FilterRowTest, EachColumnsListKeepsItsOwnSize) {
  // The query offers no distinct values: the list holds its five special rows.
  Col("Qty")->STFilter().DropDownRows = 3;
  ClickFilterCell("Qty");
  TDBComboBoxX* edit = grid.STFilter().FilterEdit();
  QTest::keyClick(EditBody(), Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(edit->ListDropped());
  TPopupListboxX* list = edit->PopupListbox();
  EXPECT_EQ(list->RowCount(), 3);
  EXPECT_TRUE(list->SizeGrip()->isVisible());
  // The user makes it taller and wider.
  list->SetRowCount(4);
  list->resize(list->width() + 40, list->height());
  list->SetSizeChanged(true);
  const int width = list->width();
  QTest::keyClick(list, Qt::Key_Escape);
  ASSERT_FALSE(edit->ListDropped());
  EXPECT_EQ(Col("Qty")->STFilter().DropDownRows, 4);
  EXPECT_EQ(Col("Qty")->STFilter().DropDownWidth, width);
  // Another column opens with its own size (none set: 17 rows where there are enough).
  ClickFilterCell("Name");
  QTest::keyClick(EditBody(), Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(edit->ListDropped());
  EXPECT_EQ(list->RowCount(), std::min(17, list->Count()));
  QTest::keyClick(list, Qt::Key_Escape);
  ClickFilterCell("Qty");
  QTest::keyClick(EditBody(), Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(list->RowCount(), 4);
  EXPECT_EQ(list->width(), width);
  QTest::keyClick(list, Qt::Key_Escape);
}

// Down leaves the filter row for the same column's cell, where a grid that always shows its
// editor has it back.
TEST_F(FilterRowTest, DownLeavesTheRowAndTheAlwaysShownEditorComesBack) {
  grid.SetOptions(grid.Options() | dgEditing | dgAlwaysShowEditor);
  QApplication::processEvents();
  ClickFilterCell("Name");
  ASSERT_TRUE(grid.STFilter().FilterEditActive());
  EXPECT_FALSE(grid.EditorMode());
  QTest::keyClick(EditBody(), Qt::Key_Down);
  EXPECT_FALSE(grid.STFilter().FilterEditActive());
  EXPECT_EQ(grid.GetColumn(grid.GetSelectedIndex())->FieldName(), QStringLiteral("Name"));
  EXPECT_TRUE(grid.EditorMode());
}

// With whole rows selected the filter editor scrolls its column into sight and leaves the
// current column alone.
TEST_F(FilterRowTest, WithRowSelectTheColumnIsScrolledIntoSightNotMadeCurrent) {
  grid.SetOptions(grid.Options() | dgRowSelect | dgTabs);
  for (int i = 0; i < grid.Columns().Count(); ++i) grid.GetColumn(i)->SetWidth(150);
  grid.resize(260, 260);
  QApplication::processEvents();
  const int current = grid.GetSelectedIndex();
  ClickFilterCell("ID");
  ASSERT_TRUE(grid.STFilter().FilterEditActive());
  for (int i = 0; i < 3; ++i) QTest::keyClick(EditBody(), Qt::Key_Tab);
  EXPECT_EQ(EditColumn(), QStringLiteral("Qty"));
  EXPECT_EQ(grid.GetSelectedIndex(), current);
  const int qty = grid.GridColOf(Col("Qty"));
  EXPECT_GE(qty, grid.LeftCol());
  EXPECT_LT(qty, grid.LeftCol() + grid.GetVisibleColCount());
  EXPECT_TRUE(grid.STFilter().FilterEdit()->isVisible());
}

TEST_F(FilterRowTest, APressOnADataCellEndsFilterEditingKeepingTheText) {
  ClickFilterCell("Qty");
  QTest::keyClicks(EditBody(), QStringLiteral(">=10"));
  ASSERT_TRUE(grid.STFilter().FilterEditActive());
  const QRect cell = grid.CellRect(1 + grid.IndicatorOffset(), grid.TitleOffset() + 1);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_FALSE(grid.STFilter().FilterEditActive());
  EXPECT_FALSE(grid.STFilter().FilterEdit()->isVisible());
  EXPECT_EQ(Col("Qty")->STFilter().ExpressionText(), QStringLiteral(">=10"));
}

TEST_F(FilterRowTest, AnInvalidTextShowsItsErrorAndThePreviousFilterStaysApplied) {
  ClickFilterCell("Qty");
  QTest::keyClicks(EditBody(), QStringLiteral(">=10"));
  QTest::keyClick(EditBody(), Qt::Key_Return);
  ASSERT_EQ(d.items.RecordCount(), 8);
  const QString applied = d.items.Filter();
  QTest::keyClick(EditBody(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(EditBody(), QStringLiteral(">=5 AND"));
  QTest::keyClick(EditBody(), Qt::Key_Return);
  EXPECT_EQ(errors, QStringList{QStringLiteral("Error in expression: >=5 AND")});
  // The refused text leaves the column's filter as it was; nothing more is applied.
  EXPECT_EQ(Col("Qty")->STFilter().ExpressionText(), QStringLiteral(">=10"));
  EXPECT_EQ(d.items.Filter(), applied);
  EXPECT_EQ(d.items.RecordCount(), 8);
  // Leaving the cell commits the text again and is refused again; the next apply filters by
  // the text that was accepted.
  errors.clear();
  const QRect cell = grid.CellRect(1 + grid.IndicatorOffset(), grid.TitleOffset() + 1);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(errors, QStringList{QStringLiteral("Error in expression: >=5 AND")});
  EXPECT_FALSE(grid.STFilter().FilterEdit()->isVisible());
  grid.STFilter().ApplyFilterNow();
  EXPECT_EQ(Col("Qty")->STFilter().ExpressionText(), QStringLiteral(">=10"));
  EXPECT_EQ(d.items.RecordCount(), 8);
}

// The column's filter text changes only when the editor's text is committed; a text that does
// not parse yet is no error while it is typed.
TEST_F(FilterRowTest, TypedTextReachesTheColumnOnlyWhenCommitted) {
  const QString applied = d.items.Filter();
  ClickFilterCell("Qty");
  QTest::keyClicks(EditBody(), QStringLiteral(">=10 AND"));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
  EXPECT_TRUE(Col("Qty")->STFilter().ExpressionText().isEmpty());
  QTest::keyClicks(EditBody(), QStringLiteral(" <=12"));
  EXPECT_TRUE(Col("Qty")->STFilter().ExpressionText().isEmpty());
  EXPECT_EQ(d.items.Filter(), applied);
  QTest::keyClick(EditBody(), Qt::Key_Return);
  EXPECT_EQ(Col("Qty")->STFilter().ExpressionText(), QStringLiteral(">=10 AND <=12"));
  // The text another column's editor shows is not taken over by this one.
  EXPECT_TRUE(Col("Name")->STFilter().ExpressionText().isEmpty());
  // Qty 10, 11 and 12; 10 is one of the Null quantities.
  EXPECT_EQ(d.items.RecordCount(), 2);
}

// A layout rebuilt later, when the grid has finished loading, finds the filter row edited: it
// moves the editor only, so the typed text, the open list and the focus stay.
TEST_F(FilterRowTest, ADeferredLayoutLeavesTheEditedFilterAsItIs) {
  ClickFilterCell("Name");
  TDBComboBoxX* edit = grid.STFilter().FilterEdit();
  QTest::keyClicks(EditBody(), QStringLiteral("item 1"));
  QTest::keyClick(EditBody(), Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(edit->ListDropped());
  grid.Loaded();
  ASSERT_TRUE(grid.DeferredLayoutWaiting());
  EXPECT_TRUE(QTest::qWaitFor([&] { return bool(!grid.DeferredLayoutWaiting()); })) << "!grid.DeferredLayoutWaiting()";
  EXPECT_FALSE(Col("Name")->STFilter().ItemActionRunning);
  EXPECT_TRUE(edit->isVisible());
  EXPECT_TRUE(edit->ListDropped());
  EXPECT_EQ(edit->Text(), QStringLiteral("item 1"));
  EXPECT_EQ(edit->geometry().left(), FilterCell("Name").left() + 1);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
}

TEST_F(FilterRowTest, TabWrapsAndSkipsColumnsWithoutAFilterCell) {
  Col("Price")->STFilter().SetVisible(false);
  ClickFilterCell("Name");
  QTest::keyClick(EditBody(), Qt::Key_Tab);
  EXPECT_EQ(EditColumn(), QStringLiteral("Qty"));  // Price skipped
  QTest::keyClick(EditBody(), Qt::Key_Tab);
  EXPECT_EQ(EditColumn(), QStringLiteral("ID"));  // wrapped
  QTest::keyClick(EditBody(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(EditColumn(), QStringLiteral("Qty"));
  // Moving on commits the text typed in the cell left behind.
  QTest::keyClicks(EditBody(), QStringLiteral("<3"));
  QTest::keyClick(EditBody(), Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(EditColumn(), QStringLiteral("ID"));
  EXPECT_EQ(Col("Qty")->STFilter().ExpressionText(), QStringLiteral("<3"));
  EXPECT_EQ(d.items.RecordCount(), 20);  // not applied yet
  // Down leaves the row for the data; the editor hides.
  QTest::keyClick(EditBody(), Qt::Key_Down);
  EXPECT_FALSE(grid.STFilter().FilterEdit()->isVisible());
  EXPECT_EQ(grid.STFilter().FilterEditColumn(), -1);
}

// The filter row is entered from the data by Up on the first record or Ctrl+Up anywhere, and by
// a right press on a filter cell; it is the frozen row below the titles.
TEST_F(FilterRowTest, UpOnTheFirstRecordCtrlUpAndARightPressEnterTheRow) {
  EXPECT_EQ(grid.FrozenRowCount(), 1);
  grid.setFocus();
  grid.SetSelectedIndex(3);
  struct Case {
    const char* what;
    int moveDownFirst;
    Qt::KeyboardModifiers modifiers;
    bool enters;
  } cases[] = {
      {"Up on the first record", 0, Qt::NoModifier, true},
      {"Up on the third record moves up", 2, Qt::NoModifier, false},
      {"Ctrl+Up on the third record", 2, Qt::ControlModifier, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    d.items.First();
    grid.setFocus();
    for (int i = 0; i < c.moveDownFirst; ++i) QTest::keyClick(&grid, Qt::Key_Down);
    const qint64 before = d.F("ID")->AsLargeInt();
    QTest::keyClick(&grid, Qt::Key_Up, c.modifiers);
    EXPECT_EQ(grid.STFilter().FilterEditActive(), c.enters);
    if (c.enters) {
      EXPECT_EQ(EditColumn(), QStringLiteral("Qty"));
      EXPECT_TRUE(EditBody()->hasFocus());
      EXPECT_EQ(d.F("ID")->AsLargeInt(), before);
      QTest::keyClick(EditBody(), Qt::Key_Down);
    } else {
      EXPECT_EQ(d.F("ID")->AsLargeInt(), before - 1);
    }
  }
  QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, FilterCell("Name").center());
  EXPECT_TRUE(grid.STFilter().FilterEditActive());
  EXPECT_EQ(EditColumn(), QStringLiteral("Name"));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
}

// While the filter row is edited the wheel goes to its editor first, over the editor or over the
// rows: the record stays; once the editor is closed the wheel moves the record again. Whole and
// half notches.
TEST_F(FilterRowTest, TheWheelGoesToTheFilterEditorWhileTheRowIsEdited) {
  grid.setFocus();
  d.items.First();
  ClickFilterCell("Name");
  ASSERT_TRUE(grid.STFilter().FilterEdit()->isVisible());
  auto wheel = [&](QWidget* w, QPoint at, int delta) {
    QWheelEvent event(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
    QApplication::processEvents();
  };
  const QPoint row = grid.CellRect(2, grid.TitleOffset() + 2).center();
  struct Case {
    const char* what;
    bool overEditor;
    int delta;
  } cases[] = {{"over the editor", true, -120}, {"over the rows", false, -120}, {"half notches over the rows", false, -60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < 2; ++i)
      c.overEditor ? wheel(EditBody(), EditBody()->rect().center(), c.delta) : wheel(grid.viewport(), row, c.delta);
    EXPECT_EQ(d.F("ID")->AsLargeInt(), 1);
    EXPECT_TRUE(grid.STFilter().FilterEditActive());
  }
  QTest::keyClick(EditBody(), Qt::Key_Down);
  ASSERT_FALSE(grid.STFilter().FilterEditActive());
  const qint64 before = d.F("ID")->AsLargeInt();
  wheel(grid.viewport(), row, -120);
  EXPECT_EQ(d.F("ID")->AsLargeInt(), before + 1);
}

// Ctrl+T opens the current column's list when the filters sit in the titles, and only then.
TEST_F(FilterRowTest, CtrlTOpensTheCurrentColumnsTitleList) {
  grid.setFocus();
  grid.SetSelectedIndex(2);
  ASSERT_EQ(grid.GetSelectedIndex(), 2);
  QTest::keyClick(&grid, Qt::Key_T, Qt::ControlModifier);
  EXPECT_FALSE(grid.STFilter().TitleFilterListOpen());
  ASSERT_EQ(grid.GetSelectedIndex(), 2);
  grid.STFilter().SetLocation(stflInTitleFilterX);
  QApplication::processEvents();
  grid.SetSelectedIndex(2);
  QTest::keyClick(&grid, Qt::Key_T, Qt::ControlModifier);
  ASSERT_TRUE(grid.STFilter().TitleFilterListOpen());
  EXPECT_EQ(grid.STFilter().TitleListColumn(), Col("Price"));
  grid.STFilter().CloseTitleFilterList(false);
  Col("Price")->STFilter().SetVisible(false);
  QTest::keyClick(&grid, Qt::Key_T, Qt::ControlModifier);
  EXPECT_FALSE(grid.STFilter().TitleFilterListOpen());
}

// When the grid leaves its mouse mode the filter editor's list closes up, and so does an open
// title list unless the mouse is on its title button (that press decides for itself); the
// title list's own opening (it takes the focus) leaves it open.
TEST_F(FilterRowTest, CancelModeClosesTheEditorsListAndTheTitleListAwayFromItsButton) {
  grid.setFocus();
  ClickFilterCell("Name");
  TDBComboBoxX* edit = grid.STFilter().FilterEdit();
  QTest::keyClick(EditBody(), Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(edit->ListDropped());
  grid.CancelMode();
  EXPECT_FALSE(edit->ListDropped());
  QTest::keyClick(EditBody(), Qt::Key_Escape);

  grid.STFilter().SetLocation(stflInTitleFilterX);
  QApplication::processEvents();
  const QRect title = TitleCell("Price");
  QPoint button;
  for (int x = title.right(); x > title.left() && button.isNull(); --x)
    if (grid.TitleFilterButtonColumnAt(x, title.center().y()) == Col("Price")) button = QPoint(x - 2, title.center().y());
  ASSERT_FALSE(button.isNull());
  for (const bool onButton : {true, false}) {
    SCOPED_TRACE(onButton);
    QCursor::setPos(grid.viewport()->mapToGlobal(button));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, button);
    ASSERT_TRUE(grid.STFilter().TitleFilterListOpen());
    if (!onButton) QCursor::setPos(grid.viewport()->mapToGlobal(grid.CellRect(2, 4).center()));
    grid.CancelMode();
    EXPECT_EQ(grid.STFilter().TitleFilterListOpen(), onButton);
    grid.STFilter().CloseTitleFilterList(false);
    QApplication::processEvents();
  }
}

// With 3-D fixed cells a filter-row cell of a column without a filter is framed as the titles
// are (raised, or flat on a flat grid); a cell that shows a filter never is. In row panel mode
// each column's filter cell, in its title's place, is framed the same way.
TEST_F(FilterRowTest, AFilterRowCellWithoutAFilterIsFramedLikeTheTitles) {
  ClassicLook classic;
  Col("Qty")->STFilter().SetVisible(false);
  grid.STFilter().SetColor(clYellow);
  const auto rgb = [this](TColor color) { return grid.Resolve(color).rgb(); };
  struct Case {
    bool flat, fixed3D;
    TColor top, bottom;
  } cases[] = {{false, true, clBtnHighlight, clBtnShadow},
               {true, true, clBtnShadow, clBtnShadow},
               {false, false, grid.FixedColor(), grid.FixedColor()}};
  for (const bool panel : {false, true}) {
    grid.RowPanel().SetActive(panel);
    // The cell less the grid line under it (the panel draws its lines outside the cell).
    const auto cell = [&](const char* name) {
      if (!panel) return FilterCell(name).adjusted(0, 0, 0, -1);
      return Col(name)->InRow.TitleRect().translated(
          grid.CellRect(grid.IndicatorOffset(), grid.TitleOffset() - 1).topLeft());
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "flat " << c.flat << " fixed3D " << c.fixed3D << " row panel " << panel);
      grid.SetFlat(c.flat);
      grid.SetOptionsX(c.fixed3D ? grid.OptionsX() | dghFixed3D : grid.OptionsX() & ~TDBGridXOptions(dghFixed3D));
      QApplication::processEvents();
      const QImage shot = grid.viewport()->grab().toImage();
      if (const QByteArray folder = qgetenv("VELMORA_SCREENSHOTS"); !folder.isEmpty() && c.fixed3D && !c.flat)
        grid.grab().save(QString::fromLocal8Bit(folder) +
                         (panel ? QStringLiteral("/filter_row_3d_panel.png") : QStringLiteral("/filter_row_3d.png")));
      const QRect plain = cell("Qty");
      EXPECT_EQ(shot.pixel(plain.left() + 3, plain.top()), rgb(c.top));
      EXPECT_EQ(shot.pixel(plain.left() + 3, plain.bottom()), rgb(c.bottom));
      EXPECT_EQ(shot.pixel(plain.center()), rgb(grid.FixedColor()));
      const QRect filtered = cell("Name");
      EXPECT_EQ(shot.pixel(filtered.left() + 3, filtered.top()), QColor(Qt::yellow).rgb());
      EXPECT_EQ(shot.pixel(filtered.left() + 3, filtered.bottom()), QColor(Qt::yellow).rgb());
    }
  }
}

// A filter cell of a column without a filter wears its title's colour, not the grid's fixed
// colour; a selected column's filter cell, with a filter or without, wears the selection colours
// its title wears. Under themed titles the cell without a filter is a header cell, not a fill.
TEST_F(FilterRowTest, FilterCellsWearTheirTitlesColourAndTheSelectionColours) {
  grid.SetOptions(grid.Options() | dgMultiSelect);
  Col("Qty")->STFilter().SetVisible(false);
  Col("Qty")->Title().SetColor(TColor::Rgb(0, 255, 255));
  grid.STFilter().SetColor(clYellow);
  const QRgb aqua = QColor(Qt::cyan).rgb(), yellow = QColor(Qt::yellow).rgb();
  for (const bool themed : {false, true}) {
    SCOPED_TRACE(themed ? "themed titles" : "classic titles");
    ClassicLook look(!themed);
    grid.Selection().Clear();
    QApplication::processEvents();
    ASSERT_EQ(grid.TitleFillStyle() == cfstThemedX, themed);
    // A filter cell's ground: left in the cell, where no text or button stands.
    const auto ground = [](const QImage& shot, const QRect& cell) {
      return shot.pixel(cell.left() + 4, cell.center().y());
    };
    QImage shot = grid.viewport()->grab().toImage();
    if (const QByteArray dir = qgetenv("VELMORA_SCREENSHOTS"); !dir.isEmpty())
      grid.grab().save(QString::fromLocal8Bit(dir) + (themed ? QStringLiteral("/filter_row_themed.png")
                                                             : QStringLiteral("/filter_row_classic.png")));
    const QRect qty = FilterCell("Qty").adjusted(1, 1, -2, -2);
    EXPECT_EQ(ground(shot, FilterCell("Name")), yellow);
    if (!themed) {
      EXPECT_EQ(ground(shot, qty), aqua);
    } else {
      // A header cell shades or edges its face: more than one colour inside the grid lines.
      QSet<QRgb> colours;
      for (int y = qty.top(); y <= qty.bottom(); ++y)
        for (int x = qty.left(); x <= qty.right(); ++x) colours.insert(shot.pixel(x, y));
      EXPECT_GT(colours.size(), 1);
    }
    // The user selects Qty's and Name's columns on their titles' lower band.
    const auto pressTitle = [this](const char* name, Qt::KeyboardModifiers mods) {
      const QRect title = TitleCell(name);
      QTest::mouseClick(grid.viewport(), Qt::LeftButton, mods, QPoint(title.center().x(), title.bottom() - 2));
    };
    pressTitle("Qty", Qt::NoModifier);
    pressTitle("Name", Qt::ControlModifier);
    ASSERT_EQ(grid.Selection().SelectionType(), gstColumns);
    ASSERT_EQ(grid.Selection().Columns().Count(), 2);
    QApplication::processEvents();
    shot = grid.viewport()->grab().toImage();
    if (const QByteArray dir = qgetenv("VELMORA_SCREENSHOTS"); !dir.isEmpty())
      grid.grab().save(QString::fromLocal8Bit(dir) + (themed ? QStringLiteral("/filter_row_themed_selected.png")
                                                             : QStringLiteral("/filter_row_classic_selected.png")));
    const QRgb selectedTitle = shot.pixel(TitleCell("Qty").right() - 3, TitleCell("Qty").top() + 3);
    EXPECT_NE(selectedTitle, aqua);
    EXPECT_EQ(ground(shot, qty), selectedTitle);
    EXPECT_EQ(ground(shot, FilterCell("Name")), selectedTitle);
    EXPECT_EQ(ground(shot, FilterCell("Price")), yellow);
  }
}

// A filter cell's text stands where its column's vertical layout puts it: at the top, in the
// middle or at the bottom of a filter row three lines high.
TEST_F(FilterRowTest, AFilterCellsTextFollowsItsColumnsLayout) {
  grid.STFilter().SetColor(clYellow);
  grid.STFilter().SetRowLines(3);
  Col("Name")->STFilter().SetExpressionText(QStringLiteral("item"));
  const QRgb ground = QColor(Qt::yellow).rgb();
  const int button = grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const struct {
    TTextLayoutX layout;
    double from, to;  // where the ink's middle lies, as parts of the cell's height
  } cases[] = {{tlTop, 0.0, 0.34}, {tlCenter, 0.34, 0.66}, {tlBottom, 0.66, 1.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.layout));
    Col("Name")->SetLayout(c.layout);
    QApplication::processEvents();
    const QImage shot = grid.viewport()->grab().toImage();
    const QRect cell = FilterCell("Name");
    ASSERT_GT(cell.height(), 3 * QFontMetrics(grid.STFilter().Font().Font).height());
    int top = -1, bottom = -1;
    for (int y = cell.top() + 1; y < cell.bottom() - 1; ++y) {
      if (InkIn(shot, QRect(cell.left() + 1, y, cell.width() - button - 3, 1), ground) == 0) continue;
      if (top < 0) top = y;
      bottom = y;
    }
    ASSERT_GE(top, 0);
    const double middle = ((top + bottom) / 2.0 - cell.top()) / cell.height();
    EXPECT_GE(middle, c.from);
    EXPECT_LE(middle, c.to);
  }
}

// Columns ID, Name, Price, Qty with ID hidden: the hidden column's zero-width grid column must
// not shift the filters one column to the left.
TEST_F(FilterRowTest, AHiddenColumnLeavesEachFilterCellToItsOwnColumn) {
  Col("Name")->STFilter().SetExpressionText(QStringLiteral("item"));
  Col("Price")->STFilter().SetExpressionText(QStringLiteral(">2"));
  Col("ID")->SetVisible(false);
  QApplication::processEvents();
  // Each cell shows its own column's text: ink as wide as that text, none in Qty's cell.
  grid.STFilter().SetColor(clYellow);
  const QImage shot = grid.viewport()->grab().toImage();
  if (const QByteArray folder = qgetenv("VELMORA_SCREENSHOTS"); !folder.isEmpty())
    grid.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/filter_row_hidden_column.png"));
  const QRgb row = QColor(Qt::yellow).rgb();
  const int button = grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const QFontMetrics metrics(grid.STFilter().Font().Font);
  struct Case {
    const char* column;
    const char* text;
  } cases[] = {{"Name", "item"}, {"Price", ">2"}, {"Qty", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    const QRect cell = FilterCell(c.column);
    // Inside the cell's lines, left of its button.
    const QRect text(cell.left() + 1, cell.top() + 1, cell.width() - button - 3, cell.height() - 3);
    int first = -1, last = -1;
    for (int x = text.left(); x <= text.right(); ++x) {
      if (InkIn(shot, QRect(x, text.top(), 1, text.height()), row) == 0) continue;
      if (first < 0) first = x;
      last = x;
    }
    if (*c.text == 0) {
      EXPECT_EQ(first, -1) << "ink from " << first << " to " << last;
    } else {
      ASSERT_GE(first, 0);
      EXPECT_NEAR(last - first + 1, metrics.horizontalAdvance(QString::fromLatin1(c.text)), 3);
    }
  }
  // A press edits the pressed column's filter, in that column's cell; Tab goes on to Qty.
  ClickFilterCell("Price");
  ASSERT_TRUE(grid.STFilter().FilterEdit() && grid.STFilter().FilterEdit()->isVisible());
  if (const QByteArray folder = qgetenv("VELMORA_SCREENSHOTS"); !folder.isEmpty())
    grid.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/filter_row_editor.png"));
  EXPECT_EQ(EditColumn(), QStringLiteral("Price"));
  EXPECT_EQ(grid.STFilter().FilterEdit()->Text(), QStringLiteral(">2"));
  EXPECT_EQ(grid.STFilter().FilterEdit()->geometry().left(), FilterCell("Price").left() + 1);
  QTest::keyClick(EditBody(), Qt::Key_Tab);
  EXPECT_EQ(EditColumn(), QStringLiteral("Qty"));
  EXPECT_EQ(grid.STFilter().FilterEdit()->geometry().left(), FilterCell("Qty").left() + 1);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
}

// The same grid with the filters in the titles: each button opens its own column's list, under
// its own title, and looks hot under the mouse.
TEST_F(FilterRowTest, AHiddenColumnLeavesEachTitleFilterButtonToItsOwnColumn) {
  grid.STFilter().SetLocation(stflInTitleFilterX);
  Col("ID")->SetVisible(false);
  QApplication::processEvents();
  for (const char* name : {"Name", "Price", "Qty"}) {
    SCOPED_TRACE(name);
    const QRect title = TitleCell(name);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.TitleFilterButtonRect(title).center());
    ASSERT_TRUE(grid.STFilter().TitleFilterListOpen());
    EXPECT_EQ(grid.STFilter().TitleListColumn(), Col(name));
    EXPECT_EQ(grid.STFilter().TitleList()->x(), grid.viewport()->mapToGlobal(title.bottomLeft()).x());
    grid.STFilter().CloseTitleFilterList(false);
  }
  // The last column's button under the mouse is drawn otherwise than with the mouse on its caption.
  const QRect title = TitleCell("Qty");
  const QRect button = grid.TitleFilterButtonRect(title);
  HoverTo(grid.viewport(), QPoint(title.left() + 4, title.center().y()));
  const QImage onCaption = grid.viewport()->grab().toImage().copy(button);
  HoverTo(grid.viewport(), button.center());
  const QImage onButton = grid.viewport()->grab().toImage().copy(button);
  EXPECT_NE(onCaption, onButton);
}

TEST_F(FilterRowTest, TheRowTakesItsColourFontLinesHeightAndButtonTime) {
  TSTDBGridXFilter& f = grid.STFilter();
  const auto filterCell = [this](const char* name) { return FilterCell(name); };
  const auto pixel = [this](QPoint at) {
    QApplication::processEvents();
    return grid.viewport()->grab().toImage().pixelColor(at);
  };
  // The grid's font in blue until a font of its own is set.
  EXPECT_TRUE(f.ParentFont());
  EXPECT_EQ(f.Font().Color, TColor::Rgb(0, 0, 255));
  EXPECT_EQ(f.CalcRowHeight(), grid.DataRowHeight());

  f.SetColor(clYellow);
  QRect cell = filterCell("Name");
  EXPECT_EQ(pixel(QPoint(cell.right() - 30, cell.top() + 2)), QColor(Qt::yellow));

  // A larger font of its own: ParentFont off, the row as high as "Wg" plus the title margin.
  TFontX big = f.Font();
  big.Font.setPointSize(grid.font().pointSize() * 2);
  big.Color = clRed;
  f.SetFont(big);
  EXPECT_FALSE(f.ParentFont());
  // The cell less its line against a data cell less its line.
  const int dataCell = grid.CellRect(1, grid.TitleOffset()).height();
  const int high = f.CalcRowHeight();
  EXPECT_GT(high, grid.DataRowHeight());
  EXPECT_EQ(filterCell("Name").height() - dataCell, high - grid.DataRowHeight());
  // Height and lines as the grid sizes rows: a fixed part plus whole lines of the font.
  f.SetRowHeight(4);
  f.SetRowLines(2);
  const QFontMetrics metrics(big.Font);
  EXPECT_EQ(f.CalcRowHeight(), 4 + 2 * (metrics.height() + std::max(0, metrics.leading())));
  EXPECT_EQ(filterCell("Name").height() - dataCell, f.CalcRowHeight() - grid.DataRowHeight());
  f.SetRowLines(0);
  f.SetRowHeight(0);

  // Own line colours; clNone takes the line away.
  cell = filterCell("Name");
  const auto redLine = [&] {
    QApplication::processEvents();
    const QImage shot = grid.viewport()->grab().toImage();
    for (int y = cell.bottom() - 1; y <= cell.bottom() + 2; ++y)
      if (shot.pixelColor(cell.center().x(), y) == QColor(Qt::red)) return true;
    return false;
  };
  EXPECT_FALSE(redLine());
  f.SetHorzLineColor(clRed);
  EXPECT_TRUE(redLine());
  f.SetHorzLineColor(clNone);
  EXPECT_FALSE(redLine());

  // The drop-down button only while the mouse is over its cell: pixels other than the
  // background in the button's part of the cell.
  const int extent = grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const auto ink = [&] {
    QApplication::processEvents();
    const QImage shot = grid.viewport()->grab().toImage();
    int count = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.right() - extent + 1; x < cell.right(); ++x) count += shot.pixelColor(x, y) != QColor(Qt::yellow);
    return count;
  };
  EXPECT_GT(ink(), 0);
  f.SetFilterButtonDrawTime(fbdtWhenCellHotX);
  EXPECT_EQ(ink(), 0);
  HoverTo(grid.viewport(), cell.center());
  EXPECT_GT(ink(), 0);
  const QRect other = filterCell("Qty");
  HoverTo(grid.viewport(), other.center());
  EXPECT_EQ(ink(), 0);
  // With the row hot, every cell shows it.
  f.SetFilterButtonDrawTime(fbdtWhenRowHotX);
  EXPECT_GT(ink(), 0);
  HoverTo(grid.viewport(), QPoint(other.center().x(), grid.viewport()->height() - 5));
  EXPECT_EQ(ink(), 0);
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// The filter editor keeps to its column while the user sizes and moves columns with the mouse:
// it moves with the cell, keeps what was typed, and Enter gives that text to its own column.
TEST_F(FilterRowTest, TheEditorFollowsItsColumnWhenColumnsAreSizedOrMoved) {
  ClickFilterCell("Price");
  ASSERT_TRUE(grid.STFilter().FilterEdit()->isVisible());
  QTest::keyClicks(EditBody(), QStringLiteral("3"));
  auto editorOnPrice = [&] { return grid.STFilter().FilterEdit()->geometry().left() == FilterCell("Price").left() + 1; };
  ASSERT_TRUE(editorOnPrice());

  // Name's right border dragged 40 pixels to the right.
  const QRect name = TitleCell("Name");
  const QPoint border(name.right(), name.center().y());
  QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, border);
  QTest::mouseMove(grid.viewport(), border + QPoint(20, 0));
  QTest::mouseMove(grid.viewport(), border + QPoint(40, 0));
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, border + QPoint(40, 0));
  QApplication::processEvents();
  ASSERT_GT(Col("Name")->GetWidth(), name.width() + 30);
  EXPECT_TRUE(editorOnPrice());

  // ID's title dragged past Qty: the columns are Name, Price, Qty, ID.
  const QPoint id = TitleCell("ID").center();
  QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, id);
  QTest::mouseMove(grid.viewport(), id + QPoint(10, 0));
  ASSERT_EQ(grid.GridState(), TGridStateX::ColMoving);
  const QPoint past(TitleCell("Qty").right() - 2, id.y());
  QTest::mouseMove(grid.viewport(), past);
  (void)QTest::qWaitFor([&] { return (grid.MovePos()) == (Col("Qty")->Index() + grid.IndicatorOffset()); });
  ASSERT_EQ(grid.MovePos(), Col("Qty")->Index() + grid.IndicatorOffset());
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, past);
  QApplication::processEvents();
  ASSERT_EQ(grid.ColumnNames(), (QStringList{"Name", "Price", "Qty", "ID"}));
  ASSERT_TRUE(grid.STFilter().FilterEdit()->isVisible());
  EXPECT_EQ(EditColumn(), QStringLiteral("Price"));
  EXPECT_TRUE(editorOnPrice());
  EXPECT_EQ(grid.STFilter().FilterEdit()->Text(), QStringLiteral("3"));

  QTest::keyClick(EditBody(), Qt::Key_Return);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
  EXPECT_EQ(Col("Price")->STFilter().ExpressionText(), QStringLiteral("3"));
  EXPECT_EQ(Col("Qty")->STFilter().ExpressionText(), QString());
}

// A column removed while its filter is edited takes the editor with it; the text goes nowhere.
TEST_F(FilterRowTest, RemovingTheEditedColumnClosesTheEditor) {
  // Designed columns, the way a program removes one of them.
  for (const char* name : {"ID", "Name", "Price", "Qty"}) grid.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(name));
  grid.Columns().Delete(0);
  grid.Columns().Delete(0);
  grid.Columns().Delete(0);
  grid.Columns().Delete(0);
  ClickFilterCell("Price");
  QTest::keyClicks(EditBody(), QStringLiteral("3"));
  ASSERT_EQ(EditColumn(), QStringLiteral("Price"));
  grid.Columns().Delete(Col("Price")->Index());
  QApplication::processEvents();
  EXPECT_FALSE(grid.STFilter().FilterEditActive());
  EXPECT_FALSE(grid.STFilter().FilterEdit()->isVisible());
  for (const char* name : {"ID", "Name", "Qty"}) EXPECT_EQ(Col(name)->STFilter().ExpressionText(), QString()) << name;
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// With the cell editor always shown, entering the filter row of another column still edits the
// filter there: making that column current must not bring the cell editor back over it.
TEST_F(FilterRowTest, AnAlwaysShownCellEditorLeavesTheFilterEditorToItsColumn) {
  grid.SetOptions(grid.Options() | dgAlwaysShowEditor);
  grid.setFocus();
  grid.SetSelectedIndex(0);
  QApplication::processEvents();
  ClickFilterCell("Price");
  EXPECT_TRUE(grid.STFilter().FilterEditActive());
  ASSERT_TRUE(grid.STFilter().FilterEdit()->isVisible());
  EXPECT_EQ(EditColumn(), QStringLiteral("Price"));
  EXPECT_FALSE(grid.IsEditorVisible());
  // Tab goes on to the next column's filter, Down back to the records and their editor.
  QTest::keyClick(EditBody(), Qt::Key_Tab);
  EXPECT_TRUE(grid.STFilter().FilterEditActive());
  EXPECT_EQ(EditColumn(), QStringLiteral("Qty"));
  QTest::keyClick(EditBody(), Qt::Key_Down);
  EXPECT_FALSE(grid.STFilter().FilterEditActive());
  EXPECT_TRUE(grid.IsEditorVisible());
  EXPECT_EQ(grid.GetSelectedIndex(), 3);
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// In row panel mode with the filters in the titles, each title's button opens the list right
// under that title's place in the panel.
TEST_F(FilterRowTest, InRowPanelModeTheTitleListOpensUnderItsTitle) {
  grid.STFilter().SetLocation(stflInTitleFilterX);
  ArrangeRowPanel();
  const QPoint origin = grid.CellRect(grid.IndicatorOffset(), 0).topLeft();
  for (const char* name : {"Qty", "Price", "ID", "Name"}) {
    SCOPED_TRACE(name);
    const QRect title = Col(name)->InRow.TitleRect().translated(origin);
    const QPoint button(title.right() - 3, title.center().y());
    ASSERT_EQ(grid.TitleFilterButtonColumnAt(button.x(), button.y()), Col(name));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, button);
    TPopupListboxX* list = grid.STFilter().TitleList();
    ASSERT_TRUE(list && list->isVisible());
    EXPECT_EQ(grid.STFilter().TitleListColumn(), Col(name));
    EXPECT_EQ(list->geometry().topLeft(), grid.viewport()->mapToGlobal(title.bottomLeft() + QPoint(0, 1)));
    EXPECT_GE(list->width(), title.width());
    QTest::keyClick(list, Qt::Key_Escape);
    ASSERT_FALSE(list->isVisible());
  }
}

// The title list opens under its title when it fits there to the screen's last pixel row, else
// above it; right to left it ends where its title ends.
TEST_F(FilterRowTest, TheTitleListOpensWhereTheScreenHasRoom) {
  grid.STFilter().SetLocation(stflInTitleFilterX);
  grid.resize(500, 260);
  // Narrower than the list, so its alignment shows.
  Col("Name")->SetWidth(60);
  const QRect work = grid.screen()->availableGeometry();
  struct Case {
    bool rtl;
    int short_;  // pixels the screen lacks below
    bool below;
  };
  for (const Case c : {Case{false, 0, true}, Case{false, 1, false}, Case{true, 0, true}}) {
    SCOPED_TRACE(std::to_string(c.rtl) + " " + std::to_string(c.short_));
    grid.setLayoutDirection(c.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    grid.move(0, 0);
    QApplication::processEvents();
    grid.STFilter().DropDownTitleFilterList(Col("Name"));
    TPopupListboxX* list = grid.STFilter().TitleList();
    ASSERT_TRUE(list->isVisible());
    const int height = list->height();
    grid.STFilter().CloseTitleFilterList(false);
    // The grid moved down so that the list's last row lands on the screen's last row (or one
    // pixel past it).
    const QRect title = TitleCell("Name");
    const int under = grid.viewport()->mapToGlobal(title.bottomLeft()).y() + 1;
    grid.move(0, work.bottom() + 1 - height - under + c.short_);
    QApplication::processEvents();
    grid.STFilter().DropDownTitleFilterList(Col("Name"));
    const QRect cell(grid.viewport()->mapToGlobal(title.topLeft()), title.size());
    if (c.below)
      EXPECT_EQ(list->geometry().top(), cell.bottom() + 1);
    else
      EXPECT_EQ(list->geometry().bottom(), cell.top() - 1);
    if (c.rtl)
      EXPECT_EQ(list->geometry().right(), cell.right());
    else
      EXPECT_EQ(list->geometry().left(), cell.left());
    grid.STFilter().CloseTitleFilterList(false);
  }
  grid.setLayoutDirection(Qt::LeftToRight);
}

// In row panel mode each column's filter cell takes its title's place in the panel: it is painted
// there, a press there edits that column's filter, and the editor stands on that place.
TEST_F(FilterRowTest, InRowPanelModeEachFilterCellSitsWhereItsTitleDoes) {
  ArrangeRowPanel();
  const QPoint origin = grid.CellRect(grid.IndicatorOffset(), grid.TitleOffset() - 1).topLeft();
  const auto place = [&](const char* name) { return Col(name)->InRow.TitleRect().translated(origin); };
  const QColor filterColour = grid.STFilter().FilterRowColor();
  const QImage before = grid.grab().toImage();
  const int button = grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  for (const char* name : {"ID", "Name", "Price", "Qty"}) {
    const QRect cell = place(name);
    // The cell's text area wears the filter row colour and its drop-down button ends the cell.
    const QRect text(cell.left() + 2, cell.top() + 2, cell.width() - button - 6, 3);
    EXPECT_LT(DistanceFrom(before, text, filterColour), 2.0) << name;
    const QRect face(cell.right() - button + 3, cell.top() + 3, button - 6, 3);
    EXPECT_GT(InkIn(before, face, filterColour.rgb()), 0) << name;
  }
  // Under Name on line 1 no column lies: the title colour, not a filter cell.
  const QRect gap(place("Name").left() + 4, place("Price").top() + 4, 20, 4);
  EXPECT_GT(DistanceFrom(before, gap, filterColour), 2.0);
  if (const QByteArray dir = qgetenv("VELMORA_SCREENSHOTS"); !dir.isEmpty())
    grid.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/filter_row_panel.png"));

  for (const char* name : {"Qty", "Price", "ID", "Name"}) {
    SCOPED_TRACE(name);
    const QRect cell = place(name);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_TRUE(grid.STFilter().FilterEditActive());
    EXPECT_EQ(EditColumn(), QString::fromLatin1(name));
    const QRect editor = grid.STFilter().FilterEdit()->geometry();
    EXPECT_EQ(editor.topLeft(), cell.topLeft() + QPoint(1, 0));
    EXPECT_EQ(editor.width(), cell.width());
    // As high as its place: a line's cell leaves the line below it alone.
    EXPECT_EQ(editor.height(), cell.height());
  }
  QTest::keyClicks(EditBody(), QStringLiteral("item 2"));
  if (const QByteArray dir = qgetenv("VELMORA_SCREENSHOTS"); !dir.isEmpty())
    grid.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/filter_row_panel_editor.png"));
  QTest::keyClick(EditBody(), Qt::Key_Return);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
  EXPECT_EQ(Col("Name")->STFilter().ExpressionText(), QStringLiteral("item 2"));
  EXPECT_EQ(Col("ID")->STFilter().ExpressionText(), QString());
}

// The first visible column's editor leaves the row detail panel's sign strip to the rows under
// it (on the right right to left); the other columns keep their whole cell.
TEST_F(FilterRowTest, TheFirstColumnsEditorLeavesTheDetailSignStrip) {
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
    grid.setLayoutDirection(direction);
    for (const bool detail : {false, true}) {
      grid.RowDetailPanel().SetActive(detail);
      QApplication::processEvents();
      const int strip = detail ? 18 : 0;
      for (const char* name : {"ID", "Name"}) {
        SCOPED_TRACE(std::string(name) + (detail ? " with the detail panel" : ""));
        ClickFilterCell(name);
        ASSERT_EQ(EditColumn(), QString::fromLatin1(name));
        const QRect cell = FilterCell(name);
        const int taken = QByteArray(name) == "ID" ? strip : 0;
        const QRect editor = grid.STFilter().FilterEdit()->geometry();
        EXPECT_EQ(editor.width(), cell.width() - taken);
        EXPECT_EQ(editor.left(), cell.left() + 1 + (direction == Qt::LeftToRight ? taken : 0));
        EXPECT_EQ(editor.top(), cell.top());
        EXPECT_EQ(editor.height(), cell.height());
      }
      QTest::keyClick(EditBody(), Qt::Key_Down);
    }
  }
}

// "(Clear filter)", "(Apply filter)" and "(Custom...)" run their actions; their texts never
// reach the filter.
// A value accepted from the filter editor's list applies the filters at once only while the
// grid's centre says so, also when that changes with the grid shown; the global centre answers
// once the grid's own is gone.
TEST_F(FilterRowTest, AValueAcceptedFromTheListAppliesAsTheCentreSaysNow) {
  grid.STFilter().SetInstantApply(false);
  SqliteQueryDataSet names(d.db.Main());
  names.SetSql(QStringLiteral("SELECT Name FROM items WHERE ID <= 3 ORDER BY ID"));
  names.Open();
  DataSource nameSource(&names);
  Col("Name")->STFilter().SetListSource(&nameSource);
  auto own = std::make_unique<TDBGridXCenter>();
  grid.SetCenter(own.get());
  struct Step {
    const char* what;
    std::function<void()> setting;
    const char* value;
    const char* applied;  // the value the dataset is filtered by afterwards
  } steps[] = {
      {"off", [] {}, "item 2", ""},
      {"switched on while shown", [&] { own->ApplyFilterOnCloseUp = true; }, "item 3", "item 3"},
      {"the grid's centre gone: the global one's off", [&] { own.reset(); }, "item 1", "item 3"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.setting();
    ClickFilterCell("Name");
    DropDown();
    PickByKeys(Row(QString::fromLatin1(step.value)));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
    EXPECT_EQ(Col("Name")->STFilter().ExpressionText(), QStringLiteral("='%1'").arg(QLatin1String(step.value)));
    const QString applied = QString::fromLatin1(step.applied);
    EXPECT_EQ(d.items.RecordCount(), applied.isEmpty() ? 20 : 1);
    if (!applied.isEmpty()) {
      EXPECT_TRUE(d.items.Filter().contains(applied)) << d.items.Filter().toStdString();
    }
    QTest::keyClick(EditBody(), Qt::Key_Escape);
  }
  grid.SetCenter(TDBGridXCenter::Global());
}

TEST_F(FilterRowTest, SpecialRowsRunTheirActions) {
  grid.STFilter().SetInstantApply(false);
  Col("Name")->STFilter().SetExpressionText(QStringLiteral("item 1%"));
  grid.STFilter().ApplyFilterNow();
  ASSERT_EQ(d.items.RecordCount(), 11);

  // Typed, then applied from the list.
  ClickFilterCell("Qty");
  QTest::keyClicks(EditBody(), QStringLiteral(">15"));
  DropDown();
  PickByClick(Row(QStringLiteral("(Apply filter)")));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
  EXPECT_FALSE(grid.STFilter().FilterEdit()->ListDropped());
  EXPECT_EQ(grid.STFilter().FilterEdit()->Text(), QStringLiteral(">15"));
  EXPECT_EQ(d.items.RecordCount(), 4);  // 16 to 19

  // Cleared from the list by keys: every column, applied although InstantApply is off.
  DropDown();
  PickByKeys(Row(QStringLiteral("(Clear filter)")));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
  EXPECT_EQ(Col("Qty")->STFilter().ExpressionText(), QString());
  EXPECT_EQ(Col("Name")->STFilter().ExpressionText(), QString());
  EXPECT_EQ(d.items.RecordCount(), 20);

  // The custom dialog: OK with "is greate than" 17 writes the filter and the editor shows it.
  grid.STFilter().SetInstantApply(true);
  ClickFilterCell("Qty");
  DropDown();
  // The dialog is answered once it shows.
  const auto answerCustom = [&](const char* op, const char* value) {
    auto* answer = new QTimer(&grid);
    QObject::connect(answer, &QTimer::timeout, [answer, op, value] {
      TDBGridXSimpleFilterDialog& dialog = TDBGridXSimpleFilterDialog::Instance();
      if (!dialog.isVisible()) return;
      answer->deleteLater();
      answer->stop();
      QComboBox* box = dialog.OperatorBox(0);
      box->setCurrentIndex(box->findText(QString::fromLatin1(op)));
      dialog.ValueBox(0)->SetText(QString::fromLatin1(value));
      QTest::keyClick(dialog.ValueBox(0), Qt::Key_Return);
      if (dialog.isVisible()) dialog.reject();
    });
    answer->start(5);
    PickByKeys(Row(QStringLiteral("(Custom...)")));
  };
  answerCustom("is greate than", "17");
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
  EXPECT_EQ(Col("Qty")->STFilter().ExpressionText(), QStringLiteral(">17"));
  EXPECT_EQ(grid.STFilter().FilterEdit()->Text(), QStringLiteral(">17"));
  EXPECT_EQ(d.items.RecordCount(), 2);
  // Without InstantApply the dialog's filter waits in the editor; leaving the row keeps it.
  grid.STFilter().SetInstantApply(false);
  DropDown();
  answerCustom("is less than", "19");
  EXPECT_EQ(grid.STFilter().FilterEdit()->Text(), QStringLiteral("<19"));
  EXPECT_EQ(d.items.RecordCount(), 2);
  // The window manager gives the grid's window the focus back once the dialog has gone.
  ASSERT_TRUE(ShowActive(&grid));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                    grid.CellRect(grid.IndicatorOffset() + 1, grid.TitleOffset() + 1).center());
  EXPECT_FALSE(grid.STFilter().FilterEditActive());
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(';')).toStdString();
  EXPECT_EQ(Col("Qty")->STFilter().ExpressionText(), QStringLiteral("<19"));
}

// The arrows pass over the separator under the sort rows, both ways, in the editor's list and
// in the title list.
TEST_F(FilterRowTest, ArrowsPassOverTheSeparator) {
  grid.SetOptionsX(grid.OptionsX() | dghAutoSortMarking);
  Col("Qty")->Title().SetTitleButton(true);
  ClickFilterCell("Qty");
  DropDown();
  const int line = Row(QStringLiteral("-"));
  ASSERT_EQ(line, 2);
  List()->SetItemIndex(line - 1);
  QTest::keyClick(EditBody(), Qt::Key_Down);
  EXPECT_EQ(List()->ItemIndex(), line + 1);
  QTest::keyClick(EditBody(), Qt::Key_Up);
  EXPECT_EQ(List()->ItemIndex(), line - 1);
  QTest::keyClick(EditBody(), Qt::Key_Escape);

  grid.STFilter().SetLocation(stflInTitleFilterX);
  grid.STFilter().DropDownTitleFilterList(Col("Qty"));
  TPopupListboxX* title = grid.STFilter().TitleList();
  ASSERT_TRUE(title && title->isVisible());
  title->SetItemIndex(line + 1);
  QTest::keyClick(title, Qt::Key_Up);
  EXPECT_EQ(title->ItemIndex(), line - 1);
  QTest::keyClick(title, Qt::Key_Down);
  EXPECT_EQ(title->ItemIndex(), line + 1);
  QTest::keyClick(title, Qt::Key_Escape);
}

// Scrolling the columns sideways carries the editor with its column's filter cell; it never
// stays over another column's cell.
TEST_F(FilterRowTest, TheEditorMovesWithItsCellWhenTheColumnsScroll) {
  for (int i = 0; i < grid.Columns().Count(); ++i) grid.GetColumn(i)->SetWidth(150);
  grid.resize(400, 260);
  QApplication::processEvents();
  ClickFilterCell("Name");
  TDBComboBoxX* edit = grid.STFilter().FilterEdit();
  ASSERT_TRUE(edit->isVisible());
  QScrollBar* bar = grid.horizontalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  const QRect before = FilterCell("Name");
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  QApplication::processEvents();
  const QRect cell = FilterCell("Name");
  ASSERT_NE(cell, before);
  if (cell.isEmpty()) {
    EXPECT_FALSE(edit->isVisible() && edit->geometry().intersects(grid.viewport()->rect()));
  } else {
    EXPECT_EQ(edit->geometry().left(), cell.left() + 1);
    EXPECT_EQ(edit->geometry().width(), cell.width());
  }
  // Scrolled back, the editor is on its cell again with the text kept.
  QTest::keyClicks(EditBody(), QStringLiteral("item"));
  bar->triggerAction(QAbstractSlider::SliderToMinimum);
  QApplication::processEvents();
  ASSERT_EQ(FilterCell("Name"), before);
  EXPECT_TRUE(edit->isVisible());
  EXPECT_EQ(edit->geometry().left(), FilterCell("Name").left() + 1);
  EXPECT_EQ(EditColumn(), QStringLiteral("Name"));
}

// A Tab committed by an input method acts as the Tab key: with dgTabs it moves on, and no tab
// reaches the filter text either way.
TEST_F(FilterRowTest, ATabCommittedByAnInputMethodActsAsTheTabKey) {
  for (const bool tabs : {true, false}) {
    SCOPED_TRACE(tabs ? "dgTabs" : "no dgTabs");
    grid.SetOptions(tabs ? grid.Options() | dgTabs : grid.Options() & ~dgTabs);
    ClickFilterCell("Name");
    ASSERT_TRUE(grid.STFilter().FilterEdit()->isVisible());
    grid.STFilter().FilterEdit()->SetText(QString());
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("一\t"));
    QApplication::sendEvent(EditBody(), &commit);
    EXPECT_FALSE(grid.STFilter().FilterEdit()->Text().contains(QLatin1Char('\t')));
    EXPECT_EQ(EditColumn(), QLatin1String(tabs ? "Price" : "Name"));
    EXPECT_EQ(Col("Name")->STFilter().ExpressionText(), QString::fromUtf8("一"));
    QTest::keyClick(EditBody(), Qt::Key_Escape);
  }
}

// A filter cell whose column shows no filter is no cell to stand on: a click there leaves the
// current cell where it was.
TEST_F(FilterRowTest, AClickOnAFilterCellWithoutAFilterLeavesTheCurrentCell) {
  Col("Price")->STFilter().SetVisible(false);
  const int col = grid.Col();
  const int row = grid.Row();
  ClickFilterCell("Price");
  EXPECT_EQ(grid.Col(), col);
  EXPECT_EQ(grid.Row(), row);
  EXPECT_FALSE(grid.STFilter().FilterEditActive());
  // The keys go on working the data rows.
  QTest::keyClick(&grid, Qt::Key_Down);
  EXPECT_EQ(grid.Row(), row + 1);
}

// The focus coming back to the grid while the filter row is edited goes on into the filter
// editor: what the user types lands in the filter, not in a data cell.
TEST_F(FilterRowTest, TheFocusComingBackGoesToTheFilterEditor) {
  QWidget window;
  auto* other = new QLineEdit(&window);
  grid.setParent(&window);
  struct Unparent {
    RecordingGrid& g;
    ~Unparent() { g.setParent(nullptr); }
  } unparent{grid};
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(other);
  layout->addWidget(&grid);
  window.resize(900, 320);
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  grid.SetOptions(grid.Options() | dgEditing);
  ClickFilterCell("Qty");
  QTest::keyClicks(EditBody(), QStringLiteral(">1"));
  ASSERT_EQ(QApplication::focusWidget(), EditBody());
  struct Way {
    const char* name;
    std::function<void()> back;
  };
  const Way ways[] = {
      {"Tab", [&] { QTest::keyClick(other, Qt::Key_Tab); }},
      {"focus call", [&] { grid.setFocus(Qt::OtherFocusReason); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(5, 5));
    other->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), other);
    way.back();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), EditBody());
    EXPECT_FALSE(grid.EditorMode());
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
  EXPECT_EQ(grid.STFilter().FilterEdit()->Text(), QStringLiteral(">15"));
  EXPECT_FALSE(grid.EditorMode());
}

// The editor's list is wide enough for every special row's text after its glyph box, also
// under a narrow column.
TEST_F(FilterRowTest, TheEditorsListShowsTheSpecialRowsWhole) {
  grid.SetOptionsX(grid.OptionsX() | dghAutoSortMarking);
  Col("Qty")->Title().SetTitleButton(true);
  Col("Qty")->SetWidth(40);
  ClickFilterCell("Qty");
  DropDown();
  const QFontMetrics metrics(List()->font());
  const int glyphBox = 16;
  for (const TFilterListItemX& item : grid.STFilter().EditItems()) {
    if (item.kind == fliValueX || item.kind == fliLineX) continue;
    SCOPED_TRACE(item.text.toStdString());
    EXPECT_GE(List()->viewport()->width(), glyphBox + 2 + metrics.horizontalAdvance(item.text));
  }
  if (const QByteArray dir = qgetenv("VELMORA_SCREENSHOTS"); !dir.isEmpty())
    List()->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/filter_editor_list.png"));
  QTest::keyClick(EditBody(), Qt::Key_Escape);
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// A column whose filter names another field filters that field, by the dataset's filter text and
// by the rewritten statement alike.
TEST_F(ColumnFilterTest, AFilterNamingAnotherFieldFiltersThatField) {
  d.items.SetSql(QStringLiteral("SELECT ID, Name, Price, Qty FROM items\nWHERE ID > 0 AND\n/*FILTER*/ (1=1)\nORDER BY ID"));
  d.items.Open();
  Col("ID")->STFilter().DataField = QStringLiteral("Qty");
  for (const bool local : {true, false}) {
    SCOPED_TRACE(local ? "local" : "statement");
    grid.STFilter().SetLocal(local);
    // Qty is 10 to 20 where it is not a multiple of five; ID would leave eleven records.
    Col("ID")->STFilter().SetExpressionText(QStringLiteral(">=10"));
    grid.STFilter().ApplyFilterNow();
    EXPECT_EQ(d.items.RecordCount(), 8);
    grid.STFilter().ClearFilter();
    grid.STFilter().ApplyFilterNow();
    EXPECT_EQ(d.items.RecordCount(), 20);
  }
}

}  // namespace
}  // namespace velmora::grid
