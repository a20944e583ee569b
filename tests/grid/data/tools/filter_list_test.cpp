// The filter value lists worked with the mouse and keys: distinct values from an in-memory
// table, a list source and a lookup, range dragging in the title list, and the custom filter
// dialog's conditions both ways.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include "grid/data/grid/column.h"
#include "grid/data/grid/db_grid_center.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/tools/simple_filter_dialog.h"
#include "grid/data/tools/st_grid_filter.h"

#include "grid/base/axis/lookup_data.h"
#include "grid/base/edits/combo_box.h"
#include "grid/base/tools/drop_down_placement.h"
#include "grid/base/tools/error_reporter.h"
#include "grid/base/tools/field_value_list.h"
#include "grid/base/tools/popup_listbox.h"
#include "grid/base/tools/size_grip.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include <functional>

namespace velmora::grid {
namespace {

using memtable_test::AddFields;
using memtable_test::AddRow;
using memtable_test::MtFieldRow;

QStringList ValueTexts(const TFilterListItemsX& items) {
  QStringList texts;
  for (const TFilterListItemX& item : items)
    if (item.kind == fliValueX) texts << item.text;
  return texts;
}

// A table of colours and sizes in memory.
struct ColourTable {
  ColourTable() {
    AddFields(data, {{"Colour", mfcString, ftString, 20}, {"Size", mfcNumeric, ftInteger}});
    const char* colours[] = {"red", "blue", "red", "green", "blue", "it's", "red"};
    for (int i = 0; i < 7; ++i) AddRow(data, {Variant(colours[i]), i == 3 ? Variant::Null() : Variant(i % 3)});
    ds.SetData(&data);
    source.SetDataSet(&ds);
  }
  TMemTableDataX data;
  MemTableDataSet ds;
  DataSource source;
};

TEST(FilterValueList, InMemoryTableValuesFollowTheOtherColumnsFilters) {
  ColourTable t;
  RecordingGrid grid;
  ShowGrid(grid, t.source);
  t.ds.Open();
  TColumnX* colour = grid.GetFieldColumns(QStringLiteral("Colour"));
  TColumnX* size = grid.GetFieldColumns(QStringLiteral("Size"));
  EXPECT_EQ(ValueTexts(grid.STFilter().BuildFilterListItems(colour)),
            (QStringList{"blue", "green", "it's", "red"}));
  // The size column's own filter limits the colours offered, not its own list.
  size->STFilter().SetExpressionText(QStringLiteral("=0"));
  EXPECT_EQ(ValueTexts(grid.STFilter().BuildFilterListItems(colour)), (QStringList{"red"}));
  EXPECT_EQ(ValueTexts(grid.STFilter().BuildFilterListItems(size)), (QStringList{"0", "1", "2"}));
}

TEST(FilterValueList, SpecialRowsComeInTheirOrder) {
  ColourTable t;
  RecordingGrid grid;
  ShowGrid(grid, t.source);
  t.ds.Open();
  grid.SetOptionsX(grid.OptionsX() | dghAutoSortMarking);
  TColumnX* colour = grid.GetFieldColumns(QStringLiteral("Colour"));
  colour->Title().SetTitleButton(true);
  TFilterListItemsX items = grid.STFilter().BuildFilterListItems(colour);
  QStringList head;
  for (size_t i = 0; i < 9; ++i) head << items[i].text;
  EXPECT_EQ(head, (QStringList{"(Order by ascending)", "(Order by descending)", "-", "(Clear filter)",
                               "(Apply filter)", "(Custom...)", "(All)", "(Not empty)", "(Empty)"}));
  // A handler that says it filled the list replaces everything.
  grid.STFilter().OnFillSTFilterListValues = [](TCustomDBGridX*, TColumnX*, TFilterListItemsX& list, bool& done) {
    list.push_back({QStringLiteral("mine"), fliValueX});
    done = true;
  };
  items = grid.STFilter().BuildFilterListItems(colour);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].text, QStringLiteral("mine"));
  // The column's own event comes after the grid's; either may fill the list alone.
  grid.STFilter().OnFillSTFilterListValues = [](TCustomDBGridX*, TColumnX*, TFilterListItemsX& list, bool&) {
    list.push_back({QStringLiteral("grid"), fliValueX});
  };
  colour->OnFillSTFilterListValues = [](TCustomDBGridX*, TColumnX*, TFilterListItemsX& list, bool& done) {
    list.push_back({QStringLiteral("column"), fliValueX});
    done = true;
  };
  EXPECT_EQ(ValueTexts(grid.STFilter().BuildFilterListItems(colour)), (QStringList{"grid", "column"}));
  colour->OnFillSTFilterListValues = nullptr;
  EXPECT_EQ(ValueTexts(grid.STFilter().BuildFilterListItems(colour)),
            (QStringList{"grid", "blue", "green", "it's", "red"}));
}

// A list dataset kinds(K, Title) beside the items, open.
struct KindList {
  KindList(GridDb& d, const char* rows) : kinds(d.db.Main()), source(&kinds) {
    d.db.Exec(QStringLiteral("CREATE TABLE kinds (K INTEGER, Title VARCHAR(20))"));
    d.db.Exec(QStringLiteral("INSERT INTO kinds VALUES ") + QString::fromUtf8(rows));
    kinds.SetSql(QStringLiteral("SELECT K, Title FROM kinds ORDER BY K"));
    kinds.Open();
  }
  SqliteQueryDataSet kinds;
  DataSource source;
};

TEST(FilterValueList, ListSourceAndLookupValuesComeFromTheirDatasets) {
  GridDb d(6);
  KindList list(d, "(1,'one'),(2,'two'),(3,'three')");
  SqliteQueryDataSet& kinds = list.kinds;
  DataSource& kindSource = list.source;
  RecordingGrid grid;
  ShowGrid(grid, d.source);
  d.items.Open();
  grid.STFilter().SetLocal(true);

  // A list source with keys: the list shows titles, the filter holds keys.
  TColumnX* id = grid.GetFieldColumns(QStringLiteral("ID"));
  TSTColumnFilterX& f = id->STFilter();
  f.SetListSource(&kindSource);
  f.KeyField = QStringLiteral("K");
  f.ListField = QStringLiteral("Title");
  TFilterListItemsX items = grid.STFilter().BuildFilterListItems(id);
  EXPECT_EQ(ValueTexts(items), (QStringList{"one", "three", "two"}));
  f.SetExpressionText(QStringLiteral("in ('two','three')"));
  EXPECT_EQ(f.Expression().FirstOperand, Variant(std::vector<Variant>{Variant(qint64(2)), Variant(qint64(3))}));
  EXPECT_EQ(f.GetExpressionText(), QStringLiteral("'two','three'"));
  f.CheckItemsFromExpression(items);
  QStringList checked;
  for (size_t i = 0; i < items.size(); ++i)
    if (f.Checked[i]) checked << items[i].text;
  EXPECT_EQ(checked, (QStringList{"three", "two"}));
  grid.STFilter().ApplyFilterNow();
  EXPECT_EQ(d.items.RecordCount(), 2);
  // A shown value the list does not hold matches nothing.
  f.SetExpressionText(QStringLiteral("=four"));
  EXPECT_TRUE(f.Expression().FirstOperand.IsNull());

  // A lookup column offers the lookup dataset's display values.
  TColumnX* qty = grid.GetFieldColumns(QStringLiteral("Qty"));
  ShowTitlesOf(qty, "Qty", kinds, "K");
  ASSERT_TRUE(qty->LookupParams().GetLookupActive());
  EXPECT_EQ(ValueTexts(grid.STFilter().BuildFilterListItems(qty)), (QStringList{"one", "three", "two"}));
}

// A column's value list follows its list source as it changes (the field read, the source, the
// source's dataset, a lookup put over it and taken away); a list the application gave the column
// stays through lookup changes.
TEST(FilterValueList, AListSourceFollowsItsChangesAndAGivenListStays) {
  GridDb d(6);
  KindList list(d, "(1,'one'),(2,'two')");
  d.db.Exec(QStringLiteral("CREATE TABLE sizes (K INTEGER, Title VARCHAR(20), Long VARCHAR(20))"));
  d.db.Exec(QStringLiteral("INSERT INTO sizes VALUES (1,'S','small'),(2,'M','medium')"));
  SqliteQueryDataSet sizes(d.db.Main());
  sizes.SetSql(QStringLiteral("SELECT K, Title, Long FROM sizes ORDER BY K"));
  sizes.Open();
  DataSource sizeSource(&sizes);
  DataSource switched(&sizes);
  RecordingGrid grid;
  ShowGrid(grid, d.source);
  d.items.Open();
  TColumnX* qty = grid.GetFieldColumns(QStringLiteral("Qty"));
  TSTColumnFilterX& f = qty->STFilter();
  TDBLookupDataX& lookup = qty->LookupParams();
  const auto clearLookup = [&] { lookup.SetKeyFieldNames(QString()); };
  struct Step {
    const char* what;
    std::function<void()> change;
    QStringList offered;
  };
  const auto walk = [&](std::initializer_list<Step> steps) {
    for (const Step& step : steps) {
      step.change();
      EXPECT_EQ(ValueTexts(grid.STFilter().BuildFilterListItems(qty)), step.offered) << step.what;
    }
  };
  walk({
      {"a list source", [&] { f.SetListSource(&sizeSource), f.ListField = QStringLiteral("Title"); }, {"M", "S"}},
      {"another list field", [&] { f.ListField = QStringLiteral("Long"); }, {"medium", "small"}},
      {"another list source", [&] { f.SetListSource(&switched); }, {"medium", "small"}},
      {"the source given another dataset", [&] { f.ListField = QStringLiteral("Title"), switched.SetDataSet(&list.kinds); },
       {"one", "two"}},
      {"a lookup over the list source", [&] { ShowTitlesOf(qty, "Qty", sizes, "K"); }, {"M", "S"}},
      {"the lookup taken away", clearLookup, {"one", "two"}},
  });
  f.SetListSource(nullptr);
  auto given = std::make_unique<TDatasetFieldValueListX>();
  given->SetDataSet(&sizes);
  given->SetFieldName(QStringLiteral("Long"));
  f.SetValueList(std::move(given));
  walk({
      {"a given list", [] {}, {"medium", "small"}},
      {"a lookup put over a given list", [&] { ShowTitlesOf(qty, "Qty", list.kinds, "K"); }, {"medium", "small"}},
      {"its lookup dataset changed", [&] { lookup.SetLookupDataSet(&sizes); }, {"medium", "small"}},
      {"the lookup taken away", clearLookup, {"medium", "small"}},
  });
}

// Its lookup dataset closed and opened again on changed data, a lookup column's filter offers
// what the dataset holds now.
TEST(FilterValueList, ALookupDatasetOpenedAgainOffersItsNewValues) {
  GridDb d(6);
  KindList list(d, "(1,'one'),(2,'two')");
  RecordingGrid grid;
  ShowGrid(grid, d.source);
  d.items.Open();
  TColumnX* qty = grid.GetFieldColumns(QStringLiteral("Qty"));
  ShowTitlesOf(qty, "Qty", list.kinds, "K");
  ASSERT_TRUE(qty->LookupParams().GetLookupActive());
  EXPECT_EQ(ValueTexts(grid.STFilter().BuildFilterListItems(qty)), (QStringList{"one", "two"}));
  list.kinds.Close();
  d.db.Exec(QStringLiteral("INSERT INTO kinds VALUES (3, '三')"));
  list.kinds.Open();
  ASSERT_TRUE(qty->LookupParams().GetLookupActive());
  EXPECT_EQ(ValueTexts(grid.STFilter().BuildFilterListItems(qty)), (QStringList{"one", "two", "三"}));
}

// A lookup column given other lookup data after its filter list was first opened offers the
// titles it shows now; without a lookup it offers none of the former lookup's.
TEST(FilterValueList, ALookupColumnGivenOtherLookupDataOffersWhatItShowsNow) {
  GridDb d(6);
  KindList list(d, "(1,'one'),(2,'two')");
  d.db.Exec(QStringLiteral("CREATE TABLE sizes (K INTEGER, Title VARCHAR(20), Long VARCHAR(20))"));
  d.db.Exec(QStringLiteral("INSERT INTO sizes VALUES (1,'S','small'),(2,'M','medium')"));
  SqliteQueryDataSet sizes(d.db.Main());
  sizes.SetSql(QStringLiteral("SELECT K, Title, Long FROM sizes ORDER BY K"));
  sizes.Open();
  RecordingGrid grid;
  ShowGrid(grid, d.source);
  d.items.Open();
  TColumnX* qty = grid.GetFieldColumns(QStringLiteral("Qty"));
  TDBLookupDataX& lookup = ShowTitlesOf(qty, "Qty", list.kinds, "K");
  ASSERT_TRUE(lookup.GetLookupActive());
  ASSERT_EQ(ValueTexts(grid.STFilter().BuildFilterListItems(qty)), (QStringList{"one", "two"}));
  struct Step {
    const char* what;
    std::function<void()> change;
    QStringList offered;
  } steps[] = {
      {"another lookup dataset", [&] { lookup.SetLookupDataSet(&sizes); }, {"M", "S"}},
      {"another display field", [&] { lookup.SetLookupDisplayFieldName(QStringLiteral("Long")); },
       {"medium", "small"}},
      {"no lookup", [&] { lookup.SetKeyFieldNames(QString()); }, {}},
  };
  for (const Step& step : steps) {
    step.change();
    EXPECT_EQ(ValueTexts(grid.STFilter().BuildFilterListItems(qty)), step.offered) << step.what;
  }
}

// The title list of a lookup column opened by Ctrl+T while its lookup dataset refuses to move:
// the refusal is reported, nothing drops down, the lookup dataset is back on its record with
// its controls enabled, and once the refusal is gone the list offers every title. Taken anew
// with another column, the lookup dataset's new titles are offered.
TEST(FilterValueList, ALookupListRefusedWhileReadAndTakenAnew) {
  GridDb d(6);
  d.db.Exec(QStringLiteral("CREATE TABLE kinds (K INTEGER, Title VARCHAR(20))"));
  d.db.Exec(QStringLiteral("INSERT INTO kinds VALUES (1,'one'),(2,'two'),(3,'three')"));
  SqliteQueryDataSet kinds(d.db.Main());
  kinds.SetSql(QStringLiteral("SELECT * FROM kinds ORDER BY K"));
  kinds.Open();
  kinds.Next();
  RecordingGrid grid;
  ShowGrid(grid, d.source);
  d.items.Open();
  grid.STFilter().SetVisible(true);
  grid.STFilter().SetLocation(stflInTitleFilterX);
  TColumnX* qty = grid.GetFieldColumns(QStringLiteral("Qty"));
  ShowTitlesOf(qty, "Qty", kinds, "K");
  ASSERT_TRUE(qty->LookupParams().GetLookupActive());
  // The user goes right to the Qty column.
  for (int i = 0; i < 6 && grid.GetSelectedIndex() != qty->Index(); ++i) QTest::keyClick(&grid, Qt::Key_Right);
  ASSERT_EQ(grid.GetSelectedIndex(), qty->Index());
  const int itemId = d.items.FieldByName(QStringLiteral("ID"))->AsInteger();
  grid.viewport()->grab();
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&errors](const QString& message) { errors << message; });
  {
    const Subscription refuse = kinds.BeforeScroll.Subscribe([](DataSet&) { throw DataSetError(QStringLiteral("留在这里")); });
    QTest::keyClick(&grid, Qt::Key_T, Qt::ControlModifier);
    QApplication::processEvents();
  }
  ASSERT_FALSE(errors.isEmpty());
  for (const QString& error : errors) EXPECT_TRUE(error.contains(QStringLiteral("留在这里"))) << error.toStdString();
  const qsizetype refused = errors.size();
  EXPECT_FALSE(grid.STFilter().TitleFilterListOpen());
  EXPECT_FALSE(kinds.ControlsDisabled());
  EXPECT_EQ(kinds.FieldByName(QStringLiteral("K"))->AsInteger(), 2);
  EXPECT_EQ(d.items.FieldByName(QStringLiteral("ID"))->AsInteger(), itemId);

  QTest::keyClick(&grid, Qt::Key_T, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid.STFilter().TitleFilterListOpen(); }));
  EXPECT_EQ(ValueTexts(grid.STFilter().TitleListItems()), (QStringList{"one", "three", "two"}));
  QTest::keyClick(grid.STFilter().TitleList(), Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !grid.STFilter().TitleFilterListOpen(); }));

  d.db.Exec(QStringLiteral("ALTER TABLE kinds ADD COLUMN Note VARCHAR(10)"));
  d.db.Exec(QStringLiteral("INSERT INTO kinds (K, Title) VALUES (4, '四')"));
  kinds.Requery();
  ASSERT_TRUE(kinds.FindField(QStringLiteral("Note")));
  QTest::keyClick(&grid, Qt::Key_T, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid.STFilter().TitleFilterListOpen(); }));
  EXPECT_EQ(ValueTexts(grid.STFilter().TitleListItems()), (QStringList{"one", "three", "two", "四"}));
  QTest::keyClick(grid.STFilter().TitleList(), Qt::Key_Escape);
  grid.viewport()->grab();
  EXPECT_EQ(errors.size(), refused) << errors.join(u'|').toStdString();
  SetErrorReporter(previous);
}

// A lookup column painted while its lookup dataset refuses to move: the refusal is told, the
// lookup dataset stays on its record, and the texts are read again once it is gone. Taken anew
// by a scroll hook while the texts are read, the column shows the titles as they are now.
TEST(FilterValueList, ALookupColumnPaintedWhileItsDatasetRefusesOrIsTakenAnew) {
  GridDb d(6);
  KindList list(d, "(1,'one'),(2,'two'),(3,'three')");
  SqliteQueryDataSet& kinds = list.kinds;
  kinds.Next();
  RecordingGrid grid;
  ShowGrid(grid, d.source, 900);
  d.items.Open();
  TColumnX* qty = grid.GetFieldColumns(QStringLiteral("Qty"));
  ShowTitlesOf(qty, "Qty", kinds, "K");
  ASSERT_TRUE(qty->LookupParams().GetLookupActive());
  grid.viewport()->grab();
  ASSERT_EQ(qty->GetDisplayText(), QStringLiteral("one"));

  d.db.Exec(QStringLiteral("UPDATE kinds SET Title = 'uno' WHERE K = 1"));
  kinds.Requery();
  QStringList errors;
  const ErrorReporter previous = SetErrorReporter([&errors](const QString& message) { errors << message; });
  {
    const Subscription refuse = kinds.BeforeScroll.Subscribe([](DataSet&) { throw DataSetError(QStringLiteral("留在这里")); });
    grid.viewport()->grab();
  }
  ASSERT_FALSE(errors.isEmpty());
  for (const QString& error : errors) EXPECT_TRUE(error.contains(QStringLiteral("留在这里"))) << error.toStdString();
  EXPECT_FALSE(kinds.ControlsDisabled());
  EXPECT_EQ(kinds.FieldByName(QStringLiteral("K"))->AsInteger(), 2);
  const qsizetype refused = errors.size();
  grid.viewport()->grab();
  EXPECT_EQ(qty->GetDisplayText(), QStringLiteral("uno"));

  // On the second record of the walk a hook takes the lookup dataset anew, with other titles.
  d.db.Exec(QStringLiteral("UPDATE kinds SET Title = 'eins' WHERE K = 1"));
  kinds.Requery();
  {
    int seen = 0;
    const Subscription hook = kinds.AfterScroll.Subscribe([&seen](DataSet& ds) {
      if (++seen != 2) return;
      ds.Close();
      static_cast<SqliteQueryDataSet&>(ds).SetSql(QStringLiteral("SELECT Title || '!' AS Title, K FROM kinds ORDER BY K"));
      ds.Open();
    });
    grid.viewport()->grab();
    EXPECT_EQ(qty->GetDisplayText(), QStringLiteral("eins!"));
  }
  EXPECT_FALSE(kinds.ControlsDisabled());
  EXPECT_EQ(errors.size(), refused) << errors.join(u'|').toStdString();
  SetErrorReporter(previous);
}

// A scroll hook that takes the lookup dataset anew on every walk over it: a paint still ends,
// with its controls enabled, and schedules no paint of its own (which would walk again without
// end); once the hook is gone the column shows the titles as they are.
TEST(FilterValueList, ALookupDatasetTakenAnewOnEveryWalkLeavesNoEndlessPaint) {
  GridDb d(6);
  KindList list(d, "(1,'one'),(2,'two'),(3,'three')");
  SqliteQueryDataSet& kinds = list.kinds;
  RecordingGrid grid;
  ShowGrid(grid, d.source, 900);
  d.items.Open();
  TColumnX* qty = grid.GetFieldColumns(QStringLiteral("Qty"));
  TDBLookupDataX& lookup = ShowTitlesOf(qty, "Qty", kinds, "K");
  ASSERT_TRUE(lookup.GetLookupActive());
  grid.viewport()->grab();
  QApplication::processEvents();
  ASSERT_EQ(qty->GetDisplayText(), QStringLiteral("one"));

  int reopened = 0;
  {
    const Subscription hook = kinds.AfterScroll.Subscribe([&reopened](DataSet& ds) {
      const Field* k = ds.FindField(QStringLiteral("K"));
      if (!k || k->IsNull() || k->AsInteger() != 2) return;
      ++reopened;
      ds.Close();
      ds.Open();
    });
    // The changed titles make the grid paint again: its walks meet the hook.
    const int before = lookup.CacheBuildCount();
    d.db.Exec(QStringLiteral("UPDATE kinds SET Title = 'uno' WHERE K = 1"));
    kinds.Requery();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lookup.CacheBuildCount() > before; }));
    EXPECT_GT(reopened, 0);
    EXPECT_FALSE(kinds.ControlsDisabled());
    // Nothing left to paint: the walks stop with the paint.
    const int walks = lookup.CacheBuildCount();
    grid.ClearLog();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(lookup.CacheBuildCount(), walks);
    EXPECT_TRUE(grid.invalidated.empty());
    EXPECT_EQ(grid.fullRepaints, 0);
  }
  grid.viewport()->grab();
  EXPECT_EQ(qty->GetDisplayText(), QStringLiteral("uno"));
  EXPECT_FALSE(kinds.ControlsDisabled());
}

// Taken anew by a scroll hook during the walk without its display or key column: the paint ends,
// the column shows nothing and the user is told once which column is missing.
TEST(FilterValueList, ALookupDatasetTakenAnewWithoutItsColumnsDuringTheWalk) {
  struct Case {
    const char* what;
    const char* sql;
    const char* missing;
  };
  const Case cases[] = {
      {"no titles", "SELECT K FROM kinds ORDER BY K", "Title"},
      {"no keys", "SELECT Title FROM kinds ORDER BY K", "'K'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridDb d(6);
    KindList list(d, "(1,'one'),(2,'two'),(3,'three')");
    SqliteQueryDataSet& kinds = list.kinds;
    RecordingGrid grid;
    ShowGrid(grid, d.source, 900);
    d.items.Open();
    TColumnX* qty = grid.GetFieldColumns(QStringLiteral("Qty"));
    TDBLookupDataX& lookup = ShowTitlesOf(qty, "Qty", kinds, "K");
    ASSERT_TRUE(lookup.GetLookupActive());
    grid.viewport()->grab();
    QApplication::processEvents();
    ASSERT_EQ(qty->GetDisplayText(), QStringLiteral("one"));
    QStringList errors;
    const ErrorReporter previous = SetErrorReporter([&errors](const QString& message) { errors << message; });
    {
      int seen = 0;
      const Subscription hook = kinds.AfterScroll.Subscribe([&seen, &c](DataSet& ds) {
        if (++seen != 2) return;
        ds.Close();
        static_cast<SqliteQueryDataSet&>(ds).SetSql(QString::fromLatin1(c.sql));
        ds.Open();
      });
      const int before = lookup.CacheBuildCount();
      d.db.Exec(QStringLiteral("UPDATE kinds SET Title = 'uno' WHERE K = 1"));
      kinds.Requery();
      ASSERT_TRUE(QTest::qWaitFor([&] { return lookup.CacheBuildCount() > before; }));
      QApplication::processEvents();
    }
    // The texts whose column is gone show nothing; the user hears of the missing column once,
    // not on every paint.
    EXPECT_FALSE(kinds.ControlsDisabled());
    EXPECT_EQ(qty->GetDisplayText(), QString());
    ASSERT_FALSE(errors.isEmpty());
    for (const QString& error : errors) EXPECT_TRUE(error.contains(QLatin1String(c.missing))) << error.toStdString();
    const qsizetype told = errors.size();
    grid.viewport()->grab();
    grid.viewport()->grab();
    EXPECT_EQ(errors.size(), told) << errors.join(u'|').toStdString();
    EXPECT_EQ(qty->GetDisplayText(), QString());
    SetErrorReporter(previous);
  }
}

class TitleListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShowGrid(grid, t.source, 400, 300);
    t.ds.Open();
    grid.STFilter().SetVisible(true);
    grid.STFilter().SetLocation(stflInTitleFilterX);
    colour = grid.GetFieldColumns(QStringLiteral("Colour"));
  }
  TPopupListboxX* Open() {
    grid.STFilter().DropDownTitleFilterList(colour);
    TPopupListboxX* list = grid.STFilter().TitleList();
    QApplication::processEvents();
    return list;
  }
  int Row(const QString& text) {
    const TFilterListItemsX& items = grid.STFilter().TitleListItems();
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].text == text) return int(i);
    return -1;
  }
  QPoint At(TPopupListboxX* list, int row) {
    list->SetTopIndex(0);
    return list->visualRect(list->model()->index(row, 0)).center();
  }

  ColourTable t;
  RecordingGrid grid;
  TColumnX* colour = nullptr;
};

TEST_F(TitleListTest, ClickingValuesChecksThemAndBuildsTheFilter) {
  TPopupListboxX* list = Open();
  ASSERT_TRUE(list && list->isVisible());
  EXPECT_GE(list->width(), grid.CellRect(1, 0).width());
  const int red = Row(QStringLiteral("red"));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, At(list, red));
  EXPECT_TRUE(list->isVisible());  // value rows never close the list
  EXPECT_EQ(colour->STFilter().ExpressionText(), QStringLiteral("='red'"));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, At(list, Row(QStringLiteral("it's"))));
  EXPECT_EQ(colour->STFilter().ExpressionText(), QStringLiteral("in ('it''s','red')"));
  // Esc closes without acting; the next opening shows the checks of the expression.
  QTest::keyClick(list, Qt::Key_Escape);
  EXPECT_FALSE(list->isVisible());
  EXPECT_FALSE(grid.STFilter().TitleFilterListOpen());
  list = Open();
  EXPECT_TRUE(colour->STFilter().Checked[size_t(Row(QStringLiteral("red")))]);
  EXPECT_TRUE(colour->STFilter().Checked[size_t(Row(QStringLiteral("it's")))]);
  EXPECT_FALSE(colour->STFilter().Checked[size_t(Row(QStringLiteral("blue")))]);
  // "(Not empty)" closes the list and sets its text.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, At(list, Row(QStringLiteral("(Not empty)"))));
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(colour->STFilter().ExpressionText(), QStringLiteral("<>Null"));
}

// A list typed with blanks after its commas, quoted or bare, with or without IN, checks exactly
// its values when the title list opens.
TEST_F(TitleListTest, TypedListsWithBlanksCheckTheirValues) {
  const struct {
    const char* text;
    QStringList checked;
  } cases[] = {
      {"In ('it''s', 'red')", {"it's", "red"}},
      {"in (  'blue',   'red' )", {"blue", "red"}},
      {"red, blue", {"blue", "red"}},
      {"'it''s',  'green'", {"green", "it's"}},
      {"=blue OR ='red'", {"blue", "red"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    colour->STFilter().SetExpressionText(QString::fromUtf8(c.text));
    TPopupListboxX* list = Open();
    ASSERT_TRUE(list && list->isVisible());
    QStringList checked;
    const TFilterListItemsX& items = grid.STFilter().TitleListItems();
    for (size_t i = 0; i < items.size() && i < colour->STFilter().Checked.size(); ++i)
      if (colour->STFilter().Checked[i]) checked << items[i].text;
    checked.sort();
    EXPECT_EQ(checked, c.checked);
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
  }
}

TEST_F(TitleListTest, DraggingOverRowsChecksThemAll) {
  // Five value rows under one another: blue, green, it's, red and the Size column's would not
  // fit, so the drag runs from "(All)" down over the four colours and back.
  TPopupListboxX* list = Open();
  const int first = Row(QStringLiteral("blue"));
  const int last = Row(QStringLiteral("red"));
  ASSERT_EQ(last - first, 3);
  QTest::mousePress(list->viewport(), Qt::LeftButton, {}, At(list, first));
  for (int row = first; row <= last; ++row) {
    QMouseEvent move(QEvent::MouseMove, At(list, row), list->viewport()->mapToGlobal(At(list, row)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &move);
  }
  QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, At(list, last));
  EXPECT_TRUE(list->isVisible());
  EXPECT_EQ(colour->STFilter().ExpressionText(), QStringLiteral("in ('blue','green','it''s','red')"));
  // Dragged back from a checked row over two: those two are cleared.
  QTest::mousePress(list->viewport(), Qt::LeftButton, {}, At(list, last));
  QMouseEvent move(QEvent::MouseMove, At(list, last - 1), list->viewport()->mapToGlobal(At(list, last - 1)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &move);
  QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, At(list, last - 1));
  EXPECT_EQ(colour->STFilter().ExpressionText(), QStringLiteral("in ('blue','green')"));
  // The local filter of an in-memory table has no features: applying changes nothing here, but
  // the grid's screen shot shows the open list.
  grid.STFilter().CloseTitleFilterList(false);
}

// Two quick clicks on a value are two clicks: the value is checked and cleared again, beside a
// value checked before.
TEST_F(TitleListTest, ADoubleClickOnAValueTogglesItTwice) {
  TPopupListboxX* list = Open();
  ASSERT_TRUE(list && list->isVisible());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, At(list, Row(QStringLiteral("it's"))));
  ASSERT_EQ(colour->STFilter().ExpressionText(), QStringLiteral("='it''s'"));
  const QPoint red = list->viewport()->mapTo(list, At(list, Row(QStringLiteral("red"))));
  QTest::mouseDClick(list->windowHandle(), Qt::LeftButton, {}, red);
  EXPECT_TRUE(list->isVisible());
  EXPECT_FALSE(colour->STFilter().Checked[size_t(Row(QStringLiteral("red")))]);
  EXPECT_TRUE(colour->STFilter().Checked[size_t(Row(QStringLiteral("it's")))]);
  EXPECT_EQ(colour->STFilter().ExpressionText(), QStringLiteral("='it''s'"));
  grid.STFilter().CloseTitleFilterList(false);
}

// Enter closes the list keeping the values the user checked by click or Space, the row last
// checked included; with nothing checked yet in this opening, Enter on a value takes that value.
TEST_F(TitleListTest, EnterKeepsTheValuesCheckedBeforeIt) {
  TPopupListboxX* list = Open();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, At(list, Row(QStringLiteral("red"))));
  ASSERT_EQ(colour->STFilter().ExpressionText(), QStringLiteral("='red'"));
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(colour->STFilter().ExpressionText(), QStringLiteral("='red'"));

  list = Open();
  list->SetItemIndex(Row(QStringLiteral("blue")));
  QTest::keyClick(list, Qt::Key_Space);
  ASSERT_EQ(colour->STFilter().ExpressionText(), QStringLiteral("in ('blue','red')"));
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(colour->STFilter().ExpressionText(), QStringLiteral("in ('blue','red')"));

  list = Open();
  list->SetItemIndex(Row(QStringLiteral("green")));
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(colour->STFilter().ExpressionText(), QStringLiteral("='green'"));
}

// Enter after the user moved on from the rows they checked: rows checked by a drag all stay, and
// a row reached after checking others (by arrow or by typing its first letters) is taken as well.
TEST_F(TitleListTest, EnterAfterADragOrAMoveOnTakesTheSelectedRowToo) {
  TPopupListboxX* list = Open();
  const int first = Row(QStringLiteral("blue"));
  const int last = Row(QStringLiteral("red"));
  QTest::mousePress(list->viewport(), Qt::LeftButton, {}, At(list, first));
  QMouseEvent move(QEvent::MouseMove, At(list, last), list->viewport()->mapToGlobal(At(list, last)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &move);
  QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, At(list, last));
  ASSERT_EQ(colour->STFilter().ExpressionText(), QStringLiteral("in ('blue','green','it''s','red')"));
  ASSERT_EQ(list->ItemIndex(), last);
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(colour->STFilter().ExpressionText(), QStringLiteral("in ('blue','green','it''s','red')"));

  colour->STFilter().SetExpressionText(QString());
  list = Open();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, At(list, Row(QStringLiteral("red"))));
  ASSERT_EQ(colour->STFilter().ExpressionText(), QStringLiteral("='red'"));
  QTest::keyClicks(list, QStringLiteral("gr"));
  ASSERT_EQ(list->ItemIndex(), Row(QStringLiteral("green")));
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(colour->STFilter().ExpressionText(), QStringLiteral("in ('green','red')"));

  colour->STFilter().SetExpressionText(QStringLiteral("in ('green','red')"));
  list = Open();
  list->SetItemIndex(Row(QStringLiteral("green")));
  QTest::keyClick(list, Qt::Key_Space);
  ASSERT_EQ(colour->STFilter().ExpressionText(), QStringLiteral("='red'"));
  QTest::keyClick(list, Qt::Key_Up);
  ASSERT_EQ(list->ItemIndex(), Row(QStringLiteral("blue")));
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(colour->STFilter().ExpressionText(), QStringLiteral("in ('blue','red')"));

  // The only checked row clicked off: Enter leaves no value checked.
  colour->STFilter().SetExpressionText(QStringLiteral("='red'"));
  list = Open();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, At(list, Row(QStringLiteral("red"))));
  ASSERT_EQ(colour->STFilter().ExpressionText(), QString());
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(colour->STFilter().ExpressionText(), QString());
}

// Rows checked by a drag stay checked when the user then moves on to another row and takes it
// with Enter, as rows checked by clicks do.
TEST_F(TitleListTest, EnterOnARowMovedToAfterADragKeepsTheDraggedRows) {
  TPopupListboxX* list = Open();
  const int blue = Row(QStringLiteral("blue")), green = Row(QStringLiteral("green"));
  QTest::mousePress(list->viewport(), Qt::LeftButton, {}, At(list, blue));
  QMouseEvent move(QEvent::MouseMove, At(list, green), list->viewport()->mapToGlobal(At(list, green)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &move);
  QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, At(list, green));
  ASSERT_EQ(colour->STFilter().ExpressionText(), QStringLiteral("in ('blue','green')"));
  QTest::keyClick(list, Qt::Key_Down);
  ASSERT_EQ(list->ItemIndex(), Row(QStringLiteral("it's")));
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(colour->STFilter().ExpressionText(), QStringLiteral("in ('blue','green','it''s')"));
}

// A grid low on the screen whose title list has more rows than fit above the title: the list
// opens above, cut to the space there and then to whole rows, and still ends on the title's top
// edge (no band of the grid between them) without passing the work area's top.
TEST(TitleListPlacement, AListCutAboveItsTitleEndsOnTheTitle) {
  TMemTableDataX data;
  AddFields(data, {{"Name", mfcString, ftString, 20}});
  for (int i = 0; i < 120; ++i) AddRow(data, {Variant(QStringLiteral("item %1").arg(i, 3, 10, QLatin1Char('0')))});
  MemTableDataSet ds;
  ds.SetData(&data);
  DataSource source;
  source.SetDataSet(&ds);
  RecordingGrid grid;
  ShowGrid(grid, source, 400, 260);
  ds.Open();
  grid.STFilter().SetVisible(true);
  grid.STFilter().SetLocation(stflInTitleFilterX);
  TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
  name->STFilter().DropDownRows = 1000;
  grid.STFilter().DropDownTitleFilterList(name);
  TPopupListboxX* list = grid.STFilter().TitleList();
  ASSERT_TRUE(list && list->isVisible());
  const int row = list->ItemHeight(), border = list->GetBorderHeight();
  ASSERT_GT(row, 2);
  const int count = list->Count();
  QTest::keyClick(list, Qt::Key_Escape);
  ASSERT_FALSE(list->isVisible());
  const auto titleTop = [&] {
    return grid.viewport()->mapToGlobal(grid.CellRect(grid.IndicatorOffset() + name->Index(), 0).topLeft()).y();
  };
  // Low on the work area, the room above half a row more than whole rows.
  const QRect work = grid.screen()->availableGeometry();
  int top = work.top() + work.height() * 3 / 4;
  top += (row / 2 - (top - work.top() - border) % row + row) % row;
  grid.move(grid.pos() + QPoint(0, top - titleTop()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return titleTop() == top; }));
  ASSERT_GT(count * row + border, top - work.top()) << count;  // more rows than fit above
  grid.STFilter().DropDownTitleFilterList(name);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
  EXPECT_EQ(list->SizeGrip()->Position(), gcTopRightX);
  EXPECT_EQ((list->height() - border) % row, 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return list->y() + list->height() == top; }))
      << list->y() << "+" << list->height() << " vs " << top;
  EXPECT_GE(list->y(), work.top());
  QTest::keyClick(list, Qt::Key_Escape);
}

// A size the user gave the title list by its grip comes back at the next opening, below the
// title or above it (ending on the title's top there), whether the list was closed by Esc, by a
// press outside or by choosing "(All)"; an opening with fewer values than those rows, closed
// untouched, keeps it.
TEST(TitleListSize, TheUsersSizeComesBackBelowAndAbove) {
  for (const bool above : {false, true}) {
    for (const char* way : {"Esc", "a press outside", "choosing"}) {
      SCOPED_TRACE(std::string(above ? "above, " : "below, ") + way);
      TMemTableDataX data;
      AddFields(data, {{"Name", mfcString, ftString, 20}, {"Kind", mfcNumeric, ftInteger}});
      for (int i = 0; i < 60; ++i)
        AddRow(data, {Variant(QStringLiteral("item %1").arg(i, 3, 10, QLatin1Char('0'))), Variant(i % 20)});
      MemTableDataSet ds;
      ds.SetData(&data);
      DataSource source;
      source.SetDataSet(&ds);
      RecordingGrid grid;
      ShowGrid(grid, source, 400, 160);
      ds.Open();
      grid.STFilter().SetVisible(true);
      grid.STFilter().SetLocation(stflInTitleFilterX);
      TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
      TColumnX* kind = grid.GetFieldColumns(QStringLiteral("Kind"));
      name->STFilter().DropDownRows = 15;
      const auto title = [&] {
        const QRect cell = grid.CellRect(grid.IndicatorOffset() + name->Index(), 0);
        return QRect(grid.viewport()->mapToGlobal(cell.topLeft()), cell.size());
      };
      const QRect work = grid.screen()->availableGeometry();
      // Above: the title low enough that the list's rows do not fit under it.
      const int wanted = above ? work.bottom() - 3 * title().height() : work.top() + 40;
      grid.move(grid.pos() + QPoint(0, wanted - title().top()));
      ASSERT_TRUE(QTest::qWaitFor([&] { return title().top() == wanted; }));
      const auto open = [&] {
        grid.STFilter().DropDownTitleFilterList(name);
        TPopupListboxX* list = grid.STFilter().TitleList();
        EXPECT_TRUE(list && QTest::qWaitForWindowExposed(list));
        return list;
      };
      const auto ends = [&](TPopupListboxX* list) {
        return above ? list->y() + list->height() == title().top() : list->y() == title().bottom() + 1;
      };
      const auto close = [&](TPopupListboxX* list) {
        if (way[0] == 'a') {
          // As the platform delivers it: the popup takes the press, the grid the release.
          const QPoint cell = grid.CellRect(0, grid.TitleOffset() + 1).center();
          QTest::mousePress(list, Qt::LeftButton, {}, list->mapFromGlobal(grid.viewport()->mapToGlobal(cell)));
          QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, cell);
        } else if (way[0] == 'c') {
          const TFilterListItemsX& items = grid.STFilter().TitleListItems();
          int all = 0;
          while (all < int(items.size()) && items[size_t(all)].text != QStringLiteral("(All)")) ++all;
          ASSERT_LT(all, int(items.size()));
          list->SetTopIndex(0);
          QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                            list->visualRect(list->model()->index(all, 0)).center());
        } else {
          QTest::keyClick(list, Qt::Key_Escape);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }));
      };
      TPopupListboxX* list = open();
      ASSERT_TRUE(list);
      const int row = list->ItemHeight();
      ASSERT_EQ(list->RowCount(), 15);
      EXPECT_TRUE(ends(list)) << list->geometry().y() << "," << list->height() << " title " << title().top();
      // Three rows fewer and 40 pixels wider by the grip, from the list's own side of the title.
      TSizeGripX* grip = list->SizeGrip();
      ASSERT_TRUE(grip->isVisible());
      EXPECT_EQ(grip->Position(), above ? gcTopRightX : gcBottomRightX);
      const QPoint from = grip->rect().center();
      const QPoint to = grip->mapToGlobal(from) + QPoint(40, (above ? 3 : -3) * row);
      QTest::mousePress(grip, Qt::LeftButton, {}, from);
      QTest::mouseMove(grip, grip->mapFromGlobal(to));
      QTest::mouseRelease(grip, Qt::LeftButton, {}, grip->mapFromGlobal(to));
      ASSERT_TRUE(QTest::qWaitFor([&] { return list->RowCount() == 12; })) << list->RowCount();
      const int width = list->width();
      EXPECT_TRUE(ends(list));
      close(list);
      EXPECT_EQ(name->STFilter().DropDownRows, 12);
      EXPECT_EQ(name->STFilter().DropDownWidth, width);
      list = open();
      EXPECT_EQ(list->RowCount(), 12);
      EXPECT_EQ(list->width(), width);
      EXPECT_TRUE(ends(list)) << list->geometry().y() << "," << list->height() << " title " << title().top();
      close(list);
      // Another column's filter leaves fewer values than the user's rows: that opening is short,
      // and the user's size stays for the next.
      kind->STFilter().SetExpressionText(QStringLiteral("=1"));
      list = open();
      ASSERT_LT(list->Count(), 12);
      EXPECT_TRUE(ends(list));
      close(list);
      EXPECT_EQ(name->STFilter().DropDownRows, 12);
      EXPECT_EQ(name->STFilter().DropDownWidth, width);
      kind->STFilter().SetExpressionText(QString());
      list = open();
      EXPECT_EQ(list->RowCount(), 12);
      EXPECT_EQ(list->width(), width);
      EXPECT_TRUE(ends(list));
      close(list);
    }
  }
}

// Alt with a letter typed while the title list is open (the list holds the keyboard) is the
// window's: the list closes untaken, the labelled control takes the focus by its mnemonic, and
// a letter the window has no mnemonic for searches nothing and types nothing into the grid.
TEST(TitleListMnemonic, AltWithALetterReachesTheWindow) {
  const struct {
    const char* what;
    Qt::Key key;
    bool toLabelled;
  } cases[] = {{"the label's mnemonic", Qt::Key_N, true}, {"no mnemonic", Qt::Key_I, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GridAboveALineEdit t(6, 320);
    auto* label = new QLabel(QStringLiteral("&Notes"), &t.window);
    label->setBuddy(t.other);
    t.window.layout()->addWidget(label);
    t.grid->STFilter().SetVisible(true);
    t.grid->STFilter().SetLocation(stflInTitleFilterX);
    ASSERT_TRUE(ShowActive(t.grid));
    t.grid->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.grid->hasFocus(); }));
    TColumnX* name = t.grid->GetFieldColumns(QStringLiteral("Name"));
    t.grid->STFilter().DropDownTitleFilterList(name);
    TPopupListboxX* list = t.grid->STFilter().TitleList();
    ASSERT_TRUE(list);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    const int row = list->ItemIndex();
    QTest::keyClick(t.window.windowHandle(), c.key, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(t.grid->STFilter().TitleFilterListOpen());
    EXPECT_EQ(list->ItemIndex(), row);  // no search: "item…" starts with the letter
    EXPECT_EQ(name->STFilter().ExpressionText(), QString());
    EXPECT_FALSE(t.grid->IsEditorVisible());
    EXPECT_EQ(t.d.items.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("item 1"));
    QWidget* focus = QApplication::focusWidget();
    if (c.toLabelled) EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == t.other; }));
    else EXPECT_EQ(focus, t.grid);
  }
}

// Alt with the letter of a menu bar's title while the title list is open: the list closes and
// that menu opens, and Alt let go after it leaves the menu open.
TEST(TitleListMnemonic, AltWithAMenuLetterOpensTheMenu) {
  GridAboveALineEdit t(6, 320);
  auto* bar = new QMenuBar(&t.window);
  QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
  tools->addAction(QStringLiteral("Sort"));
  t.window.layout()->setMenuBar(bar);
  t.grid->STFilter().SetVisible(true);
  t.grid->STFilter().SetLocation(stflInTitleFilterX);
  ASSERT_TRUE(ShowActive(t.grid));
  t.grid->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return t.grid->hasFocus(); }));
  t.grid->STFilter().DropDownTitleFilterList(t.grid->GetFieldColumns(QStringLiteral("Name")));
  TPopupListboxX* list = t.grid->STFilter().TitleList();
  ASSERT_TRUE(list);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
  QTest::keyPress(t.window.windowHandle(), Qt::Key_Alt, Qt::NoModifier);
  QTest::keyPress(t.window.windowHandle(), Qt::Key_T, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == tools; }));
  EXPECT_FALSE(list->isVisible());
  EXPECT_FALSE(t.grid->STFilter().TitleFilterListOpen());
  QWidget* popup = QApplication::activePopupWidget();
  QTest::keyRelease(popup->windowHandle(), Qt::Key_T, Qt::AltModifier);
  QTest::keyRelease(popup->windowHandle(), Qt::Key_Alt, Qt::AltModifier);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activePopupWidget(), tools);
  EXPECT_EQ(t.d.items.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("item 1"));
  tools->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == nullptr; }));
}

// A value holding a line end is one row of one line: the line end shows as a blank, so the row
// looks as the value with a blank there does.
TEST(TitleListLook, AValuesLineEndShowsAsABlank) {
  TMemTableDataX data;
  AddFields(data, {{"Colour", mfcString, ftString, 20}});
  for (const char* value : {"aa", "two\nlines", "two lines", "zz"}) AddRow(data, {Variant(value)});
  MemTableDataSet ds;
  ds.SetData(&data);
  DataSource source;
  source.SetDataSet(&ds);
  RecordingGrid grid;
  ShowGrid(grid, source, 400, 300);
  ds.Open();
  grid.STFilter().SetVisible(true);
  grid.STFilter().SetLocation(stflInTitleFilterX);
  TColumnX* colour = grid.GetFieldColumns(QStringLiteral("Colour"));
  grid.STFilter().DropDownTitleFilterList(colour);
  TPopupListboxX* list = grid.STFilter().TitleList();
  ASSERT_TRUE(list);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
  const TFilterListItemsX& items = grid.STFilter().TitleListItems();
  int broken = -1, blank = -1;
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].text == QStringLiteral("two\nlines")) broken = int(i);
    if (items[i].text == QStringLiteral("two lines")) blank = int(i);
  }
  ASSERT_GE(broken, 1);
  ASSERT_GE(blank, 0);
  list->SetItemIndex(0);
  list->SetTopIndex(0);
  list->resize(list->width(), list->height() + list->ItemHeight() * int(items.size()));
  QApplication::processEvents();
  const QImage shot = list->viewport()->grab().toImage();
  const QRect brokenRow = list->visualRect(list->model()->index(broken, 0));
  const QRect blankRow = list->visualRect(list->model()->index(blank, 0));
  ASSERT_TRUE(list->viewport()->rect().contains(brokenRow));
  ASSERT_TRUE(list->viewport()->rect().contains(blankRow));
  EXPECT_EQ(shot.copy(brokenRow), shot.copy(blankRow));
  grid.STFilter().CloseTitleFilterList(false);
}

// The list wears the grid's colour behind its rows, as the grid's cells do.
// The list's size goes into the column filter only when the user resized it: an opening closed
// as it came leaves the column's rows and width as they were, a grip drag leaves its size there.
TEST_F(TitleListTest, OnlyASizeTheUserGaveTheListIsKeptForTheColumn) {
  for (const bool dragged : {false, true}) {
    SCOPED_TRACE(dragged ? "dragged" : "as opened");
    colour->STFilter().DropDownRows = 30;
    colour->STFilter().DropDownWidth = 0;
    TPopupListboxX* list = Open();
    ASSERT_TRUE(list && list->isVisible());
    ASSERT_LT(list->RowCount(), 30);
    int rows = 30, width = 0;
    if (dragged) {
      TSizeGripX* grip = list->SizeGrip();
      ASSERT_TRUE(grip->isVisible());
      const QPoint start = grip->mapToGlobal(grip->rect().center());
      const QPoint end = start + QPoint(30, -list->ItemHeight());
      QMouseEvent press(QEvent::MouseButtonPress, QPointF(grip->mapFromGlobal(start)), QPointF(start), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(grip, &press);
      QMouseEvent move(QEvent::MouseMove, QPointF(grip->mapFromGlobal(end)), QPointF(end), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
      QApplication::sendEvent(grip, &move);
      QMouseEvent release(QEvent::MouseButtonRelease, QPointF(grip->mapFromGlobal(end)), QPointF(end), Qt::LeftButton,
                          Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(grip, &release);
      rows = list->RowCount();
      width = list->width();
    }
    QTest::keyClick(list, Qt::Key_Escape);
    ASSERT_FALSE(list->isVisible());
    EXPECT_EQ(colour->STFilter().DropDownRows, rows);
    EXPECT_EQ(colour->STFilter().DropDownWidth, width);
  }
}

TEST_F(TitleListTest, TheListTakesTheGridsColour) {
  const QColor cream(0xFF, 0xF0, 0xC0);
  grid.SetColor(TColor::Rgb(cream.red(), cream.green(), cream.blue()));
  TPopupListboxX* list = Open();
  ASSERT_TRUE(list && list->isVisible());
  list->SetItemIndex(0);
  const QRect row = list->visualRect(list->model()->index(Row(QStringLiteral("blue")), 0));
  const QImage shot = list->viewport()->grab(row).toImage();
  grid.STFilter().CloseTitleFilterList(false);
  // Past the short text, at the row's far end.
  EXPECT_EQ(QColor(shot.pixel(shot.width() - 3, shot.height() / 2)), cream);
}

TEST_F(TitleListTest, SortRowsSetTheMarkerAndTheCustomRowOpensTheDialog) {
  grid.SetOptionsX(grid.OptionsX() | dghAutoSortMarking);
  colour->Title().SetTitleButton(true);
  TPopupListboxX* list = Open();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, At(list, Row(QStringLiteral("(Order by ascending)"))));
  EXPECT_EQ(colour->Title().SortMarker(), smUpX);
  list = Open();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, At(list, Row(QStringLiteral("(Order by descending)"))));
  EXPECT_EQ(colour->Title().SortMarker(), smDownX);

  TColumnX* asked = nullptr;
  grid.STFilter().ShowCustomDialog = [&](TColumnX* column) {
    asked = column;
    return true;
  };
  list = Open();
  QTest::keyClick(list, Qt::Key_Down);
  list->SetItemIndex(Row(QStringLiteral("(Custom...)")));
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(asked, colour);
  EXPECT_FALSE(list->isVisible());
}

// A value row's check box starts the row and its text follows it, right to left too: a program
// in a right-to-left language lays out its popups that way as well.
TEST(FilterValueListLook, TheCheckBoxStartsTheRowInEitherDirection) {
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
    struct Restore {
      ~Restore() { QApplication::setLayoutDirection(Qt::LeftToRight); }
    } restore;
    QApplication::setLayoutDirection(direction);
    ColourTable t;
    RecordingGrid grid;
    ShowGrid(grid, t.source, 400, 300);
    t.ds.Open();
    grid.STFilter().SetVisible(true);
    grid.STFilter().SetLocation(stflInTitleFilterX);
    TColumnX* colour = grid.GetFieldColumns(QStringLiteral("Colour"));
    colour->STFilter().SetExpressionText(QStringLiteral("='red'"));
    grid.STFilter().DropDownTitleFilterList(colour);
    TPopupListboxX* list = grid.STFilter().TitleList();
    ASSERT_TRUE(list && list->isVisible());
    ASSERT_EQ(list->isRightToLeft(), direction == Qt::RightToLeft);
    const TFilterListItemsX& items = grid.STFilter().TitleListItems();
    int red = -1;
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].kind == fliValueX && items[i].text == QLatin1String("red")) red = int(i);
    ASSERT_GE(red, 0);
    ASSERT_TRUE(colour->STFilter().Checked[size_t(red)]);
    list->SetItemIndex(0);
    list->scrollTo(list->model()->index(red, 0));
    const QRect row = list->visualRect(list->model()->index(red, 0));
    const QImage checked = list->viewport()->grab(row).toImage();
    colour->STFilter().Checked[size_t(red)] = false;
    const QImage unchecked = list->viewport()->grab(row).toImage();
    grid.STFilter().CloseTitleFilterList(false);
    ASSERT_EQ(checked.size(), unchecked.size());
    // The columns where the check mark went, and every column the unchecked row inks at all.
    const QRgb base = list->palette().base().color().rgb();
    int markLeft = checked.width(), markRight = -1, inkLeft = checked.width(), inkRight = -1;
    for (int x = 0; x < checked.width(); ++x)
      for (int y = 0; y < checked.height(); ++y) {
        if (checked.pixel(x, y) != unchecked.pixel(x, y)) {
          markLeft = std::min(markLeft, x);
          markRight = std::max(markRight, x);
        }
        if (unchecked.pixel(x, y) != base) {
          inkLeft = std::min(inkLeft, x);
          inkRight = std::max(inkRight, x);
        }
      }
    ASSERT_GE(markRight, 0);
    ASSERT_GE(inkRight, 0);
    const int half = checked.width() / 2;
    if (direction == Qt::LeftToRight) {
      EXPECT_LT(markRight, half);
      EXPECT_LT(inkRight, half);
    } else {
      EXPECT_GE(markLeft, half);
      EXPECT_GE(inkLeft, half);
    }
  }
}

// The filter row's editor drops down the same rows: check boxes, keys and the mouse.
TEST(FilterEditorList, ValueRowsShowCheckBoxesAndCtrlSpaceAddsValues) {
  ColourTable t;
  RecordingGrid grid;
  ShowGrid(grid, t.source, 400, 300);
  t.ds.Open();
  grid.STFilter().SetVisible(true);
  QApplication::setActiveWindow(&grid);
  TColumnX* colour = grid.GetFieldColumns(QStringLiteral("Colour"));
  const int visible = grid.VisibleColumnsList().IndexOf(colour);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                    grid.CellRect(visible + grid.IndicatorOffset(), grid.TitleOffset() - 1).center());
  TDBComboBoxX* edit = grid.STFilter().FilterEdit();
  ASSERT_TRUE(edit && edit->isVisible());
  QTest::keyClick(edit->Body(), Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(edit->ListDropped());
  TPopupListboxX* list = edit->PopupListbox();
  EXPECT_TRUE(list->UseItemObjects());
  const TFilterListItemsX& items = grid.STFilter().EditItems();
  const auto row = [&](const char* text) {
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].text == QLatin1String(text)) return int(i);
    return -1;
  };
  const auto at = [&](int r) {
    list->scrollTo(list->model()->index(r, 0));
    return list->visualRect(list->model()->index(r, 0));
  };
  // A click on a value row checks it and the list stays open; the editor shows the text.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at(row("red")).center());
  EXPECT_TRUE(edit->ListDropped());
  EXPECT_EQ(colour->STFilter().ExpressionText(), QStringLiteral("='red'"));
  EXPECT_EQ(edit->Text(), QStringLiteral("='red'"));
  // The checked row's box is drawn checked, the others' not.
  const QImage shot = list->viewport()->grab().toImage();
  const auto box = [&](int r) { return shot.copy(QRect(at(r).topLeft(), QSize(16, at(r).height()))); };
  EXPECT_NE(box(row("red")), box(row("blue")));
  EXPECT_EQ(box(row("blue")), box(row("green")));
  // Ctrl+Space on the selected row adds it.
  list->SetItemIndex(row("blue"));
  QTest::keyClick(edit->Body(), Qt::Key_Space, Qt::ControlModifier);
  EXPECT_TRUE(edit->ListDropped());
  EXPECT_EQ(colour->STFilter().ExpressionText(), QStringLiteral("in ('blue','red')"));
  list->SetItemIndex(row("green"));
  QTest::keyClick(edit->Body(), Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(colour->STFilter().ExpressionText(), QStringLiteral("in ('blue','green','red')"));
  // Enter closes the list keeping what was checked, the row just toggled included.
  QTest::keyClick(edit->Body(), Qt::Key_Return);
  EXPECT_FALSE(edit->ListDropped());
  EXPECT_EQ(colour->STFilter().ExpressionText(), QStringLiteral("in ('blue','green','red')"));
  EXPECT_EQ(edit->Text(), QStringLiteral("in ('blue','green','red')"));
  // A click takes a check away; Enter keeps that too.
  QTest::keyClick(edit->Body(), Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(edit->ListDropped());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at(row("blue")).center());
  ASSERT_EQ(colour->STFilter().ExpressionText(), QStringLiteral("in ('green','red')"));
  QTest::keyClick(edit->Body(), Qt::Key_Return);
  EXPECT_FALSE(edit->ListDropped());
  EXPECT_EQ(colour->STFilter().ExpressionText(), QStringLiteral("in ('green','red')"));
  QTest::keyClick(edit->Body(), Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(edit->ListDropped());
  // Closing forgets the kept checks: the next Ctrl+Space replaces the choice.
  QTest::keyClick(edit->Body(), Qt::Key_Escape);
  EXPECT_FALSE(edit->ListDropped());
  EXPECT_FALSE(colour->STFilter().KeepOtherChecks);
}

// In the filter row editor's list too, rows checked by a drag stay when the user moves on with
// the keys and takes another row with Enter; once the list closed, the next Ctrl+Space replaces
// the choice again.
TEST(FilterEditorList, EnterOnARowMovedToAfterADragKeepsTheDraggedRows) {
  ColourTable t;
  RecordingGrid grid;
  ShowGrid(grid, t.source, 400, 300);
  t.ds.Open();
  grid.STFilter().SetVisible(true);
  QApplication::setActiveWindow(&grid);
  TColumnX* colour = grid.GetFieldColumns(QStringLiteral("Colour"));
  const int visible = grid.VisibleColumnsList().IndexOf(colour);
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                    grid.CellRect(visible + grid.IndicatorOffset(), grid.TitleOffset() - 1).center());
  TDBComboBoxX* edit = grid.STFilter().FilterEdit();
  ASSERT_TRUE(edit && edit->isVisible());
  QTest::keyClick(edit->Body(), Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(edit->ListDropped());
  TPopupListboxX* list = edit->PopupListbox();
  const TFilterListItemsX& items = grid.STFilter().EditItems();
  const auto row = [&](const char* text) {
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].text == QLatin1String(text)) return int(i);
    return -1;
  };
  const auto at = [&](int r) {
    list->scrollTo(list->model()->index(r, 0));
    return list->visualRect(list->model()->index(r, 0)).center();
  };
  const QPoint blue = at(row("blue"));
  const QPoint green = at(row("green"));
  QTest::mousePress(list->viewport(), Qt::LeftButton, {}, blue);
  QMouseEvent move(QEvent::MouseMove, green, list->viewport()->mapToGlobal(green), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &move);
  QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, green);
  ASSERT_TRUE(edit->ListDropped());
  ASSERT_EQ(colour->STFilter().ExpressionText(), QStringLiteral("in ('blue','green')"));
  QTest::keyClick(edit->Body(), Qt::Key_Down);
  ASSERT_EQ(list->ItemIndex(), row("it's"));
  QTest::keyClick(edit->Body(), Qt::Key_Return);
  EXPECT_FALSE(edit->ListDropped());
  EXPECT_EQ(colour->STFilter().ExpressionText(), QStringLiteral("in ('blue','green','it''s')"));
  EXPECT_FALSE(colour->STFilter().KeepOtherChecks);
  // Opened again, Ctrl+Space on a row replaces the choice.
  QTest::keyClick(edit->Body(), Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(edit->ListDropped());
  list->SetItemIndex(row("red"));
  QTest::keyClick(edit->Body(), Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(colour->STFilter().ExpressionText(), QStringLiteral("='red'"));
  QTest::keyClick(edit->Body(), Qt::Key_Escape);
}

// A distinct value that reads like a special row is a value all the same.
TEST(FilterEditorValues, AValueNamedLikeASpecialRowIsChosenAsAValue) {
  TMemTableDataX data;
  AddFields(data, {{"Colour", mfcString, ftString, 20}});
  for (const char* colour : {"red", "(Empty)", "(Clear filter)"}) AddRow(data, {Variant(colour)});
  MemTableDataSet ds;
  ds.SetData(&data);
  DataSource source;
  source.SetDataSet(&ds);
  RecordingGrid grid;
  ShowGrid(grid, source, 400, 300);
  ds.Open();
  grid.STFilter().SetVisible(true);
  QApplication::setActiveWindow(&grid);
  TColumnX* colour = grid.GetFieldColumns(QStringLiteral("Colour"));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                    grid.CellRect(grid.IndicatorOffset(), grid.TitleOffset() - 1).center());
  TDBComboBoxX* edit = grid.STFilter().FilterEdit();
  ASSERT_TRUE(edit && edit->isVisible());
  const TFilterListItemsX& items = grid.STFilter().EditItems();
  struct Case {
    const char* text;
    const char* expression;
  };
  for (const Case& c : {Case{"(Empty)", "='(Empty)'"}, Case{"(Clear filter)", "='(Clear filter)'"}}) {
    SCOPED_TRACE(c.text);
    QTest::keyClick(edit->Body(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(edit->ListDropped());
    // The value row comes after the special row of the same text.
    int row = -1;
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].text == QLatin1String(c.text) && items[i].kind == fliValueX) row = int(i);
    ASSERT_GE(row, 0);
    edit->PopupListbox()->SetItemIndex(row);
    QTest::keyClick(edit->Body(), Qt::Key_Return);
    EXPECT_EQ(colour->STFilter().ExpressionText(), QString::fromLatin1(c.expression));
    EXPECT_EQ(edit->Text(), QString::fromLatin1(c.expression));
  }
}

// ---- the custom filter dialog ----------------------------------------------------------------------------------------

TEST(SimpleFilterDialog, ConditionsReadAndWriteTheExpressionLanguage) {
  struct Load {
    TSTFilterOperatorX op;
    const char* operand;
    int code;
    const char* value;
  };
  const Load loads[] = {
      {fopLikeX, "%ab%", 11, "ab"},  {fopLikeX, "%%ab", 13, "%%ab"}, {fopLikeX, "ab%", 7, "ab"},
      {fopLikeX, "%ab", 9, "ab"},    {fopNotLikeX, "%ab%", 12, "ab"}, {fopNotLikeX, "ab%%", 14, "ab%%"},
      {fopEqualX, "x", 1, "x"},      {fopGreaterOrEqualX, "5", 4, "5"}, {fopNullX, "", 17, ""},
      {fopLessOrEqualX, " a", 6, "' a'"},
  };
  for (const Load& c : loads) {
    SCOPED_TRACE(c.operand);
    const TSimpleFilterConditionX row = LoadSimpleFilterCondition(c.op, Variant(c.operand));
    EXPECT_EQ(row.code, c.code);
    EXPECT_EQ(row.value, QString::fromUtf8(c.value));
  }
  EXPECT_EQ(LoadSimpleFilterCondition(fopInX, Variant(std::vector<Variant>{Variant("a,b"), Variant("c")})),
            (TSimpleFilterConditionX{15, "'a,b',c"}));

  struct Write {
    int code;
    const char* value;
    TSTFilterDataKindX kind;
    const char* text;
  };
  const Write writes[] = {
      {11, "ab", fdkStringX, "~%ab%"},     {12, "ab", fdkStringX, "!~%ab%"}, {7, "ab", fdkStringX, "~ab%"},
      {10, "ab", fdkStringX, "!~%ab"},     {13, "a_b", fdkStringX, "~a_b"},  {15, "1,2", fdkNumberX, "in(1,2)"},
      {16, "x", fdkStringX, "!in(x)"},     {17, "ignored", fdkStringX, "=Null"}, {18, "", fdkNumberX, "<>Null"},
      {1, "", fdkStringX, ""},             {1, " a", fdkStringX, "=' a'"},    {1, " 5", fdkNumberX, "= 5"},
      {2, "f(x)'s", fdkStringX, "<>'f(x)''s'"}, {0, "x", fdkStringX, "x"},
      // An empty pattern value still has its "%": the condition stays.
      {11, "", fdkStringX, "~%%"},         {8, "", fdkStringX, "!~%"},       {15, "", fdkStringX, ""},
  };
  for (const Write& c : writes) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SimpleFilterRowText({c.code, QString::fromUtf8(c.value)}, c.kind), QString::fromUtf8(c.text));
  }
  EXPECT_EQ(SimpleFilterText({3, "1"}, {5, "9"}, true, fdkNumberX), QStringLiteral(">1 OR <9"));
  EXPECT_EQ(SimpleFilterText({3, "1"}, {5, "9"}, false, fdkNumberX), QStringLiteral(">1 AND <9"));
  EXPECT_EQ(SimpleFilterText({3, "1"}, {5, ""}, true, fdkNumberX), QStringLiteral(">1"));
}

// A list typed into the dialog's "in list" rows, blanks after its commas and quoted values as a
// user writes them, filters by exactly those values, in either row; loaded back, the rows write
// the same filter again.
TEST(SimpleFilterRows, TypedListsFilterByTheirValuesAndLoadBackTheSame) {
  auto values = [](const Variant& operand) {
    QStringList out;
    for (const Variant& v : operand.IsArray() ? operand.Elements() : std::vector<Variant>{operand})
      out << v.ToString();
    return out;
  };
  const struct {
    TSimpleFilterConditionX first, second;
    TSTFilterDataKindX kind;
    TSTFilterOperatorX op;  // of the row holding the list
    QStringList expected;
  } cases[] = {
      {{15, "x, y"}, {}, fdkStringX, fopInX, {"x", "y"}},
      {{15, "'x',  ' y', 'it''s'"}, {}, fdkStringX, fopInX, {"x", " y", "it's"}},
      {{16, "'a,b', c"}, {}, fdkStringX, fopNotInX, {"a,b", "c"}},
      {{16, "1, 2.5"}, {}, fdkNumberX, fopNotInX, {"1", "2.5"}},
      {{1, "z"}, {15, "x, 'y'"}, fdkStringX, fopInX, {"x", "y"}},
      {{17, ""}, {16, "3, 4"}, fdkNumberX, fopNotInX, {"3", "4"}},
  };
  for (const auto& c : cases) {
    const QString text = SimpleFilterText(c.first, c.second, true, c.kind);
    SCOPED_TRACE(text.toStdString());
    TSTFilterExpressionX e;
    e.DataKind = c.kind;
    ASSERT_NO_THROW(ParseFilterExpression(text, e, 0));
    const bool inSecond = c.second.code != 0;
    EXPECT_EQ(inSecond ? e.SecondOperator : e.FirstOperator, c.op);
    EXPECT_EQ(values(inSecond ? e.SecondOperand : e.FirstOperand), c.expected);
    const QString again = SimpleFilterText(LoadSimpleFilterCondition(e.FirstOperator, e.FirstOperand),
                                           LoadSimpleFilterCondition(e.SecondOperator, e.SecondOperand), true, c.kind);
    TSTFilterExpressionX reread;
    reread.DataKind = c.kind;
    ASSERT_NO_THROW(ParseFilterExpression(again, reread, 0)) << again.toStdString();
    EXPECT_EQ(reread.FirstOperator, e.FirstOperator) << again.toStdString();
    EXPECT_EQ(values(reread.FirstOperand), values(e.FirstOperand)) << again.toStdString();
    EXPECT_EQ(reread.SecondOperator, e.SecondOperator) << again.toStdString();
    EXPECT_EQ(values(reread.SecondOperand), values(e.SecondOperand)) << again.toStdString();
  }
}

class SimpleFilterDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShowGrid(grid, d.source);
    d.items.Open();
  }
  // Runs the dialog for a column while act works it; answers whether it closed with OK.
  bool Run(TColumnX* column, const std::function<void(TDBGridXSimpleFilterDialog&)>& act) {
    TDBGridXSimpleFilterDialog& dialog = TDBGridXSimpleFilterDialog::Instance();
    QTimer::singleShot(0, [&] {
      act(dialog);
      if (dialog.isVisible()) dialog.reject();
    });
    return ShowSimpleFilterDialog(column);
  }
  static void Choose(QComboBox* box, const char* caption) {
    box->setFocus();
    box->setCurrentIndex(box->findText(QString::fromLatin1(caption)));
  }

  GridDb d{10};
  RecordingGrid grid;
};

TEST_F(SimpleFilterDialogTest, TheFormHasItsCaptionsAndSize) {
  TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
  TColumnX* qty = grid.GetFieldColumns(QStringLiteral("Qty"));
  TDBGridXSimpleFilterDialog& dialog = TDBGridXSimpleFilterDialog::Instance();
  dialog.LoadColumn(name);
  EXPECT_EQ(dialog.size(), QSize(410, 218));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Custom filter"));
  EXPECT_EQ(dialog.OperatorBox(0)->count(), 19);
  EXPECT_EQ(dialog.OperatorBox(0)->itemText(3), QStringLiteral("is greate than"));
  EXPECT_EQ(dialog.OperatorBox(0)->itemText(6), QStringLiteral("is less than or equall to"));
  EXPECT_EQ(dialog.AndButton()->text(), QStringLiteral("&And"));
  EXPECT_TRUE(dialog.AndButton()->isChecked());
  EXPECT_EQ(dialog.ValueBox(0)->x(), 207);
  EXPECT_EQ(dialog.ValueBox(1)->y(), 92);
  // A number column gets no text operators.
  dialog.LoadColumn(qty);
  EXPECT_EQ(dialog.OperatorBox(1)->count(), 11);
  EXPECT_EQ(dialog.OperatorBox(1)->itemText(7), QStringLiteral("in list"));
  // Its expression comes back into both rows.
  qty->STFilter().SetExpressionText(QStringLiteral(">=3 OR =Null"));
  dialog.LoadColumn(qty);
  EXPECT_EQ(dialog.Condition(0), (TSimpleFilterConditionX{4, "3"}));
  EXPECT_EQ(dialog.Condition(1).code, 17);
  EXPECT_TRUE(dialog.OrButton()->isChecked());
}

// Right to left the form reads from its right edge: each operator box stands right of its value
// box, OK and Cancel at the left; back left to right everything returns.
TEST_F(SimpleFilterDialogTest, RightToLeftTheFormIsMirrored) {
  TDBGridXSimpleFilterDialog& dialog = TDBGridXSimpleFilterDialog::Instance();
  dialog.LoadColumn(grid.GetFieldColumns(QStringLiteral("Name")));
  QPushButton* cancel = nullptr;
  for (QPushButton* button : dialog.findChildren<QPushButton*>())
    if (button->text() == QLatin1String("Cancel")) cancel = button;
  ASSERT_NE(cancel, nullptr);
  const QRect operatorLtr = dialog.OperatorBox(0)->geometry();
  const QRect valueLtr = dialog.ValueBox(1)->geometry();
  const QRect orLtr = dialog.OrButton()->geometry();
  const QRect cancelLtr = cancel->geometry();
  EXPECT_EQ(operatorLtr.x(), 8);
  const auto mirrored = [&](const QRect& r) { return QRect(dialog.width() - r.x() - r.width(), r.y(), r.width(), r.height()); };
  {
    struct Restore {
      ~Restore() { QApplication::setLayoutDirection(Qt::LeftToRight); }
    } restore;
    QApplication::setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(dialog.OperatorBox(0)->geometry(), mirrored(operatorLtr));
    EXPECT_EQ(dialog.ValueBox(1)->geometry(), mirrored(valueLtr));
    EXPECT_EQ(dialog.OrButton()->geometry(), mirrored(orLtr));
    EXPECT_EQ(cancel->geometry(), mirrored(cancelLtr));
    EXPECT_GT(dialog.OperatorBox(1)->x(), dialog.ValueBox(1)->x());
  }
  EXPECT_EQ(dialog.OperatorBox(0)->geometry(), operatorLtr);
  EXPECT_EQ(cancel->geometry(), cancelLtr);
}

// Right to left the texts of the form read from its right edge too: the heading, the two hints
// and an error stand where the mirror of their left to right place is.
TEST_F(SimpleFilterDialogTest, RightToLeftTheFormsTextsStandMirrored) {
  TDBGridXSimpleFilterDialog& dialog = TDBGridXSimpleFilterDialog::Instance();
  dialog.LoadColumn(grid.GetFieldColumns(QStringLiteral("Name")));
  dialog.ErrorLabel()->setText(QStringLiteral("Wrong value"));
  const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 4);
  // Left and right end of the drawn text of each label, in the dialog's coordinates.
  const auto inks = [&] {
    const QImage shot = dialog.grab().toImage();
    std::vector<std::pair<int, int>> spans;
    for (QLabel* label : labels) {
      const QColor back = shot.pixelColor(label->geometry().center().x(), label->geometry().bottom() + 1);
      int left = shot.width(), right = -1;
      const qreal dpr = shot.devicePixelRatio();
      for (int y = int(label->y() * dpr); y < int((label->y() + label->height()) * dpr); ++y)
        for (int x = 0; x < shot.width(); ++x)
          if (shot.pixelColor(x, y) != back) {
            left = std::min(left, int(x / dpr));
            right = std::max(right, int(x / dpr));
          }
      spans.emplace_back(left, right);
    }
    return spans;
  };
  const auto ltr = inks();
  std::vector<std::pair<int, int>> rtl;
  {
    struct Restore {
      ~Restore() { QApplication::setLayoutDirection(Qt::LeftToRight); }
    } restore;
    QApplication::setLayoutDirection(Qt::RightToLeft);
    rtl = inks();
  }
  for (size_t i = 0; i < ltr.size(); ++i) {
    SCOPED_TRACE(labels[qsizetype(i)]->text().toStdString());
    ASSERT_LE(ltr[i].first, ltr[i].second);
    EXPECT_NEAR(rtl[i].first, dialog.width() - 1 - ltr[i].second, 1);
    EXPECT_NEAR(rtl[i].second, dialog.width() - 1 - ltr[i].first, 1);
  }
  EXPECT_EQ(inks(), ltr);
  dialog.ErrorLabel()->clear();
}

TEST_F(SimpleFilterDialogTest, OkWritesTheFilterAndAParseErrorKeepsTheDialogOpen) {
  TColumnX* name = grid.GetFieldColumns(QStringLiteral("Name"));
  const bool ok = Run(name, [](TDBGridXSimpleFilterDialog& dialog) {
    Choose(dialog.OperatorBox(0), "contains");
    dialog.ValueBox(0)->setFocus();
    QTest::keyClicks(dialog.ValueBox(0), QStringLiteral("em 1"));
    Choose(dialog.OperatorBox(1), "is blank");
    QTest::keyClicks(dialog.ValueBox(1), QStringLiteral("never read"));
    QTest::mouseClick(dialog.OrButton(), Qt::LeftButton, {}, QPoint(6, dialog.OrButton()->height() / 2));
    QTest::keyClick(dialog.ValueBox(0), Qt::Key_Return);
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(name->STFilter().ExpressionText(), QStringLiteral("~%em 1% OR =Null"));
  // Opened again, "contains" and its value come back without the percent signs.
  TColumnX* qty = grid.GetFieldColumns(QStringLiteral("Qty"));
  qty->STFilter().SetExpressionText(QStringLiteral(">2"));
  QString error;
  const bool closed = Run(qty, [&](TDBGridXSimpleFilterDialog& dialog) {
    Choose(dialog.OperatorBox(0), "equals");
    dialog.ValueBox(0)->SetText(QStringLiteral("abc"));
    QTest::keyClick(dialog.ValueBox(0), Qt::Key_Return);
    error = dialog.ErrorLabel()->text();
    EXPECT_TRUE(dialog.isVisible());
  });
  EXPECT_FALSE(closed);
  EXPECT_EQ(error, QStringLiteral("'abc' is not a valid floating point value"));
  EXPECT_EQ(qty->STFilter().ExpressionText(), QStringLiteral(">2"));
}

// A number column whose cells show pick-list texts filters by those texts: a text starting with a
// blank is quoted as any text is, so the blank stays and the text maps to its key.
TEST_F(SimpleFilterDialogTest, APickListColumnsTextsAreQuotedAsTexts) {
  TColumnX* qty = grid.GetFieldColumns(QStringLiteral("Qty"));
  const QStringList keys{QStringLiteral("1"), QStringLiteral("2")};
  const QStringList picks{QStringLiteral(" small"), QStringLiteral("big")};
  qty->SetKeyList(&keys);
  qty->SetPickList(&picks);
  const bool ok = Run(qty, [](TDBGridXSimpleFilterDialog& dialog) {
    Choose(dialog.OperatorBox(0), "equals");
    dialog.ValueBox(0)->SetText(QStringLiteral(" small"));
    QTest::keyClick(dialog.ValueBox(0), Qt::Key_Return);
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(qty->STFilter().ExpressionText(), QStringLiteral("=' small'"));
  EXPECT_EQ(qty->STFilter().Expression().FirstOperand.ToString(), QStringLiteral("1"));
}

// A filter over a list dataset holds keys; the dialog shows their list values, and OK with
// them unchanged keeps the same keys.
TEST_F(SimpleFilterDialogTest, AListSourcesKeysShowAsItsValuesAndComeBackAsKeys) {
  KindList list(d, "(1,'一'),(2,'二, 两'),(3,'三')");
  DataSource& kindSource = list.source;
  TColumnX* id = grid.GetFieldColumns(QStringLiteral("ID"));
  TSTColumnFilterX& f = id->STFilter();
  f.SetListSource(&kindSource);
  f.KeyField = QStringLiteral("K");
  f.ListField = QStringLiteral("Title");
  f.SetExpressionText(QString::fromUtf8("in ('二, 两','三')"));
  const Variant keys(std::vector<Variant>{Variant(qint64(2)), Variant(qint64(3))});
  ASSERT_EQ(f.Expression().FirstOperand, keys);
  TSimpleFilterConditionX shown;
  const bool ok = Run(id, [&](TDBGridXSimpleFilterDialog& dialog) {
    shown = dialog.Condition(0);
    QTest::keyClick(dialog.ValueBox(0), Qt::Key_Return);
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(shown, (TSimpleFilterConditionX{15, QString::fromUtf8("'二, 两',三")}));
  EXPECT_EQ(f.Expression().FirstOperator, fopInX);
  EXPECT_EQ(f.Expression().FirstOperand, keys);
  // Without its list the filter's values show as they are.
  EXPECT_EQ(FormatFilterValueList(fopInX, keys), QStringLiteral("2,3"));
}

}  // namespace
}  // namespace velmora::grid
