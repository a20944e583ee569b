// Sorting through the default-behaviour centre: the registry of dataset features, the local
// sort text and the rewritten "ORDER BY" line on a real SQLite query, title clicks with their
// markers and the deferred Ctrl sort, the text filter, and the SQL date literals.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/dataset_features.h"
#include "grid/data/grid/db_grid_center.h"

#include "grid/base/tools/value_helpers.h"

#include "grid/data/memtable/mem_table_dataset.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include <QDateTime>

#include <typeinfo>

namespace velmora::grid {
namespace {

// A query whose statement is the property "CommandText", as a command-text dataset keeps it.
class CommandTextQuery : public SqliteQueryDataSet {
 public:
  using SqliteQueryDataSet::SqliteQueryDataSet;
  QStringList ClassNames() const override {
    QStringList names = SqliteQueryDataSet::ClassNames();
    names.prepend(QStringLiteral("CommandTextQuery"));
    return names;
  }
  bool GetStatementText(const QString& property, QString& text) const override {
    return property == QLatin1String("CommandText") && SqliteQueryDataSet::GetStatementText(QStringLiteral("SQL"), text);
  }
  bool SetStatementText(const QString& property, const QString& text) override {
    return property == QLatin1String("CommandText") && SqliteQueryDataSet::SetStatementText(QStringLiteral("SQL"), text);
  }
};

class RegistryReset {
 public:
  RegistryReset() { ResetDatasetFeaturesRegistry(); }
  ~RegistryReset() { ResetDatasetFeaturesRegistry(); }
};

template <class T>
bool Is(const TDatasetFeaturesX* features) {
  return features && typeid(*features) == typeid(T);
}

TEST(DatasetFeatures, RegistryFindsTheClosestRegisteredAncestor) {
  RegistryReset reset;
  SqliteTestDb db;
  SqliteQueryDataSet query(db.Main());
  CommandTextQuery command(db.Main());
  MemTableDataSet table;

  // Start-up: the query family only; the in-memory table registers nothing.
  EXPECT_TRUE(Is<TADOSQLDatasetFeaturesX>(FindDatasetFeaturesClass(&query)));
  EXPECT_TRUE(Is<TADOSQLDatasetFeaturesX>(FindDatasetFeaturesClass(&command)));
  EXPECT_EQ(FindDatasetFeaturesClass(&table), nullptr);
  EXPECT_EQ(FindDatasetFeaturesClass(nullptr), nullptr);

  // A registration for a farther ancestor does not win over a nearer one, whatever its order.
  AddDatasetFeaturesClass<TSQLDatasetFeaturesX>(QStringLiteral("DATASET"));
  EXPECT_TRUE(Is<TADOSQLDatasetFeaturesX>(FindDatasetFeaturesClass(&query)));
  EXPECT_TRUE(Is<TSQLDatasetFeaturesX>(FindDatasetFeaturesClass(&table)));
  AddDatasetFeaturesClass<TADOCommandTextDatasetFeaturesX>(QStringLiteral("commandtextquery"));
  EXPECT_TRUE(Is<TADOCommandTextDatasetFeaturesX>(FindDatasetFeaturesClass(&command)));
  EXPECT_TRUE(Is<TADOSQLDatasetFeaturesX>(FindDatasetFeaturesClass(&query)));

  // Registering the same name again (other case) replaces the object for later lookups.
  AddDatasetFeaturesClass<TCommandTextDatasetFeaturesX>(QStringLiteral("CommandTextQuery"));
  TDatasetFeaturesX* replaced = FindDatasetFeaturesClass(&command);
  EXPECT_TRUE(Is<TCommandTextDatasetFeaturesX>(replaced));
  EXPECT_EQ(replaced->DataSetClass(), QStringLiteral("CommandTextQuery"));

  // An empty class name registers nothing.
  AddDatasetFeaturesClass<TDatasetFeaturesX>(QString());
  EXPECT_TRUE(Is<TCommandTextDatasetFeaturesX>(FindDatasetFeaturesClass(&command)));

  // The statement property each class reads.
  EXPECT_EQ(static_cast<TSQLDatasetFeaturesX*>(FindDatasetFeaturesClass(&query))->StatementPropertyName, "SQL");
  EXPECT_EQ(static_cast<TSQLDatasetFeaturesX*>(replaced)->StatementPropertyName, "CommandText");
}

TEST(DatasetFeatures, OrderByLineCases) {
  struct Case {
    const char* statement;
    const char* clause;
    const char* expected;
  } cases[] = {
      {"SELECT * FROM t", "ORDER BY 1", "SELECT * FROM t\nORDER BY 1"},
      {"SELECT * FROM t\n", "ORDER BY 1", "SELECT * FROM t\nORDER BY 1"},
      {"", "ORDER BY 1", "ORDER BY 1"},
      {"SELECT * FROM t\norder by 2\nLIMIT 5", "ORDER BY 3 DESC, 1", "SELECT * FROM t\nORDER BY 3 DESC, 1\nLIMIT 5"},
      {"SELECT * FROM t\nORDER BY 2", "", "SELECT * FROM t\n"},
      // An indented clause is not found: a second one is appended.
      {"SELECT * FROM t\n  ORDER BY 2", "ORDER BY 1", "SELECT * FROM t\n  ORDER BY 2\nORDER BY 1"},
      // Only the first line of a clause over several lines is replaced.
      {"SELECT * FROM t\nORDER BY 2,\n 3", "ORDER BY 1", "SELECT * FROM t\nORDER BY 1\n 3"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReplaceOrderByLine(QString::fromLatin1(c.statement), QString::fromLatin1(c.clause)),
              QString::fromLatin1(c.expected))
        << c.statement;
}

TEST(DatasetFeatures, DateLiterals) {
  const Variant lastDay = Variant::FromDateTime(day_number::FromDateTime(QDateTime(QDate(2024, 12, 31), QTime(13, 45, 10))));
  struct Case {
    const char* server;
    QString expected;
  } cases[] = {
      {"MSAccess", "#12/31/2024#"},  // the time of day is dropped
      {"MSSQL", "'20241231 13:45:10'"},
      {"ORACLE", "TO_DATE('2024-12-31','yyyy-MM-dd')"},
      {"STANDARD", "'" + lastDay.ToString() + "'"},
      {"DB2", "'" + lastDay.ToString() + "'"},
      {"whatever", "'" + lastDay.ToString() + "'"},
  };
  for (const Case& c : cases) {
    QString text;
    FormatSqlDateLiteral(QString::fromLatin1(c.server), lastDay, text);
    EXPECT_EQ(text, c.expected) << c.server;
  }
  EXPECT_EQ(ServerTypeOfProvider(QStringLiteral("SQLOLEDB.1")), "MSSQL");
  EXPECT_EQ(ServerTypeOfProvider(QStringLiteral("SQLNCLI11")), "MSSQL");
  EXPECT_EQ(ServerTypeOfProvider(QStringLiteral("sqloledb")), "MSACCESS");
  EXPECT_EQ(ServerTypeOfProvider(QStringLiteral("Microsoft.Jet.OLEDB.4.0")), "MSACCESS");
  QString viaQuery;
  ADODateValueToSQL(nullptr, lastDay, viaQuery);
  EXPECT_EQ(viaQuery, "#12/31/2024#");
}

// The item grid's set-up: a query on items with a picture column, sorted by title clicks.
class SortingTest : public ::testing::Test {
 protected:
  SortingTest() {
    d.db.Exec(QStringLiteral("ALTER TABLE items ADD COLUMN Pic BLOB"));
    d.items.SetSql(QStringLiteral("SELECT ID, Name, Price, Qty, Pic FROM items"));
    d.items.Open();
    ShowGrid(grid, d.source, 500, 220);
    grid.SetOptionsX(grid.OptionsX() | dghAutoSortMarking | dghMultiSortMarking);
    grid.SortLocal = true;
  }
  TColumnX* Col(const char* name) { return grid.GetFieldColumns(QString::fromLatin1(name)); }
  std::vector<qint64> Ids() {
    std::vector<qint64> ids;
    const Bookmark keep = d.items.GetBookmark();
    for (d.items.First(); !d.items.Eof(); d.items.Next()) ids.push_back(d.F("ID")->AsLargeInt());
    d.items.GotoBookmark(keep);
    return ids;
  }
  QString LocalSortText() {
    QString text;
    FindDatasetFeaturesClass(&d.items)->BuildLocalSortText(&grid, &d.items, text);
    return text;
  }

  RegistryReset reset;
  GridDb d{5};
  RecordingGrid grid;
};

TEST_F(SortingTest, TitleClicksSortTheQueryLocally) {
  struct Step {
    const char* column;
    bool ctrl;
    const char* sort;  // the dataset's sort text after the click
  } steps[] = {
      {"Name", false, "[Name]"},          // text starts ascending
      {"Name", false, "[Name] DESC"},
      {"Name", false, "[Name]"},
      {"Price", false, "[Price] DESC"},   // numbers start descending; the other marker goes
      {"Name", true, "[Price] DESC"},     // Ctrl waits
      {"Name", true, "[Price] DESC"},
  };
  for (const Step& s : steps) {
    grid.TitleSortClick(Col(s.column), s.ctrl);
    EXPECT_EQ(d.items.Sort(), QString::fromLatin1(s.sort)) << s.column;
  }
  EXPECT_TRUE(grid.MultiSortPending());
  EXPECT_EQ(Col("Name")->Title().SortMarker(), smDownX);
  grid.EndMultiSort();
  EXPECT_FALSE(grid.MultiSortPending());
  EXPECT_EQ(d.items.Sort(), "[Price] DESC, [Name] DESC");
  EXPECT_EQ(Ids(), (std::vector<qint64>{5, 4, 3, 2, 1}));
  // A third Ctrl-click on a text column that began ascending removes it.
  grid.TitleSortClick(Col("Name"), true);
  grid.EndMultiSort();
  EXPECT_EQ(Col("Name")->Title().SortMarker(), smNoneX);
  EXPECT_EQ(d.items.Sort(), "[Price] DESC");
  EXPECT_EQ(LocalSortText(), "[Price] DESC");

  // Qty descending, then Name ascending: nulls sort lowest, so they end the list.
  grid.TitleSortClick(Col("Qty"), false);
  grid.TitleSortClick(Col("Name"), true);
  grid.EndMultiSort();
  EXPECT_EQ(d.items.Sort(), "[Qty] DESC, [Name]");
  EXPECT_EQ(Ids(), (std::vector<qint64>{4, 3, 2, 1, 5}));
}

// The first click marks text ascending and everything else descending; a GUID is text here.
TEST(FirstSortMarker, TextFieldsStartAscendingOthersDescending) {
  TMemTableDataX data;
  memtable_test::AddFields(data, {{"S", mfcString, ftString, 20},
                                  {"W", mfcString, ftWideString, 20},
                                  {"G", mfcString, ftGuid, 38},
                                  {"N", mfcNumeric, ftInteger}});
  memtable_test::AddRow(data, {Variant("a"), Variant("b"), Variant("{00000000-0000-0000-0000-000000000001}"), 1});
  MemTableDataSet table(&data);
  DataSource source;
  source.SetDataSet(&table);
  table.Open();
  RecordingGrid grid;
  ShowGrid(grid, source);
  ASSERT_EQ(table.FieldByName(QStringLiteral("G"))->DataType(), ftGuid);
  const std::pair<const char*, TSortMarkerX> cases[] = {{"S", smUpX}, {"W", smUpX}, {"G", smUpX}, {"N", smDownX}};
  for (const auto& [name, marker] : cases) {
    TColumnX* column = grid.GetFieldColumns(QString::fromLatin1(name));
    EXPECT_EQ(TDBGridXCenter().GetDefaultSortMarker(&grid, column), marker) << name;
  }
}

TEST_F(SortingTest, ABlobColumnIsRefusedBeforeAnyMarkerChanges) {
  grid.TitleSortClick(Col("Name"), false);
  int titleClicks = 0;
  grid.OnTitleBtnClick = [&](TCustomDBGridX*, int, TColumnX*) { ++titleClicks; };
  try {
    grid.TitleSortClick(Col("Pic"), false);
    ADD_FAILURE() << "no error";
  } catch (const GridLibraryError& e) {
    EXPECT_EQ(e.Message(), "Sorting by this column is not possible");
  }
  EXPECT_EQ(titleClicks, 1);
  EXPECT_EQ(Col("Name")->Title().SortMarker(), smUpX);
  EXPECT_EQ(Col("Pic")->Title().SortMarker(), smNoneX);
  EXPECT_EQ(d.items.Sort(), "[Name]");
}

TEST_F(SortingTest, WithoutAutoMarkingAClickChangesNothing) {
  grid.SetOptionsX(grid.OptionsX() & ~dghAutoSortMarking);
  int titleClicks = 0;
  grid.OnTitleBtnClick = [&](TCustomDBGridX*, int, TColumnX*) { ++titleClicks; };
  grid.TitleSortClick(Col("Name"), false);
  EXPECT_EQ(titleClicks, 1);
  EXPECT_EQ(Col("Name")->Title().SortMarker(), smNoneX);
  EXPECT_EQ(d.items.Sort(), "");
}

TEST_F(SortingTest, HandlersTakeTheSortingOver) {
  // The centre's own handler replaces the default: the dataset is not touched.
  TDBGridXCenter center;
  grid.SetCenter(&center);
  EXPECT_TRUE(center.IsGridRegistered(&grid));
  EXPECT_FALSE(TDBGridXCenter::Global()->IsGridRegistered(&grid));
  std::vector<QString> seen;
  center.OnApplySorting = [&](TDBGridXCenter*, TCustomDBGridX* g) {
    seen.push_back(g->SortMarkedColumns().GetColumn(0)->FieldName());
  };
  grid.TitleSortClick(Col("Price"), false);
  EXPECT_EQ(seen, std::vector<QString>{"Price"});
  EXPECT_EQ(d.items.Sort(), "");
  // The grid's event comes before the centre.
  int gridEvents = 0;
  grid.OnSortMarkingChanged = [&](TCustomDBGridX*) { ++gridEvents; };
  grid.TitleSortClick(Col("Price"), false);
  EXPECT_EQ(gridEvents, 1);
  EXPECT_EQ(seen.size(), 1u);
  grid.OnSortMarkingChanged = nullptr;
  center.OnApplySorting = nullptr;
  grid.TitleSortClick(Col("Price"), false);
  EXPECT_EQ(d.items.Sort(), "[Price] DESC");
}

TEST_F(SortingTest, ADestroyedCentreLeavesTheGridWithoutOne) {
  {
    TDBGridXCenter center;
    grid.SetCenter(&center);
  }
  EXPECT_EQ(grid.Center(), nullptr);
  // The global centre answers for it.
  grid.TitleSortClick(Col("Name"), false);
  EXPECT_EQ(d.items.Sort(), "[Name]");
  grid.SetCenter(TDBGridXCenter::Global());
}

TEST_F(SortingTest, ServerSortRewritesTheOrderByLineAndReopens) {
  grid.SortLocal = false;
  d.items.Close();
  d.items.SetSql(QStringLiteral("SELECT ID, Name, Price, Qty, Pic FROM items\norder by ID"));
  d.items.Open();
  grid.TitleSortClick(Col("Price"), false);
  EXPECT_EQ(d.items.Sql(), "SELECT ID, Name, Price, Qty, Pic FROM items\nORDER BY 3 DESC");
  EXPECT_TRUE(d.items.Active());
  EXPECT_EQ(Ids(), (std::vector<qint64>{5, 4, 3, 2, 1}));
  grid.TitleSortClick(Col("Qty"), true);
  grid.TitleSortClick(Col("Name"), true);
  grid.EndMultiSort();
  EXPECT_EQ(d.items.Sql(), "SELECT ID, Name, Price, Qty, Pic FROM items\nORDER BY 3 DESC, 4 DESC, 2");
  // Removing every marker removes the ordering.
  for (const char* name : {"Price", "Qty", "Name"}) Col(name)->Title().SetSortMarker(smNoneX);
  grid.SortMarkingChanged();
  EXPECT_EQ(d.items.Sql(), "SELECT ID, Name, Price, Qty, Pic FROM items\n");
  // A closed dataset is rewritten and stays closed; without its fields the column is named.
  ScopedDisableControls held(d.items);
  d.items.Close();
  Col("Name")->Title().SetSortMarker(smUpX);
  grid.SortMarkingChanged();
  EXPECT_FALSE(d.items.Active());
  EXPECT_EQ(d.items.Sql(), "SELECT ID, Name, Price, Qty, Pic FROM items\nORDER BY Name");
}

TEST_F(SortingTest, StatementSortingErrors) {
  TSQLDatasetFeaturesX sql;
  Col("Price")->Title().SetSortMarker(smDownX);
  d.items.SetName(QStringLiteral("qItems"));
  try {
    sql.ApplySorting(&grid, &d.items, true);  // SortLocal is on
    ADD_FAILURE() << "no error";
  } catch (const GridLibraryError& e) {
    EXPECT_EQ(e.Message(), "TSQLDatasetFeaturesX can not sort data in dataset \"qItems\" in local mode");
  }
  grid.SortLocal = false;
  sql.StatementPropertyName = QStringLiteral("CommandText");
  try {
    sql.ApplySorting(&grid, &d.items, true);
    ADD_FAILURE() << "no error";
  } catch (const GridLibraryError& e) {
    EXPECT_EQ(e.Message(), "SqliteQueryDataSet is not SQL based dataset");
  }
  EXPECT_TRUE(d.items.Active());
  EXPECT_EQ(d.items.Sql(), "SELECT ID, Name, Price, Qty, Pic FROM items");
  try {
    GridCenter(&grid).SortMarkerToSortOrder(&grid, Col("Price"), smNoneX);
    ADD_FAILURE() << "no error";
  } catch (const GridLibraryError& e) {
    EXPECT_EQ(e.Message(), "SortOrder for SortMarker None is not defined.");
  }
}

TEST_F(SortingTest, DatasetWithoutFeaturesIsLeftAlone) {
  ResetDatasetFeaturesRegistry();
  AddDatasetFeaturesClass<TADOSQLDatasetFeaturesX>(QStringLiteral("NoSuchDataSet"));
  // Replace the start-up registration by one that no dataset here has.
  AddDatasetFeaturesObject(std::make_unique<TDatasetFeaturesX>(), QStringLiteral("SqliteQueryDataSet"));
  grid.TitleSortClick(Col("Name"), false);
  EXPECT_EQ(Col("Name")->Title().SortMarker(), smUpX);
  EXPECT_EQ(d.items.Sort(), "");
}

TEST_F(SortingTest, TextFilterOverTextFields) {
  d.db.Exec(QStringLiteral("UPDATE items SET Name = 'it''s; DROP TABLE items' WHERE ID = 3"));
  d.items.Requery();
  struct Case {
    const char* fields;
    const char* text;
    bool fromAnywhere;
    const char* filter;
    std::vector<qint64> ids;
  } cases[] = {
      {"", "item", false, "[Name] like 'item*'", {1, 2, 4, 5}},
      {"*", "TEM 5", true, "[Name] like '*TEM 5*'", {5}},
      {"Name;Price", "'s; DROP TABLE", true, "[Name] like '*''s; DROP TABLE*'", {3}},
  };
  for (const Case& c : cases) {
    GridCenter(&grid).ApplyTextFilter(&grid, QString::fromLatin1(c.fields), QString::fromUtf8(c.text),
                                      c.fromAnywhere);
    EXPECT_EQ(d.items.Filter(), QString::fromUtf8(c.filter));
    EXPECT_TRUE(d.items.Filtered());
    EXPECT_EQ(Ids(), c.ids) << c.text;
  }
  // An empty text clears the filter and leaves Filtered as it was.
  GridCenter(&grid).ApplyTextFilter(&grid, QString(), QString(), true);
  EXPECT_EQ(d.items.Filter(), "");
  EXPECT_TRUE(d.items.Filtered());
  EXPECT_EQ(Ids().size(), 5u);
  EXPECT_EQ(SqliteTestDb::Text(d.db.Main(), QStringLiteral("SELECT COUNT(*) FROM items")), "5");
}

}  // namespace
}  // namespace velmora::grid
