// The filter row against what lies around it: a statement reopened by applying, a list source
// that goes away or opens late, and the drop-down list accepted where the centre applies on
// close-up.
#include "tests/grid/data/tools/filter_row_fixture.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_center.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/tools/st_grid_filter.h"

#include "grid/base/edits/combo_box.h"
#include "grid/base/grid/inplace_edit.h"
#include "grid/base/tools/popup_listbox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>
#include <memory>

namespace velmora::grid {
namespace {

class FilterRowSources : public FilterRowGrid {
 protected:
  void OpenFilterCell(const char* name) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, FilterCell(name).center());
    QApplication::processEvents();
  }
  TDBComboBoxX* Edit() { return grid.STFilter().FilterEdit(); }
  void TypeAndEnter(const char* name, const char* text) {
    OpenFilterCell(name);
    ASSERT_TRUE(Edit() && Edit()->isVisible());
    Edit()->LineBody()->selectAll();
    QTest::keyClicks(EditBody(), QString::fromLatin1(text));
    QTest::keyClick(EditBody(), Qt::Key_Return);
    QApplication::processEvents();
  }
};

// Filters typed one after the other into two columns of a grid whose statement is rewritten by
// each apply: the second apply keeps the first column's condition, and the editor stays in the
// cell the user typed into.
TEST_F(FilterRowSources, AReopenedStatementKeepsEveryColumnsFilterAndTheEditor) {
  grid.STFilter().SetLocal(false);
  d.items.Close();
  d.items.SetSql(QStringLiteral("SELECT ID, Name, Price, Qty FROM items\nWHERE\n/*FILTER*/ (1=1)\nORDER BY ID"));
  d.items.Open();
  QApplication::processEvents();
  TypeAndEnter("Name", "item 1%");
  EXPECT_EQ(d.items.RecordCount(), 11);
  TypeAndEnter("Qty", ">12");
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u';').toStdString();
  EXPECT_EQ(Col("Name")->STFilter().ExpressionText(), QStringLiteral("item 1%"));
  EXPECT_EQ(d.items.RecordCount(), 6) << d.items.Sql().toStdString();  // 13 to 19, 15 has none
  EXPECT_TRUE(grid.STFilter().FilterEditActive());
  ASSERT_TRUE(Edit()->isVisible());
  EXPECT_EQ(Edit()->geometry().center().y(), FilterCell("Qty").center().y());
  EXPECT_EQ(Edit()->Text(), QStringLiteral(">12"));
}

using memtable_test::AddFields;
using memtable_test::AddRow;

// A list of keys and their titles, in memory: K 1..3, Title "one".."three".
struct TitleList {
  TitleList() {
    AddFields(data, {{"K", mfcNumeric, ftInteger}, {"Title", mfcString, ftString, 20}});
    int key = 0;
    for (const char* title : {"one", "two", "three"}) AddRow(data, {Variant(++key), Variant(QString::fromLatin1(title))});
    ds.SetData(&data);
    source->SetDataSet(&ds);
  }
  TMemTableDataX data;
  MemTableDataSet ds;
  std::unique_ptr<DataSource> source = std::make_unique<DataSource>();
};

void ListValuesOf(TSTColumnFilterX& filter, DataSource* source) {
  filter.KeyField = QStringLiteral("K");
  filter.ListField = QStringLiteral("Title");
  filter.SetListSource(source);
}

// The list source of a column's filter is freed while the grid lives on: the filter lets go of
// it and the column filters by what is typed, as a column without a list does.
TEST_F(FilterRowSources, AFreedListSourceIsLetGo) {
  TitleList list;
  list.ds.Open();
  TSTColumnFilterX& filter = Col("Qty")->STFilter();
  ListValuesOf(filter, list.source.get());
  TypeAndEnter("Qty", "two");
  EXPECT_EQ(d.items.RecordCount(), 1);
  QTest::keyClick(EditBody(), Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(OfferedValues(grid.STFilter().EditItems()), (QStringList{"one", "three", "two"}));
  QTest::keyClick(EditBody(), Qt::Key_Escape);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(grid.IndicatorOffset(), grid.TitleOffset()).center());

  list.source.reset();
  EXPECT_EQ(filter.ListSource(), nullptr);
  TypeAndEnter("Qty", ">16");
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u';').toStdString();
  EXPECT_EQ(d.items.RecordCount(), 3);  // 17 to 19
  // The titles went with their list.
  QTest::keyClick(EditBody(), Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(Edit()->ListDropped());
  EXPECT_EQ(OfferedValues(grid.STFilter().EditItems()), QStringList());
  QTest::keyClick(EditBody(), Qt::Key_Escape);
}

// A grid over an in-memory table whose column's filter takes its values from a list that is
// still closed the first time the value list drops down: once the list opens, the column's
// value list offers the list's titles, not the keys the grid shows.
TEST(FilterListSource, AListOpenedLaterGivesTheValues) {
  TMemTableDataX data;
  AddFields(data, {{"Qty", mfcNumeric, ftInteger}});
  for (int key : {1, 2, 3}) AddRow(data, {Variant(key)});
  MemTableDataSet ds;
  ds.SetData(&data);
  DataSource source(&ds);
  ds.Open();
  TitleList list;
  RecordingGrid grid;
  ShowGrid(grid, source, 400, 300);
  grid.STFilter().SetVisible(true);
  grid.STFilter().SetLocation(stflInTitleFilterX);
  TColumnX* qty = grid.GetFieldColumns(QStringLiteral("Qty"));
  ListValuesOf(qty->STFilter(), list.source.get());
  grid.STFilter().DropDownTitleFilterList(qty);
  EXPECT_EQ(OfferedValues(grid.STFilter().TitleListItems()), (QStringList{"1", "2", "3"}));
  grid.STFilter().CloseTitleFilterList(false);

  list.ds.Open();
  grid.STFilter().DropDownTitleFilterList(qty);
  EXPECT_EQ(OfferedValues(grid.STFilter().TitleListItems()), (QStringList{"one", "three", "two"}));
  grid.STFilter().CloseTitleFilterList(false);
  qty->STFilter().SetListSource(nullptr);
}

// Down leaves the filter row for the column it edited: plain Down on the first visible record,
// Ctrl+Down on the record that was current.
TEST_F(FilterRowSources, DownLeavesForTheFirstVisibleRecordCtrlDownForTheCurrentOne) {
  grid.setFocus();
  grid.SetSelectedIndex(Col("ID")->Index());
  for (int i = 0; i < 15; ++i) QTest::keyClick(&grid, Qt::Key_Down);
  QApplication::processEvents();
  ASSERT_EQ(d.F("ID")->AsLargeInt(), 16);
  ASSERT_GT(grid.Row(), grid.TopRow());
  const qint64 top = 16 - (grid.Row() - grid.TopRow());
  for (const bool ctrl : {true, false}) {
    SCOPED_TRACE(ctrl ? "Ctrl+Down" : "Down");
    OpenFilterCell("Price");
    ASSERT_TRUE(grid.STFilter().FilterEditActive());
    QTest::keyClick(EditBody(), Qt::Key_Down, ctrl ? Qt::ControlModifier : Qt::NoModifier);
    EXPECT_FALSE(grid.STFilter().FilterEditActive());
    EXPECT_EQ(grid.GetSelectedIndex(), Col("Price")->Index());
    EXPECT_EQ(d.F("ID")->AsLargeInt(), ctrl ? 16 : top);
  }
}

// A button beside the grid applies the filter row's text: the editor has the focus back, so the
// user types on into the filter.
TEST_F(FilterRowSources, ApplyingFromAButtonGivesTheEditorTheFocusBack) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  d.items.Close();
  RecordingGrid* inWindow = new RecordingGrid;
  layout->addWidget(inWindow);
  auto* apply = new QPushButton(QStringLiteral("Apply"));
  layout->addWidget(apply);
  QObject::connect(apply, &QPushButton::clicked, [inWindow] { inWindow->STFilter().ApplyFilterNow(); });
  inWindow->SetDataSource(&d.source);
  d.items.Open();
  inWindow->STFilter().SetLocal(true);
  inWindow->STFilter().SetVisible(true);
  window.resize(900, 300);
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  TColumnX* name = inWindow->GetFieldColumns(QStringLiteral("Name"));
  QTest::mouseClick(inWindow->viewport(), Qt::LeftButton, {},
                    inWindow->CellRect(name->Index() + inWindow->IndicatorOffset(), inWindow->TitleOffset() - 1).center());
  ASSERT_TRUE(inWindow->STFilter().FilterEdit()->isVisible());
  QWidget* body = inWindow->STFilter().FilterEdit()->Body();
  QTest::keyClicks(body, QStringLiteral("item 1%"));
  QTest::mouseClick(apply, Qt::LeftButton);
  EXPECT_EQ(d.items.RecordCount(), 11);
  EXPECT_TRUE(QTest::qWaitFor([body] { return body->hasFocus(); }));
  QTest::keyClicks(body, QStringLiteral("item 2%"));
  QTest::keyClick(body, Qt::Key_Return);
  EXPECT_EQ(d.items.RecordCount(), 2);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u';').toStdString();
}

// The filter row goes, moves into the titles or is cleared, or the edited column or its filter is
// hidden, from the program while the editor's list is open: the list goes with the editor.
TEST_F(FilterRowSources, TheEditorsOpenListGoesWithTheEditor) {
  const struct {
    const char* what;
    std::function<void()> act;
  } ways[] = {
      {"row turned off", [this] { grid.STFilter().SetVisible(false); }},
      {"filters into the titles", [this] { grid.STFilter().SetLocation(stflInTitleFilterX); }},
      {"cleared", [this] { grid.STFilter().ClearFilter(); }},
      {"the column's filter hidden", [this] { Col("Name")->STFilter().SetVisible(false); }},
      {"the column hidden", [this] { Col("Name")->SetVisible(false); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    grid.STFilter().SetVisible(true);
    grid.STFilter().SetLocation(stflUnderTitleFilterX);
    Col("Name")->STFilter().SetVisible(true);
    Col("Name")->SetVisible(true);
    QApplication::processEvents();
    OpenFilterCell("Name");
    ASSERT_TRUE(Edit() && Edit()->isVisible());
    QTest::keyClick(EditBody(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(Edit()->ListDropped());
    way.act();
    QApplication::processEvents();
    EXPECT_FALSE(Edit()->isVisible());
    EXPECT_FALSE(Edit()->ListDropped());
    EXPECT_FALSE(Edit()->PopupListbox()->isVisible());
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u';').toStdString();
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// The editor writes in the filter row's font and colour: the grid's font in blue while the row
// follows it, also after the grid's font changed; the row's own font once it has one.
TEST_F(FilterRowSources, TheEditorWritesInTheRowsFont) {
  const auto check = [this](const char* what) {
    SCOPED_TRACE(what);
    OpenFilterCell("Name");
    ASSERT_TRUE(Edit() && Edit()->isVisible());
    const TFontX font = grid.STFilter().Font();
    EXPECT_EQ(EditBody()->font().pointSizeF(), font.Font.pointSizeF());
    EXPECT_EQ(EditBody()->font().bold(), font.Font.bold());
    EXPECT_EQ(EditBody()->palette().color(QPalette::Text), grid.Resolve(font.Color));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(grid.IndicatorOffset(), grid.TitleOffset()).center());
  };
  check("first use");
  QFont bigger = grid.font();
  bigger.setPointSizeF(bigger.pointSizeF() + 4);
  bigger.setBold(true);
  grid.setFont(bigger);
  QApplication::processEvents();
  check("the grid's font changed");
  QFont own = grid.font();
  own.setPointSizeF(own.pointSizeF() - 2);
  own.setBold(false);
  grid.STFilter().SetFont(TFontX{own, TColor::Rgb(0x80, 0, 0)});
  check("an own font");
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// A key that asks for the column the editor already serves (Home in the first filterable column,
// Ctrl+End in the last, Tab where no other column filters), or a press on the edge of its cell
// the editor leaves free, keeps what the user typed there.
TEST_F(FilterRowSources, AKeyForTheEditedColumnKeepsTheTypedText) {
  grid.SetOptions(grid.Options() | dgTabs);
  const struct {
    const char* what;
    const char* column;
    Qt::Key key;  // none: a press on the cell's left edge
    Qt::KeyboardModifiers modifiers;
    bool onlyOneFilters;
  } cases[] = {
      {"Home at the start of the first column", "ID", Qt::Key_Home, Qt::NoModifier, false},
      {"Ctrl+Home in the first column", "ID", Qt::Key_Home, Qt::ControlModifier, false},
      {"Ctrl+Left in the first column", "ID", Qt::Key_Left, Qt::ControlModifier, false},
      {"Ctrl+End in the last column", "Qty", Qt::Key_End, Qt::ControlModifier, false},
      {"Tab with one column filtering", "Name", Qt::Key_Tab, Qt::NoModifier, true},
      {"a press on the cell's edge", "Price", Qt::Key_unknown, Qt::NoModifier, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* other : {"ID", "Name", "Price", "Qty"})
      Col(other)->STFilter().SetVisible(!c.onlyOneFilters || std::strcmp(other, c.column) == 0);
    OpenFilterCell(c.column);
    ASSERT_TRUE(Edit() && Edit()->isVisible());
    QTest::keyClicks(EditBody(), QStringLiteral(">5"));
    if (c.key == Qt::Key_Home && c.modifiers == Qt::NoModifier) QTest::keyClick(EditBody(), Qt::Key_Home);
    if (c.key == Qt::Key_unknown) {
      const QRect cell = FilterCell(c.column);
      ASSERT_FALSE(Edit()->geometry().contains(cell.left(), cell.center().y()));
      QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(cell.left(), cell.center().y()));
    } else {
      QTest::keyClick(EditBody(), c.key, c.modifiers);
    }
    EXPECT_EQ(grid.GetColumn(grid.STFilter().FilterEditColumn())->FieldName(), QString::fromLatin1(c.column));
    EXPECT_EQ(Edit()->Text(), QStringLiteral(">5"));
    QTest::keyClick(EditBody(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Col(c.column)->STFilter().ExpressionText(), QStringLiteral(">5"));
    Col(c.column)->STFilter().SetExpressionText(QString());
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u';').toStdString();
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// Ctrl+Up from a cell being typed enters the filter row as a press does: the record is posted
// first; a post the dataset refuses keeps the record and its typed value, and opens no editor.
TEST_F(FilterRowSources, CtrlUpFromATypedCellPostsItOrKeepsItWhenRefused) {
  grid.SetOptions(grid.Options() | dgEditing);
  for (const bool refuse : {true, false}) {
    SCOPED_TRACE(refuse ? "refused" : "posted");
    Subscription refusal;
    if (refuse) refusal = d.items.BeforePost.Subscribe([](DataSet&) { throw DataSetError("not now"); });
    grid.setFocus();
    grid.SetSelectedIndex(Col("Name")->Index());
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_F2);
    QWidget* editor = grid.InplaceEditor();
    ASSERT_TRUE(editor && editor->isVisible());
    auto* line = editor->findChild<QLineEdit*>();
    ASSERT_TRUE(line);
    line->selectAll();
    QTest::keyClicks(line, QStringLiteral("typed"));
    errors.clear();
    QTest::keyClick(line, Qt::Key_Up, Qt::ControlModifier);
    QApplication::processEvents();
    if (refuse) {
      EXPECT_EQ(errors.size(), 1) << errors.join(u';').toStdString();
      EXPECT_FALSE(grid.STFilter().FilterEditActive());
      EXPECT_EQ(d.items.State(), dsEdit);
      EXPECT_EQ(d.F("ID")->AsString(), QStringLiteral("2"));
      EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("typed"));
      refusal = Subscription();
      grid.setFocus();
      QTest::keyClick(&grid, Qt::Key_Escape);
      QTest::keyClick(&grid, Qt::Key_Escape);
      ASSERT_EQ(d.items.State(), dsBrowse);
      d.items.First();
    } else {
      EXPECT_TRUE(errors.isEmpty()) << errors.join(u';').toStdString();
      EXPECT_TRUE(grid.STFilter().FilterEditActive());
      EXPECT_TRUE(EditBody()->hasFocus());
      EXPECT_EQ(d.items.State(), dsBrowse);
      EXPECT_EQ(SqliteTestDb::Text(d.db.Other(), QStringLiteral("SELECT Name FROM items WHERE ID = 2")),
                QStringLiteral("typed"));
    }
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// The edited column leaves the filter row (its filter or the column itself hidden by the
// program): the editor goes, and what was typed reaches the column's filter.
TEST_F(FilterRowSources, TheEditedColumnLeavingTheRowClosesTheEditor) {
  const struct {
    const char* what;
    std::function<void(TColumnX*)> leave;
    std::function<void(TColumnX*)> back;
  } ways[] = {
      {"its filter hidden", [](TColumnX* c) { c->STFilter().SetVisible(false); },
       [](TColumnX* c) { c->STFilter().SetVisible(true); }},
      {"the column hidden", [](TColumnX* c) { c->SetVisible(false); }, [](TColumnX* c) { c->SetVisible(true); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    OpenFilterCell("Price");
    ASSERT_TRUE(Edit() && Edit()->isVisible());
    QTest::keyClicks(EditBody(), QStringLiteral(">3"));
    way.leave(Col("Price"));
    QApplication::processEvents();
    EXPECT_FALSE(grid.STFilter().FilterEditActive());
    EXPECT_FALSE(Edit()->isVisible());
    EXPECT_EQ(Col("Price")->STFilter().ExpressionText(), QStringLiteral(">3"));
    way.back(Col("Price"));
    Col("Price")->STFilter().SetExpressionText(QString());
    QApplication::processEvents();
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u';').toStdString();
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// A column that shows a list's titles for its keys is filtered by the titles typed into its
// filter cell, through the dataset's own filter and through the statement.
TEST_F(FilterRowSources, TypedTitlesFilterALookupColumnByItsKeys) {
  d.db.Exec(QStringLiteral("CREATE TABLE kinds (Code INTEGER, Title VARCHAR(20))"));
  d.db.Exec(QStringLiteral("INSERT INTO kinds VALUES (1,'one'),(2,'two'),(3,'three')"));
  SqliteQueryDataSet kinds(d.db.Main());
  kinds.SetSql(QStringLiteral("SELECT Code, Title FROM kinds ORDER BY Code"));
  kinds.Open();
  const struct {
    const char* typed;
    int records;
  } cases[] = {{"two", 1}, {"in (one,three)", 2}, {"four", 0}};
  for (const bool local : {true, false}) {
    if (!local) {
      d.items.Close();
      d.items.SetSql(QStringLiteral("SELECT ID, Name, Price, Qty FROM items\nWHERE\n/*FILTER*/ (1=1)\nORDER BY ID"));
      d.items.Open();
    }
    grid.STFilter().SetLocal(local);
    ShowTitlesOf(Col("Qty"), "Qty", kinds);
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << (local ? "local " : "statement ") << c.typed);
      TypeAndEnter("Qty", c.typed);
      EXPECT_TRUE(errors.isEmpty()) << errors.join(u';').toStdString();
      errors.clear();
      EXPECT_EQ(d.items.RecordCount(), c.records) << d.items.Sql().toStdString();
    }
    grid.STFilter().ClearFilter();
    grid.STFilter().ApplyFilterNow();
    Col("Qty")->LookupParams().SetLookupDataSet(nullptr);
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// The title list is open when its button goes away (the filters move under the titles, the
// column's filter or the column is hidden, the titles are turned off): the list closes choosing
// nothing.
TEST_F(FilterRowSources, TheTitleListClosesWhenItsButtonGoes) {
  const struct {
    const char* what;
    std::function<void()> act;
    std::function<void()> undo;
  } ways[] = {
      {"filters under the titles", [this] { grid.STFilter().SetLocation(stflUnderTitleFilterX); }, [] {}},
      {"the column's filter hidden", [this] { Col("Name")->STFilter().SetVisible(false); },
       [this] { Col("Name")->STFilter().SetVisible(true); }},
      {"the column hidden", [this] { Col("Name")->SetVisible(false); }, [this] { Col("Name")->SetVisible(true); }},
      {"the titles turned off", [this] { grid.SetOptions(grid.Options() & ~dgTitles); },
       [this] { grid.SetOptions(grid.Options() | dgTitles); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    grid.STFilter().SetLocation(stflInTitleFilterX);
    QApplication::processEvents();
    grid.STFilter().DropDownTitleFilterList(Col("Name"));
    ASSERT_TRUE(grid.STFilter().TitleFilterListOpen());
    way.act();
    QApplication::processEvents();
    EXPECT_FALSE(grid.STFilter().TitleFilterListOpen());
    EXPECT_FALSE(grid.STFilter().TitleList()->isVisible());
    EXPECT_EQ(Col("Name")->STFilter().ExpressionText(), QString());
    way.undo();
    grid.STFilter().CloseTitleFilterList(false);
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// The row's default background leans toward the grid's fixed colour: the editor opened after the
// fixed colour changed is filled as the row is painted.
TEST_F(FilterRowSources, TheEditorTakesTheRowsBackgroundAfterTheFixedColourChanged) {
  OpenFilterCell("Name");
  ASSERT_TRUE(Edit() && Edit()->isVisible());
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(grid.IndicatorOffset(), grid.TitleOffset()).center());
  for (const TColor fixed : {TColor::Rgb(0, 0, 0), TColor::Rgb(0x20, 0xC0, 0x40)}) {
    grid.SetFixedColor(fixed);
    QApplication::processEvents();
    OpenFilterCell("Price");
    ASSERT_TRUE(Edit()->isVisible());
    EXPECT_EQ(EditBody()->palette().color(QPalette::Base), grid.STFilter().FilterRowColor());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(grid.IndicatorOffset(), grid.TitleOffset()).center());
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// The grid's fixed colour or font changes while the user types in the filter row: the open
// editor keeps to the row's background and font.
TEST_F(FilterRowSources, TheOpenEditorFollowsTheGridsColoursAndFont) {
  OpenFilterCell("Name");
  ASSERT_TRUE(Edit() && Edit()->isVisible());
  QTest::keyClicks(EditBody(), QStringLiteral("ab"));
  grid.SetFixedColor(TColor::Rgb(0x20, 0xC0, 0x40));
  QApplication::processEvents();
  ASSERT_TRUE(Edit()->isVisible());
  EXPECT_EQ(EditBody()->palette().color(QPalette::Base), grid.STFilter().FilterRowColor());
  QFont bigger = grid.font();
  bigger.setPointSizeF(bigger.pointSizeF() * 1.5);
  grid.setFont(bigger);
  QApplication::processEvents();
  ASSERT_TRUE(Edit()->isVisible());
  EXPECT_EQ(EditBody()->font().pointSizeF(), bigger.pointSizeF());
  EXPECT_EQ(Edit()->Text(), QStringLiteral("ab"));
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// A column's value list opens with fifteen rows as made, and seventeen once its row count is not
// positive, from the filter row's editor and from the title button alike.
TEST(FilterListRows, FifteenAsMadeSeventeenWhenNotPositive) {
  TMemTableDataX data;
  AddFields(data, {{"Qty", mfcNumeric, ftInteger}});
  for (int key = 1; key <= 40; ++key) AddRow(data, {Variant(key)});
  MemTableDataSet ds;
  ds.SetData(&data);
  DataSource source(&ds);
  ds.Open();
  RecordingGrid grid;
  ShowGrid(grid, source, 400, 300);
  QApplication::setActiveWindow(&grid);
  grid.STFilter().SetVisible(true);
  TColumnX* qty = grid.GetFieldColumns(QStringLiteral("Qty"));
  for (const int rows : {15, 0}) {
    SCOPED_TRACE(rows);
    if (rows == 0) qty->STFilter().DropDownRows = 0;
    const int want = rows > 0 ? 15 : 17;
    // The filter row's editor.
    grid.STFilter().SetLocation(stflUnderTitleFilterX);
    QApplication::processEvents();
    grid.STFilter().ShowFilterEdit(qty->Index());
    TDBComboBoxX* edit = grid.STFilter().FilterEdit();
    ASSERT_TRUE(edit && edit->isVisible());
    QTest::keyClick(edit->Body(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(edit->ListDropped());
    ASSERT_GT(edit->PopupListbox()->Count(), 17);
    EXPECT_EQ(edit->PopupListbox()->RowCount(), want);
    QTest::keyClick(edit->PopupListbox(), Qt::Key_Escape);
    ASSERT_FALSE(edit->ListDropped());
    grid.STFilter().HideFilterEdit();
    // The title list.
    grid.STFilter().SetLocation(stflInTitleFilterX);
    QApplication::processEvents();
    grid.STFilter().DropDownTitleFilterList(qty);
    ASSERT_TRUE(grid.STFilter().TitleList()->isVisible());
    EXPECT_EQ(grid.STFilter().TitleList()->RowCount(), want);
    grid.STFilter().CloseTitleFilterList(false);
  }
}

}  // namespace
}  // namespace velmora::grid
