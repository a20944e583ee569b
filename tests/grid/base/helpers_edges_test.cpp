// The value helpers and the named values at their edges: comparisons of mixed kinds, field texts
// of decimal, whole and large fields, field lists checked without a list, and names that clash
// or are empty.
#include "grid/base/tools/dyn_vars.h"
#include "grid/base/tools/memory_stream.h"
#include "grid/base/tools/value_helpers.h"

#include "data/field.h"
#include "data/sqlite_query_dataset.h"
#include "tests/data/sqlite_test_db.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace velmora;
using namespace velmora::grid;

namespace {

TEST(HelperEdges, ComparingMixedKinds) {
  const Variant nullValue = Variant::Null();
  const Variant nested12(std::vector<Variant>{1, Variant(std::vector<Variant>{2})});
  const struct {
    Variant a, b;
    int compare;
    bool equals;
  } cases[] = {
      {Variant(), Variant(5), 3, false},
      {Variant(5), Variant(), 3, false},
      {Variant("10"), Variant(9), 2, false},
      {Variant(2), Variant(2.5), 1, false},
      {Variant(std::vector<Variant>{nullValue, 1}), Variant(std::vector<Variant>{nullValue, 1}), 0, true},
      {Variant(std::vector<Variant>{nullValue, 1}), Variant(std::vector<Variant>{1, 1}), 1, false},
      {nested12, nested12, 0, true},
  };
  int i = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(VarCompareX(c.a, c.b), c.compare) << i;
    EXPECT_EQ(VarEqualsX(c.a, c.b), c.equals) << i;
    ++i;
  }
  // A text that is no number against a number: not equal, and no failure.
  EXPECT_FALSE(VarEqualsX(Variant("abc"), Variant(5)));
}

class FieldTextEdges : public ::testing::Test {
 protected:
  FieldTextEdges() : ds_(db_.Main()) {
    db_.Exec(QStringLiteral("CREATE TABLE t (ID INTEGER PRIMARY KEY, P DECIMAL(14,2), Q INTEGER, "
                            "B BIGINT, F REAL)"));
    db_.Exec(QStringLiteral("INSERT INTO t VALUES (1, 1234.5, 7, 9007199254740993, 0.30000000000000004)"));
    ds_.SetSql(QStringLiteral("SELECT * FROM t"));
    ds_.Open();
  }
  QString Text(const char* name, const QString& format = QString()) {
    const Field* f = ds_.FieldByName(QString::fromUtf8(name));
    return FormatFieldValueTextX(f->Value(), *f, format);
  }
  SqliteTestDb db_;
  SqliteQueryDataSet ds_;
};

// Decimal fields: the general form unless marked as money; whole fields take the display
// format; large whole numbers are not among the formatted types; floats show 15 digits.
TEST_F(FieldTextEdges, DecimalWholeLargeAndFloatFields) {
  EXPECT_EQ(Text("P"), QStringLiteral("1234.5"));
  ds_.FieldByName(QStringLiteral("P"))->SetCurrency(true);
  EXPECT_EQ(Text("P"), QStringLiteral("1234.50"));
  EXPECT_EQ(Text("P", QStringLiteral("#,##0.0")), QStringLiteral("1,234.5"));
  ds_.FieldByName(QStringLiteral("Q"))->SetDisplayFormat(QStringLiteral("000"));
  EXPECT_EQ(Text("Q"), QStringLiteral("007"));
  EXPECT_EQ(Text("Q", QStringLiteral("0.0")), QStringLiteral("7.0"));
  ds_.FieldByName(QStringLiteral("B"))->SetDisplayFormat(QStringLiteral("#,##0"));
  EXPECT_EQ(Text("B"), QStringLiteral("9007199254740993"));
  EXPECT_EQ(Text("F"), QStringLiteral("0.3"));
}

// Without a list the names are only checked; with one, fields keep their order and repeats.
TEST_F(FieldTextEdges, FieldListsWithoutAListAndWithRepeats) {
  EXPECT_NO_THROW(GetFieldsListX(nullptr, ds_, QString(), QStringLiteral("P;Q")));
  EXPECT_THROW(GetFieldsListX(nullptr, ds_, QString(), QStringLiteral("P;Nope")), DataSetError);
  const std::vector<Field*> fields = GetFieldsArrayX(ds_, QString(), QStringLiteral("Q;P;Q"));
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[0], fields[2]);
  EXPECT_EQ(fields[1]->FieldName(), QStringLiteral("P"));
  const Variant values = GetFieldsArrayValueX(fields);
  ASSERT_TRUE(values.IsArray());
  EXPECT_EQ(values.Elements().size(), 3u);
  EXPECT_TRUE(AllFieldsCanModifyX({}));
}

TEST(NamedValueEdges, EmptyNamesClashAndAPlaceholderNeverTakesATakenName) {
  TDynVarsX vars;
  int changes = 0;
  vars.OnChange = [&](TDynVarsX*) { ++changes; };
  vars.CreateDynVar(QString(), Variant(1));
  EXPECT_THROW(vars.CreateDynVar(QString(), Variant(2)), GridLibraryError);
  EXPECT_EQ(vars.Count(), 1);
  // The placeholder of a missing name, renamed to a taken one, stays detached and adds nothing.
  TDynVarX* placeholder = vars.DynVar(QStringLiteral("Width"));
  ASSERT_TRUE(placeholder->Detached());
  vars.CreateDynVar(QStringLiteral("Height"), Variant(3));
  const int before = changes;
  EXPECT_THROW(placeholder->SetName(QStringLiteral("HEIGHT")), GridLibraryError);
  EXPECT_TRUE(placeholder->Detached());
  EXPECT_EQ(vars.Count(), 2);
  EXPECT_EQ(changes, before);
  // Renamed to a free name it joins the collection under that name.
  placeholder->SetName(QStringLiteral("Depth"));
  EXPECT_FALSE(placeholder->Detached());
  EXPECT_EQ(vars.Count(), 3);
  EXPECT_EQ(vars.FindDynVar(QStringLiteral("depth")), placeholder);
  EXPECT_TRUE(placeholder->Value().IsUnassigned());
  // A copy holds the same names and values; its variables are its own.
  TDynVarsX copy;
  copy.Assign(vars);
  ASSERT_EQ(copy.Count(), 3);
  EXPECT_NE(copy.FindDynVar(QStringLiteral("Height")), vars.FindDynVar(QStringLiteral("Height")));
  EXPECT_EQ(copy.FindDynVar(QStringLiteral("Height"))->Value(), Variant(3));
  copy.DynVar(QStringLiteral("Height"))->SetValue(Variant(4));
  EXPECT_EQ(vars.FindDynVar(QStringLiteral("Height"))->Value(), Variant(3));
}

}  // namespace

namespace velmora::grid {
namespace {

// Sizes the buffer can never take, up to the largest the type holds, are refused with the
// stream's own error; what the stream held stays readable.
TEST(MemoryStreamEdges, SizesBeyondMemoryAreRefusedAndTheOldBufferStays) {
  constexpr qint64 kMax = std::numeric_limits<qint64>::max();
  const struct {
    const char* what;
    qint64 size;     // -1: a write instead
    qint64 position;
    qint64 count;
  } cases[] = {
      {"the largest size", kMax, 0, 0},
      {"a size just under it", kMax - 100, 0, 0},
      {"half of it", kMax / 2 + 1, 0, 0},
      {"a write ending at the largest", -1, kMax - 4, 4},
      {"a write past the largest", -1, kMax - 2, 4},
      {"a write far out", -1, kMax / 2, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TMemoryStreamX stream;
    ASSERT_EQ(stream.Write("0123456789", 10), 10);
    try {
      if (c.size >= 0) {
        stream.SetSize(c.size);
      } else {
        stream.SetPosition(c.position);
        stream.Write("abcd", c.count);
      }
      ADD_FAILURE() << "no error";
    } catch (const GridLibraryError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Out of memory while expanding memory stream"));
    }
    EXPECT_EQ(stream.Size(), 10);
    EXPECT_EQ(stream.Capacity(), 8192);
    EXPECT_EQ(stream.Bytes(), QByteArray("0123456789"));
  }
}

}  // namespace
}  // namespace velmora::grid
