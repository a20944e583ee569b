// A statement rewritten for a server filter or sort beside the statement's own parameters, and
// the local sort text with brackets inside field names: the values keep their places as SQLite
// numbers them, an edit in progress (a new record too) is posted or dropped as the user left it,
// and a bracketed name reads back whole.
#include "tests/grid/data/grid/grid_fixture.h"
#include "tests/grid/data/memtable/mem_table_test_support.h"

#include "grid/base/tools/error_reporter.h"
#include "grid/data/grid/dataset_features.h"
#include "grid/data/grid/db_grid_center.h"
#include "grid/data/grid/filter_text_builders.h"
#include "grid/data/memtable/mem_table_dataset.h"
#include "grid/data/tools/st_grid_filter.h"

#include <QInputMethodEvent>
#include <QLineEdit>

namespace velmora::grid {
namespace {

std::vector<qint64> IdsOf(DataSet& items) {
  std::vector<qint64> ids;
  if (!items.Active()) return ids;
  for (items.First(); !items.Eof(); items.Next()) ids.push_back(items.FieldByName(QStringLiteral("ID"))->AsLargeInt());
  return ids;
}

TSTFilterExpressionX NameIsNot(const char* text) {
  TSTFilterExpressionX e;
  e.DataKind = fdkStringX;
  ParseFilterExpression(QStringLiteral("<>'%1'").arg(QString::fromUtf8(text)), e, 0);
  return e;
}

// items: ID 1..5, Name "item i", Qty i (Null for 5).
TEST(StatementRewriteParameters, FilterValuesTakeNumbersNoOtherParameterHolds) {
  struct Case {
    const char* what;
    const char* sql;
    std::vector<Variant> parameters;
    std::vector<qint64> unfiltered;
    std::vector<qint64> filtered;  // Name <> 'item 3'
  } cases[] = {
      {"'?' and ':x' in quoted text above",
       "SELECT ID, Name, Qty FROM items\nWHERE Name <> 'why?' AND Name <> ':x @y' AND\n/*FILTER*/ (1=1)\nAND Qty <> ?",
       {Variant(4)}, {1, 2, 3}, {1, 2}},
      {"comments above",
       "SELECT ID, Name, Qty FROM items\nWHERE ID > 0 -- not ? nor :x\nAND ID < 9 /* ?2 @y $z\n :w */ AND\n"
       "/*FILTER*/ (1=1)\nAND Qty <> ?",
       {Variant(4)}, {1, 2, 3}, {1, 2}},
      {"?N with a gap",
       "SELECT ID, Name, Qty FROM items\nWHERE ID <= ?3 AND\n/*FILTER*/ (1=1)\nAND Qty <> ?",
       {Variant::Null(), Variant::Null(), Variant(4), Variant(2)}, {1, 3, 4}, {1, 4}},
      {"?N, ?, a name twice and names by prefix",
       "SELECT ID, Name, Qty FROM items\nWHERE ID >= ?2 AND ID <= ? AND ID <> :skip AND Qty <> :skip\n"
       "AND ID <> $x AND ID <> @x AND\n/*FILTER*/ (1=1)",
       {Variant::Null(), Variant(1), Variant(5), Variant(2), Variant(4), Variant(9)}, {1, 3}, {1}},
      {"'?' quoted and in a comment on the filter line",
       "SELECT ID, Name, Qty FROM items WHERE\n/*FILTER*/ (Name <> 'who?') -- or ?\nAND Qty <> ?",
       {Variant(4)}, {1, 2, 3}, {1, 2}},
      {"a parameter of the filter line's first text",
       "SELECT ID, Name, Qty FROM items WHERE\n/*FILTER*/ (ID >= :low)\nAND Qty <> ?",
       {Variant(2), Variant(4)}, {2, 3}, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridDb d{5};
    d.items.SetSql(QString::fromUtf8(c.sql));
    d.items.SetParameters(c.parameters);
    d.items.Open();
    ASSERT_EQ(IdsOf(d.items), c.unfiltered);
    BuildSqlWhereClause(&d.items, {{"Name", NameIsNot("item 3")}}, "SQL", true);
    EXPECT_EQ(IdsOf(d.items), c.filtered) << d.items.Sql().toStdString();
    // The value is bound, never written into the statement.
    EXPECT_FALSE(d.items.Sql().contains(QStringLiteral("item 3")));
    BuildSqlWhereClause(&d.items, {{"Name", NameIsNot("item 1")}}, "SQL", true);
    std::vector<qint64> second = c.unfiltered;
    std::erase(second, 1);
    EXPECT_EQ(IdsOf(d.items), second) << d.items.Sql().toStdString();
    BuildSqlWhereClause(&d.items, {}, "SQL", true);
    // The first text's own values left with its line; everything else holds as opened.
    if (std::string(c.what).starts_with("a parameter of the filter line")) {
      EXPECT_EQ(IdsOf(d.items), (std::vector<qint64>{1, 2, 3}));
    } else {
      EXPECT_EQ(IdsOf(d.items), c.unfiltered);
    }
  }
}

class RewriteWhileEditing : public ::testing::Test {
 protected:
  RewriteWhileEditing() { ResetDatasetFeaturesRegistry(); }
  ~RewriteWhileEditing() override { ResetDatasetFeaturesRegistry(); }

  void Show(const QString& sql) {
    d.items.SetSql(sql);
    d.items.Open();
    grid.ColumnDefValues().Title().TitleButton = true;
    ShowGrid(grid, d.source, 500, 220);
    grid.SetOptionsX(grid.OptionsX() | dghAutoSortMarking | dghMultiSortMarking);
    grid.SortLocal = false;
    for (int i = 0; i < grid.Columns().Count(); ++i) grid.GetColumn(i)->SetWidth(90);
    grid.setFocus();
    QApplication::processEvents();
  }
  TColumnX* Col(const char* name) { return grid.GetFieldColumns(QString::fromUtf8(name)); }
  void ClickTitle(const char* name, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers,
                      grid.CellRect(grid.IndicatorOffset() + Col(name)->Index(), 0).center());
    QApplication::processEvents();
  }
  void ClickCell(const char* name, int dataRow) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid.CellRect(grid.IndicatorOffset() + Col(name)->Index(), grid.TitleOffset() + dataRow).center());
    QApplication::processEvents();
  }
  QLineEdit* OpenEditor() {
    QTest::keyClick(&grid, Qt::Key_F2);
    QApplication::processEvents();
    return qobject_cast<QLineEdit*>(QApplication::focusWidget());
  }
  void Commit(QLineEdit* editor, const QString& text) {
    QTest::keyClick(editor, Qt::Key_End);
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(editor, &commit);
    QApplication::processEvents();
  }
  int StoredCount() { return SqliteTestDb::Text(d.db.Main(), QStringLiteral("SELECT COUNT(*) FROM items")).toInt(); }

  GridDb d{5};
  RecordingGrid grid;
};

// A new record the user typed into is stored before the server sort reopens the query; one
// left empty is dropped, as leaving the row drops it.
TEST_F(RewriteWhileEditing, ANewRecordIsPostedWhenTypedAndDroppedWhenEmpty) {
  Show(QStringLiteral("SELECT ID, Name, Price, Qty FROM items"));
  for (bool typed : {true, false}) {
    SCOPED_TRACE(typed ? "typed" : "empty");
    const int before = StoredCount();
    int posts = 0;
    Subscription counting = d.items.BeforePost.Subscribe([&](DataSet&) { ++posts; });
    ClickCell("Name", 0);
    QTest::keyClick(&grid, Qt::Key_Insert);
    QApplication::processEvents();
    ASSERT_EQ(d.items.State(), dsInsert);
    if (typed) {
      QLineEdit* editor = OpenEditor();
      ASSERT_TRUE(editor);
      Commit(editor, QStringLiteral("新的"));
    }
    ClickTitle("Name");
    EXPECT_TRUE(d.items.Active());
    EXPECT_EQ(d.items.State(), dsBrowse);
    EXPECT_TRUE(d.items.Sql().contains(QStringLiteral("ORDER BY")));
    EXPECT_EQ(StoredCount(), before + (typed ? 1 : 0));
    EXPECT_EQ(posts, typed ? 1 : 0);
    if (typed) {
      EXPECT_EQ(SqliteTestDb::Text(d.db.Main(), QStringLiteral("SELECT COUNT(*) FROM items WHERE Name = '新的'")), "1");
    }
    EXPECT_EQ(d.items.RecordCount(), StoredCount());
    grid.viewport()->grab();
  }
}

// The editor opened and nothing typed: the sort and the filter rewrite without a post, and the
// record stays as stored.
TEST_F(RewriteWhileEditing, AnOpenEditorWithNothingTypedPostsNothing) {
  Show(QStringLiteral("SELECT ID, Name, Price, Qty FROM items\nWHERE\n/*FILTER*/ (1=1)"));
  int posts = 0;
  Subscription counting = d.items.BeforePost.Subscribe([&](DataSet&) { ++posts; });
  ClickCell("Name", 0);
  QLineEdit* editor = OpenEditor();
  ASSERT_TRUE(editor);
  ClickTitle("Price");
  EXPECT_EQ(posts, 0);
  EXPECT_EQ(d.items.State(), dsBrowse);
  EXPECT_TRUE(d.items.Sql().contains(QStringLiteral("ORDER BY 3 DESC")));
  EXPECT_EQ(grid.IdAtRow(grid.TitleOffset()), 5);
  OpenEditor();
  grid.STFilter().SetLocal(false);
  Col("Qty")->STFilter().SetExpressionText(QStringLiteral("<>Null"));
  GridCenter(&grid).ApplyFilter(&grid);
  EXPECT_EQ(posts, 0);
  EXPECT_EQ(d.items.RecordCount(), 4);
  EXPECT_EQ(SqliteTestDb::Text(d.db.Main(), QStringLiteral("SELECT Name FROM items WHERE ID = 5")), "item 5");
}

// A post the dataset refuses stops a server filter before it begins: statement, values and the
// edit stay.
TEST_F(RewriteWhileEditing, ARefusedPostLeavesTheFilterLineAndItsValues) {
  const QString sql = QStringLiteral("SELECT ID, Name, Price, Qty FROM items\nWHERE Qty <> ? AND\n/*FILTER*/ (1=1)");
  d.items.SetParameters({Variant(2)});
  Show(sql);
  grid.STFilter().SetLocal(false);
  Subscription refusing = d.items.BeforePost.Subscribe([](DataSet&) { throw DataSetAbort(); });
  ClickCell("Name", 0);
  QLineEdit* editor = OpenEditor();
  ASSERT_TRUE(editor);
  Commit(editor, QStringLiteral(" x"));
  ASSERT_EQ(d.items.State(), dsEdit);
  Col("Name")->STFilter().SetExpressionText(QStringLiteral("<>'item 3'"));
  QStringList reports;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { reports << message; });
  try {
    GridCenter(&grid).ApplyFilter(&grid);
  } catch (const std::exception&) {
  }
  SetErrorReporter(previous);
  EXPECT_EQ(d.items.Sql(), sql);
  ASSERT_EQ(d.items.Parameters().size(), 1u);
  EXPECT_EQ(d.items.Parameters()[0].AsInt(), 2);
  ASSERT_TRUE(d.items.Active());
  EXPECT_EQ(d.items.State(), dsEdit);
  EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("item 1 x"));
  refusing = Subscription();
  d.items.Cancel();
}

// Field names holding brackets and commas sort locally by a title click, descending and over
// several columns, and read back by the dataset whole.
TEST_F(RewriteWhileEditing, BracketsInsideFieldNamesSortLocally) {
  Show(QStringLiteral("SELECT ID, Name AS \"Name [short]\", Price AS \"Price [EUR], net\", Qty AS \"[Qty]]\" FROM items"));
  grid.SortLocal = true;
  QStringList reports;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { reports << message; });
  ClickTitle("Price [EUR], net");
  EXPECT_EQ(d.items.Sort(), QStringLiteral("[Price [EUR], net] DESC"));
  EXPECT_EQ(IdsOf(d.items), (std::vector<qint64>{5, 4, 3, 2, 1}));
  ClickTitle("Name [short]");
  EXPECT_EQ(d.items.Sort(), QStringLiteral("[Name [short]]"));
  EXPECT_EQ(IdsOf(d.items), (std::vector<qint64>{1, 2, 3, 4, 5}));
  SetErrorReporter(previous);
  EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char('|')).toStdString();
  d.items.SetSort(QStringLiteral("[[Qty]]] DESC, [Price [EUR], net] ASC"));
  EXPECT_EQ(IdsOf(d.items), (std::vector<qint64>{4, 3, 2, 1, 5}));
  d.items.SetSort(QStringLiteral("[[Qty]]], [Name [short]] DESC"));
  EXPECT_EQ(IdsOf(d.items), (std::vector<qint64>{5, 1, 2, 3, 4}));
}

// The same names in the local filter texts: the text filter over a column and a column filter
// typed for the grid's local filter.
TEST_F(RewriteWhileEditing, BracketsInsideFieldNamesFilterLocally) {
  Show(QStringLiteral("SELECT ID, Name AS \"Name [short]\", Price, Qty AS \"[Qty]]\" FROM items"));
  GridCenter(&grid).ApplyTextFilter(&grid, QStringLiteral("Name [short]"), QStringLiteral("item 4"), false);
  EXPECT_EQ(IdsOf(d.items), (std::vector<qint64>{4}));
  GridCenter(&grid).ApplyTextFilter(&grid, QStringLiteral("Name [short]"), QString(), false);
  grid.STFilter().SetLocal(true);
  Col("[Qty]]")->STFilter().SetExpressionText(QStringLiteral(">=3"));
  GridCenter(&grid).ApplyFilter(&grid);
  EXPECT_EQ(IdsOf(d.items), (std::vector<qint64>{3, 4}));
  Col("Name [short]")->STFilter().SetExpressionText(QStringLiteral("<>'item 3'"));
  GridCenter(&grid).ApplyFilter(&grid);
  EXPECT_EQ(IdsOf(d.items), (std::vector<qint64>{4}));
}

// The in-memory table reads the same sort texts.
TEST(StatementRewriteParameters, InMemoryTableSortsByBracketedNames) {
  TMemTableDataX data;
  MemTableDataSet ds{&data};
  memtable_test::AddFields(data, {{"ID", mfcNumeric, ftInteger}, {"Size [cm], outer", mfcNumeric, ftInteger}});
  for (int i = 1; i <= 3; ++i) memtable_test::AddRow(data, {i, 10 - i});
  ds.Open();
  ds.SetSort(QStringLiteral("[Size [cm], outer] DESC"));
  EXPECT_EQ(IdsOf(ds), (std::vector<qint64>{1, 2, 3}));
  ds.SetSort(QStringLiteral("[Size [cm], outer]"));
  EXPECT_EQ(IdsOf(ds), (std::vector<qint64>{3, 2, 1}));
}

}  // namespace
}  // namespace velmora::grid
