// Sorting and filtering handed to the dataset features, at their edges: text typed into a cell
// when a title click or a filter rewrites the statement, the statement's own named parameters
// beside the filter line, field names and values with hard text, a reopen the
// server refuses, and the dataset closed and opened again.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/base/tools/error_reporter.h"
#include "grid/data/grid/dataset_features.h"
#include "grid/data/grid/db_grid_center.h"
#include "grid/data/grid/filter_text_builders.h"
#include "grid/data/tools/st_grid_filter.h"

#include <QInputMethodEvent>
#include <QLineEdit>

namespace velmora::grid {
namespace {

TSTFilterExpressionX ParsedFilter(TSTFilterDataKindX kind, const char* text) {
  TSTFilterExpressionX e;
  e.DataKind = kind;
  ParseFilterExpression(QString::fromUtf8(text), e, 0);
  return e;
}

class FeaturesEdges : public ::testing::Test {
 protected:
  FeaturesEdges() { ResetDatasetFeaturesRegistry(); }
  ~FeaturesEdges() override { ResetDatasetFeaturesRegistry(); }

  void Show(const QString& sql) {
    d.items.SetSql(sql);
    d.items.Open();
    grid.ColumnDefValues().Title().TitleButton = true;
    ShowGrid(grid, d.source, 500, 220);
    grid.SetOptionsX(grid.OptionsX() | dghAutoSortMarking | dghMultiSortMarking);
    for (int i = 0; i < grid.Columns().Count(); ++i) grid.GetColumn(i)->SetWidth(90);
    QApplication::processEvents();
  }
  TColumnX* Col(const char* name) { return grid.GetFieldColumns(QString::fromUtf8(name)); }
  QPoint Cell(const char* name, int dataRow) {
    return grid.CellRect(grid.IndicatorOffset() + Col(name)->Index(), grid.TitleOffset() + dataRow).center();
  }
  void ClickTitle(const char* name) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid.CellRect(grid.IndicatorOffset() + Col(name)->Index(), 0).center());
    QApplication::processEvents();
  }
  // Clicks the first record's cell of the column and types text after what it holds, leaving
  // the editor open.
  QLineEdit* TypeIntoFirstRow(const char* column, const QString& text) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Cell(column, 0));
    QTest::keyClick(&grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!editor) return nullptr;
    QTest::keyClick(editor, Qt::Key_End);
    // Chinese and symbols come from the input method as one commit.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(editor, &commit);
    QApplication::processEvents();
    return editor;
  }
  QString Stored(int id) {
    return SqliteTestDb::Text(d.db.Main(), QStringLiteral("SELECT Name FROM items WHERE ID = %1").arg(id));
  }
  std::vector<qint64> Ids() {
    std::vector<qint64> ids;
    if (!d.items.Active()) return ids;
    const Bookmark keep = d.items.GetBookmark();
    for (d.items.First(); !d.items.Eof(); d.items.Next()) ids.push_back(d.F("ID")->AsLargeInt());
    if (!keep.IsNull() && d.items.BookmarkValid(keep)) d.items.GotoBookmark(keep);
    return ids;
  }

  GridDb d{5};
  RecordingGrid grid;
};

// A title click or a filter that rewrites the statement closes the dataset: the text the user
// typed into the cell must reach the file first, as a local sort posts it.
TEST_F(FeaturesEdges, TypedTextIsStoredBeforeTheStatementIsRewritten) {
  Show(QStringLiteral("SELECT ID, Name, Price, Qty FROM items\nWHERE 1=1 AND\n/*FILTER*/ (1=1)"));
  struct Case {
    const char* what;
    bool sortLocal;
    const char* typed;
    std::function<void()> apply;
  } cases[] = {
      {"server sort by a title click", false, " 新™", [this] { ClickTitle("Price"); }},
      {"server filter", false, " \\{😀}",
       [this] {
         grid.STFilter().SetLocal(false);
         Col("Qty")->STFilter().SetExpressionText(QStringLiteral("<>Null"));
         GridCenter(&grid).ApplyFilter(&grid);
       }},
      {"local sort by a title click", true, " 'x'", [this] { ClickTitle("Qty"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    grid.SortLocal = c.sortLocal;
    d.items.First();
    QApplication::processEvents();
    const qint64 id = d.F("ID")->AsLargeInt();
    const QString before = d.F("Name")->AsString();
    QLineEdit* editor = TypeIntoFirstRow("Name", QString::fromUtf8(c.typed));
    ASSERT_TRUE(editor);
    ASSERT_EQ(d.items.State(), dsEdit);
    c.apply();
    EXPECT_TRUE(d.items.Active());
    EXPECT_EQ(d.items.State(), dsBrowse);
    EXPECT_EQ(Stored(int(id)), before + QString::fromUtf8(c.typed));
  }
}

// A post the dataset refuses stops the rewrite before it begins: the statement, the open
// dataset and the typed text stay as they were.
TEST_F(FeaturesEdges, ARefusedPostLeavesTheStatementAndTheEdit) {
  const QString sql = QStringLiteral("SELECT ID, Name, Price, Qty FROM items");
  Show(sql);
  grid.SortLocal = false;
  Subscription refusing = d.items.BeforePost.Subscribe([](DataSet&) { throw DataSetAbort(); });
  QLineEdit* editor = TypeIntoFirstRow("Name", QStringLiteral(" x"));
  ASSERT_TRUE(editor);
  QStringList reports;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { reports << message; });
  ClickTitle("Price");
  SetErrorReporter(previous);
  EXPECT_EQ(d.items.Sql(), sql);
  ASSERT_TRUE(d.items.Active());
  EXPECT_EQ(d.items.State(), dsEdit);
  EXPECT_EQ(d.F("Name")->AsString(), QStringLiteral("item 1 x"));
  EXPECT_EQ(Stored(1), QStringLiteral("item 1"));
  refusing = Subscription();
  d.items.Cancel();
}

// The filter's values are numbered after every parameter above the filter line, named ones
// included, so that no value takes another's place.
TEST_F(FeaturesEdges, FilterValuesKeepClearOfNamedParametersAbove) {
  d.items.SetSql(QStringLiteral("SELECT ID, Name, Qty FROM items\nWHERE (ID >= :low OR Qty >= :low) AND ID <= :high AND\n"
                                "/*FILTER*/ (1=1)\nAND Qty <> ?"));
  d.items.SetParameters({Variant(2), Variant(5), Variant(4)});
  d.items.Open();
  ASSERT_EQ(Ids(), (std::vector<qint64>{2, 3}));
  BuildSqlWhereClause(&d.items, {{"Name", ParsedFilter(fdkStringX, "<>'item 3'")}}, "SQL", true);
  EXPECT_EQ(Ids(), (std::vector<qint64>{2}));
  BuildSqlWhereClause(&d.items, {}, "SQL", true);
  EXPECT_EQ(Ids(), (std::vector<qint64>{2, 3}));
  EXPECT_EQ(d.items.Parameters().size(), 3u);
}

// Field names the statement gives with blanks, commas and Chinese sort and filter locally.
TEST_F(FeaturesEdges, HardFieldNamesSortAndFilterLocally) {
  Show(QStringLiteral("SELECT ID, Name AS \"名称, 全\", Price AS \"单价 ™\", Qty FROM items"));
  grid.SortLocal = true;
  ClickTitle("单价 ™");
  EXPECT_EQ(d.items.Sort(), QStringLiteral("[单价 ™] DESC"));
  EXPECT_EQ(Ids(), (std::vector<qint64>{5, 4, 3, 2, 1}));
  ClickTitle("名称, 全");
  EXPECT_EQ(d.items.Sort(), QStringLiteral("[名称, 全]"));
  EXPECT_EQ(Ids(), (std::vector<qint64>{1, 2, 3, 4, 5}));
  GridCenter(&grid).ApplyTextFilter(&grid, QStringLiteral("名称, 全"), QStringLiteral("M 4"), true);
  EXPECT_EQ(Ids(), (std::vector<qint64>{4}));
}

// Values with hard text: the text filter finds what the user typed and nothing else; the sort
// puts Null first, then the empty text.
TEST_F(FeaturesEdges, HardValuesInTheTextFilterAndTheSort) {
  const char* names[] = {"价格™", "表情😀尾", "say \"hi\" it's", "50% off", "500 items", "a_b", "axb",
                         "路径\\{子}", ""};
  d.db.Exec(QStringLiteral("DELETE FROM items"));
  int id = 0;
  for (const char* name : names)
    d.db.Exec(QStringLiteral("INSERT INTO items VALUES (?,?,?,?)"), {Variant(++id), Variant(QString::fromUtf8(name)), 1.0, 1});
  d.db.Exec(QStringLiteral("INSERT INTO items VALUES (?,?,?,?)"), {Variant(++id), Variant::Null(), 1.0, 1});
  Show(QStringLiteral("SELECT ID, Name, Price, Qty FROM items"));
  grid.SortLocal = true;
  struct Case {
    const char* text;
    bool contains;
    std::vector<qint64> ids;
  } cases[] = {
      {"™", true, {1}},          {"😀", true, {2}},  {"\"hi\" it's", true, {3}}, {"a_b", false, {6}},
      {"\\{", true, {8}},        {"表情", false, {2}}, {"子}", true, {8}},
  };
  for (const Case& c : cases) {
    GridCenter(&grid).ApplyTextFilter(&grid, QStringLiteral("Name"), QString::fromUtf8(c.text), c.contains);
    EXPECT_EQ(Ids(), c.ids) << c.text;
  }
  GridCenter(&grid).ApplyTextFilter(&grid, QStringLiteral("Name"), QString(), true);
  EXPECT_EQ(Ids().size(), 10u);
  ClickTitle("Name");
  ASSERT_EQ(d.items.Sort(), "[Name]");
  const std::vector<qint64> sorted = Ids();
  ASSERT_EQ(sorted.size(), 10u);
  EXPECT_EQ(sorted[0], 10);
  EXPECT_EQ(sorted[1], 9);
}

// A reopen the server refuses: the error reaches the user, the dataset stays closed with the
// rewritten statement and its controls enabled, and the grid shows no rows; a statement the
// server takes again brings the records back in the grid.
TEST_F(FeaturesEdges, ARefusedReopenLeavesTheDatasetClosedAndTheGridUsable) {
  Show(QStringLiteral("SELECT ID, Name, Price, Qty FROM items\nLIMIT 4"));
  grid.SortLocal = false;
  QStringList reports;
  const ErrorReporter previous = SetErrorReporter([&](const QString& message) { reports << message; });
  ClickTitle("Price");
  SetErrorReporter(previous);
  EXPECT_EQ(reports.size(), 1) << reports.join("|").toStdString();
  EXPECT_FALSE(d.items.Active());
  EXPECT_FALSE(d.items.ControlsDisabled());
  EXPECT_EQ(d.items.Sql(), "SELECT ID, Name, Price, Qty FROM items\nLIMIT 4\nORDER BY 3 DESC");
  grid.viewport()->grab();
  d.items.SetSql(QStringLiteral("SELECT ID, Name, Price, Qty FROM items ORDER BY Price DESC"));
  d.items.Open();
  QApplication::processEvents();
  grid.viewport()->grab();
  EXPECT_EQ(grid.IdAtRow(grid.TitleOffset()), 5);
}

// The local sort and the text filter hold through a close and an open.
TEST_F(FeaturesEdges, LocalSortAndFilterHoldThroughAReopen) {
  Show(QStringLiteral("SELECT ID, Name, Price, Qty FROM items"));
  grid.SortLocal = true;
  ClickTitle("Price");
  GridCenter(&grid).ApplyTextFilter(&grid, QString(), QStringLiteral("item"), false);
  d.items.Close();
  d.items.Open();
  QApplication::processEvents();
  EXPECT_EQ(d.items.Sort(), "[Price] DESC");
  EXPECT_EQ(Ids(), (std::vector<qint64>{5, 4, 3, 2, 1}));
  EXPECT_EQ(grid.IdAtRow(grid.TitleOffset()), 5);
  GridCenter(&grid).ApplyTextFilter(&grid, QString(), QStringLiteral("item 3"), false);
  d.items.Close();
  d.items.Open();
  EXPECT_EQ(Ids(), (std::vector<qint64>{3}));
}

}  // namespace
}  // namespace velmora::grid
