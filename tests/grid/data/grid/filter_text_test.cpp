// Column filters written out: the dataset filter text the data layer then reads, and the
// statement's "/*FILTER*/" line on a real SQLite query with every value bound.
#include "tests/grid/data/grid/grid_fixture.h"

#include "grid/data/grid/filter_text_builders.h"

#include "grid/base/tools/value_helpers.h"

namespace velmora::grid {
namespace {

// DataKind is set before the parse so the returned expression carries its kind when the builders
// read it.
TSTFilterExpressionX Parsed(TSTFilterDataKindX kind, const char* text) {
  TSTFilterExpressionX e;
  e.DataKind = kind;
  ParseFilterExpression(QString::fromUtf8(text), e, 0);
  return e;
}

// Each row isolates one switch. With nullAsEquality, null tests come out as "= NULL" and "<> NULL"
// instead of "IS NOT NULL". With like false, Like and Not Like fall back to "=" and "<>". Single
// quotes are doubled, an In list becomes ORed equalities, and a ';'-separated field list pairs
// with a list operand joined by AND.
TEST(FilterText, ConditionsInTheDatasetLanguage) {
  struct Case {
    TSTFilterOperatorX op;
    Variant operand;
    const char* field;
    bool nullAsEquality;
    bool like;
    const char* text;
  } cases[] = {
      {fopLikeX, Variant("a%"), "Name", false, true, " [Name] Like 'a%'"},
      {fopNotLikeX, Variant("a*"), "Name", false, true, " Not ( [Name] Like 'a*')"},
      {fopLikeX, Variant("a"), "Name", false, false, " [Name] = 'a'"},
      {fopNotLikeX, Variant("a"), "Name", false, false, " [Name] <> 'a'"},
      {fopNullX, Variant::Null(), "Qty", true, true, " [Qty] = NULL"},
      {fopNotNullX, Variant::Null(), "Qty", true, true, " [Qty] <> NULL"},
      {fopNotNullX, Variant::Null(), "Qty", false, true, " [Qty] IS NOT NULL"},
      {fopGreaterOrEqualX, Variant(1.5), "Price", false, true, " [Price] >= 1.5"},
      {fopEqualX, Variant("it's"), "Name", false, true, " [Name] = 'it''s'"},
      {fopInX, Variant(std::vector<Variant>{Variant(2.0), Variant(4.0)}), "Qty", false, true,
       " ([Qty] = 2 OR [Qty] = 4)"},
      {fopNotInX, Variant(std::vector<Variant>{Variant("x")}), "Name", false, true, " NOT ([Name] = 'x')"},
      {fopEqualX, Variant(std::vector<Variant>{Variant(1.0), Variant("a")}), "ID;Name", false, true,
       "(  [ID] = 1 AND  [Name] = 'a' )"},
  };
  for (const Case& c : cases) {
    QString text;
    // The result arrives through the text out parameter. The two trailing pointers are null in
    // every case here.
    FormatFilterCondition(c.op, c.operand, QString::fromLatin1(c.field), text, c.nullAsEquality, c.like, nullptr,
                          nullptr);
    EXPECT_EQ(text, QString::fromUtf8(c.text));
  }
}

// The built text goes back into the dataset's own filter, so any gap between the builder's syntax
// and the dataset's parser shows up as a wrong record count over the 10 rows. For example, "<2 OR
// >8" on Qty keeps 2 rows, and no terms keeps all 10.
TEST(FilterText, TheDatasetReadsWhatTheBuilderWrites) {
  GridDb d(10);
  d.items.Open();
  struct Case {
    std::vector<TGridFilterTermX> terms;
    int records;
  } cases[] = {
      {{{"Name", Parsed(fdkStringX, "~'item 1%'")}}, 2},
      {{{"Name", Parsed(fdkStringX, "!~'item 1%'")}, {"Price", Parsed(fdkNumberX, "<5")}}, 3},
      {{{"Qty", Parsed(fdkNumberX, "=Null")}}, 2},
      {{{"Qty", Parsed(fdkNumberX, "<>Null")}}, 8},
      {{{"Qty", Parsed(fdkNumberX, "<2 OR >8")}}, 2},
      {{{"Qty", Parsed(fdkNumberX, "In (3,4,5)")}}, 2},
      {{}, 10},
  };
  for (const Case& c : cases) {
    const QString text = BuildFilterText(c.terms, true, true, &d.items);
    d.items.SetFilter(text);
    d.items.SetFiltered(true);
    // The filter text is printed on failure so a wrong count can be traced to the text that
    // produced it.
    EXPECT_EQ(d.items.RecordCount(), c.records) << text.toStdString();
  }
}

// The counting subscription is a member declared after d, so d exists before it subscribes. It
// counts every reopen of the items dataset.
class WhereClauseTest : public ::testing::Test {
 protected:
  GridDb d{5};
  int opens = 0;
  Subscription counting = d.items.AfterOpen.Subscribe([this](DataSet&) { ++opens; });
};

// The statement already uses ?1, so the filter's values are numbered from ?2 on. The hostile text
// reaches the query only as a bound value and never as SQL.
TEST_F(WhereClauseTest, ValuesAreBoundAfterTheStatementsOwnParameters) {
  // Row 3 gets a name holding a quote and a statement separator, so finding it proves the value
  // survives binding intact.
  d.db.Exec(QStringLiteral("UPDATE items SET Name = 'it''s; DROP TABLE items' WHERE ID = 3"));
  d.items.SetSql(QStringLiteral("SELECT ID, Name FROM items\nWHERE ID > ?1 AND\n/*filter*/ (1=1)"));
  d.items.SetParameters({Variant(1)});
  d.items.Open();
  const QString hostile = QStringLiteral("=it's; DROP TABLE items");
  BuildSqlWhereClause(&d.items, {{"Name", Parsed(fdkStringX, hostile.toUtf8().constData())}}, "SQL", true);
  EXPECT_EQ(d.items.Sql(), "SELECT ID, Name FROM items\nWHERE ID > ?1 AND\n/*FILTER*/ ( Name = ?2 )");
  EXPECT_FALSE(d.items.Sql().contains(QLatin1String("DROP")));
  ASSERT_EQ(d.items.Parameters().size(), 2u);
  EXPECT_EQ(d.items.Parameters()[1].ToString(), "it's; DROP TABLE items");
  ASSERT_TRUE(d.items.Active());
  // With ID > 1 and the Name filter, only row 3 is left.
  EXPECT_EQ(d.items.RecordCount(), 1);
  EXPECT_EQ(d.F("Name")->AsString(), "it's; DROP TABLE items");

  // Rewritten again: the earlier filter values go, the statement's own stay.
  BuildSqlWhereClause(&d.items, {{"ID", Parsed(fdkNumberX, "In (2,4,5)")}, {"Name", Parsed(fdkStringX, "<>Null")}},
                      "SQL", true);
  // The In list of three values takes ?2 to ?4, giving four parameters in all. Together with ID >
  // 1 and non-null names, that leaves 3 rows.
  EXPECT_EQ(d.items.Sql(), "SELECT ID, Name FROM items\nWHERE ID > ?1 AND\n/*FILTER*/ (ID IN (?2,?3,?4) AND  Name IS NOT NULL )");
  EXPECT_EQ(d.items.Parameters().size(), 4u);
  EXPECT_EQ(d.items.RecordCount(), 3);
  // No filter: the marker line gets 1=1 in parentheses.
  BuildSqlWhereClause(&d.items, {}, "SQL", true);
  EXPECT_EQ(d.items.Sql(), "SELECT ID, Name FROM items\nWHERE ID > ?1 AND\n/*FILTER*/ (1=1)");
  EXPECT_EQ(d.items.Parameters().size(), 1u);
  // Only ID > 1 remains, so 4 of the 5 rows show.
  EXPECT_EQ(d.items.RecordCount(), 4);
  // Counting through the main connection confirms the table still holds all 5 rows.
  EXPECT_EQ(SqliteTestDb::Text(d.db.Main(), QStringLiteral("SELECT COUNT(*) FROM items")), "5");
}

// The dataset's default statement has no marker. The call must leave the SQL untouched and trigger
// no reopen, which the unchanged open count shows.
TEST_F(WhereClauseTest, WithoutAMarkerNothingChanges) {
  d.items.Open();
  const QString sql = d.items.Sql();
  const int before = opens;
  BuildSqlWhereClause(&d.items, {{"Name", Parsed(fdkStringX, "=x")}}, "SQL", true);
  EXPECT_EQ(d.items.Sql(), sql);
  EXPECT_EQ(opens, before);
  EXPECT_EQ(d.items.RecordCount(), 5);
  try {
    // Naming a property other than "SQL" makes the call throw GridLibraryError.
    BuildSqlWhereClause(&d.items, {}, "CommandText", true);
    ADD_FAILURE() << "no error";
  } catch (const GridLibraryError& e) {
    EXPECT_EQ(e.Message(), "SqliteQueryDataSet is not SQL based dataset");
  }
}

}  // namespace
}  // namespace velmora::grid
