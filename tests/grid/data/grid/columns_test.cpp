// The column model: default columns following the fields, designed ones staying and binding
// again, widths from the display width and their limits, sort markers and indexes, the title
// click cycles, the stored column order, and the errors of unknown field names.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/column_interceptors.h"
#include "grid/data/grid/grid_font_metrics.h"

#include "grid/base/tools/form_data.h"
#include "grid/base/grid/grid_types.h"

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace velmora::grid {
namespace {

class ColumnsTest : public ::testing::Test {
 protected:
  void Open(const char* sql) {
    d.items.Close();
    d.items.SetSql(QString::fromLatin1(sql));
    d.items.Open();
  }
  TColumnX* Designed(const char* field) {
    TColumnX* c = grid.DBColumns().AddColumn();
    c->SetFieldName(QString::fromLatin1(field));
    return c;
  }
  GridDb d{5};
  RecordingGrid grid;
};

TEST_F(ColumnsTest, DefaultColumnsFollowTheFieldsDesignedOnesStay) {
  ShowGrid(grid, d.source);
  Open("SELECT ID, Name, Price FROM items");
  EXPECT_EQ(grid.ColumnNames(), (QStringList{"ID", "Name", "Price"}));
  EXPECT_EQ(grid.ColCount(), 4);
  Open("SELECT Price, ID FROM items");
  EXPECT_EQ(grid.ColumnNames(), (QStringList{"Price", "ID"}));

  Designed("Name");
  Designed("ID");
  TColumnX* missing = Designed("Nope");
  EXPECT_EQ(grid.ColumnNames(), (QStringList{"Name", "ID", "Nope"}));
  Open("SELECT ID, Name, Qty FROM items");
  EXPECT_EQ(grid.ColumnNames(), (QStringList{"Name", "ID", "Nope"}));
  EXPECT_EQ(grid.GetColumn(0)->GetField(), d.F("Name"));
  EXPECT_EQ(grid.GetColumn(1)->GetField(), d.F("ID"));
  // A designed column without its field stays, empty.
  EXPECT_EQ(missing->GetField(), nullptr);
  EXPECT_EQ(missing->GetDisplayText(), QString());
}

// The last designed column gone, the grid is back to showing the dataset's fields, whichever
// way the columns went; a closed dataset leaves one empty column.
TEST_F(ColumnsTest, WithoutDesignedColumnsTheFieldsAreShownAgain) {
  ShowGrid(grid, d.source);
  Open("SELECT ID, Name, Price FROM items");
  const std::vector<std::pair<const char*, std::function<void()>>> ways = {
      {"deleted one by one",
       [this] {
         grid.Columns().Delete(1);
         grid.Columns().Delete(0);
       }},
      {"cleared", [this] { grid.Columns().Clear(); }},
  };
  for (const auto& [what, drop] : ways) {
    SCOPED_TRACE(what);
    Designed("Price");
    Designed("Name");
    QApplication::processEvents();
    ASSERT_EQ(grid.ColumnNames(), (QStringList{"Price", "Name"}));
    ASSERT_EQ(grid.Columns().Count(), 2);
    drop();
    QApplication::processEvents();
    EXPECT_EQ(grid.Columns().GetState(), csDefaultX);
    EXPECT_EQ(grid.ColumnNames(), (QStringList{"ID", "Name", "Price"}));
    EXPECT_EQ(grid.ColCount(), 4);
    grid.Columns().Clear();
  }
  d.items.Close();
  QApplication::processEvents();
  ASSERT_EQ(grid.Columns().Count(), 1);
  EXPECT_TRUE(grid.GetColumn(0)->FieldName().isEmpty());
}

TEST_F(ColumnsTest, WidthsFollowTheDisplayWidthUntilSetAndKeepTheirLimits) {
  ShowGrid(grid, d.source);
  d.items.Open();
  TColumnX* name = grid.GetColumn(1);
  const GridFontMetricsX m = MeasureGridFontX(name->Font().Font);
  d.F("Name")->SetDisplayWidth(10);
  EXPECT_EQ(name->GetWidth(), 10 * m.ZeroWidth + 4);
  name->SetWidth(100);
  EXPECT_EQ(d.F("Name")->DisplayWidth(), (100 + m.AverageCharWidth / 2 - 3) / m.ZeroWidth);
  EXPECT_EQ(name->GetWidth(), 100);
  EXPECT_EQ(grid.GetColWidths(2), 100);

  TColumnX* price = grid.GetColumn(2);
  price->SetWidth(120);
  price->SetMaxWidth(80);
  EXPECT_EQ(price->GetWidth(), 80);
  price->SetWidth(200);
  EXPECT_EQ(price->GetWidth(), 80);
  price->SetMinWidth(90);
  EXPECT_EQ(price->GetWidth(), 90);
  price->SetWidth(-1);  // ignored
  EXPECT_EQ(price->GetWidth(), 90);
}

TEST_F(ColumnsTest, MultiSortMarkingKeepsIndexesInStep) {
  ShowGrid(grid, d.source);
  d.items.Open();
  grid.SetOptionsX(grid.OptionsX() | dghMultiSortMarking);
  TColumnX* x = grid.GetColumn(0);
  TColumnX* y = grid.GetColumn(1);
  TColumnX* z = grid.GetColumn(2);
  const auto indexes = [&] {
    return std::vector<int>{x->Title().SortIndex, y->Title().SortIndex, z->Title().SortIndex};
  };
  const auto list = [&] {
    std::vector<TColumnX*> v;
    for (int i = 0; i < grid.SortMarkedColumns().Count(); ++i) v.push_back(grid.SortMarkedColumns().GetColumn(i));
    return v;
  };
  for (TColumnX* c : {x, y, z}) c->Title().SetSortMarker(smDownX);
  EXPECT_EQ(indexes(), (std::vector<int>{1, 2, 3}));
  y->Title().SetSortMarker(smUpX);  // a change of direction keeps the index
  EXPECT_EQ(indexes(), (std::vector<int>{1, 2, 3}));
  y->Title().SetSortMarker(smNoneX);
  EXPECT_EQ(indexes(), (std::vector<int>{1, 0, 2}));
  EXPECT_EQ(list(), (std::vector<TColumnX*>{x, z}));
  z->Title().SetSortIndex(1);
  EXPECT_EQ(indexes(), (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(list(), (std::vector<TColumnX*>{z, x}));
  y->Title().SetSortIndex(5);  // no column holds 5, and Y has no marker: ignored
  EXPECT_EQ(y->Title().SortIndex, 0);

  // Removing multi-sort keeps only the primary marker.
  y->Title().SetSortMarker(smDownX);
  grid.SetOptionsX(grid.OptionsX() & ~dghMultiSortMarking);
  EXPECT_EQ(z->Title().SortMarker(), smDownX);
  EXPECT_EQ(x->Title().SortMarker(), smNoneX);
  EXPECT_EQ(y->Title().SortMarker(), smNoneX);
  EXPECT_EQ(list(), (std::vector<TColumnX*>{z}));

  // Single marking: a marker on one column clears every other.
  x->Title().SetSortMarker(smUpX);
  EXPECT_EQ(indexes(), (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(z->Title().SortMarker(), smNoneX);

  // A removed column leaves the list.
  grid.SetOptionsX(grid.OptionsX() | dghMultiSortMarking);
  grid.DBColumns().AddColumn()->SetFieldName(QStringLiteral("Qty"));
  TColumnX* designed = grid.GetColumn(grid.Columns().Count() - 1);
  designed->Title().SetSortMarker(smDownX);
  EXPECT_EQ(list().back(), designed);
  grid.Columns().Delete(grid.Columns().Count() - 1);
  EXPECT_EQ(grid.SortMarkedColumns().IndexOf(designed), -1);
}

TEST_F(ColumnsTest, TitleClickCycles) {
  ShowGrid(grid, d.source);
  d.items.Open();
  TColumnX* price = grid.GetColumn(2);  // a number: the first click sorts descending
  TColumnX* name = grid.GetColumn(1);   // text: ascending first
  struct Case {
    TColumnX* column;
    bool multi;
    std::vector<TSortMarkerX> sequence;
  };
  const Case cases[] = {
      {price, false, {smDownX, smUpX, smDownX, smUpX}},
      {price, true, {smDownX, smUpX, smNoneX, smDownX}},
      {name, false, {smUpX, smDownX, smUpX}},
      {name, true, {smUpX, smDownX, smNoneX}},
  };
  for (const Case& c : cases) {
    grid.SetOptionsX(c.multi ? grid.OptionsX() | dghMultiSortMarking : grid.OptionsX() & ~dghMultiSortMarking);
    c.column->Title().SetSortMarker(smNoneX);
    for (size_t i = 0; i < c.sequence.size(); ++i) {
      c.column->Title().CycleSortMarker(c.multi);
      EXPECT_EQ(c.column->Title().SortMarker(), c.sequence[i]) << c.column->FieldName().toStdString() << " " << i;
    }
  }
  // A plain click on another column takes the marker away from the first.
  grid.SetOptionsX(grid.OptionsX() | dghMultiSortMarking);
  price->Title().SetSortMarker(smDownX);
  name->Title().CycleSortMarker(false);
  EXPECT_EQ(price->Title().SortMarker(), smNoneX);
}

TEST_F(ColumnsTest, StoredSortIndexesWithGapsCloseUp) {
  ShowGrid(grid, d.source);
  d.items.Open();
  grid.SetOptionsX(grid.OptionsX() | dghMultiSortMarking);
  // As a form is read: markers and indexes stored inside an update, with a gap.
  grid.Columns().BeginUpdate();
  grid.GetColumn(3)->Title().SetSortMarker(smDownX);
  grid.GetColumn(3)->Title().SetSortIndex(1);
  grid.GetColumn(0)->Title().SetSortMarker(smUpX);
  grid.GetColumn(0)->Title().SetSortIndex(3);
  grid.Columns().EndUpdate();
  ASSERT_EQ(grid.SortMarkedColumns().Count(), 2);
  EXPECT_EQ(grid.SortMarkedColumns().GetColumn(0), grid.GetColumn(3));
  EXPECT_EQ(grid.SortMarkedColumns().GetColumn(1), grid.GetColumn(0));
  EXPECT_EQ(grid.GetColumn(0)->Title().SortIndex, 2);
  // The next marker takes the next place.
  grid.GetColumn(1)->Title().SetSortMarker(smDownX);
  EXPECT_EQ(grid.GetColumn(1)->Title().SortIndex, 3);
  EXPECT_EQ(grid.SortMarkedColumns().Count(), 3);
}

TEST_F(ColumnsTest, ColumnsIndexReadsAndRestoresTheOrder) {
  // Designed columns; a grid-made set moves its fields along (GridMadeColumnsIndex).
  for (const char* name : {"Name", "Price", "ID"}) Designed(name);
  ShowGrid(grid, d.source);
  d.items.Open();
  TColumnsXPropertyInterceptor store(&grid);
  EXPECT_EQ(store.ColumnsIndex(), QStringLiteral("\"Name\",\"Price\",\"ID\""));
  struct Case {
    const char* text;
    QStringList expected;
  };
  const Case cases[] = {
      {"\"ID\",\"Price\",\"Name\"", {"ID", "Price", "Name"}},
      {"\"Price\",\"Name\"", {"Price", "Name", "ID"}},
      // Unknown names take no place: Name goes first, not third.
      {"\"Gone\",\"Old\",\"Name\",\"ID\"", {"Name", "ID", "Price"}},
      {"\"Gone\"", {"Name", "ID", "Price"}},
      {"\"name\",\"ID\"", {"ID", "Name", "Price"}},  // names compare with case
  };
  for (const Case& c : cases) {
    FormData data;
    data.Write(QStringLiteral("ColumnsIndex"), QString::fromLatin1(c.text));
    store.ReadFormData(data);
    EXPECT_EQ(grid.ColumnNames(), c.expected) << c.text;
  }
}

// A written order read back onto the grid it came from leaves it as it was, also with columns
// bound to no field (each written as an empty name) and two columns of one field: every listed
// name takes the next column of that name not placed yet.
TEST_F(ColumnsTest, AWrittenOrderReadBackKeepsUnboundAndRepeatedColumnsInPlace) {
  const QStringList captions{"Spare 1", "Price A", "Spare 2", "Name", "Price B"};
  for (const char* field : {"", "Price", "", "Name", "Price"}) Designed(field);
  for (int i = 0; i < captions.size(); ++i) grid.GetColumn(i)->Title().SetCaption(captions[i]);
  ShowGrid(grid, d.source);
  d.items.Open();
  const auto shown = [&] {
    QStringList got;
    for (int i = 0; i < grid.DBColumns().Count(); ++i) got << grid.GetColumn(i)->Title().Caption();
    return got;
  };
  TColumnsXPropertyInterceptor store(&grid);
  FormData data;
  store.WriteFormData(data);
  EXPECT_EQ(data.Value(QStringLiteral("ColumnsIndex")).toString(), QStringLiteral("\"\",\"Price\",\"\",\"Name\",\"Price\""));
  store.ReadFormData(data);
  EXPECT_EQ(shown(), captions);
  // A list naming the unbound columns first puts them there in their own order.
  data.Write(QStringLiteral("ColumnsIndex"), QStringLiteral(",,\"Name\""));
  store.ReadFormData(data);
  EXPECT_EQ(shown(), (QStringList{"Spare 1", "Spare 2", "Name", "Price A", "Price B"}));
}

// A stored order left empty or blank names no column and moves none: it is no list of one empty
// name, which would put the first unbound column first.
TEST_F(ColumnsTest, AnOrderNamingNoColumnMovesNone) {
  const QStringList captions{"Name", "Spare", "Price"};
  for (const char* field : {"Name", "", "Price"}) Designed(field);
  for (int i = 0; i < captions.size(); ++i) grid.GetColumn(i)->Title().SetCaption(captions[i]);
  ShowGrid(grid, d.source);
  d.items.Open();
  const auto shown = [&] {
    QStringList got;
    for (int i = 0; i < grid.DBColumns().Count(); ++i) got << grid.GetColumn(i)->Title().Caption();
    return got;
  };
  TColumnsXPropertyInterceptor store(&grid);
  for (const QString& text : {QString(), QStringLiteral("  ")}) {
    FormData data;
    data.Write(QStringLiteral("ColumnsIndex"), text);
    store.ReadFormData(FormData::FromText(data.ToText()));
    EXPECT_EQ(shown(), captions) << "\"" << text.toStdString() << "\"";
  }
  // An empty name listed on purpose still takes the unbound column.
  FormData data;
  data.Write(QStringLiteral("ColumnsIndex"), QStringLiteral("\"\",\"Name\""));
  store.ReadFormData(data);
  EXPECT_EQ(shown(), (QStringList{"Spare", "Name", "Price"}));
}

// Columns are no Qt objects: the registry finds their stand-ins by the library's own keys, and
// the grid itself (a widget) still by its Qt class.
TEST(ColumnInterceptorRegistry, ColumnsFindTheirOwnStandIns) {
  EXPECT_EQ(FindPropertyInterceptorClass(&TColumnX::StaticClassKey), InterceptorClassX<TColumnXPropertyInterceptor>());
  EXPECT_EQ(FindPropertyInterceptorClass(&TDBGridColumnsX::StaticClassKey),
            InterceptorClassX<TColumnsXPropertyInterceptor>());
  EXPECT_EQ(FindPropertyInterceptorClass(&TCustomDBGridX::staticMetaObject),
            InterceptorClassX<TFormStoragePropertyInterceptor>());
}

TEST_F(ColumnsTest, WidthInterceptorSetsTheShareWhenColumnsFit) {
  ShowGrid(grid, d.source);
  d.items.Open();
  TColumnXPropertyInterceptor store(&grid);
  store.SetColumn(grid.GetColumn(1));
  store.SetWidth(77);
  EXPECT_EQ(grid.GetColumn(1)->GetWidth(), 77);
  grid.SetAutoFitColWidths(true);
  // The fitting gives the column its share; the stored width then only changes the share.
  const int fitted = grid.GetColumn(1)->GetWidth();
  store.SetWidth(150);
  EXPECT_EQ(grid.GetColumn(1)->PropWidth(), 150);
  EXPECT_EQ(grid.GetColumn(1)->GetWidth(), fitted);
}

// A column assigned from another takes its settings and its cell hook: the copy's cells are
// painted through the hook as the source's are.
TEST_F(ColumnsTest, AnAssignedColumnPaintsThroughTheSourcesCellHook) {
  d.items.Open();
  ShowGrid(grid, d.source);
  TColumnX* name = Designed("Name");
  TColumnX* copy = Designed("Price");
  name->SetMinWidth(30);
  name->SetHideDuplicates(true);
  std::map<TColumnX*, QStringList> painted;
  name->OnGetCellParams = [&](TColumnX* column, bool editMode, TAxisColCellParamsX& params) {
    if (!editMode) painted[column] << params.Text;
  };
  copy->Assign(*name);
  EXPECT_EQ(copy->FieldName(), QStringLiteral("Name"));
  EXPECT_EQ(copy->MinWidth(), 30);
  EXPECT_TRUE(copy->HideDuplicates());
  QApplication::processEvents();
  grid.viewport()->repaint();
  EXPECT_FALSE(painted[name].isEmpty());
  EXPECT_EQ(painted[copy], painted[name]);
}

TEST_F(ColumnsTest, UnknownFieldNamesRaise) {
  ShowGrid(grid, d.source);
  d.items.Open();
  EXPECT_EQ(grid.GetFieldColumns(QStringLiteral("price")), grid.GetColumn(2));
  try {
    grid.GetFieldColumns(QStringLiteral("Weight"));
    FAIL() << "no error";
  } catch (const EInvalidGridOperationX& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Field name 'Weight' not found"));
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// Designed columns written to form data and read into a new grid come back with their widths,
// limits, fitting share, duplicate hiding and sort marking; data without them keeps the defaults.
TEST(ColumnFormData, WidthsLimitsAndSortMarkingComeBack) {
  GridDb d(3);
  RecordingGrid grid;
  grid.SetOptionsX(grid.OptionsX() | dghMultiSortMarking);
  for (const char* name : {"ID", "Name", "Price"}) grid.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(name));
  ShowGrid(grid, d.source);
  d.items.Open();
  TColumnX* id = grid.GetColumn(0);
  TColumnX* name = grid.GetColumn(1);
  TColumnX* price = grid.GetColumn(2);
  name->SetMinWidth(40);
  name->SetMaxWidth(300);
  name->SetWidth(123);
  name->SetAutoFitColWidth(false);
  name->SetHideDuplicates(true);
  price->Title().SetSortMarker(smDownX);
  id->Title().SetSortMarker(smUpX);
  FormData saved;
  grid.WriteFormData(saved);

  RecordingGrid restored;
  restored.SetOptionsX(restored.OptionsX() | dghMultiSortMarking);
  restored.ReadFormData(FormData::FromText(saved.ToText()));
  ShowGrid(restored, d.source);
  ASSERT_EQ(restored.ColumnNames(), QStringList({"ID", "Name", "Price"}));
  TColumnX* back = restored.GetColumn(1);
  EXPECT_EQ(back->GetWidth(), 123);
  EXPECT_EQ(back->MinWidth(), 40);
  EXPECT_EQ(back->MaxWidth(), 300);
  EXPECT_FALSE(back->GetAutoFitColWidth());
  EXPECT_TRUE(back->HideDuplicates());
  EXPECT_EQ(restored.GetColumn(2)->Title().SortMarker(), smDownX);
  EXPECT_EQ(restored.GetColumn(0)->Title().SortMarker(), smUpX);
  ASSERT_EQ(restored.SortMarkedColumns().Count(), 2);
  EXPECT_EQ(restored.SortMarkedColumns().GetColumn(0), restored.GetColumn(2));
  EXPECT_EQ(restored.SortMarkedColumns().GetColumn(1), restored.GetColumn(0));
  // Unset values write nothing; a column without them reads back as the defaults.
  const QJsonObject plainId = saved.Value(QStringLiteral("Columns")).toArray().at(0).toObject();
  EXPECT_FALSE(plainId.contains(QStringLiteral("Width")));
  EXPECT_FALSE(plainId.contains(QStringLiteral("HideDuplicates")));
  EXPECT_TRUE(restored.GetColumn(0)->GetAutoFitColWidth());
  EXPECT_FALSE(restored.GetColumn(0)->HideDuplicates());
  EXPECT_EQ(restored.GetColumn(0)->MaxWidth(), 0);
  // A grid that fits its columns keeps the width of the column stored outside the fitting.
  RecordingGrid fitting;
  fitting.SetAutoFitColWidths(true);
  ShowGrid(fitting, d.source);
  fitting.ReadFormData(FormData::FromText(saved.ToText()));
  QApplication::processEvents();
  ASSERT_EQ(fitting.ColumnNames(), QStringList({"ID", "Name", "Price"}));
  EXPECT_EQ(fitting.GetColumn(1)->GetWidth(), 123);
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// On columns the grid made from the fields, a written order moves the fields with them: the
// next layout, which follows the field order, keeps it.
TEST(GridMadeColumnsIndex, AWrittenOrderOutlastsTheNextLayout) {
  GridDb d(3);
  RecordingGrid grid;
  ShowGrid(grid, d.source);
  d.items.Open();
  ASSERT_EQ(grid.ColumnNames(), QStringList({"ID", "Name", "Price", "Qty"}));
  TColumnsXPropertyInterceptor store(&grid);
  FormData data;
  data.Write(QStringLiteral("ColumnsIndex"), QStringLiteral("\"Price\",\"Qty\",\"ID\""));
  store.ReadFormData(data);
  const QStringList expected{"Price", "Qty", "ID", "Name"};
  EXPECT_EQ(grid.ColumnNames(), expected);
  grid.LayoutChanged();
  EXPECT_EQ(grid.ColumnNames(), expected);
  EXPECT_EQ(d.F("Price")->Index(), 0);
  // The record shown under each title is still its own field's.
  d.items.First();
  EXPECT_EQ(grid.GetColumn(0)->GetField(), d.F("Price"));
  EXPECT_EQ(grid.GetColumn(3)->GetField(), d.F("Name"));
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// Every title value set on the data grid's designed columns, its own image-and-text choice
// among them, comes back set in a new grid and is written again the same; a value the column
// holds as set keeps it against a later change of the grid's title defaults.
TEST(ColumnFormData, EveryTitleValueSetComesBackSet) {
  GridDb d(3);
  d.items.Open();
  RecordingGrid grid;
  for (const char* name : {"Name", "Price"}) grid.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(name));
  ShowGrid(grid, d.source);
  TColumnTitleX& name = grid.GetColumn(0)->Title();
  name.SetCaption(QString::fromUtf8("商品|品名"));
  name.SetAlignment(taRightJustify);
  name.SetColor(clYellow);
  name.SetTitleButton(true);
  name.SetEndEllipsis(true);
  name.SetToolTips(true);
  name.SetOrientation(tohVertical);
  name.Hint = QString::fromUtf8("名称，全称");
  name.SetImageIndex(1);
  name.SetShowImageAndText(true);
  TFontX bold = name.Font();
  bold.Font.setBold(true);
  name.SetFont(bold);
  // Set to what the defaults give now: held as set all the same.
  grid.GetColumn(1)->Title().SetShowImageAndText(false);
  FormData saved;
  grid.WriteFormData(saved);

  RecordingGrid restored;
  restored.ReadFormData(FormData::FromText(saved.ToText()));
  ShowGrid(restored, d.source);
  ASSERT_EQ(restored.ColumnNames(), QStringList({"Name", "Price"}));
  TColumnTitleX& back = restored.GetColumn(0)->Title();
  EXPECT_EQ(back.Caption(), QString::fromUtf8("商品|品名"));
  EXPECT_EQ(back.Alignment(), taRightJustify);
  EXPECT_EQ(back.Color(), clYellow);
  EXPECT_TRUE(back.TitleButton());
  EXPECT_TRUE(back.EndEllipsis());
  EXPECT_TRUE(back.ToolTips());
  EXPECT_EQ(back.Orientation(), tohVertical);
  EXPECT_EQ(back.Hint, QString::fromUtf8("名称，全称"));
  EXPECT_EQ(back.ImageIndex(), 1);
  EXPECT_TRUE(back.IsFontStored());
  EXPECT_TRUE(back.Font().Font.bold());
  EXPECT_TRUE(back.IsShowImageAndTextStored());
  EXPECT_TRUE(back.ShowImageAndText());
  EXPECT_TRUE(restored.GetColumn(1)->Title().IsShowImageAndTextStored());
  restored.ColumnDefValues().Title().SetShowImageAndText(true);
  EXPECT_FALSE(restored.GetColumn(1)->Title().ShowImageAndText());
  FormData again;
  restored.WriteFormData(again);
  EXPECT_EQ(again.Value(QStringLiteral("Columns")), saved.Value(QStringLiteral("Columns")));
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// A title's image-and-text choice set on the column is dropped with the title's other set values
// when the title or the column goes back to the defaults, and by a copy from a column that holds
// none: the title follows the grid's title defaults again and the form data no longer keeps it.
TEST(ColumnFormData, RestoringDefaultsDropsTheTitlesImageAndTextChoice) {
  struct Case {
    const char* what;
    std::function<void(TColumnX& column, TColumnX& plain)> restore;
  };
  const std::vector<Case> cases = {
      {"the title's defaults", [](TColumnX& column, TColumnX&) { column.Title().RestoreDefaults(); }},
      {"the column's defaults", [](TColumnX& column, TColumnX&) { column.RestoreDefaults(); }},
      {"copied from a column holding none", [](TColumnX& column, TColumnX& plain) { column.Assign(plain); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridDb d(3);
    d.items.Open();
    RecordingGrid grid;
    for (const char* name : {"Name", "Price"}) grid.DBColumns().AddColumn()->SetFieldName(QString::fromLatin1(name));
    ShowGrid(grid, d.source);
    TColumnX& column = *grid.GetColumn(0);
    column.Title().SetShowImageAndText(false);
    column.Title().SetCaption(QStringLiteral("Named"));
    grid.ColumnDefValues().Title().SetShowImageAndText(true);
    ASSERT_FALSE(column.Title().ShowImageAndText());

    c.restore(column, *grid.GetColumn(1));
    EXPECT_FALSE(column.Title().IsShowImageAndTextStored());
    EXPECT_TRUE(column.Title().ShowImageAndText());
    EXPECT_FALSE(column.Title().IsCaptionStored());
    FormData saved;
    grid.WriteFormData(saved);
    EXPECT_FALSE(saved.ToText().contains("Title.ShowImageAndText")) << saved.ToText().toStdString();
  }
}

}  // namespace
}  // namespace velmora::grid

namespace velmora::grid {
namespace {

// What a grid writes as its order, read back, leaves every column where it was, whether the grid
// shows its own columns (over a closed dataset: one empty column, written as an empty name) or
// designed ones with none, one or many bound to no field; a blank order left by hand-editing
// (tabs, a line break) moves none either.
TEST(StoredColumnOrder, WhatAGridWritesReadBackLeavesEveryColumnInPlace) {
  struct Case {
    const char* what;
    std::vector<const char*> fields;  // none: the grid's own columns
    bool open;
  };
  const Case cases[] = {
      {"own columns, dataset closed", {}, false},
      {"own columns, dataset open", {}, true},
      {"one unbound column", {""}, true},
      {"one unbound among bound", {"Name", "", "Price"}, true},
      {"many unbound", {"", "", "Name", "", "Price", ""}, true},
      {"only unbound", {"", "", ""}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridDb d{5};
    RecordingGrid grid;
    for (const char* field : c.fields) {
      TColumnX* column = grid.DBColumns().AddColumn();
      column->SetFieldName(QString::fromLatin1(field));
      column->Title().SetCaption(QString::number(grid.DBColumns().Count()));
    }
    ShowGrid(grid, d.source);
    if (c.open) d.items.Open();
    QApplication::processEvents();
    const auto shown = [&] {
      QStringList got;
      for (int i = 0; i < grid.DBColumns().Count(); ++i) {
        got << grid.GetColumn(i)->FieldName() + QLatin1Char('/') + grid.GetColumn(i)->Title().Caption();
      }
      return got;
    };
    const QStringList before = shown();
    TColumnsXPropertyInterceptor store(&grid);
    FormData written;
    store.WriteFormData(written);
    store.ReadFormData(FormData::FromText(written.ToText()));
    QApplication::processEvents();
    EXPECT_EQ(shown(), before) << written.Value(QStringLiteral("ColumnsIndex")).toString().toStdString();
    FormData blank;
    blank.Write(QStringLiteral("ColumnsIndex"), QStringLiteral("\t\n "));
    store.ReadFormData(FormData::FromText(blank.ToText()));
    QApplication::processEvents();
    EXPECT_EQ(shown(), before);
  }
}

}  // namespace
}  // namespace velmora::grid
